#include "TransactionsScreen.h"

#include "JournalEntryDialog.h"
#include "LedgerPdf.h"
#include "PostedEntry.h"
#include "PostingSwitch.h"
#include "TransactionCsv.h"
#include "core/Formats.h"
#include "documents/PdfFiles.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/RecordPicker.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <Money.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
    // No date filter until one is asked for; then the kit's range picker gives the dates.
    dated_ = new QCheckBox("Date range");
    dated_->setObjectName("dateFilter");
    dates_ = new DateRangePicker;
    dates_->setEnabled(false);
    connect(dated_, &QCheckBox::toggled, this, [this](bool on) {
        dates_->setEnabled(on);
        load();
    });
    connect(dates_, &DateRangePicker::changed, this, [this] {
        if (dated_->isChecked()) load();
    });
    fl->addWidget(dated_);
    fl->addWidget(dates_);
    account_ = new RecordPicker;
    account_->setObjectName("accountFilter");
    account_->setPlaceholder("All accounts");
    account_->setSearchPlaceholder("Search account...");
    account_->setEmptyText("No accounts found");
    account_->setCreateText("All accounts");
    account_->setLabel([](const QJsonObject& a) {
        return QStringLiteral("%1 - %2").arg(a.value("account_code").toVariant().toString(),
                                             a.value("account_name").toString());
    });
    account_->setSearch([this](const QString& text, QObject*, RecordPicker::Found done) {
        QJsonArray found;
        for (const QJsonValue& v : accounts_) {
            const QJsonObject a = v.toObject();
            if (a.value("account_name").toString().contains(text, Qt::CaseInsensitive) ||
                a.value("account_code").toVariant().toString().contains(text, Qt::CaseInsensitive))
                found.append(a);
        }
        done(found, {});
    });
    connect(account_, &RecordPicker::chosen, this,
            [this](const QJsonObject& a) { setAccount(a.value("id").toInteger()); });
    connect(account_, &RecordPicker::createRequested, this, [this] { setAccount(0); });
    auto* clearAccount = new QPushButton("×");
    clearAccount->setObjectName("clearAccount");
    clearAccount->setToolTip("All accounts");
    connect(clearAccount, &QPushButton::clicked, this, [this] { setAccount(0); });
    fl->addWidget(account_);
    fl->addWidget(clearAccount);
    search_ = form::input("Search description/ref", "search");
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(220);
    search_->setText(args.location.queryValue("search"));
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
    const QStringList sizes =
        status == "allocated" ? QStringList{"10", "25", "100", "50", "All"} : QStringList{"10", "25", "50"};
    for (const QString& n : sizes)
        perPage_->addItem(n, n == "All" ? QString("all") : n);
    perPage_->setCurrentIndex(1);
    connect(perPage_, &QComboBox::activated, this, &TransactionsScreen::load);
    fl->addWidget(perPage_);
    auto* exportButton = new QPushButton("Export");
    exportButton->setObjectName("exportMenu");
    auto* exportMenu = new QMenu(exportButton);
    for (const char* kind : {"CSV", "Excel", "PDF"})
        exportMenu->addAction(kind, this, [this, kind] { exportAs(kind); });
    exportButton->setMenu(exportMenu);
    fl->addWidget(exportButton);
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
    auto* posting = new QPushButton("Document posting");
    posting->setObjectName("documentPosting");
    posting->setToolTip("Post invoices, payments, client credit and payroll runs to the ledger");
    connect(posting, &QPushButton::clicked, this,
            [this] { posting_switch::open(app_, this, banners_, [this] { list_->reload(); }); });
    fl->addWidget(posting);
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
    list_->setPagerText([this](int page, int pages, qint64 total) {
        return status_ == "allocated"
                   ? QStringLiteral("Page %1 of %2 • %3 total").arg(page).arg(pages).arg(total)
               : status_ == "unallocated" ? QStringLiteral("Page %1 / %2").arg(page).arg(pages)
                                          : QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    });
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
        showTitle();
        markReady();
    });
    list_->onFailed([this](const QString&) {
        pagination_ = {};
        title_->setText("Transactions");
        markReady();
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& t) {
        // An entry posted from a document opens the document, and changes only there.
        if (posted_entry::isPosted(t)) {
            const QString path = posted_entry::sourcePath(t);
            if (action == 0 && !path.isEmpty()) return app_.router->navigate(path);
            return banners_->setError(posted_entry::refusal(t));
        }
        if (action == 0)
            openEditor(t);
        else
            askDelete(t);
    });
    cv->addWidget(list_, 1);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        accountId_ = 0; // another portfolio's chart
        account_->clear();
        loadAccounts();
        load();
    });
    loadAccounts();
    load();
}

