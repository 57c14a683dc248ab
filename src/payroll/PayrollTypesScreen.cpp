/*
 * Configures the payroll types in four tabs: deductions, allowances, leave and employer
 * contributions. The family name ties everything together: it picks the columns, the wording, the
 * sheet's fields and the service call, with leave taking its own branch throughout because its
 * records hold days and accrual instead of a type, value and basis. Each tab's list fetches for
 * the current portfolio whenever it is restarted. openSheet() and remove() send the change, report
 * it in the banner, or in the sheet when a save fails, and on success restart only the list of the
 * family concerned.
 */
#include "PayrollTypesScreen.h"

#include "PayTypeRules.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Kind = FieldSpec::Kind;
// The order is shared by the tabs and lists_: list() and family() translate between a name and a
// position through this list, so new families must be added here and nowhere out of step. The
// first entry must also fit the "New Deduction" text the button starts with.
const QStringList kFamilies = {"deductions", "allowances", "leave", "employer-contributions"};

RecordColumn status() {
    return RecordColumn::computed(
               "Status",
               [](const QJsonObject& r) { return pay_type_rules::isActive(r) ? "Active" : "Inactive"; }, 90)
        .toned([](const QJsonObject& r) { return pay_type_rules::isActive(r) ? "good" : "muted"; });
}
// The position of an icon is the action number the list reports: 0 edits, the other one deletes.
RecordColumn actions() {
    RecordColumn a = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    a.actions = {"document", "x"};
    a.actionTips = {"Edit", "Delete"};
    return a;
}
// `wider` comes from the family's widerBases and decides only how the Basis column reads the
// stored basis.
QList<RecordColumn> moneyColumns(bool wider) {
    return {RecordColumn::of("Name", "name").emphasised(),
            RecordColumn::computed("Description",
                                   [](const QJsonObject& r) {
                                       const QString d = r.value("description").toString();
                                       return d.isEmpty() ? QStringLiteral("-") : d;
                                   }),
            RecordColumn::computed(
                "Type",
                [](const QJsonObject& r) {
                    // Passing true selects the configuration screen's rule, where anything but
                    // "fixed" counts as percent, so a record with no type also reads "Percent".
                    return pay_type_rules::normalType(r.value("type"), true) == "fixed"
                               ? QStringLiteral("Fixed Amount")
                               : QStringLiteral("Percent");
                },
                120)
                .toned([](const QJsonObject&) { return QStringLiteral("info"); }),
            RecordColumn::computed(
                "Value",
                [](const QJsonObject& r) {
                    // A computed type has no single figure to show, so this test must come before
                    // the stored value is formatted.
                    if (r.value("calculation").toString() == "computed") return QStringLiteral("SARS tables");
                    // The type is normalised by the same rule as in the Type column, so the two
                    // cells agree. The final false asks for a plain number for fixed amounts
                    // instead of rand.
                    return pay_type_rules::valueText(
                        r.value("value"), pay_type_rules::normalType(r.value("type"), true), false);
                },
                90),
            RecordColumn::computed(
                "Basis",
                [wider](const QJsonObject& r) {
                    // Normalising comes first so that variants share one label: net_salary is
                    // treated as gross. A basis of "allowances" is kept only for a family with
                    // wider bases and reads as basic elsewhere.
                    return pay_type_rules::basisLabel(pay_type_rules::normalBasis(r.value("basis"), wider),
                                                      false);
                },
                110),
            status(),
            actions()};
}
QList<RecordColumn> leaveColumns() {
    // Reads the first key if it holds a number, else the second. With no days_per_year and a
    // default_allocation of 15 the cell shows "15"; with neither it shows "0". A stored 0 under
    // the first key counts as a number and wins. The 'g' format drops trailing zeros, so 1.25
    // stays "1.25" and 15.0 becomes "15".
    const auto number = [](const QJsonObject& r, const char* first, const char* second) {
        const QJsonValue v = r.value(first).isDouble() ? r.value(first) : r.value(second);
        return QString::number(v.toDouble(), 'g', 10);
    };
    return {
        RecordColumn::of("Name", "name").emphasised(),
        RecordColumn::computed(
            "Code",
            [](const QJsonObject& r) {
                const QString c = r.value("code").toString();
                return c.isEmpty() ? QStringLiteral("-") : c;
            },
            80),
        RecordColumn::computed(
            "Days/Year",
            [number](const QJsonObject& r) { return number(r, "days_per_year", "default_allocation"); }, 90),
        RecordColumn::computed(
            "Accrual", [](const QJsonObject& r) { return r.value("accrual_method").toString("annual"); }, 90),
        RecordColumn::computed(
            "Carry Over",
            [number](const QJsonObject& r) { return number(r, "carry_over_limit", "carry_forward_limit"); },
            90),
        RecordColumn::computed(
            "Approval",
            [](const QJsonObject& r) {
                // A leave type that doesn't say otherwise is shown as needing approval.
                return r.value("require_approval").toBool(true) ? "Required" : "Auto";
            },
            90),
        status(),
        actions()};
}
// Leave is not one of the money families in pay_type_rules, so this and the next two functions
// must answer for it before family() is asked.
QString noun(const QString& family) {
    return family == "leave" ? "Leave Type" : pay_type_rules::family(family).noun;
}
QString typeNoun(const QString& family) {
    return family == "leave" ? "Leave Type" : pay_type_rules::family(family).typeNoun;
}
QString lowerNoun(const QString& family) {
    return family == "leave" ? "leave type" : pay_type_rules::family(family).lower;
}
// The text must not be empty, as the first character is written directly. It is taken by value, so
// the caller's text stays as it was: "leave type" gives "Leave type".
QString capitalised(QString text) {
    text[0] = text[0].toUpper();
    return text;
}
} // namespace

