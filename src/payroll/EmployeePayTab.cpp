/*
 * Shows one employee's pay lines of one family (deductions, allowances or employer contributions)
 * and lets the user assign, edit or remove them. setEmployee() must come before load(), which
 * requests the assignable types and the assigned lines side by side. The dialog offers the types
 * not yet taken and only emits the finished body. The tab sends it, then either shows the error in
 * the dialog or closes it and reloads. Employer contributions differ throughout: they have their
 * own service calls, use the numeric employee id, and can be assigned and unassigned but not
 * edited.
 */
#include "EmployeePayTab.h"

#include "PayTypeRules.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using pay_type_rules::normalBasis;
using pay_type_rules::normalType;

// The texts of one family, filled by position in words(), so the order of these fields and of each
// list there must match.
struct Words {
    QString heading, add, empty, title, editTitle, text, editText, removeQuestion, added, updated, removed;
};
// Any family other than the first two gets the employer contribution texts. Their edit and updated
// texts are empty because that family's table has no Edit action.
Words words(const QString& family) {
    if (family == "deductions")
        return {"Employee Deductions",
                "Assign Deduction",
                "No deductions assigned.",
                "Assign Deduction",
                "Edit Deduction",
                "Assign a deduction type to this employee.",
                "Update the selected deduction for this employee.",
                "Remove this deduction from the employee?",
                "Deduction added successfully",
                "Deduction updated successfully",
                "Deduction removed successfully"};
    if (family == "allowances")
        return {"Employee Allowances",
                "Assign Allowance",
                "No allowances assigned.",
                "Assign Allowance",
                "Edit Allowance",
                "Assign an allowance type to this employee.",
                "Update the selected allowance for this employee.",
                "Remove this allowance from the employee?",
                "Allowance added successfully",
                "Allowance updated successfully",
                "Allowance removed successfully"};
    return {"Employer Contributions",
            "Assign Contribution",
            "No contributions assigned.",
            "Assign Employer Contribution",
            "Assign Employer Contribution",
            "Assign a contribution type to this employee.",
            {},
            "Unassign this contribution from the employee?",
            "Employer contribution assigned successfully",
            {},
            "Employer contribution unassigned successfully"};
}
// Gives the id of the pay type behind either a type or an assigned line, so the two can be
// compared. The specific names come before the plain "id", which on a line may be the line's own:
// {"id": 9, "deduction_type_id": 4} gives "4", the same as the type {"id": 4}. Ids that are not
// JSON numbers are passed over. With none found the result is empty, which toLongLong() turns into
// 0.
QString typeId(const QJsonObject& line) {
    for (const char* f : {"deduction_type_id", "allowance_type_id", "contribution_type_id", "type_id", "id"})
        if (line.value(f).isDouble()) return QString::number(line.value(f).toInteger());
    return {};
}
QString moneyOrPercent(const QJsonValue& value, const QString& type) {
    return pay_type_rules::valueText(value, type, true);
}
// Uses just the first ten characters, so a time part is dropped without any time zone shift:
// "2024-03-05T22:10:00Z" shows as 5 Mar 2024. A missing or malformed date shows a dash.
QString updated(const QJsonObject& r) {
    const QString d = r.value("updated_at").toString().left(10);
    const QDate date = QDate::fromString(d, "yyyy-MM-dd");
    return date.isValid() ? QLocale(QLocale::English, QLocale::SouthAfrica).toString(date, "d MMM yyyy")
                          : QStringLiteral("—");
}
// The families differ in their actions as well as their columns. Action 0 means Unassign for
// employer contributions but Edit for the others, and the handler in the EmployeePayTab
// constructor relies on exactly that.
QList<RecordColumn> columns(const QString& family) {
    RecordColumn actions = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    if (family == "employer-contributions") {
        actions.actions = {"x"};
        actions.actionTips = {"Unassign"};
        return {RecordColumn::of("Name", "name").emphasised(),
                RecordColumn::computed("Basis",
                                       [](const QJsonObject& r) {
                                           return pay_type_rules::basisLabel(
                                               normalBasis(r.value("basis"), true), false);
                                       }),
                RecordColumn::computed("Effective",
                                       [](const QJsonObject& r) {
                                           return moneyOrPercent(r.value("eff_value"),
                                                                 normalType(r.value("eff_type"), false));
                                       }),
                RecordColumn::computed("Amount",
                                       [](const QJsonObject& r) {
                                           // An amount that is missing or not a number is
                                           // explained in words, so it is not mistaken for zero.
                                           return r.value("amount").isDouble()
                                                      ? moneyOrPercent(r.value("amount"), "fixed")
                                                      : QStringLiteral("By the payroll run");
                                       }),
                RecordColumn::computed("Updated", updated, 110),
                actions};
    }
    actions.actions = {"document", "x"};
    actions.actionTips = {"Edit", "Remove"};
    return {RecordColumn::computed("Name",
                                   [](const QJsonObject& r) {
                                       // type_name steps in when name is missing or not a string.
                                       // A name that is present but empty is shown as it is.
                                       return r.value("name").toString(r.value("type_name").toString());
                                   })
                .emphasised(),
            RecordColumn::computed(
                "Type",
                [](const QJsonObject& r) {
                    return normalType(r.value("type"), false) == "percent" ? "Percent" : "Fixed";
                },
                90),
            RecordColumn::computed(
                "Basis",
                [](const QJsonObject& r) {
                    return pay_type_rules::basisLabel(normalBasis(r.value("basis"), false), false);
                },
                90),
            RecordColumn::computed("Value",
                                   [](const QJsonObject& r) {
                                       // eff_value wins whenever the key is present, even as null.
                                       // The plain value is used only when the key is absent.
                                       const QJsonValue v = r.value("eff_value").isUndefined()
                                                                ? r.value("value")
                                                                : r.value("eff_value");
                                       // The money amount follows in brackets only when the line
                                       // carries a number for it. It is shown as fixed even where
                                       // the value itself is a percentage.
                                       const QString worth =
                                           r.value("amount").isDouble()
                                               ? "  (" + moneyOrPercent(r.value("amount"), "fixed") + ")"
                                               : QString();
                                       return moneyOrPercent(v, normalType(r.value("type"), false)) + worth;
                                   }),
            RecordColumn::computed(
                "Active",
                [](const QJsonObject& r) { return r.value("is_active").toBool(true) ? "Yes" : "No"; }, 70),
            actions};
}
} // namespace

