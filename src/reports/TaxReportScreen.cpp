#include "TaxReportScreen.h"

#include "ReportFigures.h"
#include "ReportParts.h"
#include "core/Formats.h"
#include "documents/ReportWriter.h"
#include "projects/PerformanceParts.h"
#include "service/ReportOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace report_figures;
using performance_parts::figure;
using performance_parts::row;
using performance_parts::section;

namespace {
const QList<std::tuple<QString, QString, QColor>> kStatuses = {{"paid", "Paid", QColor("#01847e")},
                                                               {"unpaid", "Unpaid", QColor("#f0742e")},
                                                               {"overdue", "Overdue", QColor("#ffbc33")}};
const QList<QPair<QString, QString>> kTreatments = {{"standard", "Standard-rated"},
                                                    {"capital", "Capital goods"},
                                                    {"zero_rated", "Zero-rated"},
                                                    {"export", "Export"},
                                                    {"exempt", "Exempt"}};

QTableWidget* table(const QStringList& headers, int rows, const QString& name) {
    auto* t = new QTableWidget(rows, int(headers.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setMinimumHeight(std::min(420, 42 + 32 * rows));
    return t;
}
} // namespace

TaxReportScreen::TaxReportScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("taxReportScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Tax Reports"));
    titles->addWidget(form::line("View tax paid vs due over a date range"));
    top->addLayout(titles, 1);
    refresh_ = new QPushButton("Refresh");
    export_ = form::primary("Export PDF");
    export_->setObjectName("exportTaxReport");
    top->addWidget(refresh_, 0, Qt::AlignTop);
    top->addWidget(export_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QFrame* filters = form::card();
    auto* fv = new QVBoxLayout(filters);
    fv->setContentsMargins(18, 12, 18, 12);
    fv->addWidget(form::text("Filters", "cardTitle"));
    auto* dates = new QHBoxLayout;
    const int year = QDate::currentDate().year();
    start_ = report_parts::optionalDate("taxStart");
    end_ = report_parts::optionalDate("taxEnd");
    setDates(QDate(year, 1, 1), QDate(year, 12, 31));
    auto* apply = new QPushButton("Apply");
    for (QWidget* w : {static_cast<QWidget*>(form::text("Start Date", "muted")),
                       static_cast<QWidget*>(start_), static_cast<QWidget*>(form::text("End Date", "muted")),
                       static_cast<QWidget*>(end_), static_cast<QWidget*>(apply)})
        dates->addWidget(w);
    dates->addStretch();
    fv->addLayout(dates);
    auto* vat = new QHBoxLayout;
    category_ = new QComboBox;
    category_->setObjectName("vatCategory");
    for (const auto& [code, text] : {std::pair{"A", "A · two-monthly, Jan–Nov"},
                                     {"B", "B · two-monthly, Feb–Dec"},
                                     {"C", "C · monthly"},
                                     {"D", "D · six-monthly"}})
        category_->addItem(text, code);
    period_ = new QComboBox;
    period_->setObjectName("vatPeriod");
    period_->setMinimumWidth(200);
    vat->addWidget(form::text("VAT category", "muted"));
    vat->addWidget(category_);
    vat->addWidget(form::text("VAT period", "muted"));
    vat->addWidget(period_, 1);
    fv->addLayout(vat);
    v->addWidget(filters);

    state_ = new StateView;
    v->addWidget(state_);
    content_ = new QWidget;
    (new QVBoxLayout(content_))->setContentsMargins(0, 0, 0, 0);
    v->addWidget(content_);
    v->addStretch();
    export_->setEnabled(false);

    connect(apply, &QPushButton::clicked, this, &TaxReportScreen::load);
    connect(refresh_, &QPushButton::clicked, this, &TaxReportScreen::load);
    connect(export_, &QPushButton::clicked, this, &TaxReportScreen::exportPdf);
    connect(state_, &StateView::retryRequested, this, [this] {
        loadSettings();
        load();
    });
    connect(period_, &QComboBox::activated, this, &TaxReportScreen::choosePeriod);
    connect(category_, &QComboBox::activated, this, [this] {
        report_ops::updateVatSettings(*app_.service, app_.session->portfolioId(),
                                      category_->currentData().toString(), this, [this](const Reply& r) {
                                          if (!r)
                                              return banners_->setError(
                                                  r.errorOr("Failed to save the VAT category"));
                                          banners_->setSuccess("VAT category saved");
                                          loadSettings();
                                      });
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        loadSettings();
        load();
    });
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadSettings();
            load();
        },
        Qt::QueuedConnection);
}

