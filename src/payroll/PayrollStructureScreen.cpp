/*
 * Shows payroll departments and job titles in two tabbed lists, with summary cards and the
 * employee texts that still lack a configured record. load() gives both lists a fresh source and
 * restarts them; each reply is stored in the screen's arrays and also handed to its list, and the
 * second one to arrive triggers show(), which fills the cards. The edit sheets check the input,
 * build a body and call the service. A successful save or delete ends in load() again, so the
 * lists, the cards and the department choices come from the server and are not patched locally.
 */
#include "PayrollStructureScreen.h"

#include "Money.h"
#include "StructureRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using Kind = FieldSpec::Kind;

// A missing or non-numeric amount becomes a dash, so an unknown salary can't be mistaken for a
// real amount of zero.
QString money(const QJsonValue& v) {
    return v.isDouble() ? Money::fromJsonOrZero(v).display() : QStringLiteral("—");
}
// An absent or unreadable date has to leave shortDate() empty to become a dash here.
QString updated(const QJsonObject& r) {
    const QString d = formats::shortDate(r.value("updated_at").toString());
    return d.isEmpty() ? QStringLiteral("—") : d;
}
// Text and tone both go through structure_rules::isActive, so the word and its colour can't
// disagree about a record.
RecordColumn active() {
    return RecordColumn::computed(
               "Active",
               [](const QJsonObject& r) { return structure_rules::isActive(r) ? "Active" : "Inactive"; }, 90)
        .toned([](const QJsonObject& r) { return structure_rules::isActive(r) ? "good" : "muted"; });
}
// The position in these lists is the action number that the constructor's actionTriggered handler
// receives: 0 opens the sheet, anything else asks to delete. Reordering the icons means changing
// that handler too.
RecordColumn actions() {
    RecordColumn a = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    a.actions = {"document", "x"};
    a.actionTips = {"Edit", "Delete"};
    return a;
}

QList<RecordColumn> departmentColumns() {
    return {RecordColumn::computed("Name",
                                   [](const QJsonObject& r) {
                                       return structure_rules::nameWithNotes(r.value("name").toString(), r);
                                   })
                .emphasised(),
            RecordColumn::of("Manager", "manager_title", 150),
            RecordColumn::computed("Salary Band", structure_rules::band, 260),
            RecordColumn::computed(
                "Headcount",
                [](const QJsonObject& r) {
                    // With 12 employees and a target of 15 this reads "12 / 15"; without a numeric
                    // target it reads "12 / —". A target of 0 is still a number and shows as 0. A
                    // missing employee count shows as 0.
                    const QJsonValue target = r.value("headcount_target");
                    return QStringLiteral("%1 / %2")
                        .arg(r.value("employee_count").toInt())
                        .arg(target.isDouble() ? QString::number(target.toInt()) : QStringLiteral("—"));
                },
                100),
            RecordColumn::computed(
                "Live Avg Salary",
                [](const QJsonObject& r) { return money(r.value("current_average_salary")); }, 130),
            active(),
            RecordColumn::computed("Updated", updated, 110),
            actions()};
}

QList<RecordColumn> titleColumns() {
    return {RecordColumn::computed("Title",
                                   [](const QJsonObject& r) {
                                       return structure_rules::nameWithNotes(r.value("title").toString(), r);
                                   })
                .emphasised(),
            RecordColumn::computed("Department", structure_rules::departmentName, 140),
            RecordColumn::of("Level", "level_name", 80),
            RecordColumn::computed("Salary Band", structure_rules::band, 260),
            RecordColumn::computed(
                "Employees",
                [](const QJsonObject& r) {
                    // The head count and the live average salary share one cell; when there is no
                    // average, three employees read "3 · —".
                    return QStringLiteral("%1 · %2")
                        .arg(r.value("employee_count").toInt())
                        .arg(money(r.value("current_average_salary")));
                },
                150),
            RecordColumn::computed(
                "Recommended Setup",
                [](const QJsonObject& r) {
                    // Each part falls back to a dash by itself, so a record with only a work mode
                    // still shows it: "— • hybrid  Probation —". With everything set it reads
                    // "full-time • hybrid  Probation 3 months".
                    const auto dash = [](const QString& t) { return t.isEmpty() ? QStringLiteral("—") : t; };
                    const QJsonValue months = r.value("recommended_probation_months");
                    return dash(r.value("recommended_employment_type").toString()) + " • " +
                           dash(r.value("recommended_work_mode").toString()) + "  Probation " +
                           (months.isDouble() ? QString::number(months.toInt()) + " months"
                                              : QStringLiteral("—"));
                },
                220),
            active(),
            actions()};
}