// Only builds the widgets. Nothing is requested until setEmployee() and load() are called.
EmployeePayTab::EmployeePayTab(AppContext& app, const QString& family, StatusBanners* banners,
                               QWidget* parent)
    : DetailTab(parent), app_(app), family_(family), banners_(banners) {
    setObjectName("payTab_" + family);
    const Words w = words(family);
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text(w.heading, "cardTitle"), 1);
    add_ = form::primary(w.add);
    add_->setObjectName("assign_" + family);
    head->addWidget(add_);
    v->addLayout(head);
    list_ = new RecordListView(columns(family));
    list_->table()->setObjectName("lines_" + family);
    list_->setLoadingText("Loading...");
    list_->setEmptyText(w.empty);
    v->addWidget(list_);
    v->addStretch(1);
    // The table may not grow beyond its size hint, so spare height goes to the stretch below it.
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The lambda drops the bool that clicked carries and calls openAssign() with its empty default
    // line, which means a new assignment.
    connect(add_, &QPushButton::clicked, this, [this] { openAssign(); });
    connect(list_, &RecordListView::actionTriggered, this, [this, w](int action, const QJsonObject& line) {
        // The family is tested first because action 0 is Unassign for employer contributions. What
        // is not an edit falls through to the confirmation, and nothing is removed until that
        // calls back.
        if (family_ != "employer-contributions" && action == 0) return void(openAssign(line));
        ConfirmDialog::ask(this, w.add, w.removeQuestion,
                           family_ == "employer-contributions" ? "Unassign" : "Remove",
                           [this, line](ConfirmDialog::Done done) { remove(line, done); });
    });
    // No types are loaded yet, so the employer contributions button starts disabled. The other
    // families return early and keep theirs enabled.
    refreshButton();
}

// Stores both identifiers without loading. The key goes into the deduction and allowance calls,
// the numeric id into the employer contribution calls.
void EmployeePayTab::setEmployee(const QString& key, qint64 id) {
    key_ = key;
    id_ = id;
}

