#include "StatementScreen.h"

#include "core/Config.h"
#include "core/Formats.h"
#include "documents/PdfFiles.h"
#include "documents/PdfRequest.h"
#include "nav/Router.h"
#include "service/JournalOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "service/StatementOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/DialogFrame.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RemoteImage.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <Money.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <StatementDocument.h>

namespace {
QString money(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).display();
}
QString money(qint64 cents) {
    return Money::fromCents(cents).display();
}
QDate monthEnd(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}
QString shortDate(const QDate& d) {
    return QLocale(QLocale::English).toString(d, "d MMM yyyy");
}

statement_document::Kind documentKind(StatementScreen::Kind k) {
    return k == StatementScreen::BalanceSheet ? statement_document::Kind::BalanceSheet
           : k == StatementScreen::ProfitLoss ? statement_document::Kind::ProfitLoss
                                              : statement_document::Kind::TrialBalance;
}
QString title(StatementScreen::Kind k) {
    return k == StatementScreen::BalanceSheet ? "Balance Sheet"
           : k == StatementScreen::ProfitLoss ? "Profit & Loss"
                                              : "Trial Balance";
}
QString failureText(StatementScreen::Kind k) {
    return k == StatementScreen::BalanceSheet ? "Failed to load Balance Sheet"
           : k == StatementScreen::ProfitLoss ? "Failed to load Profit & Loss data"
                                              : "Failed to load Trial Balance";
}

void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// The monthly profit and loss regrouped as its table reads: per group, one row per account name
// with its value in each month. Accounts the service put under cost of sales that are expenses
// by type (and not cost of goods by name) move to the expenses.
struct MonthlyTable {
    QStringList months;
    QMap<QString, QMap<QString, QMap<QString, qint64>>> groups; // group → account → month → cents
    bool reclassified = false;

    explicit MonthlyTable(const QJsonArray& list) {
        for (const QJsonValue& mv : list) {
            const QJsonObject m = mv.toObject();
            const QString month = m.value("month").toString();
            months << month;
            const auto take = [&](const QString& group, const QJsonValue& part) {
                for (const QJsonValue& av : part.toObject().value("accounts").toArray()) {
                    const QJsonObject a = av.toObject();
                    QString into = group;
                    const QString name =
                        a.value("account_name").toString(a.value("name").toString("Unnamed"));
                    if (group == "cost_of_sales" && a.value("account_type") == "expense" &&
                        !name.contains("cost of goods", Qt::CaseInsensitive)) {
                        into = "expenses";
                        reclassified = true;
                    }
                    groups[into][name][month] += Money::fromJsonOrZero(a.value("amount")).cents();
                }
            };
            take("revenue", m.value("revenue"));
            take("cost_of_sales", m.contains("cost_of_sales") ? m.value("cost_of_sales") : m.value("cogs"));
            take("expenses", m.contains("expenses") ? m.value("expenses") : m.value("operating_expenses"));
        }
    }
    static qint64 total(const QMap<QString, qint64>& byMonth) {
        qint64 sum = 0;
        for (const qint64 c : byMonth)
            sum += c;
        return sum;
    }
};
} // namespace

