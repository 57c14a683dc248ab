#include "BankFeedPanel.h"

#include "Money.h"
#include "banking/StatementImportSheet.h"
#include "service/AccountOperations.h"
#include "service/BankingOperations.h"
#include "service/PostingOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

BatchRow batchRowFromBankLine(const QJsonObject& line) {
    BatchRow r = BatchRow::fresh();
    const QString date = line.value("transaction_date").toString();
    if (QDate::fromString(date, Qt::ISODate).isValid()) r.date = date;
    r.description = line.value("description").toString();
    r.reference = line.value("reference_number").toString();
    const Money out = Money::fromJsonOrZero(line.value("debit_amount")),
                in = Money::fromJsonOrZero(line.value("credit_amount"));
    // A line from a statement file carries one signed amount instead.
    const Money signedAmount = Money::fromJsonOrZero(line.value("amount"));
    if (out.cents() > 0 || (in.isZero() && signedAmount.isNegative())) {
        r.type = "expense";
        r.amount = (out.cents() > 0 ? out : Money::fromCents(-signedAmount.cents())).plain();
    } else if (in.cents() > 0 || signedAmount.cents() > 0) {
        r.type = "income";
        r.amount = (in.cents() > 0 ? in : signedAmount).plain();
    } else {
        r.amount = "0.00";
    }
    r.importedId = line.value("id").toInteger();
    return r;
}

BankFeedPanel::BankFeedPanel(AppContext& app, QList<BatchRow>& rows, StatusBanners* banners,
                             std::function<void()> changed, QWidget* parent)
    : QWidget(parent), app_(app), rows_(rows), banners_(banners), changed_(std::move(changed)) {
    setObjectName("bankFeedPanel");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    banner_ = new QFrame;
    banner_->setObjectName("errorBanner"); // drawn as the red banner

    auto* bl = new QHBoxLayout(banner_);
    auto* texts = new QVBoxLayout;
    bannerTitle_ = form::text({}, "cardTitle");
    texts->addWidget(bannerTitle_);
    texts->addWidget(form::line(
        "Import transactions from your email bank feed to allocate and categorize them for bookkeeping."));
    bl->addLayout(texts, 1);
    QPushButton* dismiss = form::link("Dismiss");
    QPushButton* loadAndAllocate = form::primary("Load & Allocate");
    bl->addWidget(dismiss);
    bl->addWidget(loadAndAllocate);
    banner_->hide();
    v->addWidget(banner_);

    auto* bar = new QHBoxLayout;
    load_ = new QPushButton("Load Bank Feed");
    load_->setObjectName("loadBankFeed");
    QPushButton* csv = new QPushButton("Import CSV");
    csv->setObjectName("importCsv");
    bar->addWidget(load_);
    bar->addWidget(csv);
    bar->addStretch();
    v->addLayout(bar);

    QFrame* automator = form::card();
    automator->setObjectName("automator");
    auto* av = new QVBoxLayout(automator);
    auto* ah = new QHBoxLayout;
    ah->addWidget(form::text("Automator", "cardTitle"));
    ah->addWidget(form::text("Bulk-fill the From / Deposit column across matching rows", "muted"), 1);
    undo_ = new QPushButton("Undo");
    undo_->setObjectName("automatorUndo");
    undo_->setEnabled(false);
    ah->addWidget(undo_);
    av->addLayout(ah);
    auto* inputs = new QHBoxLayout;
    scope_ = new QComboBox;
    scope_->setObjectName("automatorScope");
    for (const auto& [value, label] : QList<QPair<QString, QString>>{{"", "All rows"},
                                                                     {"expense", "Expense rows"},
                                                                     {"income", "Income rows"},
                                                                     {"transfer", "Transfer rows"}})
        scope_->addItem(label, value);
    bankAccount_ = new QComboBox;
    bankAccount_->setObjectName("automatorAccount");
    bankAccount_->setPlaceholderText("Choose account");
    onlyEmpty_ = new QCheckBox("Only empty fields");
    onlyEmpty_->setChecked(true);
    QPushButton* fill = form::primary("Fill From / Deposit");
    fill->setObjectName("automatorFill");
    inputs->addWidget(new QLabel("Apply To"));
    inputs->addWidget(scope_);
    inputs->addWidget(new QLabel("Bank Account"));
    inputs->addWidget(bankAccount_, 1);
    inputs->addWidget(onlyEmpty_);
    inputs->addWidget(fill);
    av->addLayout(inputs);
    av->addWidget(form::text(
        "Applies Paid From for expense and transfer rows, and Deposit To for income rows.", "muted"));
    v->addWidget(automator);

    connect(dismiss, &QPushButton::clicked, this, [this] {
        dismissed_ = true;
        showBanner();
    });
    connect(loadAndAllocate, &QPushButton::clicked, this, &BankFeedPanel::loadFeed);
    connect(load_, &QPushButton::clicked, this, &BankFeedPanel::loadFeed);
    connect(csv, &QPushButton::clicked, this, &BankFeedPanel::openCsvImport);
    connect(fill, &QPushButton::clicked, this, &BankFeedPanel::fillFromAutomator);
    connect(undo_, &QPushButton::clicked, this, &BankFeedPanel::undoAutomator);
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        loadAccounts();
        loadPending();
    });
    loadAccounts();
    loadPending();
}

