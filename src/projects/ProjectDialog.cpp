/*
 * Builds the form for one project, fills it from JSON and sends it back through project_ops.
 * Whether the given object is empty decides between creating and editing, and with it the
 * captions, the defaults and the request sent. The constructor builds the widgets, resetForm()
 * fills them, and loadPickers() then starts two requests whose replies may come in either order;
 * the later one emits pickersLoaded. submit() validates what form() collects and, on success,
 * emits saved before it closes the dialog.
 */
#include "ProjectDialog.h"

#include "Money.h"
#include "OptionalDate.h"
#include "ProjectRules.h"
#include "service/ClientOperations.h"
#include "service/ProjectOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

// creating_ is settled here and not changed later, so an object with as little as an id already
// counts as an edit.
ProjectDialog::ProjectDialog(AppContext& app, const QJsonObject& project, QWidget* parent)
    : DialogFrame(project.isEmpty() ? "Create New Project" : "Edit Project", parent), app_(app),
      project_(project), creating_(project.isEmpty()) {
    setObjectName(creating_ ? "projectCreateDialog" : "projectEditDialog");
    auto* b = body();
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(form::fieldLabel("Project Name", true), 1);
    toggle_ = form::link(creating_ ? "Show Full" : "Hide Details");
    toggle_->setObjectName("projectToggle");
    nameRow->addWidget(toggle_);
    b->addLayout(nameRow);
    name_ = form::input("Enter project name", "projectName");
    b->addWidget(name_);
    if (creating_) b->addWidget(form::line("Only name is required. Add more details in Advanced if needed."));

    // Holds everything below the name, so that setFull() can show or hide it in one call.
    full_ = new QWidget;
    auto* f = new QVBoxLayout(full_);
    f->setContentsMargins(0, 0, 0, 0);
    status_ = new QComboBox;
    status_->setObjectName("projectStatus");
    status_->setPlaceholderText("Select status");
    // The create dialog lists Active first; the edit dialog in the order work moves.
    const QStringList order = creating_
                                  ? QStringList{"active", "planning", "on_hold", "completed", "cancelled"}
                                  : QStringList{"planning", "active", "on_hold", "completed", "cancelled"};
    // The key is stored as item data beside the label. resetForm() selects by key and form() sends
    // the key, so labels and row order can change without touching either.
    for (const QString& s : order)
        status_->addItem(project_rules::statusLabel(s), s);
    priority_ = new QComboBox;
    priority_->setObjectName("projectPriority");
    priority_->setPlaceholderText("Select priority");
    for (const auto& [value, label] : project_rules::priorities())
        priority_->addItem(label, value);
    auto* row = new QHBoxLayout;
    auto* statusCol = new QVBoxLayout;
    form::addField(statusCol, "Status", status_);
    auto* priorityCol = new QVBoxLayout;
    form::addField(priorityCol, "Priority", priority_);
    row->addLayout(statusCol);
    row->addLayout(priorityCol);
    f->addLayout(row);

    clientSearch_ = form::input("Search clients...", "projectClientSearch");
    client_ = new QComboBox;
    client_->setObjectName("projectClient");
    client_->setPlaceholderText(creating_ ? "Select a client" : "Select client");
    auto* clientCol = new QVBoxLayout;
    clientCol->addWidget(form::fieldLabel("Client"));
    clientCol->addWidget(clientSearch_);
    clientCol->addWidget(client_);
    f->addLayout(clientCol);
    // Each keystroke rebuilds the list from clients_ in memory; no request is sent.
    connect(clientSearch_, &QLineEdit::textChanged, this, &ProjectDialog::fillClients);

    manager_ = new QComboBox;
    manager_->setObjectName("projectManager");
    manager_->setPlaceholderText("Select manager");
    form::addField(f, "Project Manager", manager_);

    start_ = optional_date::make("projectStart");
    end_ = optional_date::make("projectEnd");
    deadline_ = optional_date::make("projectDeadline");
    auto* dates = new QHBoxLayout;
    // The first std::pair fixes the element type, which lets the other two be plain braces.
    for (const auto& [label, edit] :
         {std::pair{"Start Date", start_}, {"End Date", end_}, {"Deadline", deadline_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, edit);
        dates->addLayout(col);
    }
    f->addLayout(dates);
    budget_ = form::input("0.00", "projectBudget");
    form::addField(f, "Budget", budget_);
    description_ = new QPlainTextEdit;
    description_->setObjectName("projectDescription");
    description_->setPlaceholderText(creating_ ? "Describe the project..." : "Project description...");
    description_->setFixedHeight(70);
    form::addField(f, "Description", description_);
    notes_ = new QPlainTextEdit;
    notes_->setObjectName("projectNotes");
    notes_->setPlaceholderText("Additional notes...");
    notes_->setFixedHeight(60);
    form::addField(f, "Notes", notes_);
    b->addWidget(full_);

    auto* cancel = addButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(creating_ ? "Create Project" : "Update Project", "primary");
    save_->setObjectName("projectSave");
    connect(save_, &QPushButton::clicked, this, &ProjectDialog::submit);
    connect(toggle_, &QPushButton::clicked, this, [this] { setFull(!full_->isVisible()); });
    // finished comes after accept() and reject() alike. On the accept path saved has already been
    // emitted, so nothing still needs the old values.
    connect(this, &QDialog::finished, this, [this] {
        if (creating_) resetForm(); // a closed dialog starts afresh, with new default dates
    });
    // resetForm() leaves the client and manager boxes alone; their rows are selected when the
    // replies to loadPickers() arrive.
    resetForm();
    loadPickers();
}

void ProjectDialog::resetForm() {
    const QJsonObject& p = project_;
    name_->setText(p.value("name").toString());
    // findData() gives -1 for a status that is not listed, and max() turns that into row 0, which
    // is planning in an edit.
    status_->setCurrentIndex(
        std::max(0, status_->findData(creating_ ? "active" : project_rules::effectiveStatus(p))));
    // A project without a priority is shown as medium; an unlisted one falls back to the first
    // row.
    priority_->setCurrentIndex(std::max(0, priority_->findData(p.value("priority").toString("medium"))));
    if (creating_) {
        // With the deadline 30 days after the start, a dialog opened on 10 March proposes 9 April.
        start_->setDate(QDate::currentDate());
        end_->setDate(end_->minimumDate());
        deadline_->setDate(QDate::currentDate().addDays(30));
    } else {
        optional_date::set(start_, p.value("start_date").toString());
        optional_date::set(end_, p.value("end_date").toString());
        optional_date::set(deadline_, p.value("deadline").toString());
    }
    // A zero budget is left blank, so the field shows its 0.00 hint instead of text the user would
    // have to delete.
    const Money budget = Money::fromJsonOrZero(p.value("budget"));
    budget_->setText(budget.isZero() ? QString() : budget.plain());
    description_->setPlainText(p.value("description").toString());
    notes_->setPlainText(p.value("notes").toString());
    setFull(!creating_);
    setError({});
}

// Changes visibility and caption only. Hidden fields keep their values and form() still reads
// them, so a create with just a name also sends the default status, priority and dates.
void ProjectDialog::setFull(bool full) {
    full_->setVisible(full);
    toggle_->setText(creating_ ? (full ? "Hide Full" : "Show Full")
                               : (full ? "Hide Details" : "Show Details"));
}

void ProjectDialog::loadPickers() {
    // Read once, so both lists belong to the same portfolio.
    const qint64 pid = app_.session->portfolioId();
    client_ops::getClients(*app_.service, pid, {}, this, [this](const Reply& r) {
        clients_ =
            r ? r.list({"clients", "customers"}) : QJsonArray(); // a failed load leaves the picker empty
        // Set after a failure too: loaded() means that both requests were answered, not that they
        // succeeded.
        clientsLoaded_ = true;
        fillClients();
        if (loaded()) emit pickersLoaded();
    });
    project_ops::getEmployees(*app_.service, pid, this, [this](const Reply& r) {
        employees_ = r ? r.list({"employees", "data"}) : QJsonArray();
        employeesLoaded_ = true;
        manager_->clear();
        for (const QJsonValue& v : employees_)
            manager_->addItem(project_rules::employeeName(v.toObject()),
                              v.toObject().value("id").toInteger());
        const QJsonValue current = project_.value("manager_id");
        // An absent key is undefined rather than null, so both are tested. An edit of a project
        // without a manager ends with no row selected, which form() sends as null.
        if (!current.isNull() && !current.isUndefined()) {
            const int at = manager_->findData(current.toInteger());
            // A manager missing from the list gets a row of their own, for example "Employee 7"
            // for id 7, so that saving another change does not drop the assignment.
            if (at < 0)
                manager_->addItem(QStringLiteral("Employee %1").arg(current.toInteger()),
                                  current.toInteger());
            // Looked up again because the row may have been added just above.
            manager_->setCurrentIndex(manager_->findData(current.toInteger()));
        } else {
            // A new project takes the first employee as its manager until one is chosen.
            manager_->setCurrentIndex(creating_ && manager_->count() > 0 ? 0 : -1);
        }
        if (loaded()) emit pickersLoaded();
    });
}

// Runs when the clients arrive and on each change of the search text, so it has to rebuild the
// rows and restore the selection.
void ProjectDialog::fillClients() {
    // Must be read before clear(), which discards the selection.
    const QVariant chosen = client_->currentData();
    client_->clear();
    // The invalid QVariant marks this row as no client; form() turns it into null.
    client_->addItem(creating_ ? "No client" : "No Client", QVariant());
    for (const QJsonValue& v : clients_) {
        const QJsonObject c = v.toObject();
        if (!project_rules::clientMatches(c, clientSearch_->text())) continue;
        const QString label =
            creating_ ? project_rules::clientLabel(c)
                      : (c.value("first_name").toString() + " " + c.value("last_name").toString()).trimmed();
        client_->addItem(label, c.value("id").toInteger());
    }
    if (clients_.isEmpty()) client_->setPlaceholderText("No clients available");
    int at = chosen.isValid() ? client_->findData(chosen) : -1;
    // Without an earlier choice the project's own client is selected. In a create with three
    // clients the rows are 0 for "No client" and 1 to 3 for the clients, so row 1 is taken; with
    // no clients only row 0 is left.
    if (at < 0 && !chosen.isValid()) {
        const QJsonValue current = project_.value("client_id");
        if (!current.isNull() && !current.isUndefined())
            at = client_->findData(current.toInteger());
        else if (creating_ && client_->count() > 1)
            at = 1; // the first client until one is chosen
        else
            at = 0;
    }
    client_->setCurrentIndex(at);
}

// The budget goes into project_rules::body() as typed text, and submit() accepts the result only
// if it has come out as a number.
QJsonObject ProjectDialog::form() const {
    const QVariant client = client_->currentData(), manager = manager_->currentData();
    QJsonObject f{{"name", name_->text().trimmed()},
                  {"status", status_->currentData().toString()},
                  {"priority", priority_->currentData().toString()},
                  {"client_id", client.isValid() ? QJsonValue(client.toLongLong()) : QJsonValue()},
                  {"manager_id", manager.isValid() ? QJsonValue(manager.toLongLong()) : QJsonValue()},
                  {"start_date", optional_date::text(start_)},
                  {"end_date", optional_date::text(end_)},
                  {"deadline", optional_date::text(deadline_)},
                  {"budget", budget_->text()},
                  {"description", description_->toPlainText()},
                  {"notes", notes_->toPlainText()}};
    return project_rules::body(f);
}

void ProjectDialog::submit() {
    // Trimmed first, so a name of nothing but spaces is refused as well.
    if (name_->text().trimmed().isEmpty()) return setError("Project name is required");
    const QJsonObject body = form();
    if (!body.value("budget").isDouble()) return setError("The budget must be an amount such as 1 234,50");
    // Disabled until the reply, so that a second click cannot send the same project twice.
    save_->setEnabled(false);
    save_->setText(creating_ ? "Creating..." : "Updating...");
    // Keeps the first ten characters, so a stored 2025-03-10T00:00:00 compares as 2025-03-10. In a
    // create it is empty, which makes any deadline a new one.
    const QString oldDeadline = project_.value("deadline").toString().left(10);
    const auto done = [this, body, oldDeadline](const Reply& r) {
        // Restored before the result is checked, so after a failure the dialog stays open with its
        // input and can be submitted again.
        save_->setEnabled(true);
        save_->setText(creating_ ? "Create Project" : "Update Project");
        if (!r) return setError(creating_ ? "Failed to create project" : "Failed to update project");
        const QString deadline = body.value("deadline").toString();
        // Saving with the deadline unchanged or cleared adds no calendar event.
        if (!deadline.isEmpty() && deadline != oldDeadline) {
            QJsonObject reminded = body;
            // Tied to the session instead of this dialog, because accept() follows at once and the
            // opener may have set the dialog to be deleted on closing.
            project_ops::createCalendarEvent(
                *app_.service,
                project_rules::deadlineReminder(reminded, app_.session->user().value("id").toInteger(),
                                                app_.session->portfolioId()),
                app_.session, [](const Reply&) {}); // a reminder that fails is not the project's failure
        }
        // Emitted before accept(), while the dialog is still open. If the reply has no project,
        // listeners get an empty object.
        emit saved(r.payload.value("project").toObject());
        accept();
    };
    const qint64 pid = app_.session->portfolioId();
    if (creating_)
        project_ops::createProject(*app_.service, pid, body, this, done);
    else
        project_ops::updateProject(*app_.service, pid, project_.value("id").toInteger(), body, this, done);
}
