#include "FinancialOverviewScreen.h"

#include "AccountDialog.h"
#include "FinancialOverviewCycleSheet.h"
#include "FinancialOverviewDocument.h"
#include "FinancialYear.h"
#include "core/Formats.h"
#include "documents/PdfFiles.h"
#include "documents/PdfRequest.h"
#include "nav/Router.h"
#include "service/FinancialOverviewOperations.h"
#include "service/JournalOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace financial_overview;

namespace {
QString rand(const Money& m) {
    return m.display();
}
QString rand(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).display();
}
QString day(const QDate& d) {
    return d.isValid() ? formats::shortDate(d.toString(Qt::ISODate)) : QStringLiteral("—");
}
QFrame* card(QVBoxLayout*& v) {
    QFrame* c = form::card();
    v = new QVBoxLayout(c);
    v->setContentsMargins(18, 14, 18, 14);
    return c;
}
QWidget* figureCard(const QString& title, const QString& value, const QString& caption,
                    const QString& badge = {}, const QString& valueColour = {},
                    const QString& badgeTone = "info") {
    QVBoxLayout* v;
    QFrame* c = card(v);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text(title, "fieldLabel"), 1);
    if (!badge.isEmpty()) {
        QLabel* b = form::text(badge, "badge");
        b->setProperty("tone", badgeTone); // a plain badge is the red counter of the frame
        head->addWidget(b);
    }
    v->addLayout(head);
    QLabel* value_ = form::text(value, "cardTitle");
    value_->setObjectName("figure_" + title);
    if (!valueColour.isEmpty()) value_->setStyleSheet("color: " + valueColour);
    v->addWidget(value_);
    v->addWidget(form::text(caption, "muted"));
    return c;
}
QString signedRand(const Money& m) {
    return (m.isNegative() ? "" : "+") + m.display();
}
void share(QVBoxLayout* v, const QString& label, const QString& amount, double fraction,
           const QString& colour) {
    auto* row = new QHBoxLayout;
    row->addWidget(form::text(label), 1);
    row->addWidget(form::text(amount));
    v->addLayout(row);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet("QProgressBar::chunk { background: " + colour + "; border-radius: 4px; }");
    v->addWidget(bar);
}
} // namespace

FinancialOverviewScreen::FinancialOverviewScreen(const ScreenArgs& args)
    : app_(args.app), year_(QDate::currentDate().year()) {
    setObjectName("financialOverviewScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Financial Overview"));
    subtitle_ = form::line("");
    titles->addWidget(subtitle_);
    top->addLayout(titles, 1);
    refresh_ = new QPushButton("Refresh");
    export_ = form::primary("Export PDF");
    export_->setObjectName("exportOverview");
    top->addWidget(refresh_, 0, Qt::AlignTop);
    top->addWidget(export_, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* controls = new QHBoxLayout;
    yearField_ = form::input("Year", "overviewYear");
    yearField_->setMaxLength(4);
    yearField_->setValidator(new QIntValidator(0, 9999, yearField_));
    yearField_->setFixedWidth(80);
    yearField_->setText(QString::number(year_));
    from_ = date_field::make("overviewFrom");
    to_ = date_field::make("overviewTo");
    chip_ = form::text("No financial year range", "badge");
    chip_->setProperty("tone", "info");
    chip_->setWordWrap(false);
    resetRange_ = new QPushButton("Reset Range");
    controls->addWidget(yearField_);
    controls->addWidget(from_);
    controls->addWidget(form::text("to", "muted"));
    controls->addWidget(to_);
    controls->addWidget(chip_);
    controls->addWidget(resetRange_);
    controls->addStretch();
    v->addLayout(controls);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    state_ = new StateView;
    v->addWidget(state_);
    content_ = new QWidget;
    (new QVBoxLayout(content_))->setContentsMargins(0, 0, 0, 0);
    v->addWidget(content_);
    v->addStretch();

    connect(yearField_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 4 && t.toInt() >= 2000) setYear(t.toInt()); // a whole year applies at once
    });
    connect(yearField_, &QLineEdit::editingFinished, this, [this] {
        if (yearField_->text().size() != 4 || yearField_->text().toInt() < 2000)
            yearField_->setText(QString::number(year_));
    });
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!overview_.isEmpty()) fill();
        });
    connect(resetRange_, &QPushButton::clicked, this, [this] { setRange(cycle_.start, cycle_.end); });
    connect(refresh_, &QPushButton::clicked, this, [this] {
        load(true);
        loadPeriods();
    });
    connect(export_, &QPushButton::clicked, this, &FinancialOverviewScreen::exportPdf);
    connect(state_, &StateView::retryRequested, this, [this] {
        load();
        loadPeriods();
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        adopted_ = false;
        year_ = QDate::currentDate().year();
        yearField_->setText(QString::number(year_));
        load();
        loadPeriods();
    });
    cycle_ = {financial_year::cycle(year_).start, financial_year::cycle(year_).end};
    setRange(cycle_.start, cycle_.end);
    QMetaObject::invokeMethod(
        this,
        [this] {
            load();
            loadPeriods();
        },
        Qt::QueuedConnection);
}