// Numbers and texts of a sheet's body: blanks left out, as the sheet's rule asks.
QJsonObject filled(const QJsonObject& values, const QStringList& texts, const QStringList& numbers) {
    // Only the keys named by the caller are copied, so a field added to a sheet is not sent until
    // its key is in one of the two lists. The right list matters: toString() gives an empty text
    // for a number, so a numeric key among the texts would be dropped, and a text among the
    // numbers fails isDouble(). A typed 0 is a number and is sent. is_active is sent every time,
    // as true when the sheet gives no boolean.
    QJsonObject body;
    for (const QString& t : texts)
        if (const QString v = values.value(t).toString().trimmed(); !v.isEmpty()) body.insert(t, v);
    for (const QString& n : numbers)
        if (values.value(n).isDouble()) body.insert(n, values.value(n));
    body.insert("is_active", values.value("is_active").toBool(true));
    return body;
}
} // namespace

// Builds the whole page before the first load(), because load() and the filters use the cards, the
// search box and both lists without checking that they exist.
PayrollStructureScreen::PayrollStructureScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollStructureScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Payroll Structure"));
    titles->addWidget(
        form::line("Configure payroll departments, job titles, salary bands, and hiring recommendations."));
    top->addLayout(titles, 1);
    auto* back = new QPushButton("Back");
    auto* refresh = new QPushButton("Refresh");
    add_ = form::primary("New Department");
    add_->setObjectName("newStructureRecord");
    auto* buttonBox = new QWidget;
    auto* flow = new FlowLayout(buttonBox, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {back, refresh, add_})
        flow->addWidget(b);
    v->addLayout(top);
    v->addWidget(buttonBox); // under the title, so the buttons wrap in a narrow window
    connect(back, &QPushButton::clicked, this, [this] { app_.router->back(); });
    connect(refresh, &QPushButton::clicked, this, &PayrollStructureScreen::load);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    // The figures wrap in a narrow window: their notes are long.
    auto* figureBox = new QWidget;
    auto* figures = new FlowLayout(figureBox, 16);
    figures->setContentsMargins(0, 0, 0, 0);
    // These names are both the card titles and the keys of figures_. show() looks them up with
    // operator[], which would insert a null pointer for an unknown name, so a renamed card must be
    // renamed there as well.
    for (const char* name : {"Departments", "Job Titles", "Needs Mapping"}) {
        auto* card = new StatCard(name);
        card->setMinimumWidth(300);
        figures_.insert(name, card);
        figures->addWidget(card);
    }
    v->addWidget(figureBox);
    search_ = form::input("Search names, codes, levels, or departments...", "structureSearch");
    v->addWidget(form::fieldLabel("Search structure"));
    v->addWidget(search_);
    auto* unconfigured = form::card();
    auto* uv = new QVBoxLayout(unconfigured);
    uv->setContentsMargins(20, 16, 20, 16);
    uv->addWidget(form::text("Unconfigured Departments", "fieldLabel"));
    unconfiguredDepartmentsText_ = form::text({}, "muted");
    uv->addWidget(unconfiguredDepartmentsText_);
    uv->addWidget(form::text("Unconfigured Job Titles", "fieldLabel"));
    unconfiguredTitlesText_ = form::text({}, "muted");
    uv->addWidget(unconfiguredTitlesText_);
    v->addWidget(unconfigured);

    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true); // no framed pane: the kit's tabs look the same in every look
    departmentList_ = new RecordListView(departmentColumns());
    departmentList_->table()->setObjectName("departmentTable");
    departmentList_->setLoadingText("Loading departments...");
    departmentList_->setEmptyText("No departments configured.");
    titleList_ = new RecordListView(titleColumns());
    titleList_->table()->setObjectName("jobTitleTable");
    titleList_->setLoadingText("Loading job titles...");
    titleList_->setEmptyText("No job titles configured.");
    tabs_->addTab(departmentList_, "Departments");
    tabs_->addTab(titleList_, "Job Titles");
    v->addWidget(tabs_);
    v->addStretch();
    // Connected after both tabs are added, so the button's first text is the "New Department" it
    // was built with, which has to match the first tab. The index test here and in the click
    // handler below relies on departments being tab 0.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int at) { add_->setText(at == 0 ? "New Department" : "New Job Title"); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (tabs_->currentIndex() == 0)
            openDepartment();
        else
            openTitle();
    });
    // Both lists get the same wiring; isDepartment is captured by value, so each handler keeps the
    // kind of its own list whatever tab is showing later.
    for (RecordListView* list : {departmentList_, titleList_}) {
        const bool isDepartment = list == departmentList_;
        connect(list, &RecordListView::actionTriggered, this,
                [this, isDepartment](int action, const QJsonObject& r) {
                    // Both sheet functions return the dialog, which nobody needs here; the cast to
                    // void drops it so that the handler can return early.
                    if (action == 0) return void(isDepartment ? openDepartment(r) : openTitle(r));
                    const QString name =
                        isDepartment ? r.value("name").toString() : r.value("title").toString();
                    // The dialog's done callback travels through remove() and is called there with
                    // the server's answer: an empty text for success, otherwise the error. The
                    // record is captured by copy, so a reload while the question is open doesn't
                    // change what gets deleted.
                    ConfirmDialog::ask(
                        this, isDepartment ? "Delete department" : "Delete job title",
                        (isDepartment ? "Delete department " : "Delete job title ") + name + "?", "Delete",
                        [this, isDepartment, r](ConfirmDialog::Done done) { remove(isDepartment, r, done); });
                });
        connect(list, &RecordListView::activated, this, [this, isDepartment](const QJsonObject& r) {
            isDepartment ? openDepartment(r) : openTitle(r);
        });
    }
    // The filter reads the search box each time it runs, so it needs no stored search text. A
    // blank or all-space search keeps every row; otherwise "fin" finds a department whose name,
    // code or manager title contains it in any letter case.
    departmentList_->setFilter([this](const QJsonObject& r) {
        const QString n = search_->text().trimmed().toLower();
        return n.isEmpty() || r.value("name").toString().toLower().contains(n) ||
               r.value("code").toString().toLower().contains(n) ||
               r.value("manager_title").toString().toLower().contains(n);
    });
    // Uses the same department text as the Department column, so a title can be found by what the
    // user sees there, besides its own name, code and level.
    titleList_->setFilter([this](const QJsonObject& r) {
        const QString n = search_->text().trimmed().toLower();
        return n.isEmpty() || r.value("title").toString().toLower().contains(n) ||
               r.value("code").toString().toLower().contains(n) ||
               structure_rules::departmentName(r).toLower().contains(n) ||
               r.value("level_name").toString().toLower().contains(n);
    });
    // Both lists are refiltered, the hidden one too, so switching tabs shows rows that already
    // match the search. The cards count the stored arrays and are not affected.
    connect(search_, &QLineEdit::textChanged, this, [this] {
        departmentList_->refilter();
        titleList_->refilter();
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &PayrollStructureScreen::load);
    load();
}

