/*
 * Edits one task together with its subtasks. task_ holds the task as last loaded; the widgets hold
 * the user's edits, and saving sends only the fields where the two differ. The main form is saved
 * in a chain of requests: changed fields, then collaborators, then the assignment, each started
 * only when the one before succeeded. Subtask actions work apart from that chain: they go to the
 * service at once, and refresh() then reloads the subtasks and redraws the queue while unsaved
 * edits in the main form stay.
 */
#include "TaskWorkspaceDialog.h"

#include "TaskRules.h"
#include "core/Formats.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <tuple>

namespace {
// A date field that may be left empty ("No date").
QDateEdit* dueField() {
    // QDateEdit cannot hold an empty date, so its minimum, 1 January 2000, stands for none and is
    // displayed as "No date". showDue() and dueOf() depend on this, so the minimum must not change
    // after the field is filled.
    auto* due = new QDateEdit;
    due->setCalendarPopup(true);
    due->setDisplayFormat("d MMM yyyy");
    due->setMinimumDate(QDate(2000, 1, 1));
    due->setSpecialValueText("No date");
    return due;
}
void showDue(QDateEdit* field, const QString& iso) {
    const QDate due = QDate::fromString(iso, "yyyy-MM-dd");
    // An empty or unreadable date puts the field on its minimum, which the user sees as "No date".
    field->setDate(due.isValid() ? due : field->minimumDate());
}
QString dueOf(const QDateEdit* field) {
    // The reverse of showDue(): the minimum comes back as an empty string, which callers compare
    // with the stored text and send as null.
    return field->date() == field->minimumDate() ? QString() : field->date().toString("yyyy-MM-dd");
}
QComboBox* statusField() {
    auto* status = new QComboBox;
    // The item data is the screen's value, so it can be compared with screen_status directly but
    // must pass through toService() before it is sent.
    for (const auto& [value, label] : task_rules::statuses())
        status->addItem(label, value);
    return status;
}
QComboBox* priorityField() {
    auto* priority = new QComboBox;
    for (const char* p : {"low", "medium", "high", "urgent"})
        priority->addItem(task_rules::priorityLabel(p), p);
    return priority;
}
// The assignees as sorted keys: the users, or the single employee of a task without users.
QStringList assigneeKeys(const QJsonObject& task) {
    // The prefix keeps user 5 and employee 5 apart. Sorting makes the order of people irrelevant,
    // since the lists are compared item by item: users 3 and 5 equal users 5 and 3.
    QStringList keys;
    for (const QJsonValue& c : task.value("collaborators").toArray())
        keys << QStringLiteral("user:%1").arg(c.toObject().value("id").toInteger());
    if (keys.isEmpty() && task.value("assigned_to").toInteger() > 0)
        keys << QStringLiteral("employee:%1").arg(task.value("assigned_to").toInteger());
    keys.sort();
    return keys;
}
} // namespace

