#include "TransactionsScreen.h"

#include "TransactionCsv.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <Money.h>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TransactionsScreen::TransactionsScreen(const ScreenArgs& args, const QString& status)
    : app_(args.app), status_(status) {
    setObjectName("transactionsScreen");
    accountId_ = args.location.queryValue("account_id").toLongLong();
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading(status == "allocated"     ? "Allocated Transactions"
                               : status == "unallocated" ? "Unallocated Transactions"
                                                         : "Transactions"));
    v->addWidget(form::line(status == "allocated"     ? "Transactions with status allocated"
                            : status == "unallocated" ? "Transactions that still need allocation."
                                                      : "Journal entries and transaction records"));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* filters = form::card();
    auto* fl = new FlowLayout(filters, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    from_ = form::input("From (YYYY-MM-DD)", "from");
    to_ = form::input("To (YYYY-MM-DD)", "to");
    search_ = form::input("Search description/ref", "search");
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(220);
    for (QLineEdit* e : {from_, to_}) {
        e->setFixedWidth(150);
        connect(e, &QLineEdit::editingFinished, this, &TransactionsScreen::load);
    }
    fl->addWidget(from_);
    fl->addWidget(to_);
    fl->addWidget(search_);
    if (status.isEmpty()) {
        statusBox_ = new QComboBox;
        statusBox_->setObjectName("status");
        for (const auto& [text, value] : QList<QPair<QString, QString>>{
                 {"All", ""}, {"Allocated", "allocated"}, {"Unallocated", "unallocated"}})
            statusBox_->addItem(text, value);
        connect(statusBox_, &QComboBox::activated, this, &TransactionsScreen::load);
        fl->addWidget(statusBox_);
    }
    perPage_ = new QComboBox;
    perPage_->setObjectName("perPage");
    for (const char* n : {"10", "25", "50"})
        perPage_->addItem(n, QString(n));
    if (status == "allocated") perPage_->addItem("All", "all");
    perPage_->setCurrentIndex(1);
    connect(perPage_, &QComboBox::activated, this, &TransactionsScreen::load);
    fl->addWidget(perPage_);
    auto* exportCsvButton = new QPushButton("Export CSV");
    connect(exportCsvButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export", "transactions.csv", "CSV (*.csv)");
        if (!path.isEmpty() && !exportCsv(path)) banners_->setError("The file could not be written.");
    });
    fl->addWidget(exportCsvButton);
    auto* refresh = new QPushButton("Refresh");
    connect(refresh, &QPushButton::clicked, this, [this] { list_->reload(); });
    fl->addWidget(refresh);
    auto* batch = form::primary("Batch Add");
    connect(batch, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/bookkeeping/transactions/batch"); });
    fl->addWidget(batch);
    wheel_guard::install(filters);
    v->addWidget(filters);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(400);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(debounce_, &QTimer::timeout, this, &TransactionsScreen::load);

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    title_ = form::text("Transactions", "cardTitle");
    cv->addWidget(title_);
    list_ = new RecordListView(columns());
    list_->setObjectName("transactionTable");
    list_->setEmptyText(status_.isEmpty() ? "No transactions found" : "No transactions");
    list_->setPagerText(
        [](int page, int pages, qint64) { return QStringLiteral("Page %1 of %2").arg(page).arg(pages); });
    list_->setFailureText(status_ == "unallocated" ? "Failed to load unallocated transactions"
                                                   : "Failed to load transactions");
    list_->setSource(
        [this](int page, int, QObject* context, ReplyCallback done) {
            journal_ops::getTransactions(*app_.service, app_.session->portfolioId(), query(page), context,
                                         std::move(done));
        },
        {"transactions"}, 25);
    list_->onLoaded([this](const Reply& r) {
        pagination_ = r.payload.value("pagination").toObject();
        title_->setText(QStringLiteral("Transactions (%1)").arg(list_->total()));
        markReady();
    });
    list_->onFailed([this](const QString&) {
        pagination_ = {};
        title_->setText("Transactions");
        markReady();
    });
    cv->addWidget(list_, 1);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, &TransactionsScreen::load);
    load();
}

QList<RecordColumn> TransactionsScreen::columns() {
    // Every cell's tooltip lists the transaction's lines.
    const auto lines = [](const QJsonObject& t) {
        QStringList out;
        for (const QJsonValue& l : t.value("lines").toArray()) {
            const QJsonObject o = l.toObject();
            const Money debit = Money::fromJsonOrZero(o.value("debit_amount")),
                        credit = Money::fromJsonOrZero(o.value("credit_amount"));
            out << QStringLiteral("%1 - %2   %3")
                       .arg(o.value("account_code").toVariant().toString(),
                            o.value("account_name").toString(),
                            debit.isZero() ? "Cr " + credit.display() : "Dr " + debit.display());
        }
        return out.isEmpty() ? QStringLiteral("No line details available") : out.join('\n');
    };
    QList<RecordColumn> columns = {
        RecordColumn::of("Date", "transaction_date", 120).as(RecordColumn::Date),
        RecordColumn::of("Description", "description"),
        RecordColumn::of("Reference", "reference_number", 120),
        RecordColumn::of("Debits", "total_debits", 140).as(RecordColumn::Money),
        RecordColumn::of("Credits", "total_credits", 140).as(RecordColumn::Money),
        RecordColumn::computed(
            "Lines", [](const QJsonObject& t) { return QString::number(t.value("posted_lines").toInt()); },
            70),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& t) {
                const bool balanced = t.value("is_balanced").toBool() || t.value("is_balanced").toInt() == 1;
                return t.value("status").toString() + (balanced ? " · balanced" : " · unbalanced");
            },
            190)
            .toned([](const QJsonObject& t) {
                const QString status = t.value("status").toString();
                return status == "allocated" ? "good" : status == "unallocated" ? "warn" : "muted";
            })};
    for (RecordColumn& c : columns)
        c.tipped(lines);
    return columns;
}

void TransactionsScreen::setSearch(const QString& text) {
    search_->setText(text);
    debounce_->stop();
    load();
}

void TransactionsScreen::setDates(const QString& from, const QString& to) {
    from_->setText(from);
    to_->setText(to);
    load();
}

journal_ops::TransactionQuery TransactionsScreen::query(int page) const {
    journal_ops::TransactionQuery q;
    q.page = page;
    q.perPage = perPage_->currentData().toString();
    q.status = statusBox_ ? statusBox_->currentData().toString() : status_;
    const auto date = [](QLineEdit* e) {
        const QDate d = QDate::fromString(e->text().trimmed(), "yyyy-MM-dd");
        return d.isValid() ? d.toString("yyyy-MM-dd") : QString();
    };
    q.startDate = date(from_);
    q.endDate = date(to_);
    q.search = search_->text().trimmed();
    q.accountId = accountId_;
    return q;
}

void TransactionsScreen::load() {
    if (app_.session->portfolioId() <= 0) return markReady();
    list_->restart();
}

const QJsonArray& TransactionsScreen::rows() const {
    return list_->records();
}

bool TransactionsScreen::exportCsv(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(transaction_csv::write(rows())) >= 0;
}
