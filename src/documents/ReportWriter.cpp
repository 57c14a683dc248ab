/*
 * Composes a business report as a PDF and offers it for saving. save fetches the logo if there is
 * one to fetch, draw lays out the pages in memory, and the bytes go to pdf_files::savePdf. Within
 * draw, a Writer prints the header and portfolio box, then either the known report sections or,
 * when there are none, a generic dump of the JSON. The section methods share the page's position
 * y: they draw from there and leave it below what they drew, so their call order is the order on
 * paper.
 */
#include "ReportWriter.h"

#include "PdfFiles.h"
#include "ReportPage.h"
#include "ReportValues.h"
#include "core/Config.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

using report_values::grouped;
using report_values::number;

namespace {

const QColor kDarkRed(153, 27, 27), kAmber(180, 83, 9);

// Answers the first key that holds an array, even an empty one, which then hides the later keys.
QJsonArray listOf(const QJsonObject& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (o.value(k).isArray()) return o.value(k).toArray();
    return {};
}
// Null values are passed over, so a later key can stand in. With no value at all the answer is
// null, which reads as empty text or as 0.
QJsonValue first(const QJsonObject& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (o.contains(k) && !o.value(k).isNull()) return o.value(k);
    return {};
}
// Rounds to a whole percent without the sign: 3 of 8 is 37.5 and gives "38". A whole of 0 gives
// "0" instead of a division by zero.
QString percent(double part, double whole) {
    return QString::number(whole == 0 ? 0 : qRound64(part / whole * 100));
}

// Lays out one report. It holds the page by reference, so the page must outlive it, and takes its
// sections and currency from the data once, at construction.
class Writer {
public:
    Writer(ReportPage& page, const QString& title, const QJsonObject& data)
        : p(page), title(title), data(data) {
        sections = data.value("sections").toObject();
        // A missing step on this path yields an empty object, so the chain ends in "ZAR" without
        // checks in between.
        currency = sections.value("portfolio_basics")
                       .toObject()
                       .value("data")
                       .toObject()
                       .value("currency")
                       .toString("ZAR");
    }

    // The title block is 16 high, or 22 with a logo, which pushes the text 26 to the right. From y
    // = 14 the header ends at 58 with a logo and at 52 without.
    void header(const QImage& logo) {
        const double left = ReportPage::kMargin;
        double height = 16;
        if (!logo.isNull()) {
            p.box(left, p.y, 22, 22, Qt::white, ReportPage::kRule);
            p.picture(left + 1, p.y + 1, 20, 20, logo);
            p.text(left + 26, p.y + 9, title, 20, true, ReportPage::kSlate);
            p.text(left + 26, p.y + 15, "Portfolio Business Report", 9, false, ReportPage::kBody);
            height = 22;
        } else {
            p.text(left, p.y + 8, title, 20, true, ReportPage::kSlate);
            p.text(left, p.y + 14, "Portfolio Business Report", 9, false, ReportPage::kBody);
        }
        p.y += height + 6;
        const double width = ReportPage::kWidth - 2 * left;
        p.rule(left, p.y, left + width, ReportPage::kRule, 0.4);
        p.y += 2;
        p.box(left, p.y, width, 10, ReportPage::kHeaderFill);
        const QDateTime at =
            data.contains("generated_at")
                ? QDateTime::fromString(data.value("generated_at").toString(), Qt::ISODateWithMs)
                : QDateTime::currentDateTime();
        p.text(left + 3, p.y + 6.3,
               "Generated: " +
                   report_values::dateTime(at.isValid() ? at.toLocalTime() : QDateTime::currentDateTime()),
               8);
        p.text(left, p.y + 6.3, "Powered by Plimor", 7, false, ReportPage::kLightGrey, ReportPage::Right,
               width - 3);
        p.y += 14;
    }