// Runs at start, on Refresh, on a change of portfolio and after each successful save or delete.
// Without a portfolio it returns before touching anything, and the portfolioChanged connection
// calls it again when that changes.
void PayrollStructureScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return;
    // Both values must be set before the lists restart, since each reply counts pending_ down and
    // show() runs only when it reaches 0. Starting another request for the cards means raising
    // this number.
    pending_ = 2;
    failed_ = false;
    for (StatCard* c : figures_)
        c->setLoading();
    // Shared end of both requests. A failure is remembered and put in the banner but still
    // counted, otherwise the cards would stay in their loading state. Since show() waits for both,
    // the order of the replies doesn't matter.
    const auto arrived = [this](const Reply& r, QJsonArray& into) {
        if (!r) {
            failed_ = true;
            banners_->setError(r.error);
        } else {
            into = structure_rules::items(r.raw);
            // Each successful reply sets both lists, so the later one decides. Both answers must
            // therefore carry both keys: toArray() turns a missing key into an empty array, which
            // would replace what the first reply brought.
            unconfiguredDepartments_ = r.payload.value("unconfigured_departments").toArray();
            unconfiguredTitles_ = r.payload.value("unconfigured_job_titles").toArray();
        }
        if (--pending_ == 0) show();
    };
    // The source captures the portfolio id of this load, which is why it is set anew each time and
    // a bare restart() would not pick up another portfolio. The two integers are ignored, as the
    // call asks for the portfolio's departments in one go. The reply first goes to arrived() for
    // the cards and then to the list itself.
    departmentList_->setSource(
        [this, pid, arrived](int, int, QObject* ctx, ReplyCallback done) {
            employee_ops::listPayrollDepartments(*app_.service, pid, ctx,
                                                 [this, done, arrived](const Reply& r) {
                                                     arrived(r, departments_);
                                                     done(r);
                                                 });
        },
        {"items"}, 0);
    titleList_->setSource(
        [this, pid, arrived](int, int, QObject* ctx, ReplyCallback done) {
            employee_ops::listPayrollJobTitles(*app_.service, pid, ctx,
                                               [this, done, arrived](const Reply& r) {
                                                   arrived(r, titles_);
                                                   done(r);
                                               });
        },
        {"items"}, 0);
    // Restart only after both sources are in place, so neither list asks with the previous
    // portfolio's id.
    departmentList_->restart();
    titleList_->restart();
}