StatementScreen::StatementScreen(const ScreenArgs& args, Kind kind) : app_(args.app), kind_(kind) {
    setObjectName(kind == BalanceSheet ? "balanceSheetScreen"
                  : kind == ProfitLoss ? "profitLossScreen"
                                       : "trialBalanceScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(title(kind)));
    titles->addWidget(form::line(
        kind == BalanceSheet ? "Financial position snapshot for your selected reporting date."
        : kind == ProfitLoss ? "Financial performance analysis across your selected reporting period."
                             : "Account balances verification report for your selected reporting date."));
    top->addLayout(titles, 1);
    dateChip_ = form::text({}, "badge");
    dateChip_->setWordWrap(false);
    dateChip_->setProperty("tone", "info");
    top->addWidget(dateChip_, 0, Qt::AlignTop);
    status_ = form::text({}, "badge");
    status_->hide();
    top->addWidget(status_, 0, Qt::AlignTop);
    if (kind == ProfitLoss) {
        zeroChip_ = form::text("Zero accounts hidden", "badge");
        zeroChip_->setWordWrap(false);
        zeroChip_->setProperty("tone", "muted");
        top->addWidget(zeroChip_, 0, Qt::AlignTop);
    }
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* detailsCard = form::card();
    auto* dv = new QVBoxLayout(detailsCard);
    dv->setContentsMargins(16, 12, 16, 12);
    dv->addWidget(form::text("Statement Details", "cardTitle"));
    QLabel* about = form::line(
        kind == BalanceSheet
            ? "Review the statement date, confirm the accounting equation, then export or email the report."
        : kind == ProfitLoss
            ? "Review operating performance, export reports, and adjust the reporting window from one place."
            : "Use the date controls to verify ledger balance and export the statement in print, PDF, or "
              "email "
              "form.");
    dv->addWidget(about);
    // The business the statement is of: its logo (or initials), name, role and the details it has.
    auto* who = new QHBoxLayout;
    const statement_document::Business b = statement_document::business(app_.session->portfolio());
    QPixmap initials(48, 48);
    initials.fill(Qt::transparent);
    {
        QPainter p(&initials);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(37, 99, 235));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(initials.rect(), 10, 10);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(18);
        p.setFont(f);
        p.drawText(initials.rect(), Qt::AlignCenter, b.initials());
    }
    logo_ = new RemoteImage(app_.service->network(), 48, initials);
    logo_->setObjectName("statementLogo");
    who->addWidget(logo_, 0, Qt::AlignTop);
    auto* whoText = new QVBoxLayout;
    businessName_ = form::text({}, "cardTitle");
    businessRole_ = form::text({}, "muted");
    businessFacts_ = form::text({}, "muted");
    businessFacts_->setWordWrap(true);
    for (QLabel* l : {businessName_, businessRole_, businessFacts_})
        whoText->addWidget(l);
    who->addLayout(whoText, 1);
    dv->addLayout(who);
    details_ = form::text({}, "muted");
    details_->setWordWrap(true);
    dv->addWidget(details_);
    v->addWidget(detailsCard);
    showBusiness();

    auto* controlsCard = form::card();
    auto* controls = new FlowLayout(controlsCard, 8); // wraps on a narrow window
    controls->setContentsMargins(12, 10, 12, 10);
    if (kind == ProfitLoss)
        buildPeriodControls(controls);
    else
        buildAsOfControls(controls);
    auto* refresh = new QPushButton("Refresh");
    connect(refresh, &QPushButton::clicked, this, &StatementScreen::load);
    controls->addWidget(refresh);
    print_ = new QPushButton("Print");
    print_->setObjectName("printStatement");
    connect(print_, &QPushButton::clicked, this, [this] { makePdf(true); });
    controls->addWidget(print_);
    download_ = new QPushButton("Download PDF");
    download_->setObjectName("downloadStatement");
    connect(download_, &QPushButton::clicked, this, [this] { makePdf(false); });
    controls->addWidget(download_);
    email_ = form::primary("Email PDF");
    email_->setObjectName("emailStatement");
    connect(email_, &QPushButton::clicked, this, &StatementScreen::emailPdf);
    controls->addWidget(email_);
    wheel_guard::install(controlsCard);
    v->addWidget(controlsCard);

    cards_ = new QGridLayout;
    cards_->setSpacing(16);
    const QStringList names =
        kind == BalanceSheet ? QStringList{"Currency", "Total Assets", "Liabilities + Equity", "Difference"}
        : kind == ProfitLoss
            ? QStringList{"Revenue", "Gross Profit", "Expenses", "Net Income", "Profit Margin"}
            : QStringList{"Currency", "Total Debit", "Total Credit", "Difference"};
    for (int i = 0; i < names.size(); ++i) {
        auto* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(20, 14, 20, 14);
        cv->addWidget(form::text(names[i], "muted"));
        auto* value = form::text("—", "statNumber");
        figures_.insert(names[i], value);
        cv->addWidget(value);
        cardWidgets_ << card;
        cards_->addWidget(card, 0, i);
    }
    v->addLayout(cards_);
    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    if (kind == ProfitLoss) {
        cv->addWidget(form::text("Quick Analysis", "cardTitle"));
        cv->addWidget(
            form::line("A condensed snapshot of the selected period before the detailed account breakdown."));
    }
    monthsShown_ = form::text({}, "muted");
    monthsShown_->hide();
    cv->addWidget(monthsShown_);
    notice_ = form::text({}, "muted");
    notice_->setWordWrap(true);
    notice_->hide();
    cv->addWidget(notice_);
    state_ = new StateView;
    state_->hide();
    connect(state_, &StateView::retryRequested, this, &StatementScreen::load);
    cv->addWidget(state_);
    table_ = new QTableWidget(0, 2);
    table_->setObjectName("statementTable");
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(36);
    table_->setMinimumHeight(420);
    table_->setToolTip(kind == ProfitLoss ? QString() : "Double-click an account to see its transactions");
    // a line clicked through to the account's transactions
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const qint64 id = table_->item(row, 0) ? table_->item(row, 0)->data(Qt::UserRole).toLongLong() : 0;
        if (id > 0)
            app_.router->navigate(
                QStringLiteral("/bookkeeping/transactions/allocated?account_id=%1").arg(id));
    });
    setColumns(kind == TrialBalance ? QStringList{"Account Name", "Debit (ZAR)", "Credit (ZAR)"}
                                    : QStringList{"Account", "Amount (ZAR)"});
    cv->addWidget(table_, 1);
    summary_ = form::text({}, "muted");
    summary_->setWordWrap(true);
    summary_->hide();
    cv->addWidget(summary_);
    // The balance sheet's equation at a glance.
    equation_ = new QWidget;
    equation_->setObjectName("equationSummary");
    auto* eq = new QGridLayout(equation_);
    eq->setContentsMargins(0, 8, 0, 0);
    eq->addWidget(form::text("Equation Summary", "cardTitle"), 0, 0, 1, 2);
    equationAssets_ = form::text({}, "fieldLabel");
    equationOther_ = form::text({}, "fieldLabel");
    equationOtherLabel_ = form::text("Liabilities + Equity", "muted");
    equationStatus_ = form::text({}, "badge");
    eq->addWidget(form::text("Total Assets", "muted"), 1, 0);
    eq->addWidget(equationAssets_, 1, 1);
    eq->addWidget(equationOtherLabel_, 2, 0);
    eq->addWidget(equationOther_, 2, 1);
    eq->addWidget(form::text("Status", "muted"), 3, 0);
    eq->addWidget(equationStatus_, 3, 1, Qt::AlignLeft);
    eq->setColumnStretch(2, 1);
    equation_->hide();
    cv->addWidget(equation_);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        showBusiness();
        load();
    });
    // The financial years first: they decide the dates the statement opens on.
    const int asked = ++request_;
    journal_ops::getFinancialPeriods(
        *app_.service, app_.session->portfolioId(), this, [this, asked](const Reply& r) {
            if (r) period_ = financial_year::choose(r.list({"periods"}), QDate::currentDate());
            fillYears();
            if (asked == request_) setYear(financial_year::yearOf(QDate::currentDate(), period_));
        });
}

