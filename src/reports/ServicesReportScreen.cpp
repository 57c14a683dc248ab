#include "ServicesReportScreen.h"

#include "ReportParts.h"
#include "core/Formats.h"
#include "projects/PerformanceParts.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QMap>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace report_figures;
using performance_parts::figure;
using performance_parts::row;
using performance_parts::section;

namespace {
QString enabled(const QJsonObject& section) {
    return section.value("enabled").toBool(true) ? "Enabled" : "Disabled";
}
} // namespace

ServicesReportScreen::ServicesReportScreen(const ScreenArgs& args)
    : ReportScreen(args.app, {"services", "Services Report", "Top services by usage & revenue.", "services",
                              "Export PDF", "From", "To", report_figures::LabelStyle::Lower, false, true}) {
    setObjectName("servicesReportScreen");
}

void ServicesReportScreen::fill(QVBoxLayout* page, const QJsonObject& s) {
    const QJsonObject services = s["services"].toObject(), revenue = s["revenue"].toObject();
    const QJsonArray list = serviceList(services), top = services["top_services"].toArray();
    const QString cur = currency();
    const QJsonValue billed =
        revenue.contains("total_billed") ? revenue["total_billed"] : revenue["total_revenue"];
    report_parts::cards(
        page,
        {figure("Tracked Services",
                plain(services.contains("total_services") ? number(services["total_services"]) : top.size()),
                "Services in the report"),
         figure("Revenue Tracked", plain(number(billed), 2), "Billed across service work"),
         figure("Outstanding", plain(number(revenue["outstanding"]), 2), "Still waiting to collect"),
         figure("Service Mix", plain(!top.isEmpty() ? top.size() : services["services"].toArray().size()),
                "Items feeding the visuals")});

    const QJsonObject basics = s["portfolio_basics"]["data"].toObject();
    if (!basics.value("id").isNull() && !basics.value("id").isUndefined()) {
        QVBoxLayout* p = section(page, "Portfolio Overview", "");
        row(p, "Name: " + basics["name"].toString());
        row(p, "Trading: " + basics["trading_name"].toString());
        row(p, "Industry: " + basics["industry"].toString());
        row(p, "Type: " + basics["company_type"].toString().replace('_', ' '));
        row(p, "Status: " + basics["status"].toString());
        row(p, "Currency: " + basics["currency"].toString());
        row(p, "Timezone: " + basics["timezone"].toString());
        row(p, "Created: " + formats::shortDate(basics["created_at"].toString()));
    }
    QVBoxLayout* team = section(page, "Team", "");
    row(team, "Total Members: " + plain(number(s["team"]["total_members"])));
    const QJsonObject roles = s["team"]["by_role"].toObject();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        row(team, it.key() + ": " + plain(number(it.value())));
    const QJsonObject period = s["date_filter"].toObject();
    if (!period["start"].toString().isEmpty()) {
        QVBoxLayout* p = section(page, "Report Period", "");
        row(p, "Preset: " + (period["preset"].toString().isEmpty() ? QStringLiteral("custom")
                                                                   : period["preset"].toString()));
        row(p, "Start: " + formats::shortDate(period["start"].toString()));
        row(p, "End: " + formats::shortDate(period["end"].toString()));
    }
    double invoiceCount = 0;
    for (const QJsonValue& v : s["invoices"]["by_status"].toObject())
        invoiceCount += number(v["count"]);
    QVBoxLayout* summary = section(page, "Other sections", "");
    row(summary, QStringLiteral("Clients — Total: %1   Overdue: %2")
                     .arg(plain(number(s["clients"]["total_clients"])),
                          plain(number(s["clients"]["clients_with_overdue_invoices"]))));
    row(summary, QStringLiteral("Invoices — Total: %1   Overdue: %2")
                     .arg(plain(std::round(invoiceCount)), plain(number(s["invoices"]["overdue"]["count"]))));
    row(summary, QStringLiteral("Revenue — Billed: %1   Outstanding: %2")
                     .arg(plain(number(billed), 2), plain(number(revenue["outstanding"]), 2)));
    const QJsonObject projectStatus = s["projects"]["by_status"].toObject();
    row(summary, QStringLiteral("Projects — Total: %1%2")
                     .arg(plain(number(s["projects"]["total_projects"])),
                          projectStatus.isEmpty() ? QString()
                                                  : QStringLiteral("   %1: %2")
                                                        .arg(projectStatus.begin().key(),
                                                             plain(number(projectStatus.begin().value())))));

    report_parts::cards(page,
                        {figure("Services",
                                plain(services.contains("total_services") ? number(services["total_services"])
                                                                          : number(services["count"])),
                                "Total defined"),
                         figure("Module Status", enabled(services), "Availability")});
    if (!services.value("enabled").toBool(true)) {
        QVBoxLayout* off = section(page, "Services Module Disabled", "");
        row(off, "Enable services in portfolio settings to start tracking service performance.");
    }

    if (!list.isEmpty()) {
        QJsonArray byRate = list;
        std::vector<QJsonValue> sorted(byRate.begin(), byRate.end());
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue& a, const QJsonValue& b) {
            return number(a["rate"]) > number(b["rate"]);
        });
        QVBoxLayout* rates =
            section(page, "Top Services by Rate", "Highest rated services in your portfolio");
        BarChart chart;
        chart.sets = {{"Rate", app_.appearance->colour("primary"), {}}};
        double largest = 1;
        for (size_t i = 0; i < std::min<size_t>(sorted.size(), 10); ++i) {
            chart.categories << serviceName(sorted[i].toObject(), 20);
            chart.sets[0].values << number(sorted[i]["rate"]);
            largest = std::max(largest, number(sorted[i]["rate"]));
        }
        chart.top = largest * 1.1;
        for (int i = 0; i <= 4; ++i)
            chart.marks.append({axisTick(chart.top * i / 4), chart.top * i / 4});
        chart.categoryAngle = -30;
        chart.colours = ChartColours::of(*app_.appearance);
        ChartView* view = ChartView::create(240, this);
        view->showBars(chart);
        rates->addWidget(view->widget());

        QMap<QString, int> categories;
        for (const QJsonValue& v : list) {
            const QString c = v["category"].toString().trimmed();
            ++categories[c.isEmpty() ? QStringLiteral("Uncategorized") : c];
        }
        QVBoxLayout* byCategory = section(page, "By Category", "");
        QList<report_parts::Slice> slices;
        int colour = 0;
        static const QStringList palette = {"#2563eb", "#16a34a", "#f59e0b", "#db2777", "#7c3aed", "#0891b2"};
        for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
            const int share = percent(it.value(), list.size());
            report_parts::shareRow(
                byCategory, it.key(), QStringLiteral("%1 services · %2%").arg(it.value()).arg(share),
                double(it.value()) / list.size(), QColor(palette[colour % palette.size()]));
            slices.append({QStringLiteral("%1: %2").arg(it.key()).arg(it.value()), double(it.value()),
                           QColor(palette[colour++ % palette.size()])});
        }
        report_parts::pie(byCategory, slices, *app_.appearance);

        QVBoxLayout* all = section(page, QStringLiteral("All Services (%1)").arg(list.size()), "");
        auto* table = new QTableWidget(int(list.size()), 5);
        table->setObjectName("servicesTable");
        table->setHorizontalHeaderLabels({"Service Name", "Category", "Rate", "Unit", "Status"});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        const auto cell = [](const QString& t) {
            return new QTableWidgetItem(t.trimmed().isEmpty() ? "—" : t);
        };
        for (int r = 0; r < list.size(); ++r) {
            const QJsonObject o = list[r].toObject();
            table->setItem(
                r, 0,
                cell(o["name"].toString().isEmpty() ? o["service_name"].toString() : o["name"].toString()));
            table->setItem(r, 1, cell(o["category"].toString()));
            table->setItem(r, 2, cell(o.contains("rate") ? money(o["rate"], cur) : QString()));
            table->setItem(r, 3, cell(o.contains("unit") ? o["unit"].toString() : o["rate_unit"].toString()));
            table->setItem(r, 4, cell(serviceStatus(o)));
        }
        table->setMinimumHeight(std::min(400, 40 + 30 * int(list.size())));
        all->addWidget(table);
    } else if (!top.isEmpty()) {
        QVBoxLayout* perf =
            section(page, "Top Services Performance", "Most utilized or highest revenue services");
        double largest = 1;
        for (const QJsonValue& v : top)
            largest = std::max(largest, number(v.toObject().contains("revenue") ? v["revenue"] : v["usage"]));
        for (const QJsonValue& v : top) {
            const double value = number(v.toObject().contains("revenue") ? v["revenue"] : v["usage"]);
            report_parts::shareRow(perf, serviceName(v.toObject(), 20), plain(value, 2), value / largest,
                                   app_.appearance->colour("primary"));
        }
    } else {
        QVBoxLayout* none = section(page, "Services", "");
        row(none, "No service data available for this range.", "muted");
    }

    const QJsonObject employees = s["employees"].toObject();
    report_parts::cards(page,
                        {figure("Employees", "Module: " + enabled(employees),
                                employees.contains("total_employees")
                                    ? "Count: " + plain(number(employees["total_employees"]))
                                    : QString()),
                         figure("Bookkeeping", "Module: " + enabled(s["bookkeeping_summary"].toObject()), ""),
                         figure("Notifications", "Module: " + enabled(s["notifications"].toObject()), "")});
}