// Fills the cards and the two unconfigured texts once both replies are in; it does not make the
// screen visible. One failed request is enough to mark all the cards unavailable, even though the
// other list may have its rows, because the mapping figure and texts belong to both.
void PayrollStructureScreen::show() {
    if (failed_) {
        for (StatCard* c : figures_)
            c->setUnavailable();
        unconfiguredDepartmentsText_->setText("—");
        unconfiguredTitlesText_->setText("—");
        return markReady();
    }
    figures_["Departments"]->setValue(QString::number(departments_.size()), "Configured payroll departments");
    figures_["Job Titles"]->setValue(QString::number(titles_.size()), "Configured payroll roles");
    // Two unmapped departments and three unmapped titles give 5.
    figures_["Needs Mapping"]->setValue(
        QString::number(unconfiguredDepartments_.size() + unconfiguredTitles_.size()),
        "Live employee values without structure config");
    // "None" means the data arrived and nothing is left to map, whereas the failure branch above
    // writes a dash for unknown. The field argument tells unconfiguredLabel which key to read,
    // since departments use "name" and titles "title".
    const auto labels = [](const QJsonArray& list, const QString& field) {
        QStringList out;
        for (const QJsonValue& v : list)
            out << structure_rules::unconfiguredLabel(v, field);
        return out.isEmpty() ? QStringLiteral("None") : out.join("   ·   ");
    };
    unconfiguredDepartmentsText_->setText(labels(unconfiguredDepartments_, "name"));
    unconfiguredTitlesText_->setText(labels(unconfiguredTitles_, "title"));
    markReady();
}

// value() gives a null pointer for an unknown name, which turns into an empty text here; unlike
// operator[] it adds no entry to the hash.
QString PayrollStructureScreen::figure(const QString& name) const {
    return figures_.value(name) ? figures_.value(name)->value() : QString();
}

// Departments come on the first line and titles on the second, exactly as shown on the page.
QString PayrollStructureScreen::unconfiguredText() const {
    return unconfiguredDepartmentsText_->text() + '\n' + unconfiguredTitlesText_->text();
}