// Builds every widget and connection first and loads the task's values last. The projects are
// needed only to fill the combo box, whereas the people are kept because the collaborator menu is
// rebuilt from them on each change.
TaskWorkspaceDialog::TaskWorkspaceDialog(AppContext& app, const QJsonObject& task, const QJsonArray& projects,
                                         const QJsonArray& people, QWidget* parent)
    : DialogFrame("Task Workspace", parent), app_(app), task_(task), people_(people) {
    setObjectName("taskWorkspace");
    resize(900, 720);
    auto* outer = body();
    chips_ = form::text({}, "muted");
    heading_ = form::heading({});
    header_ = form::text({}, "muted");
    tiles_ = form::text({}, "muted");
    for (QLabel* l : {chips_, heading_, header_, tiles_})
        outer->addWidget(l);
    auto* split = new QHBoxLayout;
    auto* b = new QVBoxLayout;
    split->addLayout(b, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(form::text("Activity", "cardTitle"));
    activity_ = form::text({}, "muted");
    activity_->setWordWrap(true);
    side->addWidget(activity_);
    side->addStretch();
    split->addLayout(side, 1);
    outer->addLayout(split);
    parentNotice_ = form::text({}, "muted");
    b->addWidget(parentNotice_);
    title_ = form::input("Task title", "workspaceTitle");
    b->addWidget(title_);
    description_ = new QPlainTextEdit;
    description_->setPlaceholderText("Describe the task here...");
    description_->setFixedHeight(70);
    form::addField(b, "Description", description_);
    status_ = statusField();
    priority_ = priorityField();
    collaborators_ = new QPushButton;
    collaborators_->setObjectName("workspaceCollaborators");
    // setMenu() does not take ownership, so the button is also made the menu's parent and deletes
    // it.
    collaborators_->setMenu(new QMenu(collaborators_));
    project_ = new QComboBox;
    project_->setPlaceholderText("Select project");
    // The empty variant marks "No project", and changes() tells it from a real id by isValid(). It
    // must stay at index 0, which showTask() selects for a task without a project.
    project_->addItem("No project", QVariant());
    for (const QJsonValue& v : projects)
        project_->addItem(v.toObject().value("name").toString(), v.toObject().value("id").toInteger());
    due_ = dueField();
    // Two rows of fields, so the workspace fits a narrow window.
    auto* row = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    // Each entry names the row it belongs to, its label and its widget. Every pair gets a column
    // of its own, so the labels sit above the fields at equal widths.
    for (const auto& [line, label, w] :
         {std::tuple<QHBoxLayout*, const char*, QWidget*>{row, "Status", status_},
          {row, "Collaborators", collaborators_},
          {second, "Priority", priority_},
          {second, "Project", project_},
          {second, "Due date", due_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, w);
        line->addLayout(col, 1);
    }
    b->addLayout(row);
    b->addLayout(second);
    estimated_ = new QDoubleSpinBox;
    actual_ = new QDoubleSpinBox;
    for (QDoubleSpinBox* s : {estimated_, actual_}) {
        s->setRange(0, 100000);
        s->setSingleStep(0.5);
        // Two decimals match the comparison in changes(), which works in hundredths of an hour.
        s->setDecimals(2);
    }
    progress_ = new QSpinBox;
    progress_->setRange(0, 100);
    progress_->setSuffix(" %");
    auto* hours = new QHBoxLayout;
    for (const auto& [label, w] : {std::pair<const char*, QWidget*>{"Est.", estimated_},
                                   {"Actual", actual_},
                                   {"Progress", progress_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, w);
        hours->addLayout(col);
    }
    b->addWidget(form::fieldLabel("Track time"));
    b->addLayout(hours);
    auto* invite = new QPushButton("Invite User");
    invite->setProperty("kind", "ghost");
    // The dialog only passes the click on as a signal; opening an invitation is left to whoever
    // listens.
    connect(invite, &QPushButton::clicked, this, &TaskWorkspaceDialog::inviteRequested);
    // Added after the loop has filled the row, so it stands to the right of the collaborators. The
    // bottom alignment puts it level with the fields instead of their labels.
    row->addWidget(invite, 0, Qt::AlignBottom);
    b->addWidget(form::line(
        "Track time spent on this task. Use the time tracker widget or enter hours directly here."));
    b->addWidget(form::text("Subtasks", "cardTitle"));
    b->addWidget(form::line("Organize child work as a compact execution queue."));
    counters_ = form::text({}, "muted");
    b->addWidget(counters_);
    b->addWidget(form::text("Work Queue", "cardTitle"));
    b->addWidget(form::line("Prioritize, edit, and track linked work"));
    queue_ = new QVBoxLayout;
    b->addLayout(queue_);
    auto* compose = new QHBoxLayout;
    composer_ = form::input("Subtask title", "subtaskComposer");
    auto* add = new QPushButton("Add Subtask");
    compose->addWidget(composer_, 1);
    compose->addWidget(add);
    b->addWidget(form::line("Create Subtask (Press Enter to create quickly)"));
    b->addLayout(compose);
    // Enter in the composer and the Add button take the same path, so both get the same title
    // check.
    connect(composer_, &QLineEdit::returnPressed, this, &TaskWorkspaceDialog::addSubtask);
    connect(add, &QPushButton::clicked, this, &TaskWorkspaceDialog::addSubtask);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton("Save Changes", "primary");
    save_->setObjectName("workspaceSave");
    connect(save_, &QPushButton::clicked, this, &TaskWorkspaceDialog::save);
    // Connected before showTask() sets the title, so the button already follows the loaded text.
    // save() checks the title again for itself.
    connect(title_, &QLineEdit::textChanged, this,
            [this](const QString& t) { save_->setEnabled(!t.trimmed().isEmpty()); });
    // Must come last: it writes to nearly every widget created above.
    showTask();
}

void TaskWorkspaceDialog::showTask() {
    const QJsonObject& t = task_;
    title_->setText(t.value("title").toString());
    description_->setPlainText(t.value("description").toString());
    // findData() gives -1 for a value that is not in the list, and std::max turns that into the
    // first entry so the box is not left blank.
    status_->setCurrentIndex(std::max(0, status_->findData(t.value("screen_status").toString())));
    priority_->setCurrentIndex(std::max(0, priority_->findData(t.value("priority").toString("medium"))));
    project_->setCurrentIndex(t.value("project_id").isNull()
                                  ? 0
                                  : std::max(0, project_->findData(t.value("project_id").toInteger())));
    showDue(due_, t.value("due_date").toString());
    estimated_->setValue(t.value("estimated_hours").toDouble());
    actual_->setValue(t.value("actual_hours").toDouble());
    progress_->setValue(t.value("progress").toInt());
    const QString parentTitle = t.value("parent_task_title").toString();
    parentNotice_->setText("This task is currently a subtask of " + parentTitle);
    parentNotice_->setVisible(t.value("is_subtask").toBool() && !parentTitle.isEmpty());
    // The selection starts from the task's collaborators. A task assigned only to an employee
    // therefore starts with no user chosen.
    QList<qint64> users;
    for (const QJsonValue& c : t.value("collaborators").toArray())
        users << c.toObject().value("id").toInteger();
    setCollaborators(users);
    showSubtasks();
}

// The one place where the selection changes. It stores the list and rebuilds the menu and the
// button text from it, so the check marks and the names cannot drift apart.
void TaskWorkspaceDialog::setCollaborators(const QList<qint64>& users) {
    chosen_ = users;
    QMenu* menu = collaborators_->menu();
    menu->clear();
    for (const QJsonValue& v : std::as_const(people_)) {
        const qint64 user = v.toObject().value("id").toInteger();
        QAction* a =
            menu->addAction(form::menuText(v.toObject().value("name").toString()), this, [this, user] {
                // The list is copied from chosen_ at the time of the click. Only the clicked user
                // is added or taken out, so collaborators who are not in the menu stay chosen
                // until "Clear collaborators" is used.
                QList<qint64> next = chosen_;
                // removeAll() returns a count and append() returns nothing; the cast to void gives
                // both branches of the conditional the same type.
                next.contains(user) ? void(next.removeAll(user)) : next.append(user);
                setCollaborators(next);
            });
        a->setCheckable(true);
        a->setChecked(chosen_.contains(user));
    }
    menu->addSeparator();
    menu->addAction("Clear collaborators", this, [this] { setCollaborators({}); });
    collaborators_->setText(collaboratorsText());
}

// Names follow the order of the people offered, not the order of choosing. Those known only from
// the task come after them.
QString TaskWorkspaceDialog::collaboratorsText() const {
    QStringList names;
    for (const QJsonValue& v : people_)
        if (chosen_.contains(v.toObject().value("id").toInteger()))
            names << v.toObject().value("name").toString();
    // A collaborator who is not among the people offered keeps the name the task gave.
    for (const QJsonValue& c : task_.value("collaborators").toArray()) {
        const QJsonObject o = c.toObject();
        if (chosen_.contains(o.value("id").toInteger()) && !names.contains(o.value("name").toString())) {
            // Being offered is decided by id, because the two sources may spell a person's name
            // differently. An offered person was already listed by the first loop.
            bool offered = false;
            for (const QJsonValue& v : people_)
                offered |= v.toObject().value("id").toInteger() == o.value("id").toInteger();
            if (!offered) names << o.value("name").toString();
        }
    }
    return names.isEmpty() ? QString("Select collaborators") : names.join(", ");
}

bool TaskWorkspaceDialog::assigneesChanged() const {
    QStringList keys;
    // Builds keys in the form assigneeKeys() uses, so choosing the same users in another order
    // does not count as a change.
    for (qint64 u : chosen_)
        keys << QStringLiteral("user:%1").arg(u);
    keys.sort();
    return keys != assigneeKeys(task_);
}

QString TaskWorkspaceDialog::headerText() const {
    return QStringList{chips_->text(), heading_->text(), header_->text(), tiles_->text()}.join("\n");
}

QString TaskWorkspaceDialog::activityText() const {
    return activity_->text();
}

// Reads task_, not the widgets, so the heading, tiles and side panel show stored values and do not
// follow edits that are not saved yet.
void TaskWorkspaceDialog::showActivity() {
    const QJsonObject& t = task_;
    const int n = t.value("subtasks").toArray().size();
    const QString due = task_rules::shortDue(t.value("due_date").toString());
    // The second argument is only the plural ending: 1 gives "1 subtask", while 0 and 3 give "0
    // subtasks" and "3 subtasks".
    chips_->setText(QStringLiteral("Task Workspace · %1 subtask%2").arg(n).arg(n == 1 ? "" : "s"));
    heading_->setText(t.value("title").toString().isEmpty() ? QString("Task details")
                                                            : t.value("title").toString());
    header_->setText(
        QStringList{t.value("project_label").toString(), t.value("assignee_text").toString(), due}.join(
            " · "));
    // The last % has no digit after it, so arg() leaves it alone as the percent sign: a progress
    // of 40 reads "Progress 40%".
    tiles_->setText(QStringLiteral("Priority %1 · Status %2 · Progress %3%")
                        .arg(task_rules::priorityLabel(t.value("priority").toString("medium")),
                             task_rules::statusLabel(t.value("screen_status").toString()))
                        .arg(t.value("progress").toInt()));
    QStringList lines{"Assignee: " + t.value("assignee_text").toString(),
                      "Project: " + t.value("project_label").toString(),
                      "Due date: " + due,
                      QStringLiteral("Progress: %1%").arg(t.value("progress").toInt()),
                      QString(),
                      "Recent activity"};
    // Keeps the part before the first space, so "2026-03-15 08:00:00" is formatted from its date
    // alone.
    const QString created = formats::shortDate(t.value("created_at").toString().section(' ', 0, 0));
    QStringList recent;
    if (!created.isEmpty()) recent << "Created: " + created;
    if (!t.value("created_by_name").toString().isEmpty())
        recent << "Created by: " + t.value("created_by_name").toString();
    if (!t.value("due_date").toString().isEmpty()) recent << "Due date: " + due;
    if (n > 0) recent << QStringLiteral("Subtasks: %1 linked").arg(n);
    lines << (recent.isEmpty() ? QStringList{"No activity available yet."} : recent);
    activity_->setText(lines.join("\n"));
}

// Redraws the whole queue from task_ instead of updating single rows. Call it after any change to
// task_'s subtasks or to editing_; text typed into an open subtask editor is lost when it runs.
void TaskWorkspaceDialog::showSubtasks() {
    showActivity();
    // The open editor's widgets are deleted just below. Clearing this pointer first lets
    // saveSubtask() see that no editor exists; subtaskEditor() sets it again if one is drawn.
    subTitle_ = nullptr;
    while (QLayoutItem* item = queue_->takeAt(0)) {
        // takeAt() hands the layout item to the caller, and deleting an item does not delete its
        // widget, so both must be deleted, the widget first while the item can still name it.
        delete item->widget();
        delete item;
    }
    const QJsonArray subs = task_.value("subtasks").toArray();
    int done = 0;
    for (const QJsonValue& v : subs)
        done += v.toObject().value("screen_status").toString() == "completed";
    counters_->setText(
        QStringLiteral("Total %1 · Open %2 · Done %3").arg(subs.size()).arg(subs.size() - done).arg(done));
    if (subs.isEmpty()) {
        queue_->addWidget(form::text("No subtasks yet", "muted"));
        queue_->addWidget(
            form::line("Break this task into smaller deliverables using the quick composer below."));
        return;
    }
    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    // The stretch factors 3, 2, 1, 1, 2 are repeated in each row below. Change them in both
    // places, or the headings no longer line up with their columns.
    for (const auto& [label, stretch] :
         {std::pair{"Name", 3}, {"Assignee", 2}, {"Priority", 1}, {"Due", 1}, {"Actions", 2}})
        hh->addWidget(form::fieldLabel(label), stretch);
    queue_->addWidget(head);
    for (const QJsonValue& v : subs) {
        const QJsonObject s = v.toObject();
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto* toggle = new QCheckBox(s.value("title").toString());
        toggle->setChecked(s.value("screen_status").toString() == "completed");
        h->addWidget(toggle, 3);
        h->addWidget(form::text(s.value("assignee_text").toString(), "muted"), 2);
        h->addWidget(form::text(task_rules::priorityLabel(s.value("priority").toString()), "muted"), 1);
        h->addWidget(form::text(task_rules::shortDue(s.value("due_date").toString()), "muted"), 1);
        auto* actions = new QHBoxLayout;
        auto* edit = new QPushButton("Edit subtask");
        auto* remove = new QPushButton("Remove subtask");
        for (QPushButton* button : {edit, remove}) {
            button->setProperty("kind", "ghost");
            actions->addWidget(button);
        }
        h->addLayout(actions, 2);
        queue_->addWidget(line);
        // The callbacks capture the id, not the row or its position, because the queue may have
        // been redrawn by the time a reply arrives.
        const qint64 id = s.value("id").toInteger();
        // The editor goes directly beneath its own row. An editing_ of 0 means that no editor is
        // open.
        if (id == editing_) queue_->addWidget(subtaskEditor(s));
        connect(edit, &QPushButton::clicked, this, [this, id] { editSubtask(id); });
        // clicked reports only the user's action, unlike toggled, which would also fire when code
        // sets the box.
        connect(toggle, &QCheckBox::clicked, this, [this, id](bool checked) {
            // Status and progress go together, so a completed subtask stands at 100 and a reopened
            // one starts again at 0. Both status names are the same for the screen and the
            // service, so no conversion is needed.
            task_ops::updateTaskStatus(
                *app_.service, app_.session->portfolioId(), id,
                {{"status", checked ? "completed" : "todo"}, {"completion_percentage", checked ? 100 : 0}},
                this, [this](const Reply& r) {
                    if (!r) setError("Failed to update subtask status");
                    // Runs after a failure too: the box has already flipped on screen, and
                    // redrawing from the service's data puts it back to the real state.
                    refresh();
                });
        });
        connect(remove, &QPushButton::clicked, this, [this, id] {
            // A null parent detaches the subtask. It stays in the service as a task of its own and
            // merely leaves this queue.
            task_ops::updateTask(
                *app_.service, app_.session->portfolioId(), id, {{"parent_task_id", QJsonValue()}}, this,
                [this](const Reply& r) {
                    if (!r) setError(r.error.isEmpty() ? "Failed to remove subtask from parent" : r.error);
                    refresh();
                },
                "Failed to detach subtask");
        });
    }
}

// Opens the editor for a direct subtask and returns false for any other id. Since editing_ holds a
// single id, opening one editor closes the one before it.
bool TaskWorkspaceDialog::editSubtask(qint64 id) {
    for (const QJsonValue& v : task_.value("subtasks").toArray())
        if (v.toObject().value("id").toInteger() == id) {
            editing_ = id;
            showSubtasks();
            return true;
        }
    return false;
}

// Builds the editor from the stored subtask and leaves its fields in the sub… members, where
// saveSubtask() reads them. Those pointers are good only until the next showSubtasks().
QWidget* TaskWorkspaceDialog::subtaskEditor(const QJsonObject& s) {
    auto* box = form::card();
    auto* v = new QVBoxLayout(box);
    subTitle_ = form::input("Subtask title", "subtaskEditTitle");
    subTitle_->setText(s.value("title").toString());
    subDescription_ = new QPlainTextEdit(s.value("description").toString());
    subDescription_->setPlaceholderText("Description");
    subDescription_->setFixedHeight(50);
    subStatus_ = statusField();
    subStatus_->setCurrentIndex(std::max(0, subStatus_->findData(s.value("screen_status").toString())));
    subPriority_ = priorityField();
    subPriority_->setCurrentIndex(
        std::max(0, subPriority_->findData(s.value("priority").toString("medium"))));
    subDue_ = dueField();
    showDue(subDue_, s.value("due_date").toString());
    v->addWidget(subTitle_);
    v->addWidget(subDescription_);
    auto* fields = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(subStatus_), static_cast<QWidget*>(subPriority_),
                       static_cast<QWidget*>(subDue_)})
        fields->addWidget(w);
    auto* cancel = new QPushButton("Cancel");
    auto* save = new QPushButton("Save");
    save->setProperty("kind", "primary");
    fields->addStretch();
    fields->addWidget(cancel);
    fields->addWidget(save);
    v->addLayout(fields);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Clearing the id before the redraw is what closes the editor; the typed values go with
        // its widgets.
        editing_ = 0;
        showSubtasks();
    });
    connect(save, &QPushButton::clicked, this, [this, save] {
        save->setEnabled(false);
        save->setText("Saving...");
        saveSubtask();
    });
    return box;
}

