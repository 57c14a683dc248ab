#include "BatchTransactionsScreen.h"

#include "AccountChart.h"
#include "core/Formats.h"

#include "service/AccountOperations.h"
#include "service/Envelope.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Date, Description, Type, Amount, From, To, Ref, Status, Actions };
const QList<QPair<QString, QString>> kTypes = {
    {"expense", "Expense"}, {"income", "Income"}, {"transfer", "Transfer"}};
} // namespace

BatchTransactionsScreen::BatchTransactionsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("batchTransactionsScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Batch Transactions"));
    v->addWidget(form::line("Record multiple transactions quickly"));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    const auto toolbar = [this] {
        auto* bar = new QHBoxLayout;
        auto* add = new QPushButton("Add Row");
        connect(add, &QPushButton::clicked, this, &BatchTransactionsScreen::addRow);
        bar->addWidget(add);
        auto* clear = new QPushButton("Clear Successful");
        connect(clear, &QPushButton::clicked, this, &BatchTransactionsScreen::clearSuccessful);
        clearButtons_ << clear;
        bar->addWidget(clear);
        bar->addStretch();
        auto* submit = form::primary("Submit All");
        submit->setObjectName("submitAll");
        connect(submit, &QPushButton::clicked, this, &BatchTransactionsScreen::submitAll);
        submitButtons_ << submit;
        bar->addWidget(submit);
        return bar;
    };
    auto* top = toolbar();
    autoClear_ = new QCheckBox("Auto-clear successes");
    autoClear_->setChecked(true);
    top->insertWidget(2, autoClear_);
    v->addLayout(top);

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    auto* head = new QHBoxLayout;
    title_ = form::text({}, "cardTitle");
    head->addWidget(title_, 1);
    search_ = form::input("Search accounts & categories...", "accountSearch");
    search_->setClearButtonEnabled(true);
    search_->setMaximumWidth(320);
    head->addWidget(search_);
    cv->addLayout(head);
    auto* caption = form::text("Filtering lists below", "muted");
    cv->addWidget(caption);
    connect(search_, &QLineEdit::textChanged, this, [this, caption](const QString& t) {
        caption->setText(t.trimmed().isEmpty()
                             ? "Filtering lists below"
                             : QStringLiteral("Filtering lists below \"%1\"").arg(t.trimmed()));
        rebuild();
    });

    grid_ = new QTableWidget(0, 9);
    grid_->setObjectName("batchGrid");
    grid_->setHorizontalHeaderLabels({"Date", "Description", "Type", "Amount", "From / Deposit",
                                      "To / Category", "Ref", "Status", "Actions"});
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(48);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (const auto& [column, width] : QList<QPair<int, int>>{{Date, 128},
                                                              {Type, 100},
                                                              {Amount, 100},
                                                              {From, 170},
                                                              {To, 170},
                                                              {Ref, 72},
                                                              {Status, 76},
                                                              {Actions, 72}})
        grid_->setColumnWidth(column, width);
    grid_->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    grid_->setMinimumHeight(300);
    cv->addWidget(grid_, 1);
    total_ = form::text({}, "cardTitle");
    total_->setObjectName("batchTotal");
    total_->setAlignment(Qt::AlignRight);
    cv->addWidget(total_);
    v->addWidget(card, 1);
    v->addLayout(toolbar());

    rows_ << BatchRow::fresh();
    connect(app_.session, &AuthSession::portfolioChanged, this, &BatchTransactionsScreen::loadAccounts);
    rebuild();
    loadAccounts();
}

void BatchTransactionsScreen::loadAccounts() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    accountsLoading_ = true;
    showTotals();
    account_ops::getAccounts(*app_.service, pid, this, [this](const Reply& r) {
        accountsLoading_ = false;
        if (!r)
            banners_->setFailure(r.errorOr("Failed to load accounts"));
        else
            accounts_ = r.field("accounts").toArray();
        rebuild();
        markReady();
    });
}

int BatchTransactionsScreen::indexOf(const QString& key) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key) return i;
    return -1;
}