// The figure cards share a row while they fit, and wrap on a narrow window.
void StatementScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const int perRow = std::clamp(width() / 240, 1, int(cardWidgets_.size()));
    for (int i = 0; i < cardWidgets_.size(); ++i)
        cards_->addWidget(cardWidgets_[i], i / perRow, i % perRow);
}

QString StatementScreen::figure(const QString& name) const {
    const QLabel* l = figures_.value(name);
    return l ? l->text() : QString();
}

// The five years around today's, each named by its cycle, and a four-digit year field applied
// once complete (an incomplete one becomes this year again on leaving it).
void StatementScreen::addYearChoosers(QLayout* row, const QString& placeholder) {
    years_ = new QComboBox;
    years_->setObjectName("financialYear");
    years_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    years_->setPlaceholderText(placeholder);
    connect(years_, &QComboBox::activated, this, [this] { setYear(years_->currentData().toInt()); });
    row->addWidget(years_);
    yearField_ = form::input("Year", "yearField");
    yearField_->setValidator(new QIntValidator(1900, 9999, yearField_));
    yearField_->setMaxLength(4);
    yearField_->setFixedWidth(70);
    connect(yearField_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 4) setYear(t.toInt());
    });
    connect(yearField_, &QLineEdit::editingFinished, this, [this] {
        if (yearField_->text().size() != 4) yearField_->setText(QString::number(QDate::currentDate().year()));
    });
    row->addWidget(yearField_);
}

void StatementScreen::buildAsOfControls(QLayout* row) {
    addYearChoosers(row, "Financial year");
    to_ = date_field::make("to", monthEnd(QDate::currentDate()));
    connect(to_, &QDateEdit::dateChanged, this, &StatementScreen::applyDates);
    row->addWidget(to_);
    const QDate today = QDate::currentDate();
    const QList<std::pair<QString, std::function<void()>>> quick = {
        {"Today", [this, today] { to_->setDate(today); }},
        {"Month End", [this, today] { to_->setDate(monthEnd(today)); }},
        {"Last Month", [this, today] { to_->setDate(QDate(today.year(), today.month(), 1).addDays(-1)); }},
        {"Cycle End", [this] { to_->setDate(range().end); }},
        {"Prev Cycle End", [this] { setYear(year_ - 1); }}};
    for (const auto& [text, act] : quick) {
        auto* b = new QPushButton(text);
        b->setObjectName("quick" + QString(text).remove(' '));
        connect(b, &QPushButton::clicked, this, act);
        row->addWidget(b);
    }
}

void StatementScreen::buildPeriodControls(QLayout* row) {
    periodMenu_ = new QComboBox;
    periodMenu_->setObjectName("periodMenu");
    periodMenu_->setPlaceholderText("Select period");
    for (const auto& c : financial_year::choices())
        periodMenu_->addItem(c.label, c.value);
    periodMenu_->setCurrentIndex(0); // the current financial year
    connect(periodMenu_, &QComboBox::activated, this, &StatementScreen::applyDates);
    row->addWidget(periodMenu_);
    addYearChoosers(row, "Select year");
    from_ = date_field::make("from");
    to_ = date_field::make("to");
    for (QDateEdit* d : {from_, to_}) {
        connect(d, &QDateEdit::dateChanged, this, &StatementScreen::applyDates);
        row->addWidget(d);
    }
    hideZero_ = new QCheckBox("Hide zero accounts");
    hideZero_->setObjectName("hideZero");
    hideZero_->setChecked(true);
    connect(hideZero_, &QCheckBox::toggled, this, [this](bool on) {
        zeroChip_->setText(on ? "Zero accounts hidden" : "All accounts visible");
        show();
    });
    row->addWidget(hideZero_);
}