void TaskWorkspaceDialog::saveSubtask() {
    QJsonObject s;
    for (const QJsonValue& v : task_.value("subtasks").toArray())
        if (v.toObject().value("id").toInteger() == editing_) s = v.toObject();
    // Nothing can be saved if the subtask has gone from the list or no editor is drawn. The test
    // must come before any of the editor's fields is read.
    if (s.isEmpty() || !subTitle_) return;
    if (subTitle_->text().trimmed().isEmpty()) return setError("Subtask title is required");
    // Only differences are collected, so a field the user did not touch is not written back over a
    // newer value in the service.
    QJsonObject c;
    if (subTitle_->text().trimmed() != s.value("title").toString())
        c.insert("title", subTitle_->text().trimmed());
    if (subDescription_->toPlainText() != s.value("description").toString())
        c.insert("description", subDescription_->toPlainText());
    // Compared in the screen's terms and sent in the service's: choosing "In Review" sends
    // "review".
    if (subStatus_->currentData().toString() != s.value("screen_status").toString())
        c.insert("status", task_rules::toService(subStatus_->currentData().toString()));
    if (subPriority_->currentData().toString() != s.value("priority").toString("medium"))
        c.insert("priority", subPriority_->currentData().toString());
    const QString due = dueOf(subDue_);
    // An emptied date is sent as null, which is different from leaving the key out: a missing key
    // means the date was not edited.
    if (due != s.value("due_date").toString())
        c.insert("due_date", due.isEmpty() ? QJsonValue() : QJsonValue(due));
    if (c.isEmpty()) {
        editing_ = 0;
        showSubtasks();
        // The signal carries a message for the user and does not prove that anything was stored.
        // Here no request was made at all.
        emit changed("No subtask changes to save");
        return;
    }
    task_ops::updateTask(
        *app_.service, app_.session->portfolioId(), editing_, c, this,
        [this](const Reply& r) {
            if (!r) {
                // editing_ is still set, so the redraw opens the editor again with a fresh,
                // enabled Save button and the stored values.
                showSubtasks();
                return setError(r.error);
            }
            // Must be cleared before refresh(), whose redraw would otherwise open the editor
            // again.
            editing_ = 0;
            emit changed("Subtask updated");
            refresh();
        },
        "Failed to update subtask");
}

