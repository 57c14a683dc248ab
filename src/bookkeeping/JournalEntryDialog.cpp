#include "JournalEntryDialog.h"

#include "service/AccountOperations.h"
#include "service/JournalOperations.h"
#include "service/RoleOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kNoLine = -1;

// An amount field's value: empty is none, unreadable text is nullopt.
std::optional<Money> amountOf(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return Money();
    const auto m = Money::parse(t);
    if (!m || m->isNegative()) return std::nullopt;
    return m;
}

// An amount as people here type it ("1 234,50"): the shown form without the currency.
QString typed(const Money& m) {
    const QString shown = m.display();
    return shown.mid(shown.indexOf(QChar(0x00A0)) + 1);
}

QString amountText(const QJsonValue& v) {
    const Money m = Money::fromJsonOrZero(v);
    return m.isZero() ? QString() : typed(m);
}

// "entries.2.account_id" → "Line 3: " so a refusal names the line as the dialog counts.
QString linePrefix(const QString& key) {
    const QStringList parts = key.split('.');
    return parts.size() == 3 && parts[0] == "entries" ? QStringLiteral("Line %1: ").arg(parts[1].toInt() + 1)
                                                      : QString();
}

// The account a line's picker names; 0 while its text names none.
qint64 chosenAccount(const QComboBox* box) {
    const int at = box->findText(box->currentText());
    return at >= 0 ? box->itemData(at).toLongLong() : 0;
}

// An account picker searched by any part of "{code} - {name}".
QComboBox* accountBox() {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setFilterMode(Qt::MatchContains);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return box;
}

} // namespace