void StatementScreen::fillYears() {
    const int current = financial_year::yearOf(QDate::currentDate(), period_);
    years_->clear();
    for (int y = current - 2; y <= current + 2; ++y)
        years_->addItem(financial_year::cycle(y, period_).label(), y);
}

financial_year::Range StatementScreen::range() const {
    return financial_year::cycle(year_, period_);
}

void StatementScreen::setYear(int year) {
    year_ = year;
    if (years_->findData(year) < 0) years_->addItem(financial_year::cycle(year, period_).label(), year);
    years_->setCurrentIndex(years_->findData(year));
    if (yearField_->text() != QString::number(year)) yearField_->setText(QString::number(year));
    if (kind_ == ProfitLoss) return applyDates();
    const QSignalBlocker quiet(to_);
    to_->setDate(range().end);
    applyDates();
}

void StatementScreen::choosePeriod(const QString& choice) {
    periodMenu_->setCurrentIndex(periodMenu_->findData(choice));
    applyDates();
}

void StatementScreen::setDates(const QDate& from, const QDate& to) {
    if (kind_ == ProfitLoss) {
        periodMenu_->setCurrentIndex(periodMenu_->findData("custom"));
        const QSignalBlocker a(from_), b(to_);
        from_->setDate(from);
        to_->setDate(to);
    } else {
        const QSignalBlocker quiet(to_);
        to_->setDate(to);
    }
    applyDates();
}

void StatementScreen::setHideZero(bool hide) {
    hideZero_->setChecked(hide);
}

void StatementScreen::applyDates() {
    if (year_ == 0) return; // the financial years are still being read
    if (kind_ == ProfitLoss) {
        const QString choice = periodMenu_->currentData().toString();
        const bool custom = choice == "custom", fiscal = choice == "current-financial-year";
        years_->setVisible(fiscal);
        yearField_->setVisible(fiscal);
        from_->setVisible(custom);
        to_->setVisible(custom);
        if (!custom) {
            const auto r = financial_year::rangeOf(choice, QDate::currentDate(), range());
            const QSignalBlocker a(from_), b(to_);
            from_->setDate(r.start);
            to_->setDate(r.end);
        }
    }
    dateChip_->setText(periodText());
    details_->setText((kind_ == ProfitLoss ? "Active Period: " : "Reporting date: ") + periodText());
    load();
}

QString StatementScreen::periodText() const {
    if (kind_ != ProfitLoss) return "As of " + shortDate(to_->date());
    const QString choice = periodMenu_->currentData().toString();
    return financial_year::periodLabel(choice, QDate::currentDate(), {from_->date(), to_->date()}, period_);
}

QJsonObject StatementScreen::business() const {
    QJsonObject p = app_.session->portfolio();
    const QString logo = p.value("logo_url").toString();
    if (logo.startsWith('/')) p.insert("logo_url", config::apiBaseUrl() + "/public" + logo);
    const statement_document::Business b = statement_document::business(p);
    return {{"name", b.name}, {"portfolio", p}};
}

void StatementScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || year_ == 0) return markReady();
    const int asked = ++request_;
    const QDate from = from_ ? from_->date() : QDate(), to = to_->date();
    const auto fetch = [this, pid](const QDate& f, const QDate& t, ReplyCallback done) {
        const QString end = t.toString("yyyy-MM-dd");
        if (kind_ == BalanceSheet)
            statement_ops::getBalanceSheet(*app_.service, pid, end, this, std::move(done));
        else if (kind_ == TrialBalance)
            statement_ops::getTrialBalance(*app_.service, pid, end, this, std::move(done));
        else
            statement_ops::getProfitLoss(*app_.service, pid, f.toString("yyyy-MM-dd"), end, this,
                                         std::move(done));
    };
    const auto shown = [this](const QJsonObject& statement, const QJsonObject& prior) {
        statement_ = statement;
        prior_ = prior;
        refreshed_ = QDateTime::currentDateTime();
        state_->hide();
        table_->show();
        show();
        markReady();
    };
    state_->showLoading(kind_ == ProfitLoss ? "Loading Profit & Loss data..." : "Loading…");
    state_->show();
    // The statement, then (but for the trial balance) the same dates a year earlier to compare with.
    fetch(from, to, [=, this](const Reply& r) {
        if (asked != request_) return; // dates changed since: a later answer is on its way
        if (!r) return failed(r.errorOr(failureText(kind_)));
        const QJsonObject current = r.payload;
        if (kind_ == TrialBalance) return shown(current, {});
        fetch(from.addYears(-1), to.addYears(-1), [=](const Reply& p) {
            if (asked != request_) return;
            shown(current, p ? p.payload : QJsonObject{});
        });
    });
}