    // Drawn only when the data has a portfolio object. The detail lines are wrapped first, because
    // the box is filled before the text is drawn and its height depends on their number.
    void portfolioBox() {
        if (!data.value("portfolio").isObject()) return;
        const QJsonObject portfolio = data.value("portfolio").toObject();
        const double left = ReportPage::kMargin, width = ReportPage::kWidth - 2 * left;
        QStringList lines;
        for (const char* key : {"role", "email", "phone", "address"}) {
            const QString v = portfolio.value(key).toString().trimmed();
            if (!v.isEmpty()) lines << p.wrap(v, width - 8, 8);
        }
        if (lines.isEmpty()) lines << "No portfolio details provided";
        // Two lines need 13 + 9 = 22 and get the minimum of 24; four need 31, with the last
        // baseline at 28.5.
        const double height = std::max(24.0, 13 + 4.5 * lines.size());
        p.box(left, p.y, width, height, ReportPage::kShade, ReportPage::kRule);
        p.text(left + 4, p.y + 5, "Portfolio Details", 8, true, ReportPage::kSlate);
        const QString name = portfolio.value("name").toString().trimmed();
        p.text(left + 4, p.y + 10.5, name.isEmpty() ? "Portfolio" : name, 12, true, ReportPage::kSlate);
        for (int i = 0; i < lines.size(); ++i)
            p.text(left + 4, p.y + 15 + 4.5 * i, lines[i], 8);
        p.y += height + 5;
    }

    // Heading and two-column table shared by the summaries. Beyond the threshold a new page starts
    // first: from 240 an 11-point heading and two table rows end near 264, above the 279 limit, so
    // the heading keeps its table. The value column takes the width left over, 182 - 70 = 112 for
    // a first column of 70.
    void metricTable(const QString& heading, double headingPoints, double threshold, double firstWidth,
                     const QList<QStringList>& rows, QColor colour = ReportPage::kSlate) {
        p.breakAfter(threshold);
        p.heading(heading, headingPoints, colour);
        p.table({{"Metric", firstWidth}, {"Value", 0, true}}, rows, 8, false);
    }

    // Answers a percentage, not a fraction. A ratio supplied in the data wins; otherwise 2500
    // outstanding of 10000 billed gives 25, and nothing billed gives 0.
    double outstandingRatio() const {
        const QJsonObject revenue = sections.value("revenue").toObject();
        if (revenue.contains("outstanding_ratio_pct")) return number(revenue.value("outstanding_ratio_pct"));
        const double billed = number(revenue.value("total_billed"));
        return billed != 0 ? number(revenue.value("outstanding")) / billed * 100 : 0;
    }
    QString money(const QJsonValue& v) const { return report_values::money(v, currency); }
    // The total is the sum of the counts per status, so it is 0 when by_status is missing. The
    // keys there are free: each entry counts, whatever its name.
    double invoiceCount() const {
        double total = 0;
        const QJsonObject byStatus = sections.value("invoices").toObject().value("by_status").toObject();
        for (auto it = byStatus.begin(); it != byStatus.end(); ++it)
            total += number(it->toObject().value("count"));
        return total;
    }

    // Draws one table with rows for the sections present. Presence of the section's key decides,
    // so a section without the figure still prints 0.
    void keyMetrics() {
        const bool any = sections.contains("revenue") || sections.contains("clients") ||
                         sections.contains("invoices") || sections.contains("projects");
        if (!any) return;
        const QJsonObject revenue = sections.value("revenue").toObject(),
                          clients = sections.value("clients").toObject(),
                          invoices = sections.value("invoices").toObject();
        QList<QStringList> rows;
        if (sections.contains("revenue")) {
            rows << QStringList{"Revenue (Billed)", grouped(number(revenue.value("total_billed")))}
                 << QStringList{"Outstanding", grouped(number(revenue.value("outstanding")))};
        }
        if (sections.contains("clients")) {
            rows << QStringList{"Clients (Total)", grouped(number(clients.value("total_clients")))}
                 << QStringList{"Clients (Overdue)",
                                grouped(number(clients.value("clients_with_overdue_invoices")))};
        }
        if (sections.contains("invoices")) {
            rows << QStringList{"Invoices (Total)", grouped(qRound64(invoiceCount()))}
                 << QStringList{"Invoices (Overdue)",
                                grouped(number(invoices.value("overdue").toObject().value("count")))};
        } else if (sections.contains("projects")) {
            rows << QStringList{
                "Projects (Total)",
                grouped(number(sections.value("projects").toObject().value("total_projects")))};
        }
        metricTable("Key Metrics", 12, 230, 90, rows);
    }