JournalEntryDialog::JournalEntryDialog(AppContext& app, Mode mode, const QJsonObject& transaction,
                                       QWidget* parent)
    : DialogFrame(mode == Create ? "New Journal Entry"
                  : mode == Edit ? "Edit Transaction"
                                 : "Edit / Convert Transaction",
                  parent),
      app_(app), mode_(mode), transaction_(transaction) {
    setObjectName("journalEntryDialog");
    setMinimumWidth(820);
    setSubtitle("Each line debits or credits one account; the entry is posted once debits equal credits.");

    auto* header = form::card();
    auto* hv = new QVBoxLayout(header);
    hv->setContentsMargins(14, 12, 14, 12);
    hv->addWidget(form::text("Header", "cardTitle"));
    date_ = date_field::make("date");
    form::addField(hv, "Date", date_, true);
    reference_ = form::input("Ref #", "reference");
    form::addField(hv, "Reference", reference_);
    if (mode == Convert) {
        newReference_ = form::input("Use when converting single->multi", "newReference");
        form::addField(hv, "New Reference (optional)", newReference_);
    }
    description_ = form::input("Overall description", "description");
    form::addField(hv, "Description", description_, true);
    body()->addWidget(header);

    auto* entries = form::card();
    auto* ev = new QVBoxLayout(entries);
    ev->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Entries", "cardTitle"));
    modeHeading_ = form::text({}, "muted");
    top->addWidget(modeHeading_);
    top->addStretch();
    if (mode != Convert) {
        simpleButton_ = new QPushButton("Simple");
        simpleButton_->setObjectName("simpleMode");
        advancedButton_ = new QPushButton("Advanced");
        advancedButton_->setObjectName("advancedMode");
        for (QPushButton* b : {simpleButton_, advancedButton_}) {
            b->setCheckable(true);
            top->addWidget(b);
        }
        connect(advancedButton_, &QPushButton::clicked, this, &JournalEntryDialog::useAdvanced);
        connect(simpleButton_, &QPushButton::clicked, this, [this] {
            if (lineCount() > 2 &&
                QMessageBox::question(
                    this, "Simple mode",
                    "Switching to simple mode will keep only the first 2 lines. Continue?") !=
                    QMessageBox::Yes)
                return showMode();
            useSimple();
        });
    }
    ev->addLayout(top);
    buildSimple(ev);

    advancedPanel_ = new QWidget;
    auto* av = new QVBoxLayout(advancedPanel_);
    av->setContentsMargins(0, 0, 0, 0);
    auto* linesTop = new QHBoxLayout;
    linesTop->addWidget(form::text("Transaction lines", "fieldLabel"));
    linesTop->addStretch();
    auto* add = new QPushButton("Add Line");
    add->setObjectName("addLine");
    connect(add, &QPushButton::clicked, this, &JournalEntryDialog::addLine);
    linesTop->addWidget(add);
    av->addLayout(linesTop);
    auto* gridHost = new QWidget;
    grid_ = new QGridLayout(gridHost);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setColumnStretch(0, 3);
    grid_->setColumnStretch(1, 3);
    grid_->setColumnStretch(2, 1);
    grid_->setColumnStretch(3, 1);
    int column = 0;
    for (const char* title : {"Account *", "Description", "Debit", "Credit"})
        grid_->addWidget(form::text(title, "fieldLabel"), 0, column++);
    av->addWidget(gridHost);

    auto* vat = new QHBoxLayout;
    vat->addWidget(form::line("Amount includes VAT? Split it out of the last line you touched at"));
    vatRate_ = new QComboBox;
    vatRate_->setObjectName("vatRate");
    vatRate_->addItem("Loading tax rates…");
    vatRate_->setEnabled(false);
    vat->addWidget(vatRate_);
    auto* split = new QPushButton("Split VAT");
    split->setObjectName("splitVat");
    connect(split, &QPushButton::clicked, this, [this] {
        int index = lineCount() - 1;
        for (int i = 0; i < lineCount(); ++i)
            if (lines_[i].debit->property("lastTouched").toBool() ||
                lines_[i].credit->property("lastTouched").toBool())
                index = i;
        if (!splitVat(index, vatRate_->currentData().toString()))
            setError("Enter the amount including VAT on a line first, and choose a tax rate.");
    });
    vat->addWidget(split);
    vat->addStretch();
    av->addLayout(vat);
    ev->addWidget(advancedPanel_);

    auto* bar = new QHBoxLayout;
    dot_ = new QLabel;
    dot_->setObjectName("balanceDot");
    dot_->setFixedSize(10, 10);
    bar->addWidget(form::text("Totals", "cardTitle"));
    totals_ = form::text({}, "totals");
    bar->addWidget(totals_, 1);
    bar->addWidget(dot_);
    ev->addLayout(bar);
    body()->addWidget(entries);
    wheel_guard::install(this);

    const QJsonArray lines = transaction.value("lines").toArray();
    if (!transaction.isEmpty()) {
        setHeader(QDate::fromString(transaction.value("transaction_date").toString().section('T', 0, 0),
                                    Qt::ISODate),
                  transaction.value("description").toString(),
                  transaction.value("reference_number").toString());
    }
    // Converting starts from two empty lines, as the unallocated entry's lines are what it replaces.
    const bool keepLines = mode == Edit && lines.size() >= 2;
    for (int i = 0; i < (keepLines ? lines.size() : 2); ++i)
        addLine();
    if (keepLines)
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject l = lines[i].toObject();
            setLine(i, l.value("account_id").toInteger(), amountText(l.value("debit_amount")),
                    amountText(l.value("credit_amount")), l.value("description").toString());
        }

    // Two lines moving one amount open in simple mode; anything else in the line table.
    if (mode != Convert && lineCount() == 2) {
        const auto d0 = amountOf(lines_[0].debit), c0 = amountOf(lines_[0].credit),
                   d1 = amountOf(lines_[1].debit), c1 = amountOf(lines_[1].credit);
        simple_ = d0 && c0 && d1 && c1 &&
                  ((!d0->isZero() && *d0 == *c1 && c0->isZero() && d1->isZero()) ||
                   (!c0->isZero() && *c0 == *d1 && d0->isZero() && c1->isZero()));
    }
    showMode();

    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    saveButton_ = addButton(mode == Create ? "Post Entry" : "Save Changes", "primary");
    saveButton_->setObjectName("saveEntry");
    connect(saveButton_, &QPushButton::clicked, this, &JournalEntryDialog::save);
    updateTotals();
    loadChoices();
}

void JournalEntryDialog::loadChoices() {
    const qint64 pid = app_.session->portfolioId();
    account_ops::getAccounts(*app_.service, pid, this, [this](const Reply& r) {
        if (!r) {
            setError(r.errorOr("Failed to load accounts"));
            return;
        }
        accounts_ = r.list({"accounts"});
        accountsLoaded_ = true;
        for (const LineRow& l : lines_)
            fillAccounts(l.account, l.account->currentData().toLongLong());
        if (simpleFrom_) showMode();
    });
    tax_ops::getTaxRates(*app_.service, pid, this, [this](const Reply& r) {
        vatRate_->clear();
        const QJsonArray rates = r ? r.list({"items", "rates"}) : QJsonArray{};
        for (const QJsonValue& v : rates) {
            const QJsonObject rate = v.toObject();
            const auto p = Decimal::fromJson(rate.value("percentage"), 2);
            if (!p || p->units <= 0) continue;
            vatRate_->addItem(QStringLiteral("%1 (%2 %)").arg(rate.value("name").toString(), p->plain()),
                              p->plain());
            if (rate.value("is_default").toBool()) vatRate_->setCurrentIndex(vatRate_->count() - 1);
        }
        if (vatRate_->count() == 0) vatRate_->addItem(r ? "No tax rates" : "Tax rates unavailable");
        vatRate_->setEnabled(!vatRate_->currentData().toString().isEmpty());
    });
}