QWidget* BatchTransactionsScreen::picker(int row, const QString& field, const QStringList& types,
                                         const QString& placeholder, const QString& leaveOut) {
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("%1-%2").arg(field).arg(row));
    box->setEditable(true); // typed text finds an account by any part of its name
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setFilterMode(Qt::MatchContains);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->addItem(placeholder, QString());
    const BatchRow& r = rows_[row];
    const QString current = field == "from" ? r.fromAccount : field == "to" ? r.toAccount : r.categoryAccount;
    const QString filter = search_->text().trimmed();
    QString lastType;
    for (const QJsonValue& v : accounts_) {
        const QJsonObject a = v.toObject();
        const QString id = QString::number(a.value("id").toInteger());
        if (!types.contains(a.value("account_type").toString()) || id == leaveOut) continue;
        if (!filter.isEmpty() && !a.value("account_name").toString().contains(filter, Qt::CaseInsensitive) &&
            id != current)
            continue;
        if (types.size() > 1 && a.value("account_type").toString() != lastType) { // a heading per type
            lastType = a.value("account_type").toString();
            for (const auto& t : account_chart::types())
                if (t.value == lastType) box->addItem(t.tabLabel);
            if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
                model->item(box->count() - 1)->setEnabled(false);
        }
        box->addItem(a.value("account_name").toString(), id);
    }
    box->setCurrentIndex(std::max(0, box->findData(current)));
    box->lineEdit()->setCursorPosition(0); // a narrow cell shows a name's start, not its end
    const QString key = r.key;
    connect(box, &QComboBox::activated, this, [this, key, field, box] {
        const int i = indexOf(key);
        if (i < 0) return;
        const QString id = box->currentData().toString();
        (field == "from" ? rows_[i].fromAccount
         : field == "to" ? rows_[i].toAccount
                         : rows_[i].categoryAccount) = id;
        if (rows_[i].type == "transfer" && field == "from")
            rebuild(); // the "To" list leaves out the new "From"
        else
            showTotals();
    });
    return box;
}

QWidget* BatchTransactionsScreen::statusCell(const BatchRow& r) const {
    QString text = "Ready", hint = "Will be allocated", tone = "muted";
    if (r.status == "pending")
        text = "Pending...", hint.clear();
    else if (r.status == "success") {
        text = r.createdId > 0 ? QStringLiteral("Created #%1").arg(r.createdId) : "Success";
        hint = "Lines posted: " + (r.createdLines >= 0 ? QString::number(r.createdLines) : "-");
        tone = "success";
    } else if (r.status == "error")
        text = "Error", hint = r.error, tone = "danger";
    else if (!r.problem().isEmpty())
        text = "Draft", hint = r.problem();
    auto* label = form::text(text, tone == "muted"     ? "muted"
                                   : tone == "success" ? "successText"
                                                       : "errorText");
    label->setToolTip(hint);
    return label;
}

void BatchTransactionsScreen::rebuild() {
    grid_->setRowCount(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const BatchRow& r = rows_[i];
        const QString key = r.key;
        const auto edited = [this, key](QString BatchRow::*field) {
            return [this, key, field](const QString& text) {
                if (const int at = indexOf(key); at >= 0) rows_[at].*field = text;
                showTotals();
            };
        };
        auto* date =
            date_field::make(QStringLiteral("date-%1").arg(i), QDate::fromString(r.date, "yyyy-MM-dd"));
        connect(date, &QDateEdit::dateChanged, this, [this, key](const QDate& d) {
            if (const int at = indexOf(key); at >= 0) rows_[at].date = d.toString("yyyy-MM-dd");
        });
        grid_->setCellWidget(i, Date, date);
        auto* description = form::input("Description", QStringLiteral("description-%1").arg(i));
        description->setText(r.description);
        description->setCursorPosition(0);
        connect(description, &QLineEdit::textEdited, this, edited(&BatchRow::description));
        grid_->setCellWidget(i, Description, description);
        auto* type = new QComboBox;
        type->setObjectName(QStringLiteral("type-%1").arg(i));
        for (const auto& [value, label] : kTypes)
            type->addItem(label, value);
        type->setCurrentIndex(type->findData(r.type));
        connect(type, &QComboBox::activated, this, [this, key, type] {
            if (const int at = indexOf(key); at >= 0) rows_[at].setType(type->currentData().toString());
            rebuild();
        });
        grid_->setCellWidget(i, Type, type);
        // the column shows the longest type whole ("Transfer", "Expense"), whatever the font
        type->ensurePolished();
        grid_->setColumnWidth(Type, std::max(grid_->columnWidth(Type), type->sizeHint().width()));
        auto* amount = form::input(formats::kAmountPlaceholder, QStringLiteral("amount-%1").arg(i));
        amount->setText(r.amount);
        amount->setAlignment(Qt::AlignRight);
        connect(amount, &QLineEdit::textEdited, this, edited(&BatchRow::amount));
        grid_->setCellWidget(i, Amount, amount);
        if (r.type == "transfer") {
            auto* both = new QWidget;
            auto* h = new QHBoxLayout(both);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(picker(i, "from", {"asset", "liability", "equity"}, "From"));
            h->addWidget(picker(i, "to", {"asset", "liability", "equity"}, "To", r.fromAccount));
            grid_->setCellWidget(i, From, both);
            auto* none = form::text("—", "muted");
            none->setAlignment(Qt::AlignCenter);
            grid_->setCellWidget(i, To, none);
        } else if (r.type == "income") {
            grid_->setCellWidget(i, From, picker(i, "to", {"asset"}, "Deposit To"));
            grid_->setCellWidget(i, To, picker(i, "category", {"revenue"}, "Income Cat"));
        } else {
            grid_->setCellWidget(i, From, picker(i, "from", {"asset"}, "Paid From"));
            grid_->setCellWidget(i, To,
                                 picker(i, "category", {"cost_of_sales", "expense"}, "Select Category"));
        }
        auto* ref = form::input("Ref", QStringLiteral("ref-%1").arg(i));
        ref->setText(r.reference);
        connect(ref, &QLineEdit::textEdited, this, edited(&BatchRow::reference));
        grid_->setCellWidget(i, Ref, ref);
        auto* actions = new QWidget;
        auto* ah = new QHBoxLayout(actions);
        ah->setContentsMargins(0, 0, 0, 0);
        auto* copy = new QPushButton("⧉");
        copy->setToolTip("Duplicate row");
        copy->setProperty("kind", "ghost");
        connect(copy, &QPushButton::clicked, this, [this, key] {
            if (const int at = indexOf(key); at >= 0) rows_.insert(at + 1, rows_[at].duplicate());
            rebuild();
        });
        auto* remove = new QPushButton("✕");
        remove->setToolTip("Remove row");
        remove->setProperty("kind", "ghost");
        remove->setEnabled(rows_.size() > 1);
        connect(remove, &QPushButton::clicked, this, [this, key] {
            if (const int at = indexOf(key); at >= 0 && rows_.size() > 1) rows_.removeAt(at);
            rebuild();
        });
        ah->addWidget(copy);
        ah->addWidget(remove);
        grid_->setCellWidget(i, Actions, actions);
    }
    showTotals();
}