Range FinancialOverviewScreen::range() const {
    return effective(from_->date(), to_->date(), cycle_);
}

void FinancialOverviewScreen::setYear(int year) {
    if (year == year_) return;
    year_ = year;
    yearField_->setText(QString::number(year));
    const auto c = financial_year::cycle(year_, period_ = choosePeriod(periods_, year_));
    cycle_ = {c.start, c.end};
    setRange(cycle_.start, cycle_.end);
    load();
    loadPeriods();
}

void FinancialOverviewScreen::setRange(const QDate& from, const QDate& to) {
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    if (!overview_.isEmpty()) fill();
    fillHeader();
}

void FinancialOverviewScreen::fillHeader() {
    const Range r = range();
    const QString label = r.valid() ? r.label() : QString();
    subtitle_->setText("Comprehensive financial analysis for " +
                       (label.isEmpty() ? QString::number(year_) : label));
    chip_->setText(label.isEmpty() ? QStringLiteral("No financial year range") : label);
    resetRange_->setVisible(from_->date() != cycle_.start || to_->date() != cycle_.end);
}

void FinancialOverviewScreen::loadPeriods() {
    if (!app_.session->portfolioId()) return;
    journal_ops::getFinancialPeriods(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            if (!r) return; // logged by the service client; the screen keeps its periods
            adoptPeriods(r.list({"periods", "financial_periods"}));
        });
}

void FinancialOverviewScreen::adoptPeriods(const QJsonArray& periods) {
    periods_ = periods;
    if (!adopted_) {
        adopted_ = true;
        const QJsonObject chosen = choosePeriod(periods_, year_);
        if (!chosen.isEmpty() && yearOf(chosen) != year_) {
            year_ = yearOf(chosen);
            yearField_->setText(QString::number(year_));
            load();
        }
    }
    period_ = choosePeriod(periods_, year_);
    const auto c = financial_year::cycle(year_, period_);
    cycle_ = {c.start, c.end};
    setRange(cycle_.start, cycle_.end);
}

void FinancialOverviewScreen::load(bool quietly) {
    if (!app_.session->portfolioId()) return;
    const int generation = ++generation_;
    if (!quietly || overview_.isEmpty()) {
        state_->showLoading();
        state_->show();
        content_->hide();
    }
    refresh_->setText("Refreshing…");
    refresh_->setEnabled(false);
    export_->setEnabled(false);
    financial_overview_ops::getFinancialOverview(
        *app_.service, app_.session->portfolioId(), year_, this, [this, generation](const Reply& r) {
            if (generation != generation_) return;
            refresh_->setText("Refresh");
            refresh_->setEnabled(true);
            const bool answered = r && r.raw.value("success").toBool() && r.raw.value("data").isObject() &&
                                  !r.raw.value("data").toObject().isEmpty();
            if (!answered) {
                overview_ = {};
                state_->showError(r ? QStringLiteral("No financial data available for this period")
                                    : r.errorOr("Failed to load financial overview"));
                state_->show();
                content_->hide();
            } else {
                overview_ = r.raw.value("data").toObject();
                fill();
                state_->hide();
                content_->show();
                export_->setEnabled(true);
            }
            markReady();
        });
}