QString BankFeedPanel::bannerText() const {
    return banner_->isVisible() ? bannerTitle_->text() : QString();
}

void BankFeedPanel::loadAccounts() {
    account_ops::getAccounts(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        if (!r) return;
        accounts_ = {};
        bankAccount_->clear();
        for (const QJsonValue& a : r.field("accounts").toArray())
            if (a.toObject().value("account_type").toString().compare("asset", Qt::CaseInsensitive) == 0) {
                accounts_ << a;
                bankAccount_->addItem(a.toObject().value("account_name").toString(),
                                      QString::number(a.toObject().value("id").toInteger()));
            }
        if (accounts_.isEmpty()) bankAccount_->setPlaceholderText("No bank accounts available");
        bankAccount_->setCurrentIndex(-1);
    });
}

void BankFeedPanel::loadPending() {
    QUrlQuery q;
    q.addQueryItem("status", "pending");
    q.addQueryItem("limit", "1");
    banking_ops::getImportedTransactions(*app_.service, app_.session->portfolioId(), q, this,
                                         [this](const Reply& r) {
                                             if (!r) return; // the count is a hint: a failure shows nothing
                                             pending_ = r.total(0);
                                             showBanner();
                                         });
}

void BankFeedPanel::showBanner() {
    bannerTitle_->setText(
        QStringLiteral("%1 Pending Bank Transaction%2").arg(pending_).arg(pending_ == 1 ? "" : "s"));
    banner_->setVisible(pending_ > 0 && !dismissed_);
}

void BankFeedPanel::loadFeed() {
    load_->setEnabled(false);
    load_->setText("Loading...");
    QUrlQuery q;
    q.addQueryItem("status", "pending");
    q.addQueryItem("limit", "500");
    banking_ops::getImportedTransactions(
        *app_.service, app_.session->portfolioId(), q, this, [this](const Reply& r) {
            load_->setEnabled(true);
            load_->setText("Load Bank Feed");
            if (!r) return banners_->setError(r.errorOr("Failed to load bank feed transactions"));
            const QJsonArray lines = r.list({"transactions", "imported_transactions"});
            if (lines.isEmpty()) return banners_->setError("No pending bank feed transactions found");
            banner_->hide();
            markRecorded(lines);
        });
}

// Lines a posted payment or payroll run already put in the books come marked "Already recorded"
// and not chosen, so nothing is counted twice; when the check cannot be made the lines come as they are.
void BankFeedPanel::markRecorded(QJsonArray lines) {
    QJsonArray asked;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        const qint64 in = Money::fromJsonOrZero(l.value("credit_amount")).cents(),
                     out = Money::fromJsonOrZero(l.value("debit_amount")).cents();
        asked.append(QJsonObject{{"date", l.value("transaction_date").toString().left(10)},
                                 {"amount", Money::fromCents(in - out).plain()}});
    }
    posting_ops::matchStatement(*app_.service, app_.session->portfolioId(), asked, this,
                                [this, lines](const Reply& r) mutable {
                                    if (r)
                                        for (const QJsonValue& m : r.list({"lines"})) {
                                            const int i = m["index"].toInt(-1);
                                            if (i < 0 || i >= lines.size() || !m["already_recorded"].toBool())
                                                continue;
                                            QJsonObject l = lines[i].toObject();
                                            l.insert("already_recorded", true);
                                            l.insert("recorded_as", m["description"].toString());
                                            lines[i] = l;
                                        }
                                    pick(lines);
                                });
}

