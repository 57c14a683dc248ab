#include "TaskCreateDialog.h"

#include "TaskRules.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaskCreateDialog::TaskCreateDialog(AppContext& app, const QJsonArray& projects, const QJsonArray& people,
                                   const QString& status, const QString& projectId, const QJsonObject& parent,
                                   QWidget* parent_)
    : DialogFrame("Create New Task", parent_), app_(app), parentTask_(parent) {
    setObjectName("taskCreateDialog");
    setSubtitle("Add a new task to your project");
    auto* b = body();
    if (!parent.isEmpty()) {
        const QString project = parent.value("project_name").toString();
        b->addWidget(form::text("Creating subtask under " + parent.value("title").toString() +
                                    (project.isEmpty() ? QString() : " in " + project),
                                "muted"));
    }
    auto* row = new QHBoxLayout;
    row->addWidget(form::fieldLabel("Task Title", true), 1);
    toggle_ = form::link("Show Full");
    row->addWidget(toggle_);
    b->addLayout(row);
    title_ = form::input("Enter task title...", "taskTitle");
    b->addWidget(title_);
    b->addWidget(form::line("Only title is required. Click Show Full for more fields."));
    full_ = new QWidget;
    auto* f = new QVBoxLayout(full_);
    f->setContentsMargins(0, 0, 0, 0);
    description_ = new QPlainTextEdit;
    description_->setPlaceholderText("Describe the task details...");
    description_->setFixedHeight(64);
    form::addField(f, "Description", description_);
    project_ = new QComboBox;
    project_->setObjectName("taskProject");
    project_->setPlaceholderText("Select a project (optional)");
    project_->addItem("No project", QString());
    for (const QJsonValue& v : projects)
        project_->addItem(v.toObject().value("name").toString(),
                          QString::number(v.toObject().value("id").toInteger()));
    project_->setCurrentIndex(std::max(0, project_->findData(projectId)));
    form::addField(f, "Project", project_);
    if (!parent.isEmpty()) {
        project_->setEnabled(false);
        f->addWidget(form::line("Subtasks inherit the parent task project."));
    }
    people_ = new QListWidget;
    people_->setObjectName("taskPeople");
    people_->setMaximumHeight(110);
    for (const QJsonValue& v : people) {
        const QJsonObject p = v.toObject();
        auto* item = new QListWidgetItem(p.value("name").toString() + "  " + p.value("email").toString());
        item->setData(Qt::UserRole, p.value("id").toInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        people_->addItem(item);
    }
    form::addField(f, "Assign To", people_);
    f->addWidget(form::line(people.isEmpty() ? "No users available" : "(Active users only)"));
    status_ = new QComboBox;
    for (const auto& [value, label] : task_rules::statuses())
        status_->addItem(label, value);
    status_->setCurrentIndex(std::max(0, status_->findData(status.isEmpty() ? "todo" : status)));
    priority_ = new QComboBox;
    for (const char* p : {"low", "medium", "high", "urgent"})
        priority_->addItem(task_rules::priorityLabel(p), p);
    priority_->setCurrentIndex(1);
    due_ = new QDateEdit(QDate::currentDate().addDays(2));
    due_->setCalendarPopup(true);
    due_->setDisplayFormat("d MMM yyyy");
    hours_ = new QDoubleSpinBox;
    hours_->setRange(0, 10000);
    hours_->setSingleStep(0.5);
    hours_->setDecimals(1);
    auto* grid = new QHBoxLayout;
    for (const auto& [label, widget] : {std::pair<const char*, QWidget*>{"Status", status_},
                                        {"Priority", priority_},
                                        {"Due Date", due_},
                                        {"Estimated Hours", hours_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, widget);
        grid->addLayout(col);
    }
    f->addLayout(grid);
    auto* tagRow = new QHBoxLayout;
    tagInput_ = form::input("Add a tag...", "tagInput");
    auto* addTagButton = new QPushButton("+");
    tagRow->addWidget(tagInput_, 1);
    tagRow->addWidget(addTagButton);
    f->addWidget(form::fieldLabel("Tags"));
    f->addLayout(tagRow);
    tagLine_ = form::line("Press Enter or click + to add tags");
    f->addWidget(tagLine_);
    const auto addTyped = [this] {
        addTag(tagInput_->text());
        tagInput_->clear();
    };
    connect(tagInput_, &QLineEdit::returnPressed, this, addTyped);
    connect(addTagButton, &QPushButton::clicked, this, addTyped);
    b->addWidget(full_);
    full_->hide();
    connect(toggle_, &QPushButton::clicked, this, [this] {
        full_->setVisible(!full_->isVisible());
        toggle_->setText(full_->isVisible() ? "Hide Full" : "Show Full");
    });
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    create_ = addButton("Create Task", "primary");
    create_->setObjectName("createTask");
    create_->setEnabled(false);
    connect(title_, &QLineEdit::textChanged, this,
            [this](const QString& t) { create_->setEnabled(!t.trimmed().isEmpty()); });
    connect(create_, &QPushButton::clicked, this, &TaskCreateDialog::submit);
}

void TaskCreateDialog::addTag(const QString& tag) {
    const QString t = tag.trimmed();
    if (t.isEmpty() || tags_.contains(t)) return;
    tags_ << t;
    refreshTags();
}

void TaskCreateDialog::refreshTags() {
    tagLine_->setText(tags_.isEmpty() ? "Press Enter or click + to add tags" : "Tags: " + tags_.join(", "));
}

QJsonObject TaskCreateDialog::form() const {
    QJsonObject b{{"title", title_->text().trimmed()},
                  {"status", task_rules::toService(status_->currentData().toString())},
                  {"priority", priority_->currentData().toString()},
                  {"due_date", due_->date().toString("yyyy-MM-dd")},
                  {"estimated_hours", hours_->value()},
                  {"tags", QJsonArray::fromStringList(tags_)}};
    const QString description = description_->toPlainText().trimmed();
    if (!description.isEmpty()) b.insert("description", description);
    if (!parentTask_.isEmpty()) {
        b.insert("parent_task_id", parentTask_.value("id"));
        if (!parentTask_.value("project_id").isNull())
            b.insert("project_id", parentTask_.value("project_id"));
    } else if (!project_->currentData().toString().isEmpty()) {
        b.insert("project_id", project_->currentData().toString().toLongLong());
    }
    QJsonArray users;
    for (int i = 0; i < people_->count(); ++i)
        if (people_->item(i)->checkState() == Qt::Checked)
            users.append(people_->item(i)->data(Qt::UserRole).toLongLong());
    if (!users.isEmpty()) b.insert("assigned_to_user_ids", users);
    return b;
}

void TaskCreateDialog::submit() {
    if (title_->text().trimmed().isEmpty()) return setError("Task title is required");
    create_->setEnabled(false);
    create_->setText("Creating...");
    task_ops::createTask(*app_.service, app_.session->portfolioId(), form(), this, [this](const Reply& r) {
        create_->setEnabled(true);
        create_->setText("Create Task");
        if (!r) {
            const QJsonValue m = r.raw.value("message");
            return setError(m.isString() && !m.toString().isEmpty() ? m.toString()
                                                                    : QString("Failed to create task"));
        }
        emit created(r.payload.value("task").toObject());
        accept();
    });
}