// Nothing of an earlier statement stays under dates it was not read for.
void StatementScreen::failed(const QString& error) {
    statement_ = {};
    banners_->setFailure(error);
    for (QLabel* l : figures_)
        l->setText("—");
    status_->hide();
    summary_->hide();
    equation_->hide();
    monthsShown_->hide();
    notice_->hide();
    table_->setRowCount(0);
    table_->hide();
    state_->showError(error);
    state_->show();
    for (QPushButton* b : {print_, download_, email_})
        b->setEnabled(false);
    markReady();
}

void StatementScreen::setColumns(const QStringList& titles) {
    table_->setRowCount(0);
    table_->setColumnCount(int(titles.size()));
    table_->setHorizontalHeaderLabels(titles);
    // A month-by-month table keeps its account names in view and scrolls its months.
    const bool wide = titles.size() > 4;
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(0,
                                                     wide ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (wide) table_->setColumnWidth(0, 240);
    for (int c = 1; c < table_->columnCount(); ++c)
        table_->setColumnWidth(c, wide ? 112 : 180);
    table_->horizontalHeader()->setStretchLastSection(wide);
}

void StatementScreen::addRow(const QStringList& cells, bool emphasised, qint64 accountId) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    for (int c = 0; c < cells.size() && c < table_->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == 0 && accountId > 0) item->setData(Qt::UserRole, accountId);
        if (emphasised) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        table_->setItem(row, c, item);
    }
}

void StatementScreen::show() {
    if (statement_.isEmpty()) return;
    const QJsonObject& s = statement_;
    bool balanced = true;
    if (kind_ == TrialBalance) {
        setColumns({"Account Name", "Debit (ZAR)", "Credit (ZAR)"});
        const QJsonObject totals = s.value("totals").toObject();
        figures_["Currency"]->setText("ZAR");
        figures_["Total Debit"]->setText(money(totals.value("total_debits")));
        figures_["Total Credit"]->setText(money(totals.value("total_credits")));
        figures_["Difference"]->setText(money(totals.value("difference")));
        for (const QJsonValue& v : s.value("accounts").toArray()) {
            const QJsonObject a = v.toObject();
            const auto cell = [](const QJsonValue& x) {
                return Money::fromJsonOrZero(x).isZero() ? QString() : money(x);
            };
            addRow(
                {(a.value("account_code").toString() + "  " + a.value("account_name").toString()).trimmed(),
                 cell(a.value("debit_balance")), cell(a.value("credit_balance"))},
                false, a.value("account_id").toInteger());
        }
        if (s.value("accounts").toArray().isEmpty()) addRow({"No account balances to display"});
        addRow({"Totals", money(totals.value("total_debits")), money(totals.value("total_credits"))}, true);
        balanced = Money::fromJsonOrZero(totals.value("difference")).isZero();
        addRow({balanced ? "Balanced (Debits = Credits) — As of " + shortDate(to_->date())
                         : "Out of Balance — As of " + shortDate(to_->date())},
               true);
    } else if (kind_ == BalanceSheet) {
        setColumns({"Account", "Amount (ZAR)", "Prior year (ZAR)"});
        table_->horizontalHeaderItem(2)->setToolTip("As of " + shortDate(to_->date().addYears(-1)));
        const Money netIncome = Money::fromJsonOrZero(s.value("net_income"));
        const Money priorIncome = Money::fromJsonOrZero(prior_.value("net_income"));
        const bool withIncome = !netIncome.isZero() || !priorIncome.isZero();
        const auto was = [this](const QString& text) {
            return prior_.isEmpty() ? QStringLiteral("—") : text;
        };
        figures_["Currency"]->setText("ZAR");
        figures_["Total Assets"]->setText(money(s.value("assets").toObject().value("total")));
        figures_["Liabilities + Equity"]->setText(money(s.value("total_liabilities_and_equity")));
        figures_["Difference"]->setText(money(s.value("difference")));
        // Every row keeps its sign, so a contra balance reads as the reduction it is. Accounts
        // held only a year earlier still show, at nil now.
        for (const auto& [key, name] :
             {std::pair{"assets", "Assets"}, std::pair{"liabilities", "Liabilities"},
              std::pair{"equity", "Equity"}}) {
            const QJsonObject section = s.value(key).toObject();
            const bool equity = key == QString("equity");
            addRow({name}, true);
            // Assets and liabilities within twelve months first, then the rest, each with its
            // subtotal, once the section holds anything non-current.
            const auto term = [](const QJsonValue& v) {
                return v.toObject().value("is_current").toBool(true);
            };
            bool split = false;
            for (const QJsonObject& st : {s, prior_})
                for (const QJsonValue& v : st.value(key).toObject().value("accounts").toArray())
                    split |= !equity && !term(v);
            const QString noun = key == QString("assets") ? "assets" : "liabilities";
            for (const bool current : split ? QList<bool>{true, false} : QList<bool>{true}) {
                const auto belongs = [&](const QJsonValue& v) { return !split || term(v) == current; };
                if (split) addRow({QString(current ? "  Current " : "  Non-current ") + noun}, true);
                QSet<QString> listed;
                qint64 now = 0, before = 0;
                for (const QJsonValue& v : section.value("accounts").toArray()) {
                    if (!belongs(v)) continue;
                    const QJsonObject a = v.toObject();
                    listed << a.value("account_id").toVariant().toString() +
                                  a.value("account_name").toString();
                    now += Money::fromJsonOrZero(a.value("amount")).cents();
                    addRow({"    " + a.value("account_name").toString("Unnamed account"),
                            money(a.value("amount")), was(priorAmount(key, a))},
                           false, a.value("account_id").toInteger());
                }
                for (const QJsonValue& v : prior_.value(key).toObject().value("accounts").toArray()) {
                    if (!belongs(v)) continue;
                    const QJsonObject a = v.toObject();
                    before += Money::fromJsonOrZero(a.value("amount")).cents();
                    if (listed.contains(a.value("account_id").toVariant().toString() +
                                        a.value("account_name").toString()))
                        continue;
                    addRow({"    " + a.value("account_name").toString("Unnamed account"), money(qint64(0)),
                            money(a.value("amount"))},
                           false, a.value("account_id").toInteger());
                }
                if (split)
                    addRow({QString(current ? "  Total current " : "  Total non-current ") + noun, money(now),
                            was(money(before))},
                           true);
            }
            if (equity && withIncome)
                addRow({"    Net Income", netIncome.display(), was(priorIncome.display())});
            const auto total = [&](const QJsonObject& statement, const Money& income) {
                return money(Money::fromJsonOrZero(statement.value(key).toObject().value("total")).cents() +
                             (equity ? income.cents() : 0));
            };
            addRow({"Total " + QString(name) + (equity && withIncome ? " + Net Income" : ""),
                    total(s, netIncome), was(total(prior_, priorIncome))},
                   true);
        }
        balanced = s.value("is_balanced").toBool(true);
    } else {
        showProfitLoss();
    }
    for (QPushButton* b : {print_, download_, email_})
        b->setEnabled(true);
    showSummary(balanced);
    status_->setVisible(kind_ != ProfitLoss);
    status_->setText(balanced ? "Balanced" : "Out of Balance");
    status_->setProperty("tone", balanced ? "good" : "alarm");
    repolish(status_);
}