// Collects the edited fields under the service's names: screen_status becomes status and progress
// becomes completion_percentage. An empty result means no field was edited. Collaborators are not
// included; assigneesChanged() and saveAssignees() deal with them.
QJsonObject TaskWorkspaceDialog::changes() const {
    const QJsonObject& t = task_;
    QJsonObject c;
    if (title_->text().trimmed() != t.value("title").toString()) c.insert("title", title_->text().trimmed());
    if (description_->toPlainText() != t.value("description").toString())
        c.insert("description", description_->toPlainText());
    if (status_->currentData().toString() != t.value("screen_status").toString())
        c.insert("status", task_rules::toService(status_->currentData().toString()));
    if (priority_->currentData().toString() != t.value("priority").toString("medium"))
        c.insert("priority", priority_->currentData().toString());
    const QVariant project = project_->currentData();
    const QJsonValue wasProject = t.value("project_id");
    // Both sides use 0 for no project, so "No project" against a null project_id is no change,
    // while moving from project 4 to none sends null.
    if ((project.isValid() ? project.toLongLong() : 0) != (wasProject.isNull() ? 0 : wasProject.toInteger()))
        c.insert("project_id", project.isValid() ? QJsonValue(project.toLongLong()) : QJsonValue());
    const QString due = dueOf(due_);
    if (due != t.value("due_date").toString())
        c.insert("due_date", due.isEmpty() ? QJsonValue() : QJsonValue(due));
    // Comparing whole hundredths hides differences the field cannot show: a stored 2.501 appears
    // as 2.50, and both round to 250, so opening and saving does not alter it.
    if (qRound(estimated_->value() * 100) != qRound(t.value("estimated_hours").toDouble() * 100))
        c.insert("estimated_hours", estimated_->value());
    if (qRound(actual_->value() * 100) != qRound(t.value("actual_hours").toDouble() * 100))
        c.insert("actual_hours", actual_->value());
    if (progress_->value() != t.value("progress").toInt())
        c.insert("completion_percentage", progress_->value());
    return c;
}

