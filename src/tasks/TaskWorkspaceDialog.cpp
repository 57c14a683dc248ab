#include "TaskWorkspaceDialog.h"

#include "TaskRules.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TaskWorkspaceDialog::TaskWorkspaceDialog(AppContext& app, const QJsonObject& task, const QJsonArray& projects,
                                         QWidget* parent)
    : DialogFrame("Task Workspace", parent), app_(app), task_(task) {
    setObjectName("taskWorkspace");
    auto* b = body();
    header_ = form::text({}, "muted");
    b->addWidget(header_);
    title_ = form::input("Task title", "workspaceTitle");
    b->addWidget(title_);
    description_ = new QPlainTextEdit;
    description_->setPlaceholderText("Describe the task here...");
    description_->setFixedHeight(70);
    form::addField(b, "Description", description_);
    status_ = new QComboBox;
    for (const auto& [value, label] : task_rules::statuses())
        status_->addItem(label, value);
    priority_ = new QComboBox;
    for (const char* p : {"low", "medium", "high", "urgent"})
        priority_->addItem(task_rules::priorityLabel(p), p);
    project_ = new QComboBox;
    project_->setPlaceholderText("Select project");
    project_->addItem("No project", QVariant());
    for (const QJsonValue& v : projects)
        project_->addItem(v.toObject().value("name").toString(), v.toObject().value("id").toInteger());
    due_ = new QDateEdit;
    due_->setCalendarPopup(true);
    due_->setDisplayFormat("d MMM yyyy");
    due_->setMinimumDate(QDate(2000, 1, 1));
    due_->setSpecialValueText("No date");
    auto* row = new QHBoxLayout;
    for (const auto& [label, w] : {std::pair<const char*, QWidget*>{"Status", status_},
                                   {"Priority", priority_},
                                   {"Project", project_},
                                   {"Due date", due_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, w);
        row->addLayout(col);
    }
    b->addLayout(row);
    estimated_ = new QDoubleSpinBox;
    actual_ = new QDoubleSpinBox;
    for (QDoubleSpinBox* s : {estimated_, actual_}) {
        s->setRange(0, 100000);
        s->setSingleStep(0.5);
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
    b->addWidget(form::line(
        "Track time spent on this task. Use the time tracker widget or enter hours directly here."));
    b->addWidget(form::text("Subtasks", "cardTitle"));
    b->addWidget(form::line("Organize child work as a compact execution queue."));
    counters_ = form::text({}, "muted");
    b->addWidget(counters_);
    queue_ = new QVBoxLayout;
    b->addLayout(queue_);
    auto* compose = new QHBoxLayout;
    composer_ = form::input("Subtask title", "subtaskComposer");
    auto* add = new QPushButton("Add Subtask");
    compose->addWidget(composer_, 1);
    compose->addWidget(add);
    b->addWidget(form::line("Create Subtask (Press Enter to create quickly)"));
    b->addLayout(compose);
    connect(composer_, &QLineEdit::returnPressed, this, &TaskWorkspaceDialog::addSubtask);
    connect(add, &QPushButton::clicked, this, &TaskWorkspaceDialog::addSubtask);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton("Save Changes", "primary");
    save_->setObjectName("workspaceSave");
    connect(save_, &QPushButton::clicked, this, &TaskWorkspaceDialog::save);
    connect(title_, &QLineEdit::textChanged, this,
            [this](const QString& t) { save_->setEnabled(!t.trimmed().isEmpty()); });
    showTask();
}

void TaskWorkspaceDialog::showTask() {
    const QJsonObject& t = task_;
    const int n = t.value("subtasks").toArray().size();
    header_->setText(QStringLiteral("%1 subtask%2 · %3 · %4 · %5")
                         .arg(n)
                         .arg(n == 1 ? "" : "s")
                         .arg(t.value("project_label").toString(), t.value("assignee_text").toString(),
                              task_rules::shortDue(t.value("due_date").toString())));
    title_->setText(t.value("title").toString());
    description_->setPlainText(t.value("description").toString());
    status_->setCurrentIndex(std::max(0, status_->findData(t.value("screen_status").toString())));
    priority_->setCurrentIndex(std::max(0, priority_->findData(t.value("priority").toString("medium"))));
    project_->setCurrentIndex(t.value("project_id").isNull()
                                  ? 0
                                  : std::max(0, project_->findData(t.value("project_id").toInteger())));
    const QDate due = QDate::fromString(t.value("due_date").toString(), "yyyy-MM-dd");
    due_->setDate(due.isValid() ? due : due_->minimumDate());
    estimated_->setValue(t.value("estimated_hours").toDouble());
    actual_->setValue(t.value("actual_hours").toDouble());
    progress_->setValue(t.value("progress").toInt());
    showSubtasks();
}

void TaskWorkspaceDialog::showSubtasks() {
    while (QLayoutItem* item = queue_->takeAt(0)) {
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
    }
    for (const QJsonValue& v : subs) {
        const QJsonObject s = v.toObject();
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto* toggle = new QCheckBox(s.value("title").toString());
        toggle->setChecked(s.value("screen_status").toString() == "completed");
        h->addWidget(toggle, 1);
        h->addWidget(form::text(s.value("assignee_text").toString() + " · " +
                                    task_rules::priorityLabel(s.value("priority").toString()) + " · " +
                                    task_rules::shortDue(s.value("due_date").toString()),
                                "muted"));
        auto* remove = new QPushButton("Remove subtask");
        remove->setProperty("kind", "ghost");
        h->addWidget(remove);
        queue_->addWidget(line);
        const qint64 id = s.value("id").toInteger();
        connect(toggle, &QCheckBox::clicked, this, [this, id](bool checked) {
            task_ops::updateTaskStatus(
                *app_.service, app_.session->portfolioId(), id,
                {{"status", checked ? "completed" : "todo"}, {"completion_percentage", checked ? 100 : 0}},
                this, [this](const Reply& r) {
                    if (!r) setError("Failed to update subtask status");
                    refresh();
                });
        });
        connect(remove, &QPushButton::clicked, this, [this, id] {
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
    if ((project.isValid() ? project.toLongLong() : 0) != (wasProject.isNull() ? 0 : wasProject.toInteger()))
        c.insert("project_id", project.isValid() ? QJsonValue(project.toLongLong()) : QJsonValue());
    const QString due = due_->date() == due_->minimumDate() ? QString() : due_->date().toString("yyyy-MM-dd");
    if (due != t.value("due_date").toString())
        c.insert("due_date", due.isEmpty() ? QJsonValue() : QJsonValue(due));
    if (qRound(estimated_->value() * 100) != qRound(t.value("estimated_hours").toDouble() * 100))
        c.insert("estimated_hours", estimated_->value());
    if (qRound(actual_->value() * 100) != qRound(t.value("actual_hours").toDouble() * 100))
        c.insert("actual_hours", actual_->value());
    if (progress_->value() != t.value("progress").toInt())
        c.insert("completion_percentage", progress_->value());
    return c;
}

void TaskWorkspaceDialog::save() {
    if (title_->text().trimmed().isEmpty()) return setError("Title is required");
    const QJsonObject c = changes();
    if (c.isEmpty()) {
        emit changed("No changes to save");
        return;
    }
    save_->setEnabled(false);
    save_->setText("Saving...");
    task_ops::updateTask(*app_.service, app_.session->portfolioId(), task_.value("id").toInteger(), c, this,
                         [this](const Reply& r) {
                             save_->setEnabled(true);
                             save_->setText("Save Changes");
                             if (!r) return setError(r.error.isEmpty() ? "Failed to update task" : r.error);
                             emit changed("Task updated");
                             accept();
                         });
}

void TaskWorkspaceDialog::addSubtask() {
    const QString title = composer_->text().trimmed();
    if (title.isEmpty()) return setError("Subtask title is required");
    QJsonObject body{{"title", title},
                     {"parent_task_id", task_.value("id")},
                     {"status", "todo"},
                     {"priority", task_.value("priority").toString("medium")}};
    if (!task_.value("due_date").toString().isEmpty()) body.insert("due_date", task_.value("due_date"));
    task_ops::createTask(*app_.service, app_.session->portfolioId(), body, this, [this](const Reply& r) {
        if (!r) return setError(r.error.isEmpty() ? "Failed to create task" : r.error);
        composer_->clear();
        emit changed("Subtask created");
        refresh();
    });
}

void TaskWorkspaceDialog::refresh() {
    task_ops::getTask(*app_.service, app_.session->portfolioId(), task_.value("id").toInteger(), this,
                      [this](const Reply& r) {
                          if (!r) return setError(r.error);
                          const QJsonObject fresh = task_rules::normalised(r.payload);
                          task_.insert("subtasks", fresh.value("subtasks"));
                          showSubtasks();
                      });
}