// The accounts the filter offers, read once per portfolio.
void TransactionsScreen::loadAccounts() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return;
    accounts_ = {};
    account_->setBusy(true);
    account_ops::getAccounts(*app_.service, pid, this, [this](const Reply& r) {
        account_->setBusy(false);
        if (!r) return account_->setEmptyText(r.errorOr("Failed to load accounts"));
        accounts_ = r.list({"accounts"});
        for (const QJsonValue& v : accounts_)
            if (v.toObject().value("id").toInteger() == accountId_) account_->setCurrent(v.toObject());
        showTitle();
    });
}

// "Transactions (12)", or on the allocated list "Transactions — 6118 Rent Expense" for one account.
void TransactionsScreen::showTitle() {
    const QJsonObject a = account_->current();
    if (status_ == "allocated")
        title_->setText(
            accountId_ > 0 && !a.isEmpty()
                ? QStringLiteral("Transactions — %1 %2")
                      .arg(a.value("account_code").toVariant().toString(), a.value("account_name").toString())
                : QStringLiteral("Transactions"));
    else
        title_->setText(list_->hasFailed() ? QStringLiteral("Transactions")
                                           : QStringLiteral("Transactions (%1)").arg(list_->total()));
}

void TransactionsScreen::setAccount(qint64 accountId) {
    accountId_ = accountId;
    if (accountId == 0) account_->clear();
    for (const QJsonValue& v : accounts_)
        if (v.toObject().value("id").toInteger() == accountId) account_->setCurrent(v.toObject());
    if (status_ == "allocated")
        list_->setEmptyText(accountId > 0 ? "No transactions for the selected account" : "No transactions");
    showTitle();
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
                if (posted_entry::isPosted(t)) return "posted · " + posted_entry::sourceText(t).toLower();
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

void TransactionsScreen::setDates(const QDate& from, const QDate& to) {
    const QSignalBlocker quiet(dated_);
    dated_->setChecked(from.isValid());
    dates_->setEnabled(from.isValid());
    if (from.isValid()) {
        const QSignalBlocker still(dates_);
        dates_->setRange({from, to.isValid() ? to : from});
    }
    load();
}

journal_ops::TransactionQuery TransactionsScreen::query(int page) const {
    journal_ops::TransactionQuery q;
    q.page = page;
    q.perPage = perPage_->currentData().toString();
    q.status = statusBox_ ? statusBox_->currentData().toString() : status_;
    if (dated_->isChecked()) {
        q.startDate = dates_->fromIso();
        q.endDate = dates_->toIso();
    }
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

void TransactionsScreen::exportAs(const QString& kind) {
    if (kind == "PDF") {
        if (const QString failed = pdf_files::openPdf(pagePdf(), "transactions.pdf"); !failed.isEmpty())
            banners_->setError(failed);
        return;
    }
    // Excel opens the UTF-8 CSV as it is; the name says which it was meant for.
    const QString name = kind == "Excel" ? "transactions.xlsx.csv" : "transactions.csv";
    const QString path = QFileDialog::getSaveFileName(this, "Export", name, "CSV (*.csv)");
    if (!path.isEmpty() && !exportCsv(path)) banners_->setError("The file could not be written.");
}

QByteArray TransactionsScreen::pagePdf() const {
    QList<QStringList> rows;
    for (const QJsonValue& v : list_->records()) {
        const QJsonObject t = v.toObject();
        rows << QStringList{formats::shortDate(t.value("transaction_date").toString()),
                            t.value("description").toString(),
                            t.value("reference_number").toString().isEmpty()
                                ? QStringLiteral("—")
                                : t.value("reference_number").toString(),
                            Money::fromJsonOrZero(t.value("total_debits")).display(),
                            Money::fromJsonOrZero(t.value("total_credits")).display(),
                            t.value("status").toString()};
    }
    QStringList lines{app_.session->portfolio().value("name").toString()};
    if (dated_->isChecked())
        lines << QStringLiteral("%1 to %2")
                     .arg(formats::shortDate(dates_->fromIso()), formats::shortDate(dates_->toIso()));
    if (!account_->current().isEmpty()) lines << account_->buttonText();
    return ledger_pdf::draw("Transactions", lines,
                            {{"Date", 24},
                             {"Description", 0},
                             {"Reference", 26},
                             {"Debits", 28, true},
                             {"Credits", 28, true},
                             {"Status", 24}},
                            rows);
}

bool TransactionsScreen::exportCsv(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(transaction_csv::write(rows())) >= 0;
}