void TaxReportScreen::setDates(const QDate& start, const QDate& end) {
    report_parts::setDate(start_, start);
    report_parts::setDate(end_, end);
}

void TaxReportScreen::loadSettings() {
    if (!app_.session->portfolioId()) return;
    report_ops::getVatSettings(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        period_->clear();
        if (!r) return period_->addItem("Tax periods unavailable");
        category_->setCurrentIndex(std::max(0, category_->findData(r.payload["vat_category"].toString())));
        periods_ = r.payload["periods"].toArray();
        period_->addItem("Choose a tax period…");
        for (const QJsonValue& p : periods_)
            period_->addItem(p["label"].toString());
    });
}

void TaxReportScreen::choosePeriod(int index) {
    if (index < 1 || index > periods_.size()) return;
    const QJsonObject p = periods_[index - 1].toObject();
    setDates(QDate::fromString(p["start"].toString(), Qt::ISODate),
             QDate::fromString(p["end"].toString(), Qt::ISODate));
    load();
}

QString TaxReportScreen::currency() const {
    const QJsonObject p = app_.session->portfolio();
    QString c = p["currency"].toString();
    if (c.isEmpty()) c = p["settings"]["currency"].toString();
    return c.isEmpty() ? QStringLiteral("ZAR") : c;
}

void TaxReportScreen::load() {
    if (!app_.session->portfolioId()) return;
    const int generation = ++generation_;
    refresh_->setEnabled(false);
    refresh_->setText("Loading…");
    export_->setEnabled(false);
    content_->hide();
    state_->showLoading("Loading…");
    state_->show();
    report_ops::getTaxReport(*app_.service, app_.session->portfolioId(), report_parts::dateOf(start_),
                             report_parts::dateOf(end_), "created_at", this,
                             [this, generation](const Reply& r) {
                                 if (generation != generation_) return;
                                 refresh_->setEnabled(true);
                                 refresh_->setText("Refresh");
                                 if (!r) {
                                     state_->showError(r.errorOr("Failed to load tax report"));
                                 } else if (!r.raw.value("data").isObject()) {
                                     state_->showError("No data returned from API");
                                 } else {
                                     report_ = r.raw.value("data").toObject();
                                     fill();
                                     state_->hide();
                                     content_->show();
                                     export_->setEnabled(true);
                                 }
                                 markReady();
                             });
}

