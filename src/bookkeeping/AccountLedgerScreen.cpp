#include "AccountLedgerScreen.h"

#include "LedgerPdf.h"
#include "TransactionCsv.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "session/AuthSession.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <Money.h>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A balance as accountants read it: "R 1 234,50 Dr", "R 300,00 Cr", "R 0,00".
QString balance(const QJsonValue& v) {
    const Money m = Money::fromJsonOrZero(v);
    if (m.isZero()) return m.display();
    return Money::fromCents(m.isNegative() ? -m.cents() : m.cents()).display() +
           (m.isNegative() ? " Cr" : " Dr");
}
QString amount(const QJsonValue& v) {
    const Money m = Money::fromJsonOrZero(v);
    return m.isZero() ? QString() : m.display();
}
} // namespace

AccountLedgerScreen::AccountLedgerScreen(const ScreenArgs& args)
    : app_(args.app), accountId_(args.params.value("accountId").toLongLong()) {
    setObjectName("accountLedgerScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("General Ledger"));
    account_ = form::line("Postings of one account with the running balance.");
    v->addWidget(account_);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* controls = form::card();
    auto* fl = new FlowLayout(controls, 8);
    fl->setContentsMargins(12, 10, 12, 10);
    dates_ = new DateRangePicker;
    dates_->setPreset(DateRange::ThisFinancialYear);
    connect(dates_, &DateRangePicker::changed, this, &AccountLedgerScreen::load);
    fl->addWidget(dates_);
    auto* refresh = new QPushButton("Refresh");
    connect(refresh, &QPushButton::clicked, this, &AccountLedgerScreen::load);
    fl->addWidget(refresh);
    csv_ = new QPushButton("Export CSV");
    csv_->setObjectName("ledgerCsv");
    connect(csv_, &QPushButton::clicked, this, [this] { save(".csv", "CSV (*.csv)", csv()); });
    fl->addWidget(csv_);
    pdf_ = form::primary("Download PDF");
    pdf_->setObjectName("ledgerPdf");
    connect(pdf_, &QPushButton::clicked, this, [this] { save(".pdf", "PDF (*.pdf)", pdf()); });
    fl->addWidget(pdf_);
    auto* back = new QPushButton("Chart of Accounts");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/bookkeeping/accounts"); });
    fl->addWidget(back);
    v->addWidget(controls);

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    state_ = new StateView;
    state_->hide();
    connect(state_, &StateView::retryRequested, this, &AccountLedgerScreen::load);
    cv->addWidget(state_);
    table_ = new QTableWidget(0, 6);
    table_->setObjectName("ledgerTable");
    table_->setHorizontalHeaderLabels({"Date", "Description", "Reference", "Debit", "Credit", "Balance"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->setMinimumHeight(420);
    table_->setToolTip("Double-click a posting to see its transaction");
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QString ref = table_->item(row, 1) ? table_->item(row, 1)->data(Qt::UserRole).toString() : "";
        if (!ref.isEmpty())
            app_.router->navigate(
                QStringLiteral("/bookkeeping/transactions/allocated?account_id=%1&search=%2")
                    .arg(accountId_)
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(ref))));
    });
    cv->addWidget(table_, 1);
    v->addWidget(card, 1);
    connect(app_.session, &AuthSession::portfolioChanged, this, &AccountLedgerScreen::load);
    load();
}

void AccountLedgerScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || accountId_ <= 0) return markReady();
    const int asked = ++request_;
    state_->showLoading("Loading…");
    state_->show();
    account_ops::getLedger(*app_.service, pid, accountId_, dates_->fromIso(), dates_->toIso(), this,
                           [this, asked](const Reply& r) {
                               if (asked != request_) return; // other dates were asked for since
                               if (!r) {
                                   ledger_ = {};
                                   table_->setRowCount(0);
                                   table_->hide();
                                   csv_->setEnabled(false);
                                   pdf_->setEnabled(false);
                                   state_->showError(r.errorOr("Failed to load the general ledger"));
                                   return markReady();
                               }
                               ledger_ = r.payload;
                               state_->hide();
                               table_->show();
                               show();
                               markReady();
                           });
}

