#include "LeadScore.h"

#include <QHash>
#include <algorithm>

namespace lead_score {
namespace {
struct Part {
    int points;
    const char* reason;
};
using Table = QHash<QString, Part>;

const Table& sources() {
    static const Table t = {
        {"referral", {20, "referral source"}},   {"partner", {15, "partner source"}},
        {"event", {10, "met at an event"}},      {"website", {10, "came through the website"}},
        {"content", {5, "content marketing"}},   {"email", {5, "e-mail campaign"}},
        {"social", {5, "social media"}},         {"advertising", {5, "advertising"}},
        {"cold_outreach", {0, "cold outreach"}}, {"other", {0, "other source"}}};
    return t;
}
const Table& sizes() {
    static const Table t = {
        {"1-10", {2, "company of 1-10"}},          {"11-50", {5, "company of 11-50"}},
        {"51-200", {10, "company of 51-200"}},     {"201-500", {12, "company of 201-500"}},
        {"501-1000", {15, "company of 501-1000"}}, {"1000+", {15, "company of 1000+"}}};
    return t;
}
const Table& budgets() {
    static const Table t = {{"under-10k", {5, "budget stated (under 10k)"}},
                            {"10k-25k", {10, "budget stated (10k-25k)"}},
                            {"25k-50k", {15, "budget stated (25k-50k)"}},
                            {"50k-100k", {20, "budget stated (50k-100k)"}},
                            {"100k+", {25, "budget stated (100k+)"}}};
    return t;
}
const Table& timelines() {
    static const Table t = {{"immediate", {15, "buying now"}},
                            {"this_month", {12, "buying this month"}},
                            {"this_quarter", {8, "buying this quarter"}},
                            {"next_quarter", {5, "buying next quarter"}},
                            {"this_year", {2, "buying this year"}},
                            {"just_browsing", {-10, "just browsing"}}};
    return t;
}
const Table& stages() {
    static const Table t = {{"contacted", {5, "contacted"}},     {"qualified", {10, "qualified"}},
                            {"proposal", {15, "proposal sent"}}, {"negotiation", {20, "in negotiation"}},
                            {"converted", {25, "converted"}},    {"lost", {-30, "lost"}}};
    return t;
}
} // namespace

QString gradeOf(int score) {
    if (score >= 80) return "A";
    if (score >= 60) return "B";
    if (score >= 40) return "C";
    if (score >= 20) return "D";
    return "F";
}

Score of(const QJsonObject& lead, int engagements, const QDateTime& now) {
    Score s;
    int sum = 0;
    auto add = [&](int points, const QString& reason) {
        sum += points;
        s.reasons.append(QJsonObject{{"points", points}, {"reason", reason}});
    };
    auto fromTable = [&](const Table& table, const QString& field) {
        const auto it = table.find(lead.value(field).toString());
        if (it != table.end()) add(it->points, QString::fromUtf8(it->reason));
    };
    const QString status = lead.value("status").toString();
    if (status == "disqualified") {
        add(0, "disqualified");
        s.grade = gradeOf(0);
        return s;
    }
    add(10, "starting score");
    fromTable(sources(), "lead_source");
    fromTable(sizes(), "company_size");
    fromTable(budgets(), "budget_range");
    fromTable(timelines(), "timeline");
    fromTable(stages(), "status");
    if (engagements > 0)
        add(std::min(15, 3 * engagements),
            QStringLiteral("%1 engagement%2").arg(engagements).arg(engagements == 1 ? "" : "s"));
    const QString contacted = lead.value("last_contacted_at").toString();
    const QDateTime since = QDateTime::fromString(
        contacted.isEmpty() ? lead.value("created_at").toString() : contacted, Qt::ISODateWithMs);
    if (since.isValid() && status != "converted" && status != "lost") {
        const qint64 days = since.daysTo(now);
        if (!contacted.isEmpty() && days <= 7)
            add(5, "contacted in the last 7 days");
        else if (days > 30)
            add(-15, "no contact in 30 days");
    }
    s.value = std::clamp(sum, 0, 100);
    s.grade = gradeOf(s.value);
    return s;
}

QString explained(const QJsonArray& reasons) {
    QStringList parts;
    for (const QJsonValue& r : reasons) {
        const int points = r["points"].toInt();
        const QString sign = points < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
        parts << sign + QString::number(std::abs(points)) + " " + r["reason"].toString();
    }
    return parts.join(", ");
}
} // namespace lead_score