// Active accounts as "{code} - {name}", searched by any part of the text; an inactive account
// stays listed only on the line that already uses it.
void JournalEntryDialog::fillAccounts(QComboBox* box, qint64 selected) const {
    box->clear();
    for (const QJsonValue& v : accounts_) {
        const QJsonObject a = v.toObject();
        const qint64 id = a.value("id").toInteger();
        if (!a.value("is_active").toBool(true) && id != selected) continue;
        box->addItem(QStringLiteral("%1 - %2").arg(a.value("account_code").toVariant().toString(),
                                                   a.value("account_name").toString()),
                     id);
    }
    box->setCurrentIndex(box->findData(selected));
    box->lineEdit()->setCursorPosition(0);
}

void JournalEntryDialog::buildSimple(QVBoxLayout* into) {
    if (mode_ == Convert) return;
    simplePanel_ = new QWidget;
    auto* sv = new QVBoxLayout(simplePanel_);
    sv->setContentsMargins(0, 0, 0, 0);
    const auto picker = [this](const QString& name) {
        QComboBox* box = accountBox();
        box->setObjectName(name);
        connect(box, &QComboBox::activated, this, &JournalEntryDialog::simpleEdited);
        return box;
    };
    simpleFrom_ = picker("simpleFrom");
    form::addField(sv, "From Account (Debit)", simpleFrom_);
    simpleTo_ = picker("simpleTo");
    form::addField(sv, "To Account (Credit)", simpleTo_);
    simpleAmount_ = form::input("0,00", "simpleAmount");
    simpleAmount_->setAlignment(Qt::AlignRight);
    connect(simpleAmount_, &QLineEdit::textEdited, this, &JournalEntryDialog::simpleEdited);
    form::addField(sv, "Amount", simpleAmount_);
    sv->addWidget(form::line("💡 Simple mode: Money moves from one account to another"));
    into->addWidget(simplePanel_);
}

void JournalEntryDialog::simpleEdited() {
    if (!simple_) return;
    const QString amount = simpleAmount_->text();
    setLine(0, chosenAccount(simpleFrom_), amount, {}, lines_[0].description->text());
    setLine(1, chosenAccount(simpleTo_), {}, amount, lines_[1].description->text());
}

void JournalEntryDialog::setSimple(qint64 fromAccount, qint64 toAccount, const QString& amount) {
    if (!simple_) useSimple();
    simpleFrom_->setCurrentIndex(simpleFrom_->findData(fromAccount));
    simpleTo_->setCurrentIndex(simpleTo_->findData(toAccount));
    simpleAmount_->setText(amount);
    simpleEdited();
}

void JournalEntryDialog::useSimple() {
    if (!simplePanel_) return;
    while (lineCount() > 2) {
        const LineRow l = lines_.takeLast();
        for (QWidget* w :
             std::initializer_list<QWidget*>{l.account, l.description, l.debit, l.credit, l.remove})
            w->deleteLater();
    }
    while (lineCount() < 2)
        addLine();
    layoutLines();
    simple_ = true;
    showMode();
}

QString JournalEntryDialog::modeHeading() const {
    return modeHeading_->text();
}

void JournalEntryDialog::useAdvanced() {
    simple_ = false;
    showMode();
}

// The panel of the mode in use, the simple fields read from the first two lines.
void JournalEntryDialog::showMode() {
    modeHeading_->setText(simple_ ? "Simple Transaction" : "Advanced Editing");
    if (!simplePanel_) return;
    simplePanel_->setVisible(simple_);
    advancedPanel_->setVisible(!simple_);
    simpleButton_->setChecked(simple_);
    advancedButton_->setChecked(!simple_);
    if (!simple_) return;
    for (QComboBox* box : {simpleFrom_, simpleTo_}) {
        const qint64 id = chosenAccount(lines_[box == simpleFrom_ ? 0 : 1].account);
        fillAccounts(box, id);
        box->lineEdit()->setPlaceholderText(accountsLoaded_ ? "Select account" : "Loading...");
    }
    const auto debit = amountOf(lines_[0].debit);
    simpleAmount_->setText(debit && !debit->isZero() ? lines_[0].debit->text() : lines_[0].credit->text());
}