    void snapshot() {
        const QString lower = title.toLower();
        if (!lower.contains("full report") && !lower.contains("portfolio full")) return;
        const QJsonObject revenue = sections.value("revenue").toObject(),
                          clients = sections.value("clients").toObject(),
                          invoices = sections.value("invoices").toObject(),
                          services = sections.value("services").toObject();
        QList<QStringList> rows;
        // Unlike in keyMetrics, the client, invoice and revenue rows depend on the figure's own
        // key, so a missing figure leaves its row out rather than printing 0.
        if (clients.contains("total_clients")) {
            const double total = number(clients.value("total_clients"));
            rows << QStringList{"Clients (Total)", grouped(total)};
            if (clients.contains("clients_with_overdue_invoices")) {
                const double overdue = number(clients.value("clients_with_overdue_invoices"));
                // Both arguments are filled in one pass, and the last % of the pattern is printed
                // as it stands: 3 of 12 gives "3 (25%)".
                rows << QStringList{
                    "Clients Overdue",
                    QStringLiteral("%1 (%2%)").arg(grouped(overdue), percent(overdue, total))};
            }
        }
        if (invoices.contains("by_status")) {
            rows << QStringList{"Invoices (Total)", grouped(qRound64(invoiceCount()))};
            if (invoices.value("overdue").toObject().contains("count")) {
                const double overdue = number(invoices.value("overdue").toObject().value("count"));
                rows << QStringList{
                    "Invoices Overdue",
                    QStringLiteral("%1 (%2%)").arg(grouped(overdue), percent(overdue, invoiceCount()))};
            }
        }
        for (const auto& [label, key] : {std::pair{"Revenue Billed", "total_billed"},
                                         {"Revenue Paid", "total_paid"},
                                         {"Outstanding", "outstanding"},
                                         {"Revenue Overdue", "overdue"}})
            if (revenue.contains(key)) rows << QStringList{label, money(revenue.value(key))};
        // This row and the services total have no condition, so the table is never empty.
        rows << QStringList{"Outstanding Ratio", QStringLiteral("%1%").arg(qRound64(outstandingRatio()))};
        double serviceTotal = 0;
        if (services.contains("total_services"))
            serviceTotal = number(services.value("total_services"));
        else if (services.contains("count"))
            serviceTotal = number(services.value("count"));
        else
            serviceTotal = listOf(services, {"list", "services", "data"}).size();
        rows << QStringList{"Services (Total)", grouped(serviceTotal)};
        const QJsonArray flags = sections.value("risk_flags").toArray();
        if (!flags.isEmpty()) rows << QStringList{"Risk Flags", grouped(flags.size())};
        metricTable("Portfolio Snapshot", 11, 240, 65, rows);
    }

    void revenueSummary() {
        const QJsonObject revenue = sections.value("revenue").toObject();
        if (!revenue.contains("total_billed")) return;
        const double r = outstandingRatio();
        metricTable("Revenue Summary", 11, 240, 70,
                    {{"Total Billed", money(revenue.value("total_billed"))},
                     {"Paid", money(revenue.value("total_paid"))},
                     {"Outstanding", money(revenue.value("outstanding"))},
                     {"Overdue", money(revenue.value("overdue"))},
                     {"Outstanding Ratio %", QStringLiteral("%1%").arg(qRound64(r))}});
        p.breakAfter(250);
        p.heading("Outstanding Ratio", 11);
        // The tests run from the highest band down on the unrounded ratio: 85 is Critical, while
        // 55 fails the first test and is Watch.
        const QString advice = r > 70   ? "Critical: Immediate follow-up recommended."
                               : r > 40 ? "Watch: Improve collections to reduce risk."
                                        : "Healthy: Maintain current follow-up cadence.";
        for (const QString& line : {QStringLiteral("Current: %1% outstanding of billed").arg(qRound64(r)),
                                    QStringLiteral("Healthy <40%  |  Watch 40–70%  |  Critical >70%"),
                                    "Recommendation: " + advice}) {
            p.y += 4.5;
            p.text(ReportPage::kMargin, p.y, line, 9);
        }
        p.y += 6;
    }

    void clientsSummary() {
        const QJsonObject clients = sections.value("clients").toObject();
        if (clients.contains("total_clients")) {
            const double total = number(clients.value("total_clients")),
                         overdue = number(clients.value("clients_with_overdue_invoices"));
            metricTable("Clients Summary", 11, 240, 70,
                        {{"Total Clients", grouped(total)},
                         {"Overdue Clients", grouped(overdue)},
                         {"Overdue %", percent(overdue, total) + "%"}});
        }
        const QJsonArray top = clients.value("top_clients").toArray();
        if (top.isEmpty()) return;
        // Shares are taken against the largest revenue, found in a first pass, so the list needs
        // no order: 200 and 50 give 100% and 25%. Starting at 1 keeps the divisor above 0.
        double largest = 1;
        for (const QJsonValue& c : top)
            largest = std::max(largest, number(c.toObject().value("revenue")));
        QList<QStringList> rows;
        for (const QJsonValue& v : top) {
            const QJsonObject c = v.toObject();
            QString name = first(c, {"name", "client_name"}).toString();
            if (name.isEmpty()) {
                const QJsonValue id = first(c, {"id", "client_id"});
                name = "Client " + (id.isUndefined() ? QString("?") : report_values::dumpValue(id));
            }
            const double revenue = number(c.value("revenue"));
            rows << QStringList{name, grouped(revenue), percent(revenue, largest) + "%"};
        }
        p.breakAfter(240);
        p.heading(QStringLiteral("Top Clients (%1)").arg(top.size()), 11);
        p.table({{"Client", 80}, {"Revenue", 30, true}, {"% of Top", 28, true}}, rows, 7, true);
    }