void BatchTransactionsScreen::showTotals() {
    title_->setText(QStringLiteral("Transactions (%1)").arg(rows_.size()));
    total_->setText("Total  " + batchTotal(rows_).display());
    bool anySuccess = false;
    for (int i = 0; i < rows_.size(); ++i) {
        grid_->setCellWidget(i, Status, statusCell(rows_[i]));
        anySuccess = anySuccess || rows_[i].status == "success";
    }
    for (QPushButton* b : clearButtons_)
        b->setEnabled(anySuccess);
    for (QPushButton* b : submitButtons_) {
        b->setEnabled(!submitting_ && !accountsLoading_ && !rows_.isEmpty());
        b->setText(submitting_ ? "Submitting..." : "Submit All");
    }
}

void BatchTransactionsScreen::addRow() {
    rows_ << BatchRow::fresh();
    rebuild();
}

void BatchTransactionsScreen::clearSuccessful() {
    rows_.removeIf([](const BatchRow& r) { return r.status == "success"; });
    if (rows_.isEmpty()) rows_ << BatchRow::fresh();
    rebuild();
}

void BatchTransactionsScreen::submitAll() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || submitting_) return;
    bool invalid = false;
    for (BatchRow& r : rows_)
        if (r.status != "success" && !r.problem().isEmpty()) {
            r.status = "error";
            r.error = r.problem();
            invalid = true;
        }
    if (invalid) {
        banners_->setError("Fix validation errors before submitting");
        return showTotals();
    }
    QJsonArray bodies;
    QStringList keys;
    for (BatchRow& r : rows_) {
        if (r.status == "success") continue; // posted before: never twice
        r.status = "pending";
        r.error.clear();
        bodies.append(r.entryBody());
        keys << r.key;
    }
    if (bodies.isEmpty()) return showTotals();
    submitting_ = true;
    showTotals();
    journal_ops::createTransactions(*app_.service, pid, bodies, this, [this, keys](const Reply& r) {
        submitting_ = false;
        if (r.confirmed()) {
            const QJsonArray created = r.payload.value("transactions").toArray();
            for (int n = 0; n < keys.size(); ++n) {
                const int at = indexOf(keys[n]);
                if (at < 0) continue;
                rows_[at].status = "success";
                rows_[at].createdId = created.at(n).toObject().value("transaction_id").toInteger();
                rows_[at].createdLines = created.at(n).toObject().value("posted_lines").toInt(-1);
            }
            banners_->setSuccess(QStringLiteral("Submitted %1/%2 transactions successfully")
                                     .arg(keys.size())
                                     .arg(rows_.size()));
            if (autoClear_->isChecked()) return clearSuccessful();
            return rebuild();
        }
        // Nothing was posted. A refusal names its rows as "transactions.{n}.{field}".
        QHash<int, QStringList> problems;
        const QJsonObject& errors = r.fieldErrors;
        static const QRegularExpression rowKey("^transactions\\.(\\d+)\\.");
        for (auto it = errors.begin(); it != errors.end(); ++it)
            if (const auto m = rowKey.match(it.key()); m.hasMatch())
                for (const QJsonValue& text : it.value().toArray())
                    problems[m.captured(1).toInt()] << text.toString();
        for (int n = 0; n < keys.size(); ++n) {
            const int at = indexOf(keys[n]);
            if (at < 0) continue;
            rows_[at].status = problems.contains(n) ? "error" : "idle";
            rows_[at].error = problems.value(n).join(" ");
        }
        if (!problems.isEmpty())
            banners_->setError(
                QStringLiteral("%1 transaction(s) failed. Nothing was posted; fix them and submit again.")
                    .arg(problems.size()));
        else
            banners_->setFailure(r.error);
        rebuild();
    });
}