QString StatementScreen::priorAmount(const QString& section, const QJsonObject& row) const {
    const qint64 id = row.value("account_id").toInteger();
    for (const QJsonValue& v : prior_.value(section).toObject().value("accounts").toArray()) {
        const QJsonObject a = v.toObject();
        if (id > 0 ? a.value("account_id").toInteger() == id
                   : a.value("account_name") == row.value("account_name") && a.value("account_id").isNull())
            return money(a.value("amount"));
    }
    return money(qint64(0));
}

void StatementScreen::showBusiness() {
    const QJsonObject p = business().value("portfolio").toObject();
    const statement_document::Business b = statement_document::business(p);
    businessName_->setText(b.name);
    businessRole_->setText(b.role);
    QStringList facts;
    for (const auto& [label, value] : {std::pair{"Industry", b.industry}, std::pair{"Email", b.email},
                                       std::pair{"Phone", b.phone}, std::pair{"Address", b.address}})
        if (!value.isEmpty()) facts << QStringLiteral("%1: %2").arg(label, value);
    businessFacts_->setText(facts.join("  ·  "));
    businessFacts_->setVisible(!facts.isEmpty());
    if (!b.logoUrl.isEmpty()) logo_->load(b.logoUrl);
}

QString StatementScreen::monthsShown() const {
    return monthsShown_->text();
}

QString StatementScreen::summaryText() const {
    return summary_->isVisible() ? summary_->text() : QString();
}

// Under the balance sheet the accounting equation checked; under the trial balance its totals;
// under each the time the figures were read.
void StatementScreen::showSummary(bool balanced) {
    const QString refreshed = "Last refreshed: " + refreshed_.toString("d MMM yyyy, HH:mm");
    if (kind_ == BalanceSheet) {
        const bool withIncome = !Money::fromJsonOrZero(statement_.value("net_income")).isZero();
        QStringList text{QStringLiteral("Assets must equal Liabilities + Equity%1.")
                             .arg(withIncome ? " (+ Net Income)" : ""),
                         "Use this summary to confirm that the report remains balanced before sharing or "
                         "exporting it."};
        if (!balanced) text << "Difference: " + money(statement_.value("difference"));
        text << refreshed;
        summary_->setText(text.join('\n'));
        equationAssets_->setText(money(statement_.value("assets").toObject().value("total")));
        equationOtherLabel_->setText(withIncome ? "Liabilities + Equity + NI" : "Liabilities + Equity");
        equationOther_->setText(money(statement_.value("total_liabilities_and_equity")));
        equationStatus_->setText(balanced ? "Balanced" : "Review Needed");
        equationStatus_->setProperty("tone", balanced ? "good" : "alarm");
        repolish(equationStatus_);
        equation_->show();
    } else if (kind_ == TrialBalance) {
        const QJsonObject totals = statement_.value("totals").toObject();
        const Money difference = Money::fromJsonOrZero(totals.value("difference"));
        summary_->setText(QStringLiteral("Totals:  Debit %1   Credit %2%3   %4")
                              .arg(money(totals.value("total_debits")), money(totals.value("total_credits")),
                                   difference.isZero() ? QString() : "   Δ " + difference.display(),
                                   refreshed));
    } else {
        summary_->setText(refreshed);
    }
    summary_->show();
}

