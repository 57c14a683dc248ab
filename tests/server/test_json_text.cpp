// Replies written as JSON text: whatever a text holds (quotes, backslashes, control characters,
// letters beyond ASCII, bytes that are not UTF-8) at any place in it, it reads back as the same text,
// and numbers read back as written.
#include "storage/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// The text written both ways (from UTF-8 bytes and from a QString), read back as JSON.
QJsonArray readBack(const QByteArray& utf8) {
    JsonText out;
    out.beginArray().utf8String(utf8).string(QString::fromUtf8(utf8)).endArray();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.bytes(), &error);
    if (error.error != QJsonParseError::NoError) qWarning() << "not JSON:" << out.bytes();
    return doc.array();
}
} // namespace

class JsonTextTest : public QObject {
    Q_OBJECT

private slots:
    void textReadsBackAsWritten_data() {
        QTest::addColumn<QByteArray>("inserted");
        const QList<QPair<const char*, QByteArray>> kinds = {
            {"quote", "\""},         {"backslash", "\\"},
            {"newline", "\n"},       {"tab", "\t"},
            {"control 01", "\x01"},  {"control 1f", "\x1f"},
            {"delete", "\x7f"},      {"space", " "},
            {"e acute", "\xc3\xa9"}, {"euro", "\xe2\x82\xac"},
            {"not UTF-8", "\xff"},   {"NUL", QByteArray(1, '\0')}};
        for (const auto& [name, bytes] : kinds)
            QTest::newRow(name) << bytes;
    }
    void textReadsBackAsWritten() {
        QFETCH(QByteArray, inserted);
        // Every place in texts of up to 19 bytes: before, inside and after each run of eight.
        for (int length = 0; length < 20; ++length)
            for (int at = 0; at <= length; ++at) {
                QByteArray text(length, 'a');
                text.insert(at, inserted);
                const QJsonArray back = readBack(text);
                QCOMPARE(back.size(), 2);
                QCOMPARE(back[0].toString(), QString::fromUtf8(text));
                QCOMPARE(back[1].toString(), QString::fromUtf8(text));
            }
    }

    void plainTextIsCopiedAsItIs() {
        JsonText out;
        out.beginObject().key(u"name").utf8String("Thandi Nkosi (Pty) Ltd, 12 Long St").endObject();
        QCOMPARE(out.bytes(), QByteArray(R"({"name":"Thandi Nkosi (Pty) Ltd, 12 Long St"})"));
    }

    void wholeNumbers() {
        JsonText out;
        out.beginArray()
            .number(0)
            .number(-1)
            .number(std::numeric_limits<qint64>::max())
            .number(std::numeric_limits<qint64>::min())
            .endArray();
        QCOMPARE(out.bytes(), QByteArray("[0,-1,9223372036854775807,-9223372036854775808]"));
    }
};

QTEST_GUILESS_MAIN(JsonTextTest)
#include "test_json_text.moc"