    void invoices() {
        const QJsonObject inv = sections.value("invoices").toObject();
        const QJsonObject byStatus = inv.value("by_status").toObject(),
                          overdue = inv.value("overdue").toObject();
        // This guard covers the whole method: the monthly trend too is drawn only when there are
        // status figures or an overdue count.
        if (byStatus.isEmpty() && !overdue.contains("count")) return;
        const double total = invoiceCount(), overdueCount = number(overdue.value("count"));
        double combined = 0;
        for (auto it = byStatus.begin(); it != byStatus.end(); ++it)
            combined += number(it->toObject().value("amount"));
        metricTable("Invoices Summary", 11, 240, 70,
                    {{"Total Invoices", grouped(qRound64(total))},
                     {"Combined Amount", money(combined)},
                     {"Overdue Count", grouped(overdueCount)},
                     {"Overdue %", (overdueCount > 0 ? percent(overdueCount, total) : QString("0")) + "%"},
                     {"Overdue Amount", money(overdue.value("amount"))}});
        if (!byStatus.isEmpty()) {
            QList<QStringList> rows;
            for (auto it = byStatus.begin(); it != byStatus.end(); ++it) {
                const double count = number(it->toObject().value("count"));
                rows << QStringList{it.key(), grouped(count), percent(count, total) + "%",
                                    money(it->toObject().value("amount"))};
            }
            p.breakAfter(240);
            p.heading("Invoice Status Breakdown", 11);
            p.table({{"Status", 55}, {"Count", 20, true}, {"%", 15, true}, {"Amount", 40, true}}, rows, 7,
                    true);
        }
        const QJsonArray months = inv.value("monthly_last_12").toArray();
        if (!months.isEmpty()) {
            double largest = 1;
            for (const QJsonValue& m : months)
                largest = std::max(largest, number(m.toObject().value("amount")));
            QList<QStringList> rows;
            for (const QJsonValue& v : months) {
                const QJsonObject m = v.toObject();
                const QString ym = m.value("ym").toString();
                const double amount = number(m.value("amount"));
                // The first hyphen becomes a slash, so "2025-03" reads "2025/03". The replacement
                // works on a copy because ym is const.
                rows << QStringList{
                    ym.isEmpty() ? QStringLiteral("—") : QString(ym).replace(ym.indexOf('-'), 1, "/"),
                    grouped(number(first(m, {"c", "count"}))), money(amount), percent(amount, largest) + "%"};
            }
            p.breakAfter(240);
            p.heading("Monthly Trend (Last 12)", 11);
            p.table({{"Month", 32}, {"Count", 20, true}, {"Amount", 45, true}, {"% of Max", 25, true}}, rows,
                    7, true);
        }
        if (overdueCount > 0) {
            p.breakAfter(250);
            p.heading("Overdue Invoices", 11, kDarkRed);
            for (const QString& line :
                 {"Count: " + grouped(overdueCount), "Amount: " + money(overdue.value("amount")),
                  QStringLiteral("Recommendation: Follow up promptly to improve cash flow.")}) {
                p.y += 4.5;
                p.text(ReportPage::kMargin, p.y, line, 9);
            }
            p.y += 6;
        }
    }

