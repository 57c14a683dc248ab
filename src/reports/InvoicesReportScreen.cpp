#include "InvoicesReportScreen.h"

#include "ReportParts.h"
#include "projects/PerformanceParts.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

using namespace report_figures;
using performance_parts::figure;
using performance_parts::section;

InvoicesReportScreen::InvoicesReportScreen(const ScreenArgs& args)
    : ReportScreen(args.app, {"invoices", "Invoices Report",
                              "Comprehensive analysis of invoice status and monthly trends", "invoices"}) {
    setObjectName("invoicesReportScreen");
}

void InvoicesReportScreen::fill(QVBoxLayout* page, const QJsonObject& sections) {
    const QJsonObject invoices = sections.value("invoices").toObject();
    const QString cur = currency();
    double total = 0, amount = 0;
    for (const QJsonValue& s : invoices["by_status"].toObject()) {
        total += number(s["count"]);
        amount += number(s["amount"]);
    }
    const QJsonObject overdue = invoices["overdue"].toObject();
    const int overduePct = percent(number(overdue["count"]), total ? total : 1);
    QWidget* overdueCard = figure("Overdue %", QString::number(overduePct) + "%", "Of total invoices");
    if (overduePct >= 30)
        for (QLabel* l : overdueCard->findChildren<QLabel*>())
            if (l->objectName() == "cardTitle")
                l->setStyleSheet(overduePct >= 50 ? "color: #dc2626" : "color: #ea580c");
    report_parts::cards(
        page, {figure("Invoices", plain(total), "Total in range"),
               figure("Combined Amount", Money::fromJsonOrZero(amount).display(cur), "Sum of all statuses"),
               figure("Overdue Count", plain(number(overdue["count"])), "Past due invoices"), overdueCard});
    report_parts::statusBreakdown(page, "Status Breakdown", invoices["by_status"].toObject(), cur,
                                  *app_.appearance);
    QVBoxLayout* trend = section(page, "Monthly Trend", "Invoice amounts across last 12 months");
    report_parts::monthlyChart(trend, invoices["monthly_last_12"].toArray(), *app_.appearance);
    if (number(overdue["count"]) || number(overdue["amount"])) {
        QVBoxLayout* od =
            section(page, "Overdue Invoices", "Invoices past their due date requiring immediate attention");
        performance_parts::row(od, "Count: " + plain(number(overdue["count"])) + "   Past due", "alarm");
        performance_parts::row(od, "Amount: " + money(overdue["amount"], cur) + "   Outstanding", "alarm");
        performance_parts::row(
            od, "Follow up promptly to improve cash flow and reduce risk flags. Consider sending "
                "payment reminders or implementing late fees.");
    }
}