void TaxReportScreen::fill() {
    contentLayout_ = report_parts::freshPage(content_);
    QVBoxLayout* page = contentLayout_;
    const QString cur = currency();
    const QJsonObject totals = report_["totals"].toObject(), byStatus = report_["by_status"].toObject();
    report_parts::cards(
        page, {figure("Total Tax", money(totals["tax"], cur), "Tax collected or due"),
               figure("Total Subtotal", money(totals["subtotal"], cur), "Amount before tax"),
               figure("Invoices", plain(number(totals["invoice_count"])), "Documents included in range")});

    const QJsonObject vat = report_["vat201"].toObject();
    if (!vat.isEmpty()) {
        QVBoxLayout* ret =
            section(page, "VAT201 Return",
                    QStringLiteral("%1 to %2 · output tax from the tax invoices by issue date less credit "
                                   "notes in the journal; input tax from the journal's VAT account")
                        .arg(formats::shortDate(vat["start_date"].toString()),
                             formats::shortDate(vat["end_date"].toString())));
        auto* t = table({"Box", "Description", "Amount"}, int(vat["lines"].toArray().size()), "vat201Table");
        int r = 0;
        for (const QJsonValue& l : vat["lines"].toArray()) {
            t->setItem(r, 0, new QTableWidgetItem(l["box"].toString()));
            t->setItem(r, 1, new QTableWidgetItem(l["label"].toString()));
            auto* amount = new QTableWidgetItem(money(l["amount"], cur));
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r++, 2, amount);
        }
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        ret->addWidget(t);
        row(ret,
            QStringLiteral("%1: %2").arg(vat["result"].toString() == "payable" ? "VAT payable to SARS"
                                                                               : "VAT refundable by SARS",
                                         money(vat["boxes"]["20"], cur)),
            vat["result"].toString() == "payable" ? "warn" : "good");
        if (const int notes = vat["credit_notes"].toInt())
            row(ret, performance_parts::count(notes, "credit note") + " taken off the output tax", "muted");
    }

    QVBoxLayout* bars =
        section(page, "Tax By Status", "Compare subtotal and tax across paid, unpaid, and overdue invoices.");
    BarChart chart;
    chart.sets = {{"Subtotal", app_.appearance->colour("primary"), {}}, {"Tax", QColor("#f0742e"), {}}};
    double largest = 1;
    for (const auto& [key, label, colour] : kStatuses) {
        chart.categories << label;
        chart.sets[0].values << number(byStatus[key]["subtotal"]);
        chart.sets[1].values << number(byStatus[key]["tax"]);
        largest = std::max({largest, number(byStatus[key]["subtotal"]), number(byStatus[key]["tax"])});
    }
    chart.top = largest * 1.1;
    for (int i = 0; i <= 4; ++i)
        chart.marks.append({axisTick(chart.top * i / 4), chart.top * i / 4});
    chart.legend = true;
    chart.colours = ChartColours::of(*app_.appearance);
    ChartView* view = ChartView::create(240, this);
    view->showBars(chart);
    bars->addWidget(view->widget());

    QVBoxLayout* share = section(page, "Tax Share By Status",
                                 "Which invoice state is carrying the tax load in the selected period.");
    QList<report_parts::Slice> slices;
    for (const auto& [key, label, colour] : kStatuses)
        slices.append(
            {QStringLiteral("%1: %2 · %3 invoices")
                 .arg(label, money(byStatus[key]["tax"], cur), plain(number(byStatus[key]["count"]))),
             number(byStatus[key]["tax"]), colour});
    report_parts::pie(share, slices, *app_.appearance);

    QVBoxLayout* statusCard = section(page, "By Status", "");
    auto* st = table({"Status", "Count", "Subtotal", "Tax"}, 3, "taxStatusTable");
    int r = 0;
    for (const auto& [key, label, colour] : kStatuses) {
        st->setItem(r, 0, new QTableWidgetItem(label));
        st->setItem(r, 1, new QTableWidgetItem(plain(number(byStatus[key]["count"]))));
        st->setItem(r, 2, new QTableWidgetItem(money(byStatus[key]["subtotal"], cur)));
        st->setItem(r++, 3, new QTableWidgetItem(money(byStatus[key]["tax"], cur)));
    }
    statusCard->addWidget(st);

    const QJsonArray items = report_["items"].toArray();
    if (items.isEmpty()) return;
    QVBoxLayout* raw =
        section(page, "Items (raw)", "Each tax invoice with how it is declared on the VAT return");
    auto* it = table({"Invoice", "Client", "Date", "Subtotal", "Tax", "VAT treatment"}, int(items.size()),
                     "taxItemsTable");
    const QString field = report_.value("period")["date_field"].toString("created_at");
    const auto text = [](const QJsonValue& v) {
        const QString t = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
        return new QTableWidgetItem(t.trimmed().isEmpty() ? QStringLiteral("—") : t);
    };
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject o = items[i].toObject();
        it->setItem(i, 0, text(o.contains("invoice_number") ? o["invoice_number"] : o["invoice_id"]));
        it->setItem(i, 1, text(o.contains("client_name") ? o["client_name"] : o["client"]));
        it->setItem(i, 2,
                    text(o.contains(field)          ? o[field]
                         : o.contains("created_at") ? o["created_at"]
                                                    : o["payment_date"]));
        it->setItem(i, 3, new QTableWidgetItem(money(o["subtotal"], cur)));
        it->setItem(i, 4, new QTableWidgetItem(money(o["tax"], cur)));
        auto* treatment = new QComboBox;
        treatment->setObjectName(QStringLiteral("treatment_%1").arg(o["invoice_id"].toInteger()));
        for (const auto& [value, label] : kTreatments)
            treatment->addItem(label, value);
        treatment->setCurrentIndex(std::max(0, treatment->findData(o["vat_treatment"].toString())));
        const qint64 id = o["invoice_id"].toInteger();
        connect(treatment, &QComboBox::activated, this,
                [this, treatment, id] { setTreatment(id, treatment->currentData().toString()); });
        it->setCellWidget(i, 5, treatment);
    }
    raw->addWidget(it);
}

