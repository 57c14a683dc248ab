#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>
#include <QVariant>
#include <string>

// How a value read from the database shows in JSON: null, a whole number, a number, true/false,
// or else its text. One rule for rows built as objects and rows written as text.
enum class JsonKind { Null, Whole, Number, Boolean, Text };
JsonKind jsonKind(const QVariant& v);

// JSON text written straight into bytes: for replies too large to build as QJsonObject first and
// then serialise (a list page's rows). The caller writes keys and values in order; commas are
// placed here. Values are typed as the database layer types a row's columns.
class JsonText {
public:
    JsonText& beginObject();
    JsonText& endObject();
    JsonText& beginArray();
    JsonText& endArray();
    JsonText& key(QStringView name);
    // A key already written as JSON text, colon included (`"name":`), as keyText() answers it.
    JsonText& writtenKey(QByteArrayView text);
    static QByteArray keyText(QStringView name);
    JsonText& string(QStringView text);
    JsonText& utf8String(QByteArrayView text); // text in UTF-8 (a database's own bytes)
    JsonText& number(qint64 n);
    JsonText& boolean(bool b);
    JsonText& null();
    // Null, a whole number, a number, true/false, or else its text.
    JsonText& value(const QVariant& v);
    JsonText& value(const QJsonValue& v);
    JsonText& value(const QJsonObject& o) { return value(QJsonValue(o)); }

    QByteArray bytes() const { return QByteArray(out_.data(), qsizetype(out_.size())); }
    void reserve(qsizetype bytes) { out_.reserve(size_t(bytes)); }

private:
    void separate() {
        if (comma_) out_ += ',';
    }
    void put(QByteArrayView bytes) { out_.append(bytes.data(), size_t(bytes.size())); }
    void quoted(QStringView text);
    void quotedUtf8(QByteArrayView utf8); // valid UTF-8
    std::string out_;                     // appends stay inline: this is the hot path of a list page
    bool comma_ = false; // a value has been written at this level: the next one needs a comma
};