void StatementScreen::showProfitLoss() {
    const QJsonArray months = statement_.value("months").toArray();
    monthlyShown_ = !months.isEmpty();
    if (!monthlyShown_) { // a summary: three figures
        setColumns({"Account", "Amount (ZAR)"});
        for (const char* key : {"Revenue", "Expenses", "Net Income"})
            figures_[key]->setText(money(statement_.value(QString(key).toLower().replace(' ', '_'))));
        figures_["Gross Profit"]->setText(money(statement_.value("gross_profit")));
        figures_["Profit Margin"]->setText("N/A");
        addRow({"No data for this period."});
        return;
    }
    const MonthlyTable t(months), was(prior_.value("months").toArray());
    const bool compared = !prior_.isEmpty();
    QStringList titles{"Account"};
    for (const QString& m : t.months)
        titles << QLocale(QLocale::English).toString(QDate::fromString(m + "-01", Qt::ISODate), "MMM yy");
    titles << "Total"
           << "Prior year";
    setColumns(titles);
    const int n = int(t.months.size());
    // Per month, the total, then the same period a year earlier.
    const auto cells = [&](const QString& name, const QList<qint64>& values) {
        QStringList out{name};
        for (int i = 0; i < values.size(); ++i)
            out << (i == n + 1 && !compared ? QStringLiteral("—") : money(values[i]));
        return out;
    };
    QHash<QString, QList<qint64>> totals; // group → per month, the total, the prior year
    const bool hide = hideZero_->isChecked();
    for (const auto& [key, name] :
         {std::pair{"revenue", "Revenue"}, std::pair{"cost_of_sales", "Cost of Sales"},
          std::pair{"expenses", "Expenses"}}) {
        QList<qint64> sum(n + 2, 0);
        addRow({name}, true);
        const auto accounts = t.groups.value(key), before = was.groups.value(key);
        QStringList names = accounts.keys() + before.keys();
        names.sort();
        names.removeDuplicates();
        for (const QString& account : names) {
            const qint64 total = MonthlyTable::total(accounts.value(account)),
                         earlier = MonthlyTable::total(before.value(account));
            if (hide && total == 0 && earlier == 0) continue;
            QList<qint64> values;
            for (int i = 0; i < n; ++i) {
                values << accounts.value(account).value(t.months[i]);
                sum[i] += values.last();
            }
            values << total << earlier;
            sum[n] += total;
            sum[n + 1] += earlier;
            addRow(cells("    " + account, values));
        }
        addRow(cells("Total " + QString(name), sum), true);
        totals.insert(key, sum);
        if (key == QString("cost_of_sales")) {
            QList<qint64> gross;
            for (int i = 0; i <= n + 1; ++i)
                gross << totals["revenue"][i] - sum[i];
            totals.insert("gross", gross);
            addRow(cells("Gross Profit", gross), true);
        }
    }
    QList<qint64> net;
    for (int i = 0; i <= n + 1; ++i)
        net << totals["gross"][i] - totals["expenses"][i];
    addRow(cells("Net Income", net), true);
    addRow(cells("Grand Totals", net), true);
    const qint64 revenue = totals["revenue"][n];
    figures_["Revenue"]->setText(money(revenue));
    figures_["Gross Profit"]->setText(money(totals["gross"][n]));
    figures_["Expenses"]->setText(money(totals["expenses"][n]));
    figures_["Net Income"]->setText(money(net[n]));
    figures_["Profit Margin"]->setText(
        revenue > 0 ? QString::number(double(net[n]) * 100.0 / double(revenue), 'f', 1) + "%" : "N/A");
    monthsShown_->setText(QStringLiteral("%1 months shown").arg(n));
    monthsShown_->show();
    notice_->setText(
        "Some operating expense accounts were supplied inside Cost of Sales by the backend. They were "
        "reclassified locally to Expenses for accurate Gross Profit.");
    notice_->setVisible(t.reclassified);
}

