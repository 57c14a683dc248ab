// The panel's rules without widgets: which questions take a snapshot, screen names, the snapshot's
// counts, placement and the history's ages.
#include "assistant/AssistantRules.h"

#include <QtTest>

using namespace assistant_rules;

// Each slot with a matching _data slot runs once per named row, so a failure names the row. The
// rules get plain values and an explicit "now", so no server, database or window is needed.
class AssistantRulesTest : public QObject {
    Q_OBJECT
private slots:
    void analysis_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("asks");
        QTest::newRow("a count") << "How many clients do I have?" << false;
        QTest::newRow("show me") << "Show me the clients from Durban" << true;
        // Capitals throughout check that the match ignores case.
        QTest::newRow("any case") << "ANALYZE this" << true;
        QTest::newRow("pending") << "What tasks are pending?" << true;
        QTest::newRow("tell me about") << "Tell me about Sipho" << true;
        QTest::newRow("plain") << "Hello" << false;
    }
    void analysis() {
        QFETCH(QString, question);
        QFETCH(bool, asks);
        QCOMPARE(asksForAnalysis(question), asks);
    }

    void screens_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("dashboard") << "/dashboard"
                                   << "dashboard";
        QTest::newRow("an invoice") << "/invoices/12"
                                    << "invoices";
        // Several paths share one screen name: /billing, /invoice/12 and /invoices/12 all give
        // "invoices". A path with no known name comes back unchanged, as the last row shows.
        QTest::newRow("the invoice list") << "/billing"
                                          << "invoices";
        QTest::newRow("one invoice") << "/invoice/12"
                                     << "invoices";
        QTest::newRow("creation") << "/create-invoice"
                                  << "invoice creation";
        QTest::newRow("books") << "/bookkeeping/journal"
                               << "accounting";
        QTest::newRow("unknown") << "/settings/profile"
                                 << "/settings/profile";
    }
    void screens() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(screenName(path), name);
    }

    // A question of 80 characters is cut to exactly 50, with no ellipsis added.
    void titleIsTheFirstFiftyCharacters() {
        const QString question = QString(80, 'q');
        QCOMPARE(titleOf(question), QString(50, 'q'));
    }

    // Four invoices of mixed status plus twelve paid ones make 16. Sent and pending both count as
    // pending, which gives 2. Of the four tasks only the in_progress one due on the 9th is
    // overdue: one is completed, one is due the day after "now" and one has no due date.
    void snapshotCounts() {
        const QDateTime now = QDateTime::fromString("2027-01-10T12:00:00Z", Qt::ISODate);
        QJsonArray invoices, tasks;
        for (const QString s : {"sent", "pending", "paid", "draft"})
            invoices.append(QJsonObject{{"status", s}});
        for (int i = 0; i < 12; ++i)
            invoices.append(QJsonObject{{"status", "paid"}});
        tasks.append(QJsonObject{{"status", "completed"}, {"due_date", "2027-01-09"}});
        tasks.append(QJsonObject{{"status", "in_progress"}, {"due_date", "2027-01-09"}});
        tasks.append(QJsonObject{{"status", "todo"}, {"due_date", "2027-01-11"}});
        tasks.append(QJsonObject{{"status", "todo"}});
        const QJsonObject s =
            snapshot({{"name", "Mthembu Plumbing"}, {"trading_name", ""}, {"currency", "ZAR"}}, invoices,
                     QJsonValue(), tasks, now);
        const QJsonObject summary = s.value("summary").toObject();
        QCOMPARE(summary.value("totalInvoices").toInt(), 16);
        QCOMPARE(summary.value("pendingInvoices").toInt(), 2);
        QCOMPARE(summary.value("overdueTasks").toInt(), 1); // the completed one does not count
        QCOMPARE(summary.value("totalClients").toInt(), 0);
        QVERIFY(!s.contains("clients")); // not read: left out
        // The list is capped at 10 entries, while totalInvoices still counts all 16.
        QCOMPARE(s.value("invoices").toArray().size(), 10);
        QCOMPARE(s.value("portfolio").toObject().value("name").toString(), "Mthembu Plumbing");
    }

    // The default place leaves 24 pixels at the right and 96 at the bottom, so (862, 72) here.
    // Clamping keeps a margin of 8: x 5000 becomes 878 and y -50 becomes 8. In a window of 400 the
    // right-hand limit would be 400 - 480 - 8 = -88, and the lower bound of 8 wins.
    void placement() {
        const QSize panel(480, 600), window(1366, 768);
        QCOMPARE(defaultPosition(panel, window), QPoint(1366 - 480 - 24, 768 - 600 - 96));
        QCOMPARE(clamp({5000, -50}, panel, window), QPoint(1366 - 480 - 8, 8));
        QCOMPARE(clamp({300, 300}, panel, QSize(400, 500)), QPoint(8, 8)); // never above 8
    }

    // Each row sits one second before the next unit begins, so ages must round down: 3599 seconds
    // is still "59m ago".
    void ages_data() {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seconds") << 59 << "Just now";
        QTest::newRow("minutes") << 59 * 60 + 59 << "59m ago";
        QTest::newRow("hours") << 23 * 3600 + 3599 << "23h ago";
        QTest::newRow("days") << 6 * 86400 + 86399 << "6d ago";
    }
    void ages() {
        QFETCH(int, secondsAgo);
        QFETCH(QString, shown);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(age(now.addSecs(-secondsAgo), now), shown);
        // Past a week the age turns into a date such as "Jan 2". The pattern checks only its
        // shape, because "now" is the real clock here.
        QVERIFY(age(now.addDays(-8), now).contains(QRegularExpression("^[A-Z][a-z]{2} \\d{1,2}$")));
        QCOMPARE(modelLabel("gpt-5-nano"), "GPT-5 Nano");
    }
};

QTEST_GUILESS_MAIN(AssistantRulesTest)
#include "test_assistant_rules.moc"
