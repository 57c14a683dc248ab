#include "StatementScreen.h"

#include "documents/PdfFiles.h"
#include "documents/PdfRequest.h"
#include "service/Envelope.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "service/StatementOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <StatementDocument.h>

#include <Money.h>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString money(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).display();
}
QString absolute(const QJsonValue& v) {
    const Money m = Money::fromJsonOrZero(v);
    return (m.isNegative() ? Money::fromCents(-m.cents()) : m).display();
}
QDate monthEnd(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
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
    status_ = form::text({}, "badge");
    top->addWidget(status_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* controls = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    if (kind == ProfitLoss) {
        from_ = date_field::make("from", QDate(today.month() >= 3 ? today.year() : today.year() - 1, 3, 1));
        controls->addWidget(form::text("From", "muted"));
        controls->addWidget(from_);
    }
    to_ =
        date_field::make("to", kind == ProfitLoss ? from_->date().addYears(1).addDays(-1) : monthEnd(today));
    controls->addWidget(form::text(kind == ProfitLoss ? "To" : "As of", "muted"));
    controls->addWidget(to_);
    for (QDateEdit* d : {from_, to_})
        if (d) connect(d, &QDateEdit::dateChanged, this, &StatementScreen::load);
    controls->addStretch();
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
    v->addLayout(controls);

    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    const QStringList names =
        kind == BalanceSheet ? QStringList{"Total Assets", "Liabilities + Equity", "Net Income", "Difference"}
        : kind == ProfitLoss ? QStringList{"Revenue", "Gross Profit", "Expenses", "Net Income"}
                             : QStringList{"Currency", "Total Debit", "Total Credit", "Difference"};
    for (int i = 0; i < names.size(); ++i) {
        auto* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(20, 14, 20, 14);
        cv->addWidget(form::text(names[i], "muted"));
        auto* value = form::text("—", "statNumber");
        figures_.insert(names[i], value);
        cv->addWidget(value);
        cards->addWidget(card, 0, i);
    }
    v->addLayout(cards);
    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    table_ = new QTableWidget(0, kind == TrialBalance ? 3 : 2);
    table_->setObjectName("statementTable");
    table_->setHorizontalHeaderLabels(kind == TrialBalance
                                          ? QStringList{"Account Name", "Debit (ZAR)", "Credit (ZAR)"}
                                          : QStringList{"Account", "Amount (ZAR)"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->setDefaultSectionSize(36);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < table_->columnCount(); ++c)
        table_->setColumnWidth(c, 180);
    table_->setMinimumHeight(420);
    cv->addWidget(table_, 1);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, &StatementScreen::load);
    load();
}

QString StatementScreen::figure(const QString& name) const {
    return figures_.value(name)->text();
}

void StatementScreen::setDates(const QDate& from, const QDate& to) {
    if (from_) from_->setDate(from);
    to_->setDate(to);
}

void StatementScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    const QString to = to_->date().toString("yyyy-MM-dd");
    auto done = [this](const Reply& r) {
        const QString fallback = kind_ == BalanceSheet ? "Failed to load Balance Sheet"
                                 : kind_ == ProfitLoss ? "Failed to load Profit & Loss data"
                                                       : "Failed to load Trial Balance";
        if (!r)
            banners_->setFailure(r.errorOr(fallback));
        else
            statement_ = r.payload;
        show();
        markReady();
    };
    if (kind_ == BalanceSheet)
        statement_ops::getBalanceSheet(*app_.service, pid, to, this, done);
    else if (kind_ == TrialBalance)
        statement_ops::getTrialBalance(*app_.service, pid, to, this, done);
    else
        statement_ops::getProfitLoss(*app_.service, pid, from_->date().toString("yyyy-MM-dd"), to, this,
                                     done);
}

void StatementScreen::addRow(const QString& name, const QString& first, const QString& second,
                             bool emphasised) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    QStringList cells{name, first};
    if (table_->columnCount() == 3) cells << second;
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (emphasised) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        table_->setItem(row, c, item);
    }
}

