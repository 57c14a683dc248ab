/*
 * Builds the employee entry form and turns its contents into one JSON object. The same groups of
 * widgets are made for both modes, then placed on two stacked pages for the sheet or in cards for
 * the page. Single-line texts live in texts_ by key, while the date, status, profile and structure
 * have their own widgets. values() merges all but the structure's ids, which body() adds. Picks in
 * the structure write back through setText(), so the texts follow them.
 */
#include "EmployeeAddForm.h"

#include "EmployeeProfileSections.h"
#include "EmployeeRules.h"
#include "EmployeeStructureFields.h"
#include "Money.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Stands for "no date chosen". It is also the editor's minimum, because Qt shows the special value
// text only at the minimum date, and values() turns it into an empty string.
const QDate kNoDate(1900, 1, 1);
}

// Creates the parts first and arranges them by mode afterwards, so a new field belongs in one of
// the part widgets and then shows in both layouts.
EmployeeAddForm::EmployeeAddForm(AppContext& app, Mode mode, QWidget* parent)
    : QWidget(parent), app_(app), mode_(mode) {
    setObjectName("employeeAddForm");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);

    // Contact.
    auto* contact = new QWidget;
    auto* cv = new QGridLayout(contact);
    cv->setContentsMargins(0, 0, 0, 0);
    // Gives each field its own vertical cell in the grid, with the label above the editor.
    const auto add = [this](QGridLayout* grid, int row, int column, const QString& key, const QString& label,
                            const QString& placeholder = {}) {
        auto* cell = new QVBoxLayout;
        grid->addLayout(cell, row, column);
        return field(cell, key, label, placeholder);
    };
    add(cv, 0, 0, "first_name", "First Name");
    add(cv, 0, 1, "last_name", "Last Name");
    add(cv, 1, 0, "email", "Email");
    add(cv, 1, 1, "phone", "Phone");
    add(cv, 2, 0, "address", "Address", "Street, City");

    structure_ = new EmployeeStructureFields(app_, mode_ == Page);
    connect(structure_, &EmployeeStructureFields::departmentText, this,
            [this](const QString& t) { setText("department", t); });
    connect(structure_, &EmployeeStructureFields::positionText, this,
            [this](const QString& t) { setText("position", t); });
    // A recommendation fills the salary only while it is blank or zero, so an amount already
    // typed, say 18500, survives a later change of position. In the sheet this fills a field on
    // the second step from a pick on the first.
    connect(structure_, &EmployeeStructureFields::recommendedSalary, this, [this](const QJsonValue& amount) {
        const auto current = Money::parse(text("salary"));
        if (text("salary").trimmed().isEmpty() || (current && current->isZero()))
            setText("salary", Money::fromJsonOrZero(amount).plain());
    });
    connect(structure_, &EmployeeStructureFields::failed, this, &EmployeeAddForm::failed);
    connect(structure_, &EmployeeStructureFields::succeeded, this, &EmployeeAddForm::succeeded);
    // The texts the picks set; hidden, as the picks show them.
    for (const char* k : {"department", "position"}) {
        // Kept in texts_ so that values(), setText() and reset() treat them like typed fields.
        // They are in no layout, so the form is given as their parent to own them.
        texts_.insert(k, new QLineEdit(this));
        texts_[k]->hide();
    }

    // Employment and tax references.
    auto* employment = new QWidget;
    auto* ev = new QGridLayout(employment);
    ev->setContentsMargins(0, 0, 0, 0);
    auto* startCell = new QVBoxLayout;
    startCell->addWidget(form::fieldLabel("Start Date", true));
    start_ = new QDateEdit;
    start_->setObjectName("hire_date");
    start_->setCalendarPopup(true);
    start_->setDisplayFormat("d MMM yyyy");
    start_->setMinimumDate(kNoDate);
    start_->setSpecialValueText("Pick a date");
    start_->setDate(kNoDate);
    start_->setMinimumHeight(38);
    startCell->addWidget(start_);
    ev->addLayout(startCell, 0, 0);
    add(ev, 0, 1, "salary", "Monthly Salary", "e.g. 18 500,00");
    auto* statusCell = new QVBoxLayout;
    statusCell->addWidget(form::fieldLabel("Status"));
    status_ = new QComboBox;
    status_->setObjectName("status");
    for (const auto& [value, label] : employee_rules::statuses(false))
        status_->addItem(label, value);
    statusCell->addWidget(status_);
    ev->addLayout(statusCell, 1, 0);
    add(ev, 1, 1, "employee_id", "Employee ID (optional)");
    auto* tax = new QWidget;
    auto* tv = new QGridLayout(tax);
    tv->setContentsMargins(0, 0, 0, 0);
    add(tv, 0, 0, "uif_number", "UIF Number");
    add(tv, 0, 1, "tax_number", "Tax Number");
    add(tv, 1, 0, "paye_number", "PAYE Number");
    add(tv, 1, 1, "id_number", "ID Number");

    profile_ = new EmployeeProfileSections(mode_ == Sheet);
    // The tax references are entered above; their copies in the profile stay out of the way.
    for (const char* k : {"tax_number", "paye_number", "uif_number"}) {
        QWidget* copy = profile_->editor(k);
        // Disabled only; values() lets the editors above win for these keys.
        copy->setEnabled(false);
        copy->setToolTip("Entered with the tax references above.");
    }

    if (mode_ == Sheet) {
        steps_ = new QStackedWidget;
        auto* first = new QWidget;
        auto* fv = new QVBoxLayout(first);
        fv->setContentsMargins(0, 0, 0, 0);
        fv->addWidget(contact);
        fv->addWidget(structure_);
        fv->addStretch();
        auto* second = new QWidget;
        auto* sv = new QVBoxLayout(second);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->addWidget(employment);
        sv->addWidget(tax);
        sv->addWidget(profile_);
        sv->addStretch();
        steps_->addWidget(first);
        steps_->addWidget(second);
        // Index 0 is step 1, the order that setStep() and stepPage() rely on. In page mode the
        // list stays empty.
        pages_ = {first, second};
        outer->addWidget(steps_);
    } else {
        // card() gives each card a vertical layout with the title in it, so the parts are added
        // below the title.
        const auto inCard = [this, outer](const QString& title, const QString& line, QList<QWidget*> parts) {
            QWidget* c = card(title, line);
            for (QWidget* p : parts)
                c->layout()->addWidget(p);
            outer->addWidget(c);
        };
        inCard("Contact", {}, {contact});
        inCard("Structure", {}, {structure_, employment});
        inCard("Tax References", {}, {tax});
        inCard("Employee Profile",
               "Compliance, payroll, leave, work arrangement, and emergency contact details.", {profile_});
    }
    // Comes last because it touches the date, status, profile and structure widgets, which must
    // all exist by now. A new form and a cleared one therefore start the same.
    reset();
}