PayrollTypesScreen::PayrollTypesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollTypesScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Payroll Configuration"));
    titles->addWidget(form::line("Manage deductions, allowances, leave, and employer contributions"));
    top->addLayout(titles, 1);
    add_ = form::primary("New Deduction");
    add_->setObjectName("newPayrollType");
    top->addWidget(add_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* help = form::card();
    auto* hv = new QVBoxLayout(help);
    hv->setContentsMargins(20, 12, 20, 12);
    auto* toggle = new QToolButton;
    toggle->setText("How Payroll Configuration Works");
    toggle->setCheckable(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setProperty("kind", "ghost");
    hv->addWidget(toggle);
    auto* helpBody = new QWidget;
    auto* hb = new QVBoxLayout(helpBody);
    hb->setContentsMargins(0, 0, 0, 0);
    // Titles and texts are added in pairs to a body that starts hidden, matching the toggle's
    // unchecked state and right-pointing arrow.
    for (const auto& [title, text] : QList<QPair<QString, QString>>{
             {"1. Deduction Types:",
              "Configure mandatory and optional deductions like tax, pension, medical aid, loans, "
              "etc. Set calculation type (percent/fixed) and basis (basic/gross)."},
             {"2. Allowance Types:",
              "Define employee allowances such as housing, transport, phone, meal allowances. "
              "Can be taxable or non-taxable based on regulations."},
             {"3. Leave Types:",
              "Create leave categories (annual, sick, maternity, study, etc.) with accrual rules, "
              "carry-over limits, and approval requirements."},
             {"4. Employer Contributions:",
              "Manage employer-side contributions like UIF, SDL, pension matching, medical "
              "aid contributions. These add to total cost but aren't deducted from "
              "employee salary."}}) {
        hb->addWidget(form::text(title, "fieldLabel"));
        hb->addWidget(form::text(text, "muted"));
    }
    hb->addWidget(form::text(
        "Tip: Configure these types once, then assign them to individual employees from the employee "
        "payroll profile. Changes here affect all employees using these types.",
        "muted"));
    helpBody->hide();
    hv->addWidget(helpBody);
    // The arrow and the body's visibility change together from the one checked state, so they
    // can't drift apart.
    connect(toggle, &QToolButton::toggled, helpBody, [toggle, helpBody](bool open) {
        helpBody->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    v->addWidget(help);

    tabs_ = new QTabWidget;
    tabs_->setObjectName("payrollTypeTabs");
    // One pass per family builds its list, its wiring and its tab. The appends to lists_ and tabs_
    // must stay in the same pass, because a tab's index is used as the index of its family.
    for (const QString& f : kFamilies) {
        auto* list = new RecordListView(f == "leave" ? leaveColumns()
                                                     : moneyColumns(pay_type_rules::family(f).widerBases));
        list->table()->setObjectName("types_" + f);
        list->setLoadingText("Loading…");
        list->setEmptyText(f == "leave" ? "No leave types found" : pay_type_rules::family(f).empty);
        // The portfolio is read on each request, so after a change of portfolio a restart is
        // enough and the source need not be replaced. The list's own two integers are ignored; the
        // money families send the fixed figures 1 and 500 instead.
        list->setSource(
            [this, f](int, int, QObject* ctx, ReplyCallback done) {
                const qint64 pid = app_.session->portfolioId();
                if (f == "leave")
                    return pay_type_ops::listLeaveTypes(*app_.service, pid, ctx, std::move(done));
                pay_type_ops::listTypes(*app_.service, pid, f, 1, 500, {}, ctx, std::move(done));
            },
            {"items", "types", "deduction_types", "allowance_types", "leave_types",
             "employer_contribution_types"},
            0);
        // Each of the four lists reports readiness for itself, on failure as well, so markReady()
        // runs several times during one full load.
        list->onLoaded([this](const Reply&) { markReady(); });
        list->onFailed([this](const QString& error) {
            banners_->setError(error);
            markReady();
        });
        // The family is captured by value, so a confirmed delete goes to the list the row came
        // from. Editing instead relies on the visible tab, which is the one whose row was used.
        connect(list, &RecordListView::actionTriggered, this, [this, f](int action, const QJsonObject& r) {
            if (action == 0) return void(openSheet(r));
            ConfirmDialog::ask(this, "Delete type", "Delete this type?", "Delete",
                               [this, f, r](ConfirmDialog::Done done) { remove(f, r, done); });
        });
        connect(list, &RecordListView::activated, this, [this](const QJsonObject& r) { openSheet(r); });
        lists_ << list;
        tabs_->addTab(list, f == "leave" ? "Leave" : pay_type_rules::family(f).tab);
    }
    v->addWidget(tabs_);
    v->addStretch();
    // Connected after the tabs exist, so adding the first one doesn't run this; the button keeps
    // its initial text until the user changes tabs. The leave tab gives "New Leave Type".
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { add_->setText("New " + noun(family())); });
    connect(add_, &QPushButton::clicked, this, [this] { openSheet(); });
    // All four lists are fetched, hidden ones included, so switching tabs needs no request of its
    // own.
    const auto loadAll = [this] {
        for (const QString& f : kFamilies)
            load(f);
    };
    connect(app_.session, &AuthSession::portfolioChanged, this, loadAll);
    loadAll();
}

// Returns null for a name that is not in kFamilies, because indexOf() gives -1 and value() then
// falls back to a default.
RecordListView* PayrollTypesScreen::list(const QString& family) const {
    return lists_.value(kFamilies.indexOf(family));
}

// The family of the visible tab, or an empty text if no tab is current.
QString PayrollTypesScreen::family() const {
    return kFamilies.value(tabs_->currentIndex());
}

// The name must be one of kFamilies, as the list is used without a null check.
void PayrollTypesScreen::load(const QString& family) {
    list(family)->restart();
}

// Opens the sheet for the visible tab's family, empty for a new type or filled from `record`. The
// family is fixed at this moment and captured for saving, so the result goes to the same family
// later. The returned dialog deletes itself when closed.
StepFormDialog* PayrollTypesScreen::openSheet(const QJsonObject& record) {
    const QString f = family();
    const bool editing = !record.isEmpty(), leave = f == "leave";
    QList<FieldSpec> fields;
    if (leave) {
        fields = {FieldSpec::of("name", "Name", Kind::Text, true).hint("e.g., Annual Leave, Sick Leave"),
                  FieldSpec::of("code", "Code").hint("e.g., AL, SL"),
                  FieldSpec::of("days_per_year", "Days per Year", Kind::Number),
                  FieldSpec::of("description", "Description", Kind::LongText),
                  FieldSpec::of("accrual_method", "Accrual Method", Kind::Choice)
                      .options({{"none", "No Accrual"}, {"monthly", "Monthly"}, {"annual", "Annual"}}),
                  FieldSpec::of("accrual_rate", "Accrual Rate", Kind::Number),
                  FieldSpec::of("carry_over_limit", "Carry Over Limit", Kind::Number),
                  FieldSpec::of("require_approval", "Require Approval", Kind::Check),
                  FieldSpec::of("is_active", "Active", Kind::Check)};
    } else {
        // The extra choices appear under the same condition that lets normalBasis() keep them, so
        // a basis that survives normalising also has an option to select.
        QList<QPair<QString, QString>> bases = {{"basic", "Basic Salary"}, {"gross", "Gross Salary"}};
        if (pay_type_rules::family(f).widerBases)
            bases += {{"allowances", "Allowances"}, {"commissions", "Commissions"}, {"all", "All Earnings"}};
        fields = {FieldSpec::of("name", "Name", Kind::Text, true).hint("e.g., Pension Fund, Medical Aid"),
                  FieldSpec::of("description", "Description").hint("Optional description"),
                  FieldSpec::of("type", "Calculation Type", Kind::Choice)
                      .options({{"fixed", "Fixed Amount"}, {"percent", "Percent"}}),
                  FieldSpec::of("value", "Value").hint("0.00"),
                  FieldSpec::of("basis", "Calculation Basis", Kind::Choice).options(bases),
                  FieldSpec::of("is_active", "Active", Kind::Check)};
    }
    auto* dialog = new StepFormDialog((editing ? "Edit " : "Create ") + typeNoun(f),
                                      {FormStep{typeNoun(f), fields, {}, {}}}, this);
    dialog->setObjectName("payrollTypeSheet");
    dialog->setSubtitle(editing ? "Update the type details" : "Add a new type to your payroll configuration");
    dialog->setSubmitText(editing ? "Save Changes" : "Create Type");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QJsonObject values = record;
    if (!editing)
        values =
            leave ? QJsonObject{{"accrual_method", "annual"}, {"require_approval", true}, {"is_active", true}}
                  : QJsonObject{{"type", "fixed"}, {"basis", "basic"}, {"is_active", true}};
    if (!leave) {
        // The loaded type is brought to one of the two option keys. For a new sheet the record is
        // empty, which this rule reads as percent, so the next line has to put "fixed" back.
        values.insert("type", pay_type_rules::normalType(record.value("type"), true));
        if (!editing) values.insert("type", "fixed");
        // Reads `values` and not `record`, so a new sheet keeps its "basic" default, while an
        // edited net_salary becomes the selectable "gross".
        values.insert("basis", pay_type_rules::normalBasis(values.value("basis"),
                                                           pay_type_rules::family(f).widerBases));
        // The value field is free text, so the number is written out for it: 7.5 gives "7.5".
        // Twelve significant digits keep larger amounts readable, as the usual six would turn
        // 1234567 into 1.23457e+06. A new sheet gets an empty text, which lets the 0.00 hint show.
        values.insert("value", record.value("value").isDouble()
                                   ? QString::number(record.value("value").toDouble(), 'g', 12)
                                   : QString());
        // Turns a stored 1 into a real true for the check box; an empty record counts as active,
        // so a new type starts ticked.
        values.insert("is_active", pay_type_rules::isActive(record));
    }
    dialog->setValues(values);
    connect(dialog, &StepFormDialog::submitted, this,
            [this, dialog, f, leave, editing, record](const QJsonObject& v) {
                QJsonObject body;
                if (leave) {
                    if (v.value("name").toString().trimmed().isEmpty())
                        return dialog->setError("Name required");
                    // The loaded record goes along because leaveBody() keeps its
                    // default_allocation and carry_forward_limit, which this sheet has no fields
                    // for.
                    body = pay_type_rules::leaveBody(v, record);
                } else {
                    // Going through a variant gives a text whether the sheet returns the value as
                    // text or as a number. The text is checked by typeProblem() before typeBody()
                    // reads it, and the first problem stays in the sheet with nothing sent.
                    const QString value = v.value("value").toVariant().toString();
                    const QString problem = pay_type_rules::typeProblem(v.value("name").toString(),
                                                                        v.value("type").toString(), value);
                    if (!problem.isEmpty()) return dialog->setError(problem);
                    body = pay_type_rules::typeBody(
                        v.value("name").toString(), v.value("description").toString(),
                        v.value("type").toString(), value, v.value("basis").toString(),
                        v.value("is_active").toBool(true));
                }
                dialog->setBusy(true, editing ? "Updating..." : "Creating...");
                // The busy state ends before the result is looked at, so a failed save leaves the
                // sheet open for another try. After accept() the sheet is on its way to being
                // deleted and is not used again; only the list of family f is fetched anew.
                const auto done = [this, dialog, f, editing](const Reply& r) {
                    dialog->setBusy(false);
                    if (!r) return dialog->setError(r.error);
                    banners_->setSuccess(capitalised(lowerNoun(f)) + (editing ? " updated" : " created"));
                    dialog->accept();
                    load(f);
                };
                const qint64 pid = app_.session->portfolioId(), id = record.value("id").toInteger();
                // The order of these tests matters: the leave cases leave the function first, so
                // the two money calls below never receive "leave" as a family.
                if (leave && editing)
                    return pay_type_ops::updateLeaveType(*app_.service, pid, id, body, dialog, done);
                if (leave) return pay_type_ops::createLeaveType(*app_.service, pid, body, dialog, done);
                if (editing) return pay_type_ops::updateType(*app_.service, pid, f, id, body, dialog, done);
                pay_type_ops::createType(*app_.service, pid, f, body, dialog, done);
            });
    dialog->open();
    return dialog;
}

// Deletes at once, without a question of its own. `answered` is optional and hears the outcome
// before the banner changes: an empty text for success, otherwise the error, which the banner
// shows too.
void PayrollTypesScreen::remove(const QString& f, const QJsonObject& record,
                                const std::function<void(const QString&)>& answered) {
    const auto done = [this, f, answered](const Reply& r) {
        if (answered) answered(r ? QString() : r.error);
        if (!r) return banners_->setError(r.error);
        // A successful answer can mean the type was deactivated instead of deleted. The server's
        // own message is then shown, read from the raw reply and not from its payload.
        banners_->setSuccess(r.payload.value("deactivated").toBool() ? r.raw.value("message").toString()
                                                                     : "Type deleted");
        load(f);
    };
    const qint64 pid = app_.session->portfolioId(), id = record.value("id").toInteger();
    if (f == "leave") return pay_type_ops::deleteLeaveType(*app_.service, pid, id, this, done);
    pay_type_ops::deleteType(*app_.service, pid, f, id, this, done);
}