void StatementScreen::makePdf(bool print) {
    if (statement_.isEmpty()) return;
    const auto kind = documentKind(kind_);
    const qint64 pid = app_.session->portfolioId();
    const QString name = statement_document::fileName(kind, pid, statement_);
    const auto page = statement_document::page(kind, statement_, monthlyShown_);
    const QString html = statement_document::html(
        kind, statement_, statement_document::business(business().value("portfolio").toObject()),
        QDateTime::currentDateTime(), kind_ == ProfitLoss && monthlyShown_);
    QPushButton* busy = print ? print_ : download_;
    const QString idle = busy->text();
    busy->setEnabled(false);
    busy->setText(print ? "Preparing…" : "Downloading…");
    pdf_request::Options options;
    options.fileNamePrefix = name.chopped(4);
    options.format = page.format;
    options.margin = page.margin;
    pdf_request::requestPdf(
        *app_.service->network(), html, options, this,
        [this, print, name, busy, idle](const pdf_request::Result& r) {
            auto finish = [busy, idle](const QString&) {
                busy->setText(idle);
                busy->setEnabled(true);
            };
            if (!r.ok()) {
                finish({});
                return banners_->setError(r.error);
            }
            if (print) {
                finish({});
                if (const QString failed = pdf_files::openPdf(r.pdf, name); !failed.isEmpty())
                    banners_->setError(failed);
                return;
            }
            pdf_files::savePdf(*app_.service->network(), r, name, this,
                               [this, finish](const pdf_files::Saving& saving) {
                                   finish(saving.failure);
                                   if (!saving.failure.isEmpty())
                                       banners_->setError(saving.failure);
                                   else if (saving.saved())
                                       banners_->setSuccess(title(kind_) + " PDF downloaded successfully");
                               });
        });
}

void StatementScreen::emailPdf() {
    auto* dialog = new DialogFrame(kind_ == BalanceSheet ? "Send Balance Sheet Report"
                                   : kind_ == ProfitLoss ? "Send Profit & Loss Report"
                                                         : "Send Trial Balance Report",
                                   this);
    dialog->setObjectName("emailStatementDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* to = form::input("accounts@example.co.za", "recipientEmail");
    form::addField(dialog->body(), "Recipient Email", to, true);
    auto* name = form::input(kind_ == BalanceSheet ? "Board"
                             : kind_ == ProfitLoss ? "CFO"
                                                   : "Finance",
                             "recipientName");
    form::addField(dialog->body(), "Recipient Name (optional)", name);
    dialog->placeFieldError("to_email", to);
    dialog->placeFieldError("to_name", name);
    QCheckBox* monthly = nullptr;
    const QString to_date = to_->date().toString("yyyy-MM-dd");
    if (kind_ == ProfitLoss) {
        dialog->body()->addWidget(form::text("Period: " + periodText(), "muted"));
        monthly = new QCheckBox("Monthly breakdown");
        monthly->setObjectName("monthlyBreakdown");
        dialog->body()->addWidget(monthly);
    } else {
        if (kind_ == BalanceSheet) dialog->body()->addWidget(form::text("Report Details:", "fieldLabel"));
        dialog->body()->addWidget(form::text("As of date: " + to_->date().toString("d MMM yyyy"), "muted"));
        if (kind_ == BalanceSheet)
            dialog->body()->addWidget(form::text("The report will be sent as a PDF attachment.", "muted"));
    }
    auto* cancel = dialog->addButton("Cancel");
    auto* send = dialog->addButton(kind_ == BalanceSheet ? "Send Report" : "Send Email", "primary");
    send->setObjectName("sendStatement");
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(send, &QPushButton::clicked, dialog, [=, this] {
        const QString address = to->text().trimmed();
        if (address.isEmpty()) return dialog->setError("Please enter recipient email");
        QJsonObject body{{"to_email", address}};
        if (!name->text().trimmed().isEmpty()) body.insert("to_name", name->text().trimmed());
        if (kind_ == ProfitLoss) {
            body.insert("start_date", from_->date().toString("yyyy-MM-dd"));
            body.insert("end_date", to_date);
            if (monthly->isChecked()) body.insert("breakdown", "monthly");
        } else {
            body.insert("as_of_date", to_date);
        }
        const QString idle = send->text();
        send->setEnabled(false);
        send->setText("Sending…");
        dialog->setError({});
        const QPointer<DialogFrame> guard(dialog);
        const QString path = kind_ == BalanceSheet ? "balance-sheet"
                             : kind_ == ProfitLoss ? "profit-loss"
                                                   : "trial-balance";
        statement_ops::emailStatement(*app_.service, app_.session->portfolioId(), path, body, this,
                                      [this, guard, send, idle](const Reply& result) {
                                          const Reply r = result.withFallback("Failed to send " +
                                                                              title(kind_) + " email");
                                          if (!guard) return;
                                          if (!r) {
                                              send->setText(idle);
                                              send->setEnabled(true);
                                              return guard->showRefusal(r);
                                          }
                                          banners_->showDelivery(r);
                                          guard->accept();
                                      });
    });
    dialog->open();
}