// Does nothing until an employee key is set, whichever family the tab shows.
void EmployeePayTab::load() {
    if (key_.isEmpty()) return;
    const qint64 pid = app_.session->portfolioId();
    // The types load beside the assignments: the dialog offers those not yet assigned.
    pay_type_ops::listTypes(*app_.service, pid, family_, 1, 200, {}, this, [this](const Reply& r) {
        if (!r)
            banners_->setError(
                family_ == "employer-contributions" ? "Failed to load employer contribution types" : r.error);
        // A failed request clears the types, so an earlier set is not offered by mistake. The
        // employer contributions button then goes disabled.
        types_ = r ? r.list({"items"}) : QJsonArray{};
        refreshButton();
    });
    // Set again on each load because it holds the portfolio id read above. The employee key and id
    // are read through this when the request is made.
    list_->setSource(
        [this, pid](int, int, QObject* ctx, ReplyCallback done) {
            if (family_ == "employer-contributions")
                return pay_type_ops::getEmployeeEmployerContributions(*app_.service, pid, id_, ctx,
                                                                      std::move(done));
            pay_type_ops::listEmployeeLines(*app_.service, pid, key_, family_, ctx, std::move(done));
        },
        {"items", "list", "deductions", "allowances", "contributions"}, 0);
    // The two replies can arrive in either order, so each one refreshes the button. The later one
    // then has both the types and the lines to compare.
    list_->onLoaded([this](const Reply&) { refreshButton(); });
    list_->restart();
}

void EmployeePayTab::refreshButton() {
    if (family_ != "employer-contributions") return;
    // Disabled when no active type is left unassigned.
    QSet<QString> assigned;
    // Type ids are collected from the lines through typeId(), so they can be matched with the ids
    // of the types below. With active types 4 and 7 and a line for 4, type 7 is left and the
    // button is enabled.
    for (const QJsonValue& l : list_->loaded())
        assigned.insert(typeId(l.toObject()));
    bool left = false;
    for (const QJsonValue& t : types_)
        left = left || (pay_type_rules::isActive(t.toObject()) && !assigned.contains(typeId(t.toObject())));
    add_->setEnabled(left);
}