QWidget* EmployeeAddForm::card(const QString& title, const QString& line) {
    auto* c = form::card();
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(title, "cardTitle"));
    if (!line.isEmpty()) v->addWidget(form::text(line, "muted"));
    return c;
}

// The layout must be a QVBoxLayout, as the cast is not checked. Whether the label is marked as
// required comes from the same rules that name the required texts, and the editor is registered
// under its key, so a second field with that key would replace the first in texts_.
QLineEdit* EmployeeAddForm::field(QLayout* layout, const QString& key, const QString& label,
                                  const QString& placeholder) {
    auto* cell = static_cast<QVBoxLayout*>(layout);
    const bool required = employee_rules::requiredTexts().contains(key);
    cell->addWidget(form::fieldLabel(label, required));
    QLineEdit* edit = form::input(placeholder, key);
    cell->addWidget(edit);
    texts_.insert(key, edit);
    return edit;
}

// Later inserts overwrite earlier ones: defaults, then the profile, then the texts, then date and
// status. That is why a tax number typed in the form wins over its disabled copy in the profile.
QJsonObject EmployeeAddForm::values() const {
    QJsonObject v = employee_rules::formDefaults();
    const QJsonObject profile = profile_->values();
    for (auto it = profile.begin(); it != profile.end(); ++it)
        v.insert(it.key(), it.value());
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        v.insert(it.key(), it.value()->text());
    // An unset date becomes an empty string; 3 March 2025 becomes "2025-03-03", the format
    // setText() reads back.
    v.insert("hire_date", start_->date() == kNoDate ? QString() : start_->date().toString("yyyy-MM-dd"));
    v.insert("status", status_->currentData().toString());
    return v;
}

// The department and job title ids are not among values(), which holds only their texts, so they
// are passed beside them.
QJsonObject EmployeeAddForm::body() const {
    return employee_rules::body(values(), structure_->departmentId(), structure_->jobTitleId());
}

// Covers the date, the status and the keys in texts_; other keys, such as those found only in the
// profile, are ignored. A date that cannot be read clears the field.
void EmployeeAddForm::setText(const QString& key, const QString& value) {
    if (key == "hire_date") {
        const QDate d = QDate::fromString(value, "yyyy-MM-dd");
        start_->setDate(d.isValid() ? d : kNoDate);
    } else if (key == "status") {
        // findData() gives -1 for an unknown status, which becomes 0, the first entry.
        status_->setCurrentIndex(std::max(0, status_->findData(value)));
    } else if (texts_.contains(key)) {
        texts_[key]->setText(value);
    }
}

// Builds the whole object to read one key, so it also answers for defaults and profile values. An
// unknown key gives an empty string.
QString EmployeeAddForm::text(const QString& key) const {
    return values().value(key).toVariant().toString();
}

// Puts each part back to its starting state and returns to the first step; the profile gets the
// same defaults that values() starts from.
void EmployeeAddForm::reset() {
    for (QLineEdit* e : texts_)
        e->clear();
    start_->setDate(kNoDate);
    status_->setCurrentIndex(0);
    profile_->setValues(employee_rules::formDefaults());
    structure_->reset();
    setStep(1);
}

int EmployeeAddForm::step() const {
    return steps_ ? steps_->currentIndex() + 1 : 1;
}

void EmployeeAddForm::setStep(int step) {
    // Steps count from 1 and pages from 0: step 2 shows index 1, and 0 or 5 is pulled to the
    // nearest step. In page mode there is no stack and nothing happens.
    if (steps_) steps_->setCurrentIndex(std::clamp(step, 1, 2) - 1);
}

// Falls back to the form itself when there is no such page, which is the case for every step in
// page mode. The cast is needed because the method is const.
QWidget* EmployeeAddForm::stepPage(int step) const {
    return pages_.value(step - 1, const_cast<EmployeeAddForm*>(this));
}

QString EmployeeAddForm::refusal(const Reply& reply) {
    const QJsonObject errors = reply.raw.value("errors").toObject();
    // QJsonObject goes through its keys in sorted order, so "email" is looked at before "phone"
    // whatever order the service sent.
    for (auto it = errors.begin(); it != errors.end(); ++it) {
        // An entry may be a list or a single value. Of a list only the first element counts, and
        // an empty list yields an undefined value, which the test below skips.
        const QJsonValue first = it.value().isArray() ? it.value().toArray().first() : it.value();
        if (first.isString() && !first.toString().isEmpty()) return first.toString();
    }
    return reply.error;
}
