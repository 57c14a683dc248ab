#pragma once
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the start screen reads from the service's summary, as plain rules with
// no widgets: the chart's rows, the invoice counts and amounts, the activity
// feed, the headline figures and how complete the portfolio's profile is.
// Every member of the summary is optional; what is missing counts as zero.
namespace dashboard_rules {

// One month of the revenue chart.
struct ChartRow {
    QString label;  // "Jan", or the row's own month text
    QString period; // "2026-01"
    Money revenue;
    std::optional<Money> target;
};
// The first that applies: the current year's payments by month; the months of
// the latest year among revenue.by_month; the ready rows of revenue_trend (or
// trend.revenue); else twelve empty months of this year.
QList<ChartRow> chartRows(const QJsonObject& summary, const QDate& today);
bool hasTargets(const QList<ChartRow>& rows);

// Invoice counts and amounts: pending is what is neither paid nor overdue.
struct InvoiceHealth {
    qint64 paidCount = 0, pendingCount = 0, overdueCount = 0;
    Money paid, pending, overdue;
    int paidShare = 0; // paid ÷ (paid + pending + overdue), in whole percent
};
InvoiceHealth invoiceHealth(const QJsonObject& summary);

// The six headline figures' numbers that are not plain amounts.
struct Headline {
    qint64 activeClients = 0, newClients = 0, activeProjects = 0, openTasks = 0, overdueTasks = 0;
    int paidOfBilled = 0; // paid total ÷ billed total, in whole percent, at most 100
};
Headline headline(const QJsonObject& summary);
// A member of `financials` (or of another block) as money; absent or unreadable is zero.
Money amount(const QJsonObject& summary, const QString& block, const QString& field);

// The recent-activity feed: invoices, payments, tasks and new clients, newest
// first, at most six. tone is "good" (success), "warn" or "info".
struct Activity {
    QString text;
    QString tone;
    QString time; // as it came, for showing
    QDateTime at; // invalid when unreadable: sorts last
};
QList<Activity> activity(const QJsonObject& summary, const QString& currency);

// A time as the service writes it (ISO-8601, or a date, a space and HH:MM:SS);
// invalid when unreadable.
QDateTime readTime(const QString& text);
// "15 Dec 2026, 14:05"; "—" when absent or unreadable.
QString shownTime(const QString& text);

// Whole rand in the short form of a chart's value axis: "R 950", "R 12,5K", "R 1,2M".
QString compactRand(const Money& amount);

// How complete the portfolio's profile is.
struct Completeness {
    int completed = 0;
    int total = 0;
    int progress = 0;              // whole percent
    QStringList missing;           // labels of the empty fields, in their order
    bool essentialMissing = false; // trading name, industry or e-mail empty: the panel shows
};
Completeness completeness(const QJsonObject& portfolio);

} // namespace dashboard_rules