// An empty record means a new department, anything else an edit of that record. The returned
// dialog deletes itself when closed, so callers must not keep the pointer beyond that.
StepFormDialog* PayrollStructureScreen::openDepartment(const QJsonObject& record) {
    const bool editing = !record.isEmpty();
    auto* dialog = new StepFormDialog(
        editing ? "Edit Department" : "New Department",
        {FormStep{"Department",
                  {FieldSpec::of("name", "Name", Kind::Text, true), FieldSpec::of("code", "Code"),
                   FieldSpec::of("manager_title", "Manager Title"),
                   FieldSpec::of("headcount_target", "Headcount Target", Kind::Number),
                   FieldSpec::of("salary_min", "Salary Min", Kind::Money),
                   FieldSpec::of("salary_mid", "Salary Mid", Kind::Money),
                   FieldSpec::of("salary_max", "Salary Max", Kind::Money),
                   FieldSpec::of("description", "Description", Kind::LongText),
                   FieldSpec::of("recommendation_notes", "Recommendation Notes", Kind::LongText),
                   FieldSpec::of("sort_order", "Sort Order", Kind::Number),
                   FieldSpec::of("is_active", "Active", Kind::Check)
                       .note("Inactive departments stay visible but won’t be recommended.")},
                  {},
                  {}}},
        this);
    dialog->setObjectName("departmentSheet");
    dialog->setSubtitle(
        "Set salary bands, headcount targets, and operating recommendations for the department.");
    dialog->setSubmitText(editing ? "Save Changes" : "Create Department");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QJsonObject values = record;
    // Only a new sheet gets these defaults; an edited record is shown with the values it was
    // loaded with.
    if (!editing) values = {{"sort_order", 10}, {"is_active", true}};
    dialog->setValues(values);
    // The record is captured by copy because its id is needed at save time, and the list may have
    // been reloaded by then. A name of nothing but spaces is refused here, since filled() would
    // trim it away and send a body without a name.
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog, record, editing](const QJsonObject& v) {
        if (v.value("name").toString().trimmed().isEmpty())
            return dialog->setError("Department name is required.");
        const QJsonObject body =
            filled(v, {"name", "code", "description", "manager_title", "recommendation_notes"},
                   {"salary_min", "salary_mid", "salary_max", "headcount_target", "sort_order"});
        dialog->setBusy(true, "Saving...");
        // The portfolio is read when the user saves, not when the sheet opens. One callback serves
        // both calls, and the dialog is passed as their context object.
        const ReplyCallback done = saved(dialog, "Department", editing);
        const qint64 pid = app_.session->portfolioId();
        if (editing)
            employee_ops::updatePayrollDepartment(*app_.service, pid, record.value("id").toInteger(), body,
                                                  dialog, done);
        else
            employee_ops::createPayrollDepartment(*app_.service, pid, body, dialog, done);
    });
    dialog->open();
    return dialog;
}

