#include "TransactionsScreen.h"

#include "JournalEntryDialog.h"
#include "TransactionCsv.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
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
    auto* journal = form::primary("New Journal Entry");
    journal->setObjectName("newJournalEntry");
    connect(journal, &QPushButton::clicked, this, [this] { openEditor({}); });
    fl->addWidget(journal);
    auto* batch = new QPushButton("Batch Add");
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
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& t) {
        if (action == 0)
            openEditor(t);
        else
            askDelete(t);
    });
    cv->addWidget(list_, 1);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, &TransactionsScreen::load);
    load();
}

QList<RecordColumn> TransactionsScreen::columns() const {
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
    RecordColumn actions = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    if (status_ == "unallocated") {
        actions.actions = {"settings"};
        actions.actionTips = {"Edit / Convert"};
    } else {
        actions.actions = {"settings", "x"};
        actions.actionTips = {"Edit", "Delete"};
    }
    columns << actions;
    return columns;
}

JournalEntryDialog* TransactionsScreen::openEditor(const QJsonObject& transaction) {
    const auto mode = transaction.isEmpty()                          ? JournalEntryDialog::Create
                      : transaction.value("status") == "unallocated" ? JournalEntryDialog::Convert
                                                                     : JournalEntryDialog::Edit;
    auto* dialog = new JournalEntryDialog(app_, mode, transaction, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &JournalEntryDialog::saved, this, [this](const QString& message) {
        banners_->setSuccess(message);
        list_->reload();
    });
    dialog->open();
    return dialog;
}

ConfirmDialog* TransactionsScreen::askDelete(const QJsonObject& t) {
    const QString name = t.value("description").toString().isEmpty()
                             ? "#" + t.value("id").toVariant().toString()
                             : t.value("description").toString();
    const QString ref = t.value("reference_number").toString();
    const qint64 id = t.value("id").toInteger();
    auto* dialog = ConfirmDialog::ask(
        this, "Delete Transaction",
        "Are you sure you want to delete transaction " + name + (ref.isEmpty() ? "" : " (Ref: " + ref + ")") +
            "? This action cannot be undone.",
        "Delete Transaction", [this, id](ConfirmDialog::Done done) {
            journal_ops::deleteTransaction(*app_.service, app_.session->portfolioId(), id, this,
                                           [this, done](const Reply& r) {
                                               if (!r) return done(r.errorOr("Failed to delete transaction"));
                                               banners_->setSuccess("Transaction deleted successfully");
                                               list_->reload();
                                               done({});
                                           });
        });
    dialog->setBusyText("Deleting...");
    return dialog;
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