void FinancialOverviewScreen::fill() {
    fillHeader();
    for (QWidget* old : content_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
    content_->layout()->addWidget(page);
    const Range r = range();
    const QString label = r.valid() ? r.label() : QString::number(year_);
    const QList<Month> months = monthRows(overview_, r, year_);
    const Sums s = sums(months);
    const QJsonObject income = overview_["income_statement"].toObject(),
                      cash = overview_["cash_flow"].toObject(), metrics = overview_["key_metrics"].toObject(),
                      balance = overview_["balance_sheet"].toObject(),
                      yoy = overview_["year_over_year"].toObject();

    // Portfolio, year and quick actions.
    auto* top = new QGridLayout;
    top->setSpacing(14);
    const QJsonObject p = app_.session->portfolio();
    const QString name = p["trading_name"].toString().trimmed().isEmpty() ? p["name"].toString()
                                                                          : p["trading_name"].toString();
    QVBoxLayout* pv;
    QFrame* portfolio = card(pv);
    pv->addWidget(form::text("Portfolio", "fieldLabel"));
    pv->addWidget(form::text(name, "cardTitle"));
    pv->addWidget(form::text(p["role"].toString(), "muted"));
    int extras = 0;
    for (const char* key : {"industry", "email", "phone_number", "address_city"})
        if (!p[key].toString().trimmed().isEmpty() && extras++ < 3)
            pv->addWidget(form::text(p[key].toString(), "muted"));
    top->addWidget(portfolio, 0, 0);
    QVBoxLayout* fv;
    QFrame* fy = card(fv);
    fv->addWidget(form::text("Financial Year", "fieldLabel"));
    QString fyName = period_["financial_year_name"].toString();
    if (fyName.isEmpty()) fyName = period_["period_name"].toString();
    if (fyName.isEmpty()) fyName = overview_.value("period")["year"].toVariant().toString();
    fv->addWidget(form::text(fyName, "cardTitle"));
    fv->addWidget(form::text(day(cycle_.start) + " – " + day(cycle_.end), "muted"));
    if (!periods_.isEmpty()) {
        const QJsonObject first = periods_.first().toObject();
        const QString status = first["status"].toString();
        auto* chip = new QPushButton((status == "open"     ? "● "
                                      : status == "closed" ? "◐ "
                                      : status == "locked" ? "🔒 "
                                                           : "○ ") +
                                     first["period_name"].toString());
        chip->setFlat(true);
        chip->setStyleSheet(QStringLiteral("color: %1")
                                .arg(status == "open"     ? "#16a34a"
                                     : status == "closed" ? "#d97706"
                                     : status == "locked" ? "#dc2626"
                                                          : "#64748b"));
        connect(chip, &QPushButton::clicked, this, &FinancialOverviewScreen::openCycleSheet);
        fv->addWidget(chip, 0, Qt::AlignLeft);
    }
    auto* cycleButton = new QPushButton(periods_.isEmpty() ? "Set Cycle" : "Update Cycle");
    cycleButton->setObjectName("cycleButton");
    connect(cycleButton, &QPushButton::clicked, this, &FinancialOverviewScreen::openCycleSheet);
    fv->addWidget(cycleButton, 0, Qt::AlignLeft);
    top->addWidget(fy, 0, 1);
    QVBoxLayout* qv;
    QFrame* quick = card(qv);
    qv->addWidget(form::text("Quick Actions", "fieldLabel"));
    for (const auto& [text, path] : {std::pair{"Accounts", "/bookkeeping/accounts"},
                                     {"Transactions", "/bookkeeping/transactions"},
                                     {"Add Transaction", "/bookkeeping/transactions/batch"}}) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this,
                [this, path = QString(path)] { app_.router->navigate(path); });
        qv->addWidget(b);
    }
    auto* addAccount = new QPushButton("Add Account");
    connect(addAccount, &QPushButton::clicked, this, [this] {
        auto* d = new AccountDialog(app_, {}, {}, this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    });
    qv->addWidget(addAccount);
    top->addWidget(quick, 0, 2);
    v->addLayout(top);

    // Figures and ratios.
    const auto badge = [&](const char* key) { return growthBadge(yoy.value(key)); };
    const auto badgeTone = [&](const char* key) {
        return goodGrowth(key, yoy.value(key).toDouble()) ? QStringLiteral("good") : QStringLiteral("alarm");
    };
    auto* figures = new QGridLayout;
    figures->setSpacing(14);
    const Money netChange = Money::fromJsonOrZero(cash["net_change"]);
    figures->addWidget(figureCard("Total Income", rand(s.income), label + " income total",
                                  badge("income_growth"), {}, badgeTone("income_growth")),
                       0, 0);
    figures->addWidget(figureCard("Total Expenses", rand(s.expenses), label + " expenses total",
                                  badge("expense_growth"), {}, badgeTone("expense_growth")),
                       0, 1);
    figures->addWidget(figureCard("Net Profit", rand(s.profit), "Margin: " + margin(s.profit, s.income) + "%",
                                  badge("profit_growth"), s.profit.isNegative() ? "#dc2626" : "#16a34a",
                                  badgeTone("profit_growth")),
                       0, 2);
    figures->addWidget(figureCard("Cash Balance", rand(cash["closing_balance"]), "Net change this year",
                                  signedRand(netChange), {}, netChange.isNegative() ? "alarm" : "good"),
                       0, 3);
    figures->addWidget(figureCard("Working Capital", rand(metrics["working_capital"]), ""), 1, 0);
    figures->addWidget(
        figureCard("Debt to Equity", QString::number(metrics["debt_to_equity_ratio"].toDouble(), 'f', 2), ""),
        1, 1);
    figures->addWidget(
        figureCard("ROA", QString::number(metrics["return_on_assets"].toDouble(), 'f', 1) + "%", ""), 1, 2);
    figures->addWidget(
        figureCard("ROE", QString::number(metrics["return_on_equity"].toDouble(), 'f', 1) + "%", ""), 1, 3);
    v->addLayout(figures);
    QLabel* sources = form::text(financial_overview::sources(overview_), "muted");
    sources->setObjectName("overviewSources");
    sources->setWordWrap(true);
    v->addWidget(sources);

    // The tabs.
    tabs_ = new QTabWidget;
    tabs_->setObjectName("overviewTabs");
    const ChartColours colours = ChartColours::of(*app_.appearance);
    {
        auto* tab = new QWidget;
        auto* tv = new QVBoxLayout(tab);
        tv->addWidget(form::text("Monthly Performance", "cardTitle"));
        tv->addWidget(form::text(label + " income vs expenses", "muted"));
        BarChart bars;
        bars.sets = {{"Income", QColor("#16a34a"), {}}, {"Expenses", QColor("#dc2626"), {}}};
        BarChart profit;
        // A month's loss stands as its own bar beside the profits, since the axis starts at 0.
        profit.sets = {{"Net Profit", app_.appearance->colour("primary"), {}},
                       {"Net Loss", QColor("#dc2626"), {}}};
        profit.stacked = true;
        double top = 1, topProfit = 1;
        for (const Month& m : months) {
            bars.categories << m.name;
            profit.categories << m.name;
            bars.sets[0].values << m.income.cents() / 100.0;
            bars.sets[1].values << m.expenses.cents() / 100.0;
            profit.sets[0].values << std::max(0.0, m.profit.cents() / 100.0);
            profit.sets[1].values << std::max(0.0, -m.profit.cents() / 100.0);
            top = std::max({top, m.income.cents() / 100.0, m.expenses.cents() / 100.0});
            topProfit = std::max(topProfit, std::abs(m.profit.cents() / 100.0));
        }
        for (auto [chart, max] : {std::pair{&bars, top}, {&profit, topProfit}}) {
            chart->top = max * 1.1;
            for (int i = 0; i <= 4; ++i)
                chart->marks.append(
                    {QStringLiteral("R%1k").arg(qRound(chart->top * i / 4 / 1000)), chart->top * i / 4});
            chart->legend = true;
            chart->colours = colours;
        }
        ChartView* a = ChartView::create(240, tab);
        a->showBars(bars);
        tv->addWidget(a->widget());
        tv->addWidget(form::text("Profit Trend", "cardTitle"));
        tv->addWidget(form::text(label + " profit", "muted"));
        ChartView* b = ChartView::create(200, tab);
        b->showBars(profit);
        tv->addWidget(b->widget());
        for (const Month& m : months)
            tv->addWidget(form::text(QStringLiteral("%1   Income %2   Expenses %3   Profit %4")
                                         .arg(m.name, rand(m.income), rand(m.expenses), rand(m.profit)),
                                     "muted"));
        tabs_->addTab(tab, "Performance");
    }
    {
        auto* tab = new QWidget;
        auto* tv = new QHBoxLayout(tab);
        for (const auto& [title, caption, key] :
             {std::tuple{"Income by Category", "Revenue distribution", "income_by_category"},
              {"Expenses by Category", "Spending distribution", "expense_by_category"}}) {
            auto* col = new QVBoxLayout;
            col->addWidget(form::text(title, "cardTitle"));
            col->addWidget(form::text(caption, "muted"));
            const QJsonObject cats = income[key].toObject();
            double total = 0;
            for (const QJsonValue& c : cats)
                total += std::abs(Money::fromJsonOrZero(c["total"]).cents() / 100.0);
            RingChart ring;
            static const QStringList palette = {"#2563eb", "#16a34a", "#f59e0b",
                                                "#db2777", "#7c3aed", "#0891b2"};
            int i = 0;
            for (auto it = cats.begin(); it != cats.end(); ++it, ++i) {
                const Money amount = Money::fromJsonOrZero(it.value().toObject().value("total"));
                const double a = std::abs(amount.cents() / 100.0);
                const QString n = it.key().trimmed().isEmpty() ? QStringLiteral("Uncategorized") : it.key();
                ring.slices.append({n, a, QColor(palette[i % palette.size()])});
                col->addWidget(form::text(
                    QStringLiteral("%1   %2   %3%")
                        .arg(n, rand(amount.isNegative() ? Money::fromCents(-amount.cents()) : amount))
                        .arg(total > 0 ? qRound(a * 100 / total) : 0)));
            }
            ChartView* view = ChartView::create(200, tab);
            if (!ring.slices.isEmpty()) view->showRing(ring);
            col->insertWidget(2, view->widget());
            col->addStretch();
            tv->addLayout(col, 1);
        }
        tabs_->addTab(tab, "Breakdown");
    }
    {
        auto* tab = new QWidget;
        auto* tv = new QVBoxLayout(tab);
        auto* row = new QHBoxLayout;
        double largest = 1;
        for (const char* key : {"assets", "liabilities", "equity"})
            largest =
                std::max(largest, std::abs(Money::fromJsonOrZero(balance[key]["total"]).cents() / 100.0));
        for (const auto& [title, key] :
             {std::pair{"Assets", "assets"}, {"Liabilities", "liabilities"}, {"Equity", "equity"}}) {
            QVBoxLayout* cv;
            QFrame* c = card(cv);
            const QJsonObject part = balance[key].toObject();
            cv->addWidget(form::text(title, "fieldLabel"));
            cv->addWidget(form::text(rand(part["total"]), "cardTitle"));
            const QJsonObject cats = part["categories"].toObject();
            if (QString(key) == "liabilities" && Money::fromJsonOrZero(part["total"]).cents() <= 0)
                cv->addWidget(form::text("No liabilities", "muted"));
            else
                for (auto it = cats.begin(); it != cats.end(); ++it)
                    cv->addWidget(
                        form::text((it.key().trimmed().isEmpty() ? QStringLiteral("Other") : it.key()) +
                                       "   " + rand(it.value()),
                                   "muted"));
            cv->addStretch();
            row->addWidget(c, 1);
        }
        tv->addLayout(row);
        tv->addWidget(form::text("Balance Sheet Overview", "cardTitle"));
        tv->addWidget(form::text("Assets, Liabilities, and Equity comparison", "muted"));
        for (const auto& [title, key, colour] : {std::tuple{"Assets", "assets", "#2563eb"},
                                                 {"Liabilities", "liabilities", "#dc2626"},
                                                 {"Equity", "equity", "#16a34a"}})
            share(tv, title, rand(balance[key]["total"]),
                  std::abs(Money::fromJsonOrZero(balance[key]["total"]).cents() / 100.0) / largest, colour);
        tv->addWidget(form::text("Balance Sheet Equation", "cardTitle"));
        tv->addWidget(form::text("Assets = Liabilities + Equity", "muted"));
        tv->addWidget(
            form::text(QStringLiteral("%1 = %2 + %3")
                           .arg(rand(balance["assets"]["total"]), rand(balance["liabilities"]["total"]),
                                rand(balance["equity"]["total"]))));
        tv->addStretch();
        tabs_->addTab(tab, "Balance Sheet");
    }
    {
        auto* tab = new QWidget;
        auto* tv = new QVBoxLayout(tab);
        tv->addWidget(form::text("Cash Flow Summary", "cardTitle"));
        tv->addWidget(form::text("Cash movement throughout the year", "muted"));
        const Money inflows = Money::fromJsonOrZero(cash["inflows"]),
                    outflows = Money::fromJsonOrZero(cash["outflows"]);
        const Money out = outflows.isNegative() ? Money::fromCents(-outflows.cents()) : outflows;
        for (const auto& [title, value] : {std::pair{"Opening Balance", rand(cash["opening_balance"])},
                                           {"Cash Inflows", "+" + rand(inflows)},
                                           {"Cash Outflows", "-" + rand(out)},
                                           {"Net Change", signedRand(netChange)},
                                           {"Closing Balance", rand(cash["closing_balance"])}})
            tv->addWidget(form::text(QStringLiteral("%1   %2").arg(title, value)));
        const double sum = std::max(1.0, (inflows.cents() + out.cents()) / 100.0);
        share(tv, "Inflows", rand(inflows), inflows.cents() / 100.0 / sum, "#16a34a");
        share(tv, "Outflows", rand(out), out.cents() / 100.0 / sum, "#dc2626");
        tv->addStretch();
        tabs_->addTab(tab, "Cash Flow");
    }
    v->addWidget(tabs_);
}