QList<QStringList> AccountLedgerScreen::rows() const {
    QList<QStringList> out{{formats::shortDate(ledger_.value("start_date").toString()),
                            "Balance brought forward", "", "", "",
                            balance(ledger_.value("opening_balance"))}};
    for (const QJsonValue& v : ledger_.value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        const QString line = l.value("line_description").toString();
        const QString description = l.value("description").toString();
        out << QStringList{formats::shortDate(l.value("transaction_date").toString()),
                           line.isEmpty() || line == description ? description : description + " — " + line,
                           l.value("reference_number").toString(),
                           amount(l.value("debit_amount")),
                           amount(l.value("credit_amount")),
                           balance(l.value("balance"))};
    }
    out << QStringList{formats::shortDate(ledger_.value("end_date").toString()),
                       "Balance carried forward",
                       "",
                       Money::fromJsonOrZero(ledger_.value("total_debits")).display(),
                       Money::fromJsonOrZero(ledger_.value("total_credits")).display(),
                       balance(ledger_.value("closing_balance"))};
    return out;
}

void AccountLedgerScreen::show() {
    const QJsonObject a = ledger_.value("account").toObject();
    account_->setText(QStringLiteral("%1 - %2 · %3 to %4")
                          .arg(a.value("account_code").toString(), a.value("account_name").toString(),
                               formats::shortDate(ledger_.value("start_date").toString()),
                               formats::shortDate(ledger_.value("end_date").toString())));
    const QList<QStringList> all = rows();
    const QJsonArray lines = ledger_.value("lines").toArray();
    table_->setRowCount(int(all.size()));
    for (int r = 0; r < all.size(); ++r) {
        const bool edge = r == 0 || r == all.size() - 1;
        for (int c = 0; c < all[r].size(); ++c) {
            auto* item = new QTableWidgetItem(all[r][c]);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (edge) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            } else if (c == 1) {
                const QJsonObject l = lines[r - 1].toObject();
                const QString ref = l.value("reference_number").toString();
                item->setData(Qt::UserRole, ref.isEmpty() ? l.value("description").toString() : ref);
            }
            table_->setItem(r, c, item);
        }
    }
    csv_->setEnabled(true);
    pdf_->setEnabled(true);
}

QByteArray AccountLedgerScreen::csv() const {
    QStringList out{"Date,Description,Reference,Debit,Credit,Balance"};
    const auto plain = [](const QJsonValue& v) { return Money::fromJsonOrZero(v).plain(); };
    out << QStringList{ledger_.value("start_date").toString(),
                       transaction_csv::quoted("Balance brought forward"),
                       "\"\"",
                       "",
                       "",
                       plain(ledger_.value("opening_balance"))}
               .join(',');
    for (const QJsonValue& v : ledger_.value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        out << QStringList{l.value("transaction_date").toString(),
                           transaction_csv::quoted(l.value("description").toString()),
                           transaction_csv::quoted(l.value("reference_number").toString()),
                           plain(l.value("debit_amount")),
                           plain(l.value("credit_amount")),
                           plain(l.value("balance"))}
                   .join(',');
    }
    out << QStringList{ledger_.value("end_date").toString(),
                       transaction_csv::quoted("Balance carried forward"),
                       "\"\"",
                       plain(ledger_.value("total_debits")),
                       plain(ledger_.value("total_credits")),
                       plain(ledger_.value("closing_balance"))}
               .join(',');
    return transaction_csv::document(out);
}

QByteArray AccountLedgerScreen::pdf() const {
    const QJsonObject a = ledger_.value("account").toObject();
    return ledger_pdf::draw("General Ledger",
                            {app_.session->portfolio().value("name").toString(),
                             QStringLiteral("%1 - %2").arg(a.value("account_code").toString(),
                                                           a.value("account_name").toString()),
                             QStringLiteral("%1 to %2")
                                 .arg(formats::shortDate(ledger_.value("start_date").toString()),
                                      formats::shortDate(ledger_.value("end_date").toString()))},
                            {{"Date", 24},
                             {"Description", 0},
                             {"Reference", 26},
                             {"Debit", 26, true},
                             {"Credit", 26, true},
                             {"Balance", 30, true}},
                            rows());
}

void AccountLedgerScreen::save(const QString& suffix, const QString& filter, const QByteArray& bytes) {
    const QJsonObject a = ledger_.value("account").toObject();
    const QString name = QStringLiteral("general-ledger_%1_%2_%3%4")
                             .arg(a.value("account_code").toString(), ledger_.value("start_date").toString(),
                                  ledger_.value("end_date").toString(), suffix);
    const QString path = QFileDialog::getSaveFileName(this, "Save", name, filter);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
        return banners_->setError("The file could not be written.");
    banners_->setSuccess("General ledger saved");
}