// An empty line means a new assignment, a filled one an edit. The dialog receives the types and
// lines as loaded at this moment and deletes itself on closing, so the returned pointer is good
// only while it is open.
AssignDialog* EmployeePayTab::openAssign(const QJsonObject& line) {
    auto* dialog = new AssignDialog(family_, types_, list_->loaded(), line, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool editing = !line.isEmpty();
    connect(dialog, &AssignDialog::saved, this, [this, dialog, editing](const QJsonObject& body) {
        // Disables the save button before the request goes out, so a second click cannot send the
        // same assignment twice.
        dialog->setBusy(true);
        const Words w = words(family_);
        const auto done = [this, dialog, editing, w](const Reply& r) {
            dialog->setBusy(false);
            // On failure the dialog stays open with the input intact, so the user can correct it
            // and save again.
            if (!r) return dialog->setError(r.error);
            banners_->setSuccess(editing ? w.updated : w.added);
            dialog->accept();
            reload();
        };
        const qint64 pid = app_.session->portfolioId();
        if (family_ == "employer-contributions") {
            // The dialog does not know the employee, so the id is added here, to a copy because
            // the signal's body is const.
            QJsonObject b = body;
            b.insert("employee_id", id_);
            return pay_type_ops::assignEmployerContributionType(*app_.service, pid, b, dialog, done);
        }
        pay_type_ops::saveEmployeeLine(*app_.service, pid, key_, family_, body, dialog, done);
    });
    dialog->open();
    return dialog;
}

// Removes one line and reports to the confirmation through answered, which may be empty. An empty
// string tells it of success, other text is the error, which also goes to the banner. The list
// reloads only after success.
void EmployeePayTab::remove(const QJsonObject& line, const std::function<void(const QString&)>& answered) {
    const qint64 pid = app_.session->portfolioId(), type = typeId(line).toLongLong();
    // answered is captured by value, since the reply can come after this method has returned and
    // the caller's reference is gone.
    const auto done = [this, answered](const Reply& r) {
        if (answered) answered(r ? QString() : r.error);
        if (!r) return banners_->setError(r.error);
        banners_->setSuccess(words(family_).removed);
        reload();
    };
    // The contribution's own type id is preferred here. The id found by typeId() is the fallback
    // when that field is not a number.
    if (family_ == "employer-contributions")
        return pay_type_ops::unassignEmployerContributionType(
            *app_.service, pid,
            {{"employee_id", id_}, {"type_id", line.value("contribution_type_id").toInteger(type)}}, this,
            done);
    pay_type_ops::deleteEmployeeLine(*app_.service, pid, key_, family_, type, this, done);
}

// Lays out the form by family and mode, fills in the stored values when editing, and only then
// calls fill() and refresh(), which need the chosen id and the finished widgets.
AssignDialog::AssignDialog(const QString& family, const QJsonArray& types, const QJsonArray& assigned,
                           const QJsonObject& line, QWidget* parent)
    : DialogFrame(words(family).title, parent), family_(family), editing_(!line.isEmpty()) {
    setObjectName("assignDialog");
    const Words w = words(family);
    if (editing_) setWindowTitle(w.editTitle);
    setSubtitle(editing_ ? w.editText : w.text);
    // Types already on the employee are kept out of free_, so the same type cannot be picked a
    // second time.
    QSet<QString> taken;
    for (const QJsonValue& a : assigned)
        taken.insert(typeId(a.toObject()));
    for (const QJsonValue& t : types) {
        const QJsonObject o = t.toObject();
        if (taken.contains(typeId(o))) continue;
        // Inactive types are dropped only for employer contributions, by the same test that
        // refreshButton() uses, so an enabled button means there is something to pick. The other
        // families list inactive types too.
        if (family == "employer-contributions" && !pay_type_rules::isActive(o)) continue;
        free_.append(o);
    }
    search_ = form::input("Search types...", "typeSearch");
    list_ = new QListWidget;
    list_->setObjectName("typeList");
    list_->setMinimumHeight(160);
    // The picker is added only for a new assignment. An edit keeps the type of its line.
    if (!editing_) {
        body()->addWidget(search_);
        body()->addWidget(list_);
    }
    // Deductions have no override type, so overrideType_ is not created for them. Code shared by
    // the families has to test the pointer first.
    if (family != "deductions") {
        body()->addWidget(
            form::fieldLabel(family == "allowances" ? "Type (optional override)" : "Override Type"));
        overrideType_ = new QComboBox;
        overrideType_->setObjectName("overrideType");
        // The empty data string stands for no override, and request() leaves the field out when it
        // finds it.
        overrideType_->addItem("Use type default", QString());
        overrideType_->addItem("Fixed", "fixed");
        overrideType_->addItem("Percent", "percent");
        body()->addWidget(overrideType_);
        // Connected after the items are added, because adding the first one changes the current
        // index. refresh() would then run before value_ and save_ exist.
        connect(overrideType_, &QComboBox::currentIndexChanged, this, &AssignDialog::refresh);
    }
    body()->addWidget(form::fieldLabel(family == "deductions"   ? "Value"
                                       : family == "allowances" ? "Value (optional override)"
                                                                : "Override Value"));
    value_ = form::input({}, "overrideValue");
    body()->addWidget(value_);
    body()->addWidget(form::text(family == "deductions" ? "Leave blank to use default value from the type."
                                                        : "Leave blank to use the type's default value.",
                                 "muted"));
    // Only deductions have this box, and request() sends is_active only when it exists. A line
    // without the flag counts as active.
    if (family == "deductions") {
        active_ = new QCheckBox("Active");
        active_->setChecked(line.value("is_active").toBool(true));
        body()->addWidget(active_);
    }
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(editing_ ? "Update" : "Assign", "primary");
    save_->setObjectName("assignSave");
    // Only hands over the request. The dialog stays open until the receiver accepts it, so a
    // failed save can still be shown in it.
    connect(save_, &QPushButton::clicked, this, [this] { emit saved(request()); });
    connect(search_, &QLineEdit::textChanged, this, &AssignDialog::search);
    // The "No matching types." row carries no id, so clicking it does nothing. choose() rebuilds
    // the list and deletes the clicked item, so the item must not be used after that call.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid()) choose(item->data(Qt::UserRole).toLongLong());
    });
    if (editing_) {
        chosen_ = typeId(line).toLongLong();
        // findData() gives -1 for a missing or unknown override type, and max() turns that into
        // entry 0, the type's default.
        if (overrideType_)
            overrideType_->setCurrentIndex(
                std::max(0, overrideType_->findData(line.value("override_type").toString())));
        // Twelve significant digits keep larger amounts readable: 1234567.5 stays as it is, where
        // the default six would give 1.23457e+06.
        if (line.value("value").isDouble())
            value_->setText(QString::number(line.value("value").toDouble(), 'g', 12));
    }
    fill();
    refresh();
}

// Returns the rows as displayed, including the "Selected" mark and, when nothing matches, the
// placeholder row.
QStringList AssignDialog::entries() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

// Works for typing and for calls from code. When typing triggers it, the field already holds this
// text, so setText() emits no further change and the calls do not loop.
void AssignDialog::search(const QString& text) {
    search_->setText(text);
    fill();
}