QString FinancialOverviewScreen::figure(const QString& title) const {
    const QLabel* l = content_->findChild<QLabel*>("figure_" + title);
    return l ? l->text() : QStringLiteral("—");
}

QString FinancialOverviewScreen::text() const {
    QStringList out;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out.join("\n");
}

void FinancialOverviewScreen::openCycleSheet() {
    auto* sheet = new FinancialOverviewCycleSheet(
        app_, period_.isEmpty() && !periods_.isEmpty() ? periods_.first().toObject() : period_, cycle_.start,
        cycle_.end, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &FinancialOverviewCycleSheet::saved, this, [this] {
        banners_->setSuccess("Financial cycle saved");
        loadPeriods();
        load(true);
    });
    sheet->open();
}

QString FinancialOverviewScreen::fileName() const {
    return financial_overview::fileName(app_.session->portfolioId(), year_);
}

QJsonObject FinancialOverviewScreen::documentInput() const {
    const Range r = range();
    const QList<Month> months = monthRows(overview_, r, year_);
    const Sums s = sums(months);
    QJsonArray rows;
    for (const Month& m : months)
        rows.append(QJsonObject{{"name", m.name},
                                {"key", m.key},
                                {"income", m.income.toJson()},
                                {"expenses", m.expenses.toJson()},
                                {"profit", m.profit.toJson()}});
    const QJsonObject p = app_.session->portfolio();
    QStringList address;
    for (const char* key : {"address_street", "address_city", "address_province", "address_postal_code"})
        if (!p[key].toString().trimmed().isEmpty()) address << p[key].toString().trimmed();
    QString fyName = period_["financial_year_name"].toString();
    if (fyName.isEmpty()) fyName = period_["period_name"].toString();
    if (fyName.isEmpty()) fyName = QString::number(year_);
    return {{"generated_at", QDateTime::currentDateTime().toString(Qt::ISODate)},
            {"portfolio",
             QJsonObject{
                 {"name", p["trading_name"].toString().trimmed().isEmpty() ? p["name"] : p["trading_name"]},
                 {"role", p["role"]},
                 {"logo_url", p["logo_url"]},
                 {"email", p["email"]},
                 {"phone", p["phone_number"]},
                 {"address", address.join(", ")}}},
            {"report_period", QJsonObject{{"year", year_},
                                          {"label", r.valid() ? r.label() : QString()},
                                          {"from", r.start.toString(Qt::ISODate)},
                                          {"to", r.end.toString(Qt::ISODate)}}},
            {"financial_year", QJsonObject{{"name", fyName},
                                           {"start", cycle_.start.toString(Qt::ISODate)},
                                           {"end", cycle_.end.toString(Qt::ISODate)}}},
            {"sums", QJsonObject{{"income", s.income.toJson()},
                                 {"expenses", s.expenses.toJson()},
                                 {"profit", s.profit.toJson()}}},
            {"months", rows},
            {"overview", overview_}};
}

void FinancialOverviewScreen::exportPdf() {
    export_->setEnabled(false);
    export_->setText("Preparing PDF…");
    pdf_request::Options options;
    options.fileNamePrefix = fileName().chopped(4);
    options.format = "A4";
    options.margin = "8mm 8mm 8mm 8mm";
    const auto failed = [this](const QString& text) {
        export_->setEnabled(true);
        export_->setText("Export PDF");
        if (text.isEmpty()) return;
        state_->showError(text);
        state_->show();
        content_->hide();
    };
    pdf_request::requestPdf(
        *app_.service->network(), financial_overview_document::render(documentInput()), options, this,
        [this, failed](const pdf_request::Result& r) {
            if (!r.ok())
                return failed(r.error.isEmpty() ? "Failed to export financial overview PDF" : r.error);
            pdf_files::savePdf(*app_.service->network(), r, fileName(), this,
                               [failed](const pdf_files::Saving& s) { failed(s.failure); });
        });
}