// Works like openDepartment() but needs a department as well. The choices come from departments_
// as it stands when the sheet opens; a later load() doesn't change a sheet that is already open.
StepFormDialog* PayrollStructureScreen::openTitle(const QJsonObject& record) {
    const bool editing = !record.isEmpty();
    QList<QPair<QString, QString>> departments;
    // The choice field works with text keys, so id 7 becomes the key "7" with the department's
    // name as its label.
    for (const QJsonValue& d : departments_)
        departments.append(
            {QString::number(d.toObject().value("id").toInteger()), d.toObject().value("name").toString()});
    // For these choices the stored value and the visible label are the same word.
    const auto same = [](std::initializer_list<const char*> values) {
        QList<QPair<QString, QString>> out;
        for (const char* v : values)
            out.append(qMakePair(QString(v), QString(v)));
        return out;
    };
    auto* dialog = new StepFormDialog(
        editing ? "Edit Job Title" : "New Job Title",
        {FormStep{"Job title",
                  {FieldSpec::of("department_config_id", "Department", Kind::Choice, true)
                       .options(departments)
                       .hint("Select department"),
                   FieldSpec::of("title", "Title", Kind::Text, true), FieldSpec::of("code", "Code"),
                   FieldSpec::of("level_name", "Level"),
                   FieldSpec::of("recommended_probation_months", "Probation (months)", Kind::Number),
                   FieldSpec::of("recommended_employment_type", "Recommended Employment Type", Kind::Choice)
                       .options(same({"full-time", "part-time", "contract", "temporary", "intern"})),
                   FieldSpec::of("recommended_work_mode", "Recommended Work Mode", Kind::Choice)
                       .options(same({"on-site", "hybrid", "remote"})),
                   FieldSpec::of("salary_min", "Salary Min", Kind::Money),
                   FieldSpec::of("salary_mid", "Salary Mid", Kind::Money),
                   FieldSpec::of("salary_max", "Salary Max", Kind::Money),
                   FieldSpec::of("description", "Description", Kind::LongText),
                   FieldSpec::of("recommendation_notes", "Recommendation Notes", Kind::LongText),
                   FieldSpec::of("sort_order", "Sort Order", Kind::Number),
                   FieldSpec::of("is_active", "Active", Kind::Check)
                       .note("Inactive roles stay visible but won’t be used as recommendations.")},
                  {},
                  {}}},
        this);
    dialog->setObjectName("jobTitleSheet");
    dialog->setSubtitle("Define salary bands and hiring recommendations for a payroll role.");
    dialog->setSubmitText(editing ? "Save Changes" : "Create Job Title");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QJsonObject values = record;
    if (!editing) values = {{"sort_order", 10}, {"is_active", true}};
    // The loaded id is a number while the options are keyed by text; without this conversion 7
    // would not match the option "7" and the current department would not be preselected.
    if (editing)
        values.insert("department_config_id",
                      QString::number(record.value("department_config_id").toInteger()));
    dialog->setValues(values);
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog, record, editing](const QJsonObject& v) {
        if (v.value("title").toString().trimmed().isEmpty())
            return dialog->setError("Job title is required.");
        // Turns the chosen key back into a number: "7" gives 7, while no choice or an unreadable
        // text gives 0 and is refused before anything is sent.
        const qint64 dep = v.value("department_config_id").toVariant().toLongLong();
        if (dep <= 0) return dialog->setError("Select a department first.");
        QJsonObject body =
            filled(v,
                   {"title", "code", "level_name", "description", "recommended_employment_type",
                    "recommended_work_mode", "recommendation_notes"},
                   {"recommended_probation_months", "salary_min", "salary_mid", "salary_max", "sort_order"});
        // Added separately because the sheet holds the id as text: filled() would skip it among
        // the numbers and send it as a string among the texts.
        body.insert("department_config_id", dep);
        dialog->setBusy(true, "Saving...");
        const ReplyCallback done = saved(dialog, "Job title", editing);
        const qint64 pid = app_.session->portfolioId();
        if (editing)
            employee_ops::updatePayrollJobTitle(*app_.service, pid, record.value("id").toInteger(), body,
                                                dialog, done);
        else
            employee_ops::createPayrollJobTitle(*app_.service, pid, body, dialog, done);
    });
    dialog->open();
    return dialog;
}

// Builds the callback that both sheets hand to the service. The busy state is lifted first in
// either case, so after an error the sheet stays open with the user's entries and can be submitted
// again. The text and the editing flag are captured by copy, as the callback outlives this call.
ReplyCallback PayrollStructureScreen::saved(StepFormDialog* dialog, const QString& what, bool editing) {
    return [this, dialog, what, editing](const Reply& r) {
        dialog->setBusy(false);
        if (!r) return dialog->setError(r.error);
        banners_->setSuccess(what + (editing ? " updated successfully" : " created successfully"));
        // The sheet is set to delete itself on closing, so nothing may use it after accept(). The
        // reload comes last and brings the saved record into the lists and cards.
        dialog->accept();
        load();
    };
}

// Deletes without asking; the question is put by the caller in the constructor. `answered` may be
// left empty, and otherwise gets an empty text on success or the error text.
void PayrollStructureScreen::remove(bool department, const QJsonObject& record,
                                    const std::function<void(const QString&)>& answered) {
    const auto done = [this, department, answered](const Reply& r) {
        // The caller hears the result first, on failure too, so a waiting confirmation dialog is
        // always answered. Only a successful delete reloads the lists.
        if (answered) answered(r ? QString() : r.error);
        if (!r) return banners_->setError(r.error);
        banners_->setSuccess(department ? "Department deleted successfully"
                                        : "Job title deleted successfully");
        load();
    };
    const qint64 pid = app_.session->portfolioId(), id = record.value("id").toInteger();
    if (department)
        employee_ops::deletePayrollDepartment(*app_.service, pid, id, this, done);
    else
        employee_ops::deletePayrollJobTitle(*app_.service, pid, id, this, done);
}