void TaxReportScreen::setTreatment(qint64 invoiceId, const QString& treatment) {
    report_ops::updateVatTreatment(*app_.service, app_.session->portfolioId(), invoiceId, treatment, this,
                                   [this](const Reply& r) {
                                       if (!r) {
                                           banners_->setError(r.errorOr("Failed to save the VAT treatment"));
                                           return fill(); // the choices as stored
                                       }
                                       banners_->setSuccess("VAT treatment saved");
                                       load();
                                   });
}

QString TaxReportScreen::fileName() const {
    const QString start = report_parts::dateOf(start_), end = report_parts::dateOf(end_);
    return QStringLiteral("tax-report_%1_%2_%3.pdf")
        .arg(app_.session->portfolioId())
        .arg(start.isEmpty() ? QStringLiteral("start") : start, end.isEmpty() ? QStringLiteral("end") : end);
}

// The report writer lays out lists of records as tables of their first five fields, so the
// statuses and the invoices go to it as lists of the fields that matter, money as currency text.
QJsonObject TaxReportScreen::pdfData() const {
    const QString cur = currency();
    QJsonArray statuses, items;
    for (const auto& [key, label, colour] : kStatuses) {
        const QJsonObject s = report_.value("by_status")[key].toObject();
        statuses.append(QJsonObject{{"status", label},
                                    {"count", s["count"]},
                                    {"subtotal", money(s["subtotal"], cur)},
                                    {"tax", money(s["tax"], cur)}});
    }
    const QString field = report_.value("period")["date_field"].toString("created_at");
    for (const QJsonValue& v : report_.value("items").toArray())
        items.append(QJsonObject{{"invoice", v["invoice_number"]},
                                 {"client", v["client_name"]},
                                 {"date", v[field].toString().left(10)},
                                 {"subtotal", money(v["subtotal"], cur)},
                                 {"tax", money(v["tax"], cur)}});
    const QJsonObject totals = report_.value("totals").toObject();
    QJsonArray vat;
    for (const QJsonValue& l : report_.value("vat201")["lines"].toArray())
        vat.append(
            QJsonObject{{"box", l["box"]}, {"description", l["label"]}, {"value", money(l["amount"], cur)}});
    return {{"generated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {"report_period", QJsonObject{{"from", report_parts::dateOf(start_)},
                                          {"to", report_parts::dateOf(end_)},
                                          {"date_field", "created_at"}}},
            {"totals", QJsonObject{{"invoice_count", totals["invoice_count"]},
                                   {"subtotal", money(totals["subtotal"], cur)},
                                   {"tax", money(totals["tax"], cur)}}},
            {"by_status", statuses},
            {"items", items},
            {"vat201_return", vat}};
}

QString TaxReportScreen::text() const {
    QStringList out;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    for (const QTableWidget* t : content_->findChildren<QTableWidget*>())
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->item(r, c)) out << t->item(r, c)->text();
    return out.join("\n");
}

void TaxReportScreen::exportPdf() {
    export_->setEnabled(false);
    export_->setText("Preparing PDF…");
    report_writer::save(
        *app_.service->network(),
        {"Tax Report", pdfData(), app_.session->portfolio()["logo_url"].toString(), fileName()}, this,
        [this](const QString& failure) {
            export_->setEnabled(true);
            export_->setText("Export PDF");
            if (!failure.isEmpty() && failure != "cancelled")
                banners_->setError(failure.isEmpty() ? "Failed to export tax report PDF" : failure);
        });
}