// "Import from Bank Feed": every line starts chosen (but those already recorded); a click on a
// row changes it.
void BankFeedPanel::pick(const QJsonArray& lines) {
    auto* dialog = new DialogFrame("Import from Bank Feed", this);
    dialog->setObjectName("bankFeedDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSubtitle(
        "Select transactions to import from your email bank feed. They will be added as draft rows "
        "for categorization.");
    auto* table = new QTableWidget(int(lines.size()), 9);
    table->setObjectName("bankFeedLines");
    table->setHorizontalHeaderLabels(
        {"", "Date", "Description", "Reference", "Debit", "Credit", "Balance", "Type", "Invoice"});
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines[i].toObject();
        auto* check = new QTableWidgetItem;
        check->setCheckState(Qt::Checked);
        table->setItem(i, 0, check);
        const Money out = Money::fromJsonOrZero(l.value("debit_amount")),
                    in = Money::fromJsonOrZero(l.value("credit_amount"));
        const QStringList cells = {
            QDate::fromString(l.value("transaction_date").toString(), Qt::ISODate).toString("d MMM yyyy"),
            l.value("description").toString(),
            l.value("reference_number").toString().isEmpty() ? "-" : l.value("reference_number").toString(),
            out.cents() > 0 ? out.display() : "-",
            in.cents() > 0 ? in.display() : "-",
            l.value("balance").isNull() ? "-" : Money::fromJsonOrZero(l.value("balance")).display(),
            out.cents() > 0  ? "Expense"
            : in.cents() > 0 ? "Income"
                             : "-"};
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(i, c + 1, new QTableWidgetItem(cells[c]));
        if (Money::fromJsonOrZero(l.value("balance")).isNegative()) table->item(i, 6)->setForeground(Qt::red);
        if (l.value("already_recorded").toBool()) {
            check->setCheckState(Qt::Unchecked);
            table->item(i, 7)->setText("Already recorded");
            table->item(i, 7)->setToolTip("In the books as " + l.value("recorded_as").toString() +
                                          ": choose it only to add it a second time.");
        }
        // A deposit that pays an open invoice is offered as its payment, recorded and allocated at once.
        const QJsonObject match = l.value("invoice_match").toObject();
        if (match.isEmpty()) continue;
        auto* pay = new QPushButton(match.value("label").toString());
        pay->setObjectName(QStringLiteral("payInvoice-%1").arg(i));
        table->setCellWidget(i, 8, pay);
        connect(pay, &QPushButton::clicked, dialog, [this, pay, table, i, l, match] {
            const qint64 bank =
                bankAccount_->currentIndex() >= 0
                    ? bankAccount_->currentData().toLongLong()
                    : (accounts_.isEmpty() ? 0 : accounts_[0].toObject().value("id").toInteger());
            if (bank <= 0) return banners_->setError("Select a bank account for the automator first");
            pay->setEnabled(false);
            banking_ops::payInvoiceFromBankLine(
                *app_.service, app_.session->portfolioId(), l.value("id").toInteger(),
                match.value("invoice_id").toInteger(), bank, pay,
                [this, pay, table, i, match](const Reply& r) {
                    if (!r) {
                        pay->setEnabled(true);
                        return banners_->setError(r.errorOr("Failed to record the payment"));
                    }
                    pay->setText("Paid " + match.value("invoice_number").toString());
                    table->item(i, 0)->setCheckState(Qt::Unchecked);
                    table->item(i, 0)->setFlags(Qt::NoItemFlags);
                    banners_->setSuccess("Recorded the payment of " +
                                         match.value("invoice_number").toString());
                    loadPending();
                });
        });
    }
    dialog->body()->addWidget(table);
    auto* footer = form::text({}, "muted");
    dialog->body()->addWidget(footer);
    QPushButton* cancel = dialog->addButton("Cancel");
    QPushButton* import = dialog->addButton("Import", "primary");
    import->setObjectName("importFeedLines");
    const auto count = [table, footer, import] {
        int chosen = 0;
        for (int i = 0; i < table->rowCount(); ++i)
            chosen += table->item(i, 0)->checkState() == Qt::Checked;
        footer->setText(QStringLiteral("%1 of %2 selected").arg(chosen).arg(table->rowCount()));
        import->setText(QStringLiteral("Import %1 Transaction%2").arg(chosen).arg(chosen == 1 ? "" : "s"));
        import->setEnabled(chosen > 0);
    };
    count();
    connect(table, &QTableWidget::cellClicked, dialog, [table, count](int row, int column) {
        if (!(table->item(row, 0)->flags() & Qt::ItemIsEnabled)) return; // paid as an invoice
        if (column != 0) {
            QTableWidgetItem* check = table->item(row, 0);
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        count();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(import, &QPushButton::clicked, dialog, [this, dialog, table, lines] {
        QList<BatchRow> chosen;
        for (int i = 0; i < table->rowCount(); ++i)
            if (table->item(i, 0)->checkState() == Qt::Checked)
                chosen << batchRowFromBankLine(lines[i].toObject());
        take(chosen);
        pending_ = qMax<qint64>(0, pending_ - chosen.size());
        banners_->setSuccess(QStringLiteral("Imported %1 transactions from bank feed").arg(chosen.size()));
        app_.notices->notify(QStringLiteral("Imported %1 bank transactions").arg(chosen.size()),
                             "Review and categorize each transaction before submitting");
        dialog->accept();
    });
    dialog->open();
}

void BankFeedPanel::openCsvImport() {
    auto* sheet = new StatementImportSheet(app_, accounts_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &StatementImportSheet::imported, this, [this](const QJsonArray& lines) {
        QList<BatchRow> incoming;
        for (const QJsonValue& l : lines)
            incoming << batchRowFromBankLine(l.toObject());
        take(incoming);
        banners_->setSuccess(
            QStringLiteral("Imported %1 transactions from the statement").arg(incoming.size()));
    });
    sheet->open();
}

void BankFeedPanel::take(const QList<BatchRow>& incoming) {
    if (incoming.isEmpty()) return;
    if (rows_.size() == 1 && rows_.first().isBlank())
        rows_ = incoming;
    else
        rows_ += incoming;
    changed_();
}

int BankFeedPanel::fillFromAutomator() {
    const QString account = bankAccount_->currentData().toString();
    if (account.isEmpty()) {
        banners_->setError("Select a bank account for the automator first");
        return 0;
    }
    const QString scope = scope_->currentData().toString();
    const QList<BatchRow> before = rows_;
    int changed = 0;
    for (BatchRow& r : rows_) {
        if (!scope.isEmpty() && r.type != scope) continue;
        QString& target = r.type == "income" ? r.toAccount : r.fromAccount;
        if (target == account || (onlyEmpty_->isChecked() && !target.isEmpty())) continue;
        target = account;
        ++changed;
    }
    if (changed == 0) {
        banners_->setError(
            "No rows matched the automator rules. Try a different scope or disable only-empty mode.");
        return 0;
    }
    beforeFill_ = before;
    undo_->setEnabled(true);
    banners_->setSuccess(QStringLiteral("Applied the selected account to %1 row%2 in From / Deposit")
                             .arg(changed)
                             .arg(changed == 1 ? "" : "s"));
    changed_();
    return changed;
}

void BankFeedPanel::undoAutomator() {
    if (!beforeFill_) return;
    rows_ = *beforeFill_;
    beforeFill_.reset();
    undo_->setEnabled(false);
    banners_->setSuccess("Reverted the last automator change");
    changed_();
}

// Each posted bank line is allocated to the bank account its row was paid from or into.
void BankFeedPanel::allocatePosted() {
    QHash<qint64, QJsonArray> byAccount;
    for (BatchRow& r : rows_)
        if (r.status == "success" && r.importedId > 0) {
            const qint64 bank = (r.type == "income" ? r.toAccount : r.fromAccount).toLongLong();
            if (bank > 0) byAccount[bank] << r.importedId;
            r.importedId = 0; // allocated once
        }
    for (auto it = byAccount.begin(); it != byAccount.end(); ++it)
        banking_ops::bulkAllocateImportedTransactions(*app_.service, app_.session->portfolioId(), it.value(),
                                                      it.key(), "Allocated via batch transactions", this,
                                                      [this](const Reply& r) {
                                                          if (r) loadPending();
                                                      });
}