    // Three layers of detail: the full list if there is one, else up to five top services; then a
    // summary that depends only on a total being present and can follow either or stand alone.
    void services() {
        const QJsonObject s = sections.value("services").toObject();
        const QJsonArray list = listOf(s, {"list", "services", "data"});
        if (!list.isEmpty()) {
            QList<QStringList> rows;
            for (const QJsonValue& v : list) {
                const QJsonObject o = v.toObject();
                // Kept as JSON, so that a missing or null rate shows a dash while a rate of 0
                // shows "0".
                const QJsonValue rate = o.value("rate");
                const QString name = first(o, {"name", "service_name"}).toString(),
                              category = o.value("category").toString(),
                              unit = first(o, {"unit", "rate_unit"}).toString();
                // Either mark is enough for active; with neither, the service counts as inactive.
                const bool active = o.value("is_active").toBool() || o.value("status").toString() == "active";
                rows << QStringList{name.isEmpty() ? "—" : name, category.isEmpty() ? "—" : category,
                                    rate.isNull() || rate.isUndefined() ? "—" : grouped(number(rate)),
                                    unit.isEmpty() ? "—" : unit, active ? "Active" : "Inactive"};
            }
            p.breakAfter(200);
            p.heading(QStringLiteral("Services (%1)").arg(list.size()), 12);
            p.table({{"Service Name", 0}, {"Category", 35}, {"Rate", 25, true}, {"Unit", 22}, {"Status", 20}},
                    rows, 7, true);
        } else if (const QJsonArray top = s.value("top_services").toArray(); !top.isEmpty()) {
            // From 220 the heading and five lines of 5 end near 254, so the loop needs no break of
            // its own.
            p.breakAfter(220);
            p.heading("Top Services", 11);
            for (int i = 0; i < top.size() && i < 5; ++i) {
                const QJsonObject o = top[i].toObject();
                QString name = first(o, {"name", "service_name"}).toString();
                if (name.isEmpty()) name = "Service " + report_values::dumpValue(o.value("id"));
                p.y += 5;
                p.text(ReportPage::kMargin, p.y, name, 9);
                p.text(ReportPage::kMargin, p.y, grouped(number(first(o, {"revenue", "usage"}))), 9, false,
                       ReportPage::kBody, ReportPage::Right, ReportPage::kWidth - 2 * ReportPage::kMargin);
            }
            p.y += 6;
        }
        if (s.contains("total_services") || s.contains("count")) {
            p.breakAfter(240);
            p.heading("Services Summary", 10);
            p.y += 4.5;
            p.text(ReportPage::kMargin, p.y,
                   "Total Services: " + grouped(number(first(s, {"total_services", "count"}))), 9);
            p.y += 4.5;
            // Only an explicit false counts as disabled; a missing field or another type reads as
            // enabled.
            p.text(ReportPage::kMargin, p.y,
                   QString("Module Status: ") +
                       (s.value("enabled") == QJsonValue(false) ? "Disabled" : "Enabled"),
                   9);
            p.y += 6;
        }
    }

    void riskFlags() {
        const QJsonArray flags = sections.value("risk_flags").toArray();
        if (flags.isEmpty()) return;
        p.breakAfter(225);
        p.heading("Risk Flags", 12, kAmber);
        // 5 less than the page's text width, as the lines are indented by that much past the
        // bullet.
        const double width = ReportPage::kWidth - 2 * ReportPage::kMargin - 5;
        for (const QJsonValue& f : flags) {
            const QStringList lines = p.wrap(f.toString(), width, 9);
            for (int i = 0; i < lines.size(); ++i) {
                // Checked for each line, so a long flag may run over to the next page. The limit
                // of 267 puts the lowest baseline at 271.5, and a continued flag gets no second
                // bullet.
                if (p.y > ReportPage::kHeight - 30) p.newPage();
                p.y += 4.5;
                if (i == 0) p.text(ReportPage::kMargin, p.y, "•", 9);
                p.text(ReportPage::kMargin + 5, p.y, lines[i], 9);
            }
        }
        p.y += 6;
    }

