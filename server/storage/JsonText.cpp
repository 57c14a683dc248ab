#include "JsonText.h"

#include <QJsonArray>
#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// The bytes a JSON string cannot hold as they are: control characters, the quote and the backslash.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

// Whether text is ASCII with nothing to escape, read eight bytes at a time: no byte with its top
// bit set, below 0x20, a quote or a backslash. (x - 0x01…) & ~x & 0x80… is not zero exactly when
// some byte of x is zero; with every top bit clear, the same with 0x20… when some byte is below 0x20.
bool plainAscii(const char* data, size_t size) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    const auto hasZero = [](std::uint64_t x) { return (x - ones) & ~x & high; };
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        if (w & high) return false;
        if (((w - 0x20 * ones) & ~w & high) | hasZero(w ^ ('"' * ones)) | hasZero(w ^ ('\\' * ones)))
            return false;
    }
    for (; i < size; ++i)
        if (uchar(data[i]) >= 0x80 || kEscaped[uchar(data[i])]) return false;
    return true;
}
} // namespace

JsonKind jsonKind(const QVariant& v) {
    if (v.isNull()) return JsonKind::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return JsonKind::Whole;
    case QMetaType::Double:
        return JsonKind::Number;
    case QMetaType::Bool:
        return JsonKind::Boolean;
    default:
        return JsonKind::Text;
    }
}

JsonText& JsonText::beginObject() {
    separate();
    out_ += '{';
    comma_ = false;
    return *this;
}

JsonText& JsonText::endObject() {
    out_ += '}';
    comma_ = true;
    return *this;
}

JsonText& JsonText::beginArray() {
    separate();
    out_ += '[';
    comma_ = false;
    return *this;
}

JsonText& JsonText::endArray() {
    out_ += ']';
    comma_ = true;
    return *this;
}

JsonText& JsonText::key(QStringView name) {
    separate();
    quoted(name);
    out_ += ':';
    comma_ = false;
    return *this;
}

JsonText& JsonText::writtenKey(QByteArrayView text) {
    separate();
    put(text);
    comma_ = false;
    return *this;
}

QByteArray JsonText::keyText(QStringView name) {
    JsonText text;
    text.key(name);
    return text.bytes();
}

JsonText& JsonText::string(QStringView text) {
    separate();
    quoted(text);
    comma_ = true;
    return *this;
}

JsonText& JsonText::utf8String(QByteArrayView text) {
    separate();
    // Plain ASCII with nothing to escape, the common case, is copied across in one piece.
    if (plainAscii(text.data(), size_t(text.size()))) {
        const size_t at = out_.size();
        out_.resize(at + size_t(text.size()) + 2);
        char* to = out_.data() + at;
        *to = '"';
        std::memcpy(to + 1, text.data(), size_t(text.size()));
        to[text.size() + 1] = '"';
    } else if (QtPrivate::isValidUtf8(text)) {
        quotedUtf8(text);
    } else { // bytes that are not UTF-8 are replaced, as reading them into a QString would
        quotedUtf8(QString::fromUtf8(text).toUtf8());
    }
    comma_ = true;
    return *this;
}

JsonText& JsonText::number(qint64 n) {
    separate();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, n);
    out_.append(digits, size_t(written.ptr - digits));
    comma_ = true;
    return *this;
}

JsonText& JsonText::boolean(bool b) {
    separate();
    out_ += b ? "true" : "false";
    comma_ = true;
    return *this;
}

JsonText& JsonText::null() {
    separate();
    out_ += "null";
    comma_ = true;
    return *this;
}

JsonText& JsonText::value(const QVariant& v) {
    switch (jsonKind(v)) {
    case JsonKind::Null:
        return null();
    case JsonKind::Whole:
        return number(v.toLongLong());
    case JsonKind::Boolean:
        return boolean(v.toBool());
    case JsonKind::Text:
        return string(v.toString());
    case JsonKind::Number:
        break;
    }
    const double d = v.toDouble();
    if (!std::isfinite(d)) return null();
    separate();
    put(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
    comma_ = true;
    return *this;
}

JsonText& JsonText::value(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = v.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            key(it.key()).value(it.value());
        return endObject();
    }
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& item : v.toArray())
            value(item);
        return endArray();
    }
    case QJsonValue::String:
        return string(v.toString());
    case QJsonValue::Bool:
        return boolean(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == double(v.toInteger())) return number(v.toInteger());
        return value(QVariant(d));
    }
    default: // null, or undefined
        return null();
    }
}

void JsonText::quoted(QStringView text) {
    // Most text is plain ASCII with nothing to escape: copied across as it is.
    const size_t start = out_.size();
    out_.resize(start + size_t(text.size()) + 2);
    char* to = out_.data() + start;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || kEscaped[u]) {
            out_.resize(start);
            quotedUtf8(text.toUtf8());
            return;
        }
        *to++ = char(u);
    }
    *to = '"';
}

void JsonText::quotedUtf8(QByteArrayView utf8) {
    out_ += '"';
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype plain = 0; // start of the run of bytes that need no escape
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(data[i]);
        if (!kEscaped[c]) continue;
        out_.append(data + plain, size_t(i - plain));
        plain = i + 1;
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\f':
            out_ += "\\f";
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out_.append(escaped, 6);
        }
        }
    }
    out_.append(data + plain, size_t(size - plain));
    out_ += '"';
}