void StatementScreen::show() {
    table_->setRowCount(0);
    const QJsonObject& s = statement_;
    bool balanced = true;
    if (kind_ == TrialBalance) {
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
            addRow(a.value("account_code").toString() + "  " + a.value("account_name").toString(),
                   cell(a.value("debit_balance")), cell(a.value("credit_balance")));
        }
        addRow("Totals", money(totals.value("total_debits")), money(totals.value("total_credits")), true);
        balanced = Money::fromJsonOrZero(totals.value("difference")).isZero();
    } else if (kind_ == BalanceSheet) {
        figures_["Total Assets"]->setText(money(s.value("assets").toObject().value("total")));
        figures_["Liabilities + Equity"]->setText(money(s.value("total_liabilities_and_equity")));
        figures_["Net Income"]->setText(money(s.value("net_income")));
        figures_["Difference"]->setText(money(s.value("difference")));
        for (const auto& [key, title] :
             {std::pair{"assets", "Assets"}, std::pair{"liabilities", "Liabilities"},
              std::pair{"equity", "Equity"}}) {
            const QJsonObject section = s.value(key).toObject();
            addRow(title, {}, {}, true);
            for (const QJsonValue& v : section.value("accounts").toArray())
                addRow("    " + v.toObject().value("account_name").toString(),
                       key == QString("assets") ? money(v.toObject().value("amount"))
                                                : absolute(v.toObject().value("amount")));
            if (key == QString("equity") && !Money::fromJsonOrZero(s.value("net_income")).isZero())
                addRow("    Net Income", money(s.value("net_income")));
            addRow("Total " + QString(title),
                   money(key == QString("equity")
                             ? QJsonValue(Money::fromJsonOrZero(section.value("total"))
                                              .plus(Money::fromJsonOrZero(s.value("net_income")))
                                              .value_or(Money{})
                                              .toJson())
                             : section.value("total")),
                   {}, true);
        }
        balanced = s.value("is_balanced").toBool(true);
    } else {
        figures_["Revenue"]->setText(money(s.value("revenue")));
        figures_["Gross Profit"]->setText(money(s.value("gross_profit")));
        figures_["Expenses"]->setText(money(Money::fromJsonOrZero(s.value("expenses"))
                                                .plus(Money::fromJsonOrZero(s.value("cost_of_sales")))
                                                .value_or(Money{})
                                                .toJson()));
        figures_["Net Income"]->setText(money(s.value("net_income")));
        // the period's accounts, added over its months, grouped as the statement reads
        for (const auto& [key, title] :
             {std::pair{"revenue", "Revenue"}, std::pair{"cost_of_sales", "Cost of Sales"},
              std::pair{"expenses", "Expenses"}}) {
            QMap<QString, qint64> byName;
            for (const QJsonValue& m : s.value("months").toArray())
                for (const QJsonValue& a : m.toObject().value(key).toObject().value("accounts").toArray())
                    byName[a.toObject().value("account_name").toString()] +=
                        Money::fromJsonOrZero(a.toObject().value("amount")).cents();
            addRow(title, {}, {}, true);
            for (auto it = byName.begin(); it != byName.end(); ++it)
                if (it.value() != 0) addRow("    " + it.key(), Money::fromCents(it.value()).display());
            addRow("Total " + QString(title), money(s.value(key)), {}, true);
            if (key == QString("cost_of_sales"))
                addRow("Gross Profit", money(s.value("gross_profit")), {}, true);
        }
        addRow("Net Income", money(s.value("net_income")), {}, true);
    }
    for (QPushButton* b : {print_, download_, email_})
        b->setEnabled(!statement_.isEmpty());
    status_->setVisible(kind_ != ProfitLoss);
    status_->setText(balanced ? "Balanced" : "Out of Balance");
    status_->setProperty("tone", balanced ? "good" : "alarm");
    status_->style()->unpolish(status_);
    status_->style()->polish(status_);
}

void StatementScreen::makePdf(bool print) {
    if (statement_.isEmpty()) return;
    const auto kind = documentKind(kind_);
    const qint64 pid = app_.session->portfolioId();
    const QString name = statement_document::fileName(kind, pid, statement_);
    const auto page = statement_document::page(kind, statement_, false);
    const QString html =
        statement_document::html(kind, statement_, statement_document::business(app_.session->portfolio()),
                                 QDateTime::currentDateTime());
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
        dialog->body()->addWidget(
            form::text(QStringLiteral("Period: %1 – %2")
                           .arg(from_->date().toString("d MMM yyyy"), to_->date().toString("d MMM yyyy")),
                       "muted"));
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