    // The fields of an object that are neither objects nor lists, as Field / Value rows.
    static QList<QStringList> scalarRows(const QJsonObject& o, bool skipGenerated) {
        QList<QStringList> rows;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it->isObject() || it->isArray() || (skipGenerated && it.key() == "generated_at")) continue;
            rows << QStringList{report_values::humanised(it.key()), report_values::dumpValue(*it)};
        }
        return rows;
    }

    // Every list row is drawn, over as many pages as it needs.
    void dump() {
        p.keepRoom(20);
        p.heading("Report Summary", 12);
        // Scalars at the top level come first, then one table per nested object, then one per list
        // of records. Nesting deeper than that is not opened: such values are left out of the
        // object tables, and in list cells they appear as counts.
        p.table({{"Field", 70}, {"Value", 0}}, scalarRows(data, true), 8, false);
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (!it->isObject() || it.key() == "generated_at" || it.key() == "sections") continue;
            const QList<QStringList> rows = scalarRows(it->toObject(), false);
            if (rows.isEmpty()) continue;
            p.keepRoom(20);
            p.heading(report_values::humanised(it.key()), 11);
            p.table({{"Field", 70}, {"Value", 0}}, rows, 8, false);
        }
        for (auto it = data.begin(); it != data.end(); ++it) {
            const QJsonArray list = it->toArray();
            // The first element decides: a list that starts with an object is drawn as records, a
            // list of plain values is left out.
            if (!it->isArray() || list.isEmpty() || !list.first().isObject()) continue;
            // A record's title or name comes first: JSON objects keep no order, and a list without
            // what names its rows says little.
            QStringList keys;
            for (const char* naming : {"title", "name"})
                if (list.first().toObject().contains(naming)) keys << naming;
            // Keys are gathered from every row, so one missing from the first record can still get
            // a column, up to five in all. Keys within a record come in sorted order, hence the
            // naming ones are put in before.
            for (const QJsonValue& v : list)
                for (const QString& k : v.toObject().keys())
                    if (keys.size() < 5 && !keys.contains(k)) keys << k;
            QList<ReportPage::Column> columns;
            for (const QString& k : keys)
                columns << ReportPage::Column{report_values::humanised(k), 0};
            QList<QStringList> rows;
            for (const QJsonValue& v : list) {
                QStringList cells;
                // A record without the key gives an undefined value, shown as a dash, so the cells
                // stay under their columns.
                for (const QString& k : keys)
                    cells << report_values::dumpValue(v.toObject().value(k));
                rows << cells;
            }
            p.keepRoom(24);
            p.heading(report_values::humanised(it.key()), 11);
            p.table(columns, rows, 7, true);
        }
    }

    void body() {
        if (!sections.isEmpty()) {
            keyMetrics();
            snapshot();
            revenueSummary();
            clientsSummary();
            invoices();
            services();
            riskFlags();
        } else {
            dump();
        }
    }

private:
    ReportPage& p;
    QString title;
    QJsonObject data, sections;
    QString currency;
};

} // namespace

namespace report_writer {

QByteArray draw(const QString& title, const QJsonObject& data, const QImage& logo) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block destroys the page, and with it the painter and the PDF writer, while the
        // buffer they write to still exists and before the bytes are answered.
        ReportPage page(&buffer);
        Writer writer(page, title, data);
        writer.header(logo);
        writer.portfolioBox();
        writer.body();
        page.finish();
    }
    return bytes;
}

// The uploads test comes first, because those paths start with a slash too and would otherwise be
// taken for the application's own files. Other text, including a full address, passes through
// trimmed.
QString logoAddress(const QString& logoUrl) {
    const QString url = logoUrl.trimmed();
    if (url.startsWith("/uploads/")) return config::publicApiBaseUrl() + url;
    if (url.startsWith("/")) return "norvy://app" + url;
    return url;
}

// Starts the chain and may return before it ends. The callback gets empty text when saved,
// "cancelled" when the user backed out, or the failure to show; it is not called when the parent
// is gone by the time the report is drawn.
void save(QNetworkAccessManager& network, const Report& report, QWidget* parent,
          std::function<void(const QString& failure)> done) {
    const QPointer<QWidget> guard(parent);
    QNetworkAccessManager* net = &network;
    // Captures copies, since the caller's report may be gone by the time the logo arrives. The
    // guard notes the parent's end; net is a bare pointer, so the manager must still exist then.
    const auto finish = [report, guard, net, done](const QImage& logo) {
        pdf_request::Result drawn;
        drawn.pdf = draw(report.title, report.data, logo);
        if (!guard) return;
        pdf_files::savePdf(*net, drawn, report.filename, guard, [done](const pdf_files::Saving& s) {
            done(s.cancelled ? QStringLiteral("cancelled") : s.failure);
        });
    };
    const QString address = logoAddress(report.logoUrl);
    // Only addresses that start with "http" are fetched. For the others the report is drawn at
    // once without a logo, and the callback runs before save returns.
    if (address.isEmpty() || !address.startsWith("http")) return finish({});
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
    // The reply is its own context, so the parent's end does not stop this handler, which frees
    // the reply; finish checks the parent itself.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        reply->deleteLater();
        QImage logo;
        if (reply->error() == QNetworkReply::NoError) logo.loadFromData(reply->readAll());
        finish(logo); // a logo that cannot be loaded leaves the header without it
    });
}

} // namespace report_writer