// Rebuilds the rows from free_ and the search text. The match ignores case and outer spaces, and a
// blank search matches every type.
void AssignDialog::fill() {
    list_->clear();
    for (const QJsonValue& v : free_) {
        const QJsonObject t = v.toObject();
        if (!t.value("name").toString().contains(search_->text().trimmed(), Qt::CaseInsensitive)) continue;
        const QString type = normalType(t.value("type"), false);
        QString text = t.value("name").toString() + "\n" + (type == "percent" ? "Percent" : "Fixed") + " • " +
                       pay_type_rules::basisLabel(
                           normalBasis(t.value("basis"), family_ == "employer-contributions"), false) +
                       " • default " + moneyOrPercent(t.value("value"), type);
        // The choice lives in chosen_ and is written into the row text, because clearing the list
        // loses the widget's own selection. It therefore survives a search that hides the chosen
        // row for a while.
        if (typeId(t).toLongLong() == chosen_) text += "   Selected";
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, typeId(t).toLongLong());
        list_->addItem(item);
    }
    if (list_->count() == 0) list_->addItem("No matching types.");
}

void AssignDialog::choose(qint64 id) {
    chosen_ = id;
    // An allowance takes its type's calculation as the override's starting point.
    if (family_ == "allowances" && overrideType_)
        for (const QJsonValue& v : free_)
            if (typeId(v.toObject()).toLongLong() == id)
                overrideType_->setCurrentIndex(
                    overrideType_->findData(normalType(v.toObject().value("type"), false)));
    // Rebuilds the rows so that the "Selected" mark moves to the new choice. refresh() then
    // updates the placeholder and enables saving.
    fill();
    refresh();
}

// Sets both fields from code. An unknown type falls back to the type's default, and for deductions
// the type is ignored because they have no such field.
void AssignDialog::setOverride(const QString& type, const QString& value) {
    if (overrideType_) overrideType_->setCurrentIndex(std::max(0, overrideType_->findData(type)));
    value_->setText(value);
}

void AssignDialog::setActive(bool active) {
    if (active_) active_->setChecked(active);
}

// Brings the hint, the value field and the save button in line with the current choice. A picked
// override type takes precedence over the chosen type's own, so a fixed type overridden as
// "percent" shows the percent example.
void AssignDialog::refresh() {
    QString type;
    for (const QJsonValue& v : free_)
        if (typeId(v.toObject()).toLongLong() == chosen_)
            type = normalType(v.toObject().value("type"), false);
    if (overrideType_ && !overrideType_->currentData().toString().isEmpty())
        type = overrideType_->currentData().toString();
    value_->setPlaceholderText(type == "percent" ? "e.g. 5 for 5%" : "e.g. 250.00");
    // An employer contribution's value counts only together with an override type. Text typed
    // earlier stays visible when the type goes back to default, but request() does not send it.
    if (family_ == "employer-contributions")
        value_->setEnabled(!overrideType_->currentData().toString().isEmpty());
    // Ids are above zero, so 0 means that nothing is chosen and there is nothing to save.
    save_->setEnabled(chosen_ > 0);
}

// Builds the body in the field names of each family and leaves out what should follow the type's
// default. An employer contribution with type 7, "percent" and the number 5 gives type_id 7,
// override_type "percent" and override_value 5. With no override type it gives type_id alone.
QJsonObject AssignDialog::request() const {
    QJsonObject b;
    const QString value = value_->text().trimmed();
    const auto n = pay_type_rules::number(value);
    if (family_ == "employer-contributions") {
        b.insert("type_id", chosen_);
        const QString type = overrideType_->currentData().toString();
        if (!type.isEmpty()) {
            b.insert("override_type", type);
            // Text that is not a number is left out here, so the override type then goes without a
            // value.
            if (n) b.insert("override_value", *n);
        }
        return b;
    }
    b.insert(family_ == "deductions" ? "deduction_type_id" : "allowance_type_id", chosen_);
    if (family_ == "allowances" && !overrideType_->currentData().toString().isEmpty())
        b.insert("type", overrideType_->currentData().toString());
    // A blank field sends no value at all. Text that number() cannot read is sent as typed, not
    // dropped.
    if (!value.isEmpty()) b.insert("value", n ? QJsonValue(*n) : QJsonValue(value));
    if (active_) b.insert("is_active", active_->isChecked());
    return b;
}

// Leaving the busy state enables saving again only if a type is chosen, the same rule as in
// refresh(). The button text follows the mode, so an edit never reads as an assignment.
void AssignDialog::setBusy(bool busy) {
    save_->setEnabled(!busy && chosen_ > 0);
    save_->setText(busy ? (editing_ ? "Updating..." : "Assigning...") : (editing_ ? "Update" : "Assign"));
}