// Starts the chain of requests. The dialog closes only at its end, in saveAssignees(); with
// nothing to save it reports that and stays open.
void TaskWorkspaceDialog::save() {
    if (title_->text().trimmed().isEmpty()) return setError("Title is required");
    const QJsonObject c = changes();
    if (c.isEmpty() && !assigneesChanged()) {
        emit changed("No changes to save");
        return;
    }
    save_->setEnabled(false);
    save_->setText("Saving...");
    // Only the collaborators differ, so the update is skipped instead of being sent with an empty
    // body.
    if (c.isEmpty()) return saveAssignees();
    task_ops::updateTask(*app_.service, app_.session->portfolioId(), task_.value("id").toInteger(), c, this,
                         [this](const Reply& r) {
                             // A failed update ends the chain here: the collaborators are not
                             // sent, and the button is restored for another try.
                             if (r) return saveAssignees();
                             save_->setEnabled(true);
                             save_->setText("Save Changes");
                             setError(r.error);
                         });
}

// The collaborators first, then the task's assignment to the same users (and no employee).
void TaskWorkspaceDialog::saveAssignees() {
    // The shared ending for each way out of this method. task_ is not updated after a failure, so
    // pressing Save again works out and sends the same differences, including any that were
    // already stored.
    const auto finish = [this](const Reply& r) {
        save_->setEnabled(true);
        save_->setText("Save Changes");
        if (!r) return setError(r.error);
        emit changed("Task updated");
        accept();
    };
    if (!assigneesChanged()) {
        // No request is needed, so a successful reply is made by hand to reach the same ending as
        // a real one.
        Reply done;
        done.ok = true;
        return finish(done);
    }
    // Both ids are fixed before the first request and captured by value, so the second request
    // goes to the same portfolio and task even if the session changes in between.
    const qint64 pid = app_.session->portfolioId(), id = task_.value("id").toInteger();
    QJsonArray users;
    for (qint64 u : chosen_)
        users.append(u);
    task_ops::patchPortfolioTaskCollaborators(
        *app_.service, pid, id, users, this, [this, pid, id, users, finish](const Reply& r) {
            // The assignment is updated only once the collaborators are stored; otherwise the
            // first error goes straight to the ending.
            if (!r) return finish(r);
            task_ops::updateTask(
                *app_.service, pid, id,
                {{"assigned_to_employee_ids", QJsonArray()}, {"assigned_to_user_ids", users}}, this, finish,
                "Failed to update task assignee");
        });
}

