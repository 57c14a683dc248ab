#include "RevenueReportScreen.h"

#include "ReportParts.h"
#include "projects/PerformanceParts.h"

#include <QJsonArray>
#include <QVBoxLayout>

using namespace report_figures;
using performance_parts::figure;
using performance_parts::section;

RevenueReportScreen::RevenueReportScreen(const ScreenArgs& args)
    : ReportScreen(args.app,
                   {"revenue", "Revenue Report",
                    "Comprehensive analysis of revenue, payments and outstanding balances", "revenue"}) {
    setObjectName("revenueReportScreen");
}

void RevenueReportScreen::fill(QVBoxLayout* page, const QJsonObject& sections) {
    const QJsonObject revenue = sections.value("revenue").toObject();
    const QString cur = currency();
    const double billed = number(revenue["total_billed"]), paid = number(revenue["total_paid"]),
                 overdue = number(revenue["overdue"]), outstanding = number(revenue["outstanding"]);
    const double open = outstanding - overdue; // outstanding, not yet past due
    report_parts::cards(
        page,
        {figure("Collection Rate", QString::number(percent(paid, billed)) + "%", "Paid against billed"),
         figure("Overdue Exposure", QString::number(percent(overdue, billed)) + "%", "At risk in this range"),
         figure("Trend Points", QString::number(revenue["monthly_last_12"].toArray().size()),
                "Months in chart"),
         figure("Cash Position", paid >= overdue ? "Strong" : "Watch", "Collected vs overdue"),
         figure("Total Billed", money(revenue["total_billed"], cur), "Sum of all invoices in range"),
         figure("Paid", money(revenue["total_paid"], cur), "Collected payments"),
         figure("Outstanding", money(revenue["outstanding"], cur), "Unpaid (includes overdue)"),
         figure("Overdue", money(revenue["overdue"], cur), "Past due invoices")});

    QVBoxLayout* distribution = section(page, "Revenue Distribution", "Breakdown of total billed amount");
    report_parts::pie(
        distribution,
        {{QStringLiteral("Paid: %1%").arg(percent(paid, billed)), paid, report_parts::statusColour("paid")},
         {QStringLiteral("Outstanding: %1%").arg(percent(open, billed)), open,
          report_parts::statusColour("outstanding")},
         {QStringLiteral("Overdue: %1%").arg(percent(overdue, billed)), overdue,
          report_parts::statusColour("overdue")}},
        *app_.appearance);

    QVBoxLayout* status = section(page, "Payment Status", "Percentage breakdown of billed amounts");
    for (const auto& [name, key, amount] : {std::tuple{"Paid", "paid", paid},
                                            {"Outstanding", "outstanding", open},
                                            {"Overdue", "overdue", overdue}}) {
        const double share = billed ? amount / billed : 0;
        report_parts::shareRow(
            status, name,
            QStringLiteral("%1 (%2%)").arg(money(amount, cur), QString::number(share * 100, 'f', 1)), share,
            report_parts::statusColour(key));
    }
    performance_parts::row(status, "Total Billed   " + money(revenue["total_billed"], cur));

    QVBoxLayout* trend = section(page, "Monthly Revenue Trend", "Revenue distribution across last 12 months");
    report_parts::monthlyChart(trend, sections["invoices"]["monthly_last_12"].toArray(), *app_.appearance);

    report_parts::statusBreakdown(page, "Invoice Status", sections["invoices"]["by_status"].toObject(), cur,
                                  *app_.appearance);
}
