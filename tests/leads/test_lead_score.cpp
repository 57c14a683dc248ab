// The lead score rule, part by part and where parts meet: each row a lead and the score, grade
// and explanation it must get.
#include "leads/LeadScore.h"

#include <QtTest>

// Checks the lead_score functions directly, with no service or database. Qt Test calls each
// _data() slot first and then runs the slot it belongs to once per row, fetching the columns by
// name. The dates come from daysAgo(), counted back from the fixed instant now, which rule() also
// hands to lead_score::of(), so the machine's clock never changes a result. One table covers the
// sum with its limits and wording, the other the borders between grades.
class LeadScoreTest : public QObject {
    Q_OBJECT
    const QDateTime now = QDateTime(QDate(2027, 3, 1), QTime(10, 0), Qt::UTC);
    // Dates are written as ISO text because a lead is a JSON object. With now at 10:00 UTC on 1
    // March 2027, daysAgo(2) gives 2027-02-27T10:00:00.000Z.
    QString daysAgo(int days) const { return now.addDays(-days).toString(Qt::ISODateWithMs); }

private slots:
    // The expected text also fixes the order of the reasons: start, source, company size, budget,
    // timeline, stage, engagements, contact. A rule that adds the same points in another order
    // fails here.
    void rule_data() {
        QTest::addColumn<QJsonObject>("lead");
        QTest::addColumn<int>("engagements");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("explained");
        // Two days old keeps a row clear of the 30-day charge. It earns no contact bonus either,
        // since that needs last_contacted_at and not just a recent created_at.
        const QString fresh = daysAgo(2);
        QTest::newRow("bare new lead from the website")
            << QJsonObject{{"lead_source", "website"}, {"status", "new"}, {"created_at", fresh}} << 0 << 20
            << "D"
            << "+10 starting score, +10 came through the website";
        // A known source worth nothing is still listed as +0, unlike an unknown source, which
        // leaves no reason at all.
        QTest::newRow("cold outreach scores nothing for its source")
            << QJsonObject{{"lead_source", "cold_outreach"}, {"status", "new"}, {"created_at", fresh}} << 0
            << 10 << "F"
            << "+10 starting score, +0 cold outreach";
        // 10 + 20 + 10 + 20 + 15 + 10 + 5 = 90. The contact bonus follows last_contacted_at, one
        // day back, although the lead itself is 20 days old.
        QTest::newRow("hot referral: budget, size, timeline, stage")
            << QJsonObject{{"lead_source", "referral"},  {"company_size", "51-200"},
                           {"budget_range", "50k-100k"}, {"timeline", "immediate"},
                           {"status", "qualified"},      {"last_contacted_at", daysAgo(1)},
                           {"created_at", daysAgo(20)}}
            << 0 << 90 << "A"
            << "+10 starting score, +20 referral source, +10 company of 51-200, +20 budget stated "
               "(50k-100k), "
               "+15 buying now, +10 qualified, +5 contacted in the last 7 days";
        // Without last_contacted_at the silence is counted from created_at: 10 + 20 - 15 = 15. The
        // expected text uses the true minus sign U+2212, not a hyphen.
        QTest::newRow("no contact in 30 days costs 15")
            << QJsonObject{{"lead_source", "referral"}, {"status", "new"}, {"created_at", daysAgo(31)}} << 0
            << 15 << "F"
            << "+10 starting score, +20 referral source, \u221215 no contact in 30 days";
        // The charge starts only past 30 days, so this row keeps its 30 points where the row
        // above, one day older, drops to 15.
        QTest::newRow("exactly 30 days is not yet stale")
            << QJsonObject{{"lead_source", "referral"}, {"status", "new"}, {"created_at", daysAgo(30)}} << 0
            << 30 << "D"
            << "+10 starting score, +20 referral source";
        // 9 engagements would be 27 points and are held to 15, while the text still names the real
        // count of 9.
        QTest::newRow("engagements count 3 each up to 15")
            << QJsonObject{{"lead_source", "website"}, {"status", "new"}, {"created_at", fresh}} << 9 << 35
            << "D"
            << "+10 starting score, +10 came through the website, +15 9 engagements";
        // 10 + 0 - 10 - 30 is -30, raised to 0. The lead is 90 days old, yet no charge for silence
        // is listed once it is lost.
        QTest::newRow("just browsing and lost never go below 0")
            << QJsonObject{{"lead_source", "other"},
                           {"timeline", "just_browsing"},
                           {"status", "lost"},
                           {"created_at", daysAgo(90)}}
            << 0 << 0 << "F"
            << "+10 starting score, +0 other source, \u221210 just browsing, \u221230 lost";
        // The parts add up to 125. Only the score is cut to 100; the explanation keeps each part
        // in full, so its numbers need not sum to the score.
        QTest::newRow("everything at once is held to 100")
            << QJsonObject{{"lead_source", "referral"}, {"company_size", "1000+"},
                           {"budget_range", "100k+"},   {"timeline", "immediate"},
                           {"status", "negotiation"},   {"last_contacted_at", daysAgo(0)},
                           {"created_at", daysAgo(3)}}
            << 5 << 100 << "A"
            << "+10 starting score, +20 referral source, +15 company of 1000+, +25 budget stated (100k+), "
               "+15 "
               "buying now, +20 in negotiation, +15 5 engagements, +5 contacted in the last 7 days";
        // Disqualified replaces the whole sum: the referral, budget and engagement reasons vanish
        // from the text as well.
        QTest::newRow("disqualified is 0 whatever else") << QJsonObject{{"lead_source", "referral"},
                                                                        {"budget_range", "100k+"},
                                                                        {"status", "disqualified"},
                                                                        {"created_at", fresh}}
                                                         << 4 << 0 << "F"
                                                         << "+0 disqualified";
        QTest::newRow("unknown values add nothing") << QJsonObject{{"lead_source", "carrier pigeon"},
                                                                   {"company_size", "huge"},
                                                                   {"status", "new"},
                                                                   {"created_at", fresh}}
                                                    << 0 << 10 << "F"
                                                    << "+10 starting score";
    }
    // QCOMPARE leaves the function at the first mismatch, so a wrong score is reported before the
    // grade or text that follows from it.
    void rule() {
        QFETCH(QJsonObject, lead);
        QFETCH(int, engagements);
        QFETCH(int, score);
        QFETCH(QString, grade);
        QFETCH(QString, explained);
        const lead_score::Score s = lead_score::of(lead, engagements, now);
        QCOMPARE(s.value, score);
        QCOMPARE(s.grade, grade);
        QCOMPARE(lead_score::explained(s.reasons), explained);
    }

    // Gives the highest and lowest score of each grade, so a border moved by one point fails: 80
    // is still an A, 79 already a B.
    void grades_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("grade");
        // The pairs hold plain C strings, so the grade is turned into a QString on the way in: the
        // type of a value must match its column.
        for (const auto& [score, grade] : QList<std::pair<int, const char*>>{{100, "A"},
                                                                             {80, "A"},
                                                                             {79, "B"},
                                                                             {60, "B"},
                                                                             {59, "C"},
                                                                             {40, "C"},
                                                                             {39, "D"},
                                                                             {20, "D"},
                                                                             {19, "F"},
                                                                             {0, "F"}})
            QTest::addRow("%d", score) << score << QString(grade);
    }
    void grades() {
        QFETCH(int, score);
        QFETCH(QString, grade);
        QCOMPARE(lead_score::gradeOf(score), grade);
    }
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(LeadScoreTest)
#include "test_lead_score.moc"
