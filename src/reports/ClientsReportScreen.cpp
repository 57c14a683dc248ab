#include "ClientsReportScreen.h"

#include "ReportParts.h"
#include "projects/PerformanceParts.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

using namespace report_figures;
using performance_parts::figure;
using performance_parts::row;
using performance_parts::section;

ClientsReportScreen::ClientsReportScreen(const ScreenArgs& args)
    : ReportScreen(args.app, {"clients", "Clients Report", "Top clients by revenue and activity.", "clients",
                              "Export PDF", "From", "To", report_figures::LabelStyle::Capitalised}) {
    setObjectName("clientsReportScreen");
}

void ClientsReportScreen::fill(QVBoxLayout* page, const QJsonObject& sections) {
    const QJsonObject clients = sections.value("clients").toObject();
    const double total = number(clients["total_clients"]),
                 overdue = number(clients["clients_with_overdue_invoices"]);
    const QJsonArray top = clients["top_clients"].toArray();
    double topSum = 0, largest = 1;
    for (const QJsonValue& c : top) {
        topSum += number(c["revenue"]);
        largest = std::max(largest, number(c["revenue"]));
    }
    const int overduePct = percent(overdue, total);
    QWidget* overdueCard = figure("Overdue %", QString::number(overduePct) + "%", "Of client base");
    if (overduePct >= 30)
        for (QLabel* l : overdueCard->findChildren<QLabel*>())
            if (l->objectName() == "cardTitle")
                l->setStyleSheet(overduePct >= 50 ? "color: #dc2626" : "color: #ea580c");
    report_parts::cards(page,
                        {figure("Clients", plain(total), "Total active"),
                         figure("Overdue Clients", plain(overdue), "Have overdue invoices"), overdueCard,
                         figure("Avg Revenue", plain(total ? topSum / std::max<qsizetype>(top.size(), 1) : 0),
                                "Per top client in range")});

    const double healthy = std::max(total - overdue, 0.0);
    if (!top.isEmpty() || healthy > 0 || overdue > 0) {
        QVBoxLayout* bars =
            section(page, "Top Client Revenue",
                    "Revenue contribution from the highest-value clients in the selected range.");
        if (top.isEmpty()) {
            row(bars, "No top client revenue data available.", "muted");
        } else {
            BarChart chart;
            chart.sets = {{"Revenue", app_.appearance->colour("primary"), {}}};
            for (int i = 0; i < std::min<qsizetype>(top.size(), 6); ++i) {
                chart.categories << clientName(top[i].toObject(), 18);
                chart.sets[0].values << number(top[i]["revenue"]);
            }
            chart.top = largest * 1.1;
            for (int i = 0; i <= 4; ++i)
                chart.marks.append({axisTick(chart.top * i / 4), chart.top * i / 4});
            chart.colours = ChartColours::of(*app_.appearance);
            ChartView* view = ChartView::create(240, this);
            view->showBars(chart);
            bars->addWidget(view->widget());
            for (int i = 0; i < std::min<qsizetype>(top.size(), 6); ++i)
                row(bars, clientName(top[i].toObject(), 18), "muted");
        }
        QVBoxLayout* health =
            section(page, "Client Health Split", "A quick look at healthy versus overdue client accounts.");
        if (healthy <= 0 && overdue <= 0)
            row(health, "No client health data available.", "muted");
        else
            report_parts::pie(health,
                              {{QStringLiteral("Healthy: %1").arg(plain(healthy)), healthy,
                                report_parts::statusColour("paid")},
                               {QStringLiteral("Overdue: %1").arg(plain(overdue)), overdue,
                                report_parts::statusColour("overdue")}},
                              *app_.appearance);
    }

    QVBoxLayout* list = section(page, "Top Clients", "Top clients by revenue and activity.");
    if (top.isEmpty()) row(list, "No top client data available for this range.", "muted");
    for (const QJsonValue& c : top)
        report_parts::shareRow(list, clientName(c.toObject()), plain(number(c["revenue"])),
                               number(c["revenue"]) / largest, app_.appearance->colour("primary"));
}
