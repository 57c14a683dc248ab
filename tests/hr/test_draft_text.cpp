// The drafting text conversions: the brief read as JSON or as key: value lines, and a model's
// plain-text draft made into the editor's HTML, escaped.
#include "hr/DraftText.h"

#include <QtTest>

class DraftTextTest : public QObject {
    Q_OBJECT
private slots:
    void briefDetails_data() {
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QJsonObject>("details");
        QTest::newRow("blank") << "  \n" << QJsonObject{};
        QTest::newRow("json") << "{\"notice\": \"30 days\", \"n\": 2}"
                              << QJsonObject{{"notice", "30 days"}, {"n", 2}};
        QTest::newRow("lines, one without a colon, a value with colons")
            << "notice: 30 days\nplain line\nhours: 08:00-17:00 "
            << QJsonObject{{"notice", "30 days"}, {"hours", "08:00-17:00"}};
    }
    void briefDetails() {
        QFETCH(QString, brief);
        QFETCH(QJsonObject, details);
        QCOMPARE(draft_text::briefDetails(brief), details);
    }

    void draftToHtml_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("html");
        QTest::newRow("heading marker dropped") << "# Written warning\n\nDear Thandi,"
                                                << "<p>Written warning</p><p>Dear Thandi,</p>";
        QTest::newRow("subject in bold, rule")
            << "Subject: Late coming\n\n---\n\nText"
            << "<p><strong>Subject: Late coming</strong></p><hr><p>Text</p>";
        QTest::newRow("lines and bold") << "One **two**\nthree"
                                        << "<p>One <strong>two</strong><br>three</p>";
        QTest::newRow("code fence removed, text escaped")
            << "```\ncode\n```\n\n<script>x</script> & more"
            << "<p>&lt;script&gt;x&lt;/script&gt; &amp; more</p>";
    }
    void draftToHtml() {
        QFETCH(QString, draft);
        QFETCH(QString, html);
        QCOMPARE(draft_text::draftToHtml(draft), html);
    }
};

QTEST_GUILESS_MAIN(DraftTextTest)
#include "test_draft_text.moc"