void JournalEntryDialog::addLine() {
    LineRow l;
    l.account = accountBox();
    l.account->lineEdit()->setPlaceholderText(accountsLoaded_ ? "Account" : "Loading...");
    fillAccounts(l.account, 0);
    l.description = form::input("Line description");
    l.debit = form::input("0,00");
    l.credit = form::input("0,00");
    l.remove = new QToolButton;
    l.remove->setText("✕");
    l.remove->setToolTip("Remove line");
    for (QLineEdit* e : {l.debit, l.credit}) {
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            for (const LineRow& row : lines_)
                for (QLineEdit* other : {row.debit, row.credit})
                    other->setProperty("lastTouched", other == e);
            updateTotals();
        });
        connect(e, &QLineEdit::textChanged, this, &JournalEntryDialog::updateTotals);
    }
    QToolButton* remove = l.remove;
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        for (int i = 0; i < lineCount(); ++i)
            if (lines_[i].remove == remove) return removeLine(i);
    });
    lines_.append(l);
    layoutLines();
    if (simple_ && lineCount() > 2) useAdvanced(); // a third line needs the line table
}

void JournalEntryDialog::removeLine(int index) {
    if (lineCount() <= 2 || index < 0 || index >= lineCount()) return;
    const LineRow l = lines_.takeAt(index);
    for (QWidget* w : std::initializer_list<QWidget*>{l.account, l.description, l.debit, l.credit, l.remove})
        w->deleteLater();
    layoutLines();
}

void JournalEntryDialog::layoutLines() {
    for (int i = 0; i < lineCount(); ++i) {
        const LineRow& l = lines_[i];
        int column = 0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{l.account, l.description, l.debit, l.credit, l.remove})
            grid_->addWidget(w, i + 1, column++);
        l.account->setObjectName(QStringLiteral("account_%1").arg(i));
        l.remove->setVisible(lineCount() > 2);
    }
    updateTotals();
}

void JournalEntryDialog::setLine(int index, qint64 accountId, const QString& debit, const QString& credit,
                                 const QString& description) {
    while (index >= lineCount())
        addLine();
    const LineRow& l = lines_[index];
    if (accountsLoaded_)
        l.account->setCurrentIndex(l.account->findData(accountId));
    else { // kept until the accounts arrive
        l.account->clear();
        l.account->addItem(QString::number(accountId), accountId);
    }
    l.debit->setText(debit);
    l.credit->setText(credit);
    l.description->setText(description);
}

void JournalEntryDialog::setHeader(const QDate& date, const QString& description, const QString& reference) {
    if (date.isValid()) date_->setDate(date);
    description_->setText(description);
    reference_->setText(reference);
}

bool JournalEntryDialog::splitVat(int index, const QString& ratePercent) {
    const auto rate = Decimal::parse(ratePercent, 2);
    if (index < 0 || index >= lineCount() || !rate || rate->units <= 0) return false;
    const LineRow l = lines_[index]; // a copy: adding the VAT line moves the list
    const auto debit = amountOf(l.debit), credit = amountOf(l.credit);
    if (!debit || !credit || debit->isZero() == credit->isZero()) return false;
    QLineEdit* side = debit->isZero() ? l.credit : l.debit;
    const qint64 gross = (debit->isZero() ? *credit : *debit).cents();
    // VAT in an inclusive amount: gross × rate ÷ (100 + rate), half-up to the cent.
    qint64 scale = 100;
    for (int i = 0; i < rate->decimals; ++i)
        scale *= 10;
    const qint64 vat = (2 * gross * rate->units + scale + rate->units) / (2 * (scale + rate->units));
    side->setText(typed(Money::fromCents(gross - vat)));
    qint64 vatAccount = 0;
    for (const QJsonValue& v : accounts_) {
        const QJsonObject a = v.toObject();
        if (a.value("account_name").toString().contains("VAT", Qt::CaseInsensitive) &&
            a.value("is_active").toBool(true) && (vatAccount == 0 || a.value("account_type") == "liability"))
            vatAccount = a.value("id").toInteger();
    }
    addLine();
    const QString amount = typed(Money::fromCents(vat));
    setLine(lineCount() - 1, vatAccount, side == l.debit ? amount : QString(),
            side == l.credit ? amount : QString(), QStringLiteral("VAT at %1 %").arg(rate->plain()));
    return true;
}