void TaskWorkspaceDialog::addSubtask() {
    const QString title = composer_->text().trimmed();
    if (title.isEmpty()) return setError("Subtask title is required");
    // The new subtask takes over the parent's priority and, if there is one, its due date. It uses
    // the stored values, so unsaved edits in the form above do not carry over.
    QJsonObject body{{"title", title},
                     {"parent_task_id", task_.value("id")},
                     {"status", "todo"},
                     {"priority", task_.value("priority").toString("medium")}};
    if (!task_.value("due_date").toString().isEmpty()) body.insert("due_date", task_.value("due_date"));
    task_ops::createTask(*app_.service, app_.session->portfolioId(), body, this, [this](const Reply& r) {
        if (!r) return setError(r.error.isEmpty() ? "Failed to create task" : r.error);
        // The title is cleared only on success, so after a failure it is still there to send
        // again.
        composer_->clear();
        emit changed("Subtask created");
        refresh();
    });
}

void TaskWorkspaceDialog::refresh() {
    task_ops::getTask(*app_.service, app_.session->portfolioId(), task_.value("id").toInteger(), this,
                      [this](const Reply& r) {
                          if (!r) return setError(r.error);
                          // Normalising gives the subtasks the screen_status and assignee_text
                          // that the queue reads.
                          const QJsonObject fresh = task_rules::normalised(r.payload);
                          // Only the subtasks are replaced. The main form is not filled again
                          // here, so taking over the other fields would make changes() compare old
                          // widget values with new stored ones and send fields the user did not
                          // edit.
                          task_.insert("subtasks", fresh.value("subtasks"));
                          showSubtasks();
                      });
}