Money JournalEntryDialog::debits() const {
    qint64 sum = 0;
    for (const LineRow& l : lines_)
        sum += amountOf(l.debit).value_or(Money()).cents();
    return Money::fromCents(sum);
}

Money JournalEntryDialog::credits() const {
    qint64 sum = 0;
    for (const LineRow& l : lines_)
        sum += amountOf(l.credit).value_or(Money()).cents();
    return Money::fromCents(sum);
}

void JournalEntryDialog::updateTotals() {
    const Money diff = Money::fromCents(debits().cents() - credits().cents());
    totals_->setText(QStringLiteral("Debits %1    Credits %2    Diff %3")
                         .arg(debits().display(), credits().display(), diff.display()));
    dot_->setStyleSheet(
        QStringLiteral("border-radius:5px;background:%1").arg(diff.isZero() ? "#16a34a" : "#dc2626"));
}

QString JournalEntryDialog::problem() const {
    if (!date_->date().isValid()) return "Date required";
    if (description_->text().trimmed().isEmpty()) return "Description required";
    int withAmounts = 0;
    for (int i = 0; i < lineCount(); ++i) {
        const LineRow& l = lines_[i];
        const auto debit = amountOf(l.debit), credit = amountOf(l.credit);
        if (!debit || !credit)
            return QStringLiteral("Line %1: the amount cannot be read; write it as 1 234,50").arg(i + 1);
        const qint64 account = chosenAccount(l.account);
        const bool hasAmount = !debit->isZero() || !credit->isZero();
        if (hasAmount && account <= 0) return QStringLiteral("Line %1: choose an account").arg(i + 1);
        if (hasAmount) ++withAmounts;
    }
    if (withAmounts < 2) return "At least two lines with amounts are required";
    for (const LineRow& l : lines_)
        if (!amountOf(l.debit)->isZero() && !amountOf(l.credit)->isZero())
            return "A line cannot have both debit and credit";
    if (debits().cents() != credits().cents()) return "Debits and credits must balance";
    return {};
}

QJsonObject JournalEntryDialog::request() const {
    QJsonArray entries;
    for (const LineRow& l : lines_) {
        const Money debit = *amountOf(l.debit), credit = *amountOf(l.credit);
        if (debit.isZero() && credit.isZero()) continue; // an empty line is left out
        entries.append(QJsonObject{{"account_id", chosenAccount(l.account)},
                                   {"description", l.description->text().trimmed()},
                                   {"debit_amount", debit.plain()},
                                   {"credit_amount", credit.plain()}});
    }
    QJsonObject b{{"transaction_date", date_->date().toString(Qt::ISODate)},
                  {"description", description_->text().trimmed()},
                  {"reference_number", reference_->text().trimmed()},
                  {"entries", entries}};
    if (mode_ == Create) b.insert("status", "allocated");
    if (newReference_ && !newReference_->text().trimmed().isEmpty())
        b.insert("new_reference_number", newReference_->text().trimmed());
    return b;
}

void JournalEntryDialog::save() {
    if (const QString why = problem(); !why.isEmpty()) return setError(why);
    setError({});
    saveButton_->setEnabled(false);
    saveButton_->setText("Saving...");
    const qint64 pid = app_.session->portfolioId();
    const QString fallback = mode_ == Create ? "Failed to create transaction" : "Update failed";
    auto done = [this, fallback](const Reply& r) {
        saveButton_->setEnabled(true);
        saveButton_->setText(mode_ == Create ? "Post Entry" : "Save Changes");
        if (!r) {
            QString text = r.errorOr(fallback);
            for (auto it = r.fieldErrors.begin(); it != r.fieldErrors.end(); ++it) {
                const QJsonValue m = it.value();
                text += "\n" + linePrefix(it.key()) +
                        (m.isArray() ? m.toArray().first().toString() : m.toString());
            }
            return setError(text);
        }
        emit saved(mode_ == Create ? "Transaction created successfully" : "Transaction updated successfully");
        accept();
    };
    if (mode_ == Create)
        journal_ops::createTransaction(*app_.service, pid, request(), this, done);
    else if (mode_ == Edit)
        journal_ops::updateTransaction(*app_.service, pid, transaction_.value("id").toInteger(), request(),
                                       this, done);
    else
        journal_ops::updateTransactionByJournalEntryId(
            *app_.service, pid,
            transaction_.value("journal_entry_id").toInteger(transaction_.value("id").toInteger()), request(),
            this, done);
}
