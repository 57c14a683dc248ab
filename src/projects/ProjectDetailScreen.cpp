#include "ProjectDetailScreen.h"

#include "Money.h"
#include "OptionalDate.h"
#include "ProjectRules.h"
#include "clients/ClientDialog.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/ClientOperations.h"
#include "service/ProjectOperations.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/DetailShell.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString hours(const QJsonValue& v) {
    return QString::number(v.toDouble(), 'f', 2).replace('.', ',') + " h";
}
} // namespace

ProjectDetailScreen::ProjectDetailScreen(const ScreenArgs& args)
    : app_(args.app), id_(args.params.value("projectId").toLongLong()) {
    setObjectName("projectDetailScreen");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    shell_ = new DetailShell;
    v->addWidget(shell_);
    connect(shell_->addBackLink("Back"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/projects"); });
    edit_ = shell_->addAction("Edit Project");
    edit_->setObjectName("editProject");
    cancel_ = shell_->addAction("Cancel");
    saveButton_ = shell_->addAction("Save Changes", "primary");
    saveButton_->setObjectName("saveProject");
    board_ = shell_->addAction("Open Board");
    report_ = shell_->addAction("Client Report");
    invoice_ = shell_->addAction("Invoice Unbilled Time");
    invoice_->setObjectName("invoiceUnbilled");
    connect(edit_, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        fillForm(); // the form goes back to the loaded project
        setEditing(false);
    });
    connect(saveButton_, &QPushButton::clicked, this, &ProjectDetailScreen::save);
    connect(board_, &QPushButton::clicked, this,
            [this] { app_.router->navigate(QStringLiteral("/tasks?view=board&project=%1").arg(id_)); });
    connect(report_, &QPushButton::clicked, this, [this] {
        if (project_.value("client_id").isNull())
            return shell_->banners()->setError("This project has no client assigned");
        app_.router->navigate(QStringLiteral("/project-report/%1").arg(id_));
    });
    connect(invoice_, &QPushButton::clicked, this, &ProjectDetailScreen::invoiceUnbilled);
    badges_ = form::text({}, "projectBadges");
    shell_->addSummary(badges_);
    viewCards_ = buildViewCards();
    shell_->addSection(viewCards_);
    editCard_ = buildEditCard();
    shell_->addSection(editCard_);
    connect(shell_, &DetailShell::retryRequested, this, &ProjectDetailScreen::load);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ProjectDetailScreen::load);
    setEditing(false);
    load();
    loadPickers();
}

QLabel* ProjectDetailScreen::value(QVBoxLayout* card, const QString& label) {
    card->addWidget(form::text(label, "fieldLabel"));
    auto* l = form::text({});
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->addWidget(l);
    values_.insert(label, l);
    return l;
}

QWidget* ProjectDetailScreen::buildViewCards() {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(16);
    const auto card = [&](const QString& title, int row, int column) {
        auto* c = form::card();
        auto* l = new QVBoxLayout(c);
        l->setContentsMargins(20, 16, 20, 16);
        l->setAlignment(Qt::AlignTop);
        l->addWidget(form::text(title, "cardTitle"));
        grid->addWidget(c, row, column);
        return l;
    };
    QVBoxLayout* details = card("Project Details", 0, 0);
    for (const char* label : {"Project Name", "Description", "Client", "Project Manager"})
        value(details, label);
    QVBoxLayout* progress = card("Progress & Status", 0, 1);
    for (const char* label : {"Progress", "Status", "Priority"})
        value(progress, label);
    QVBoxLayout* figures = card("Hours & Money", 1, 0);
    for (const char* label : {"Estimated Hours", "Actual Hours", "Unbilled Hours", "Hourly Rate", "Cost",
                              "Budget", "Budget Used", "Invoiced", "Paid"})
        value(figures, label);
    QVBoxLayout* timeline = card("Timeline", 1, 1);
    for (const char* label : {"Start Date", "End Date", "Deadline"})
        value(timeline, label);
    QVBoxLayout* notes = card("Notes", 2, 0);
    value(notes, "Notes");
    QVBoxLayout* tasks = card("Tasks", 2, 1);
    taskCount_ = form::text({}, "muted");
    tasks->addWidget(taskCount_);
    taskList_ = new QVBoxLayout;
    tasks->addLayout(taskList_);
    summaryCard_ = new QWidget;
    auto* summary = new QVBoxLayout(summaryCard_);
    summary->setContentsMargins(0, 8, 0, 0);
    summary->addWidget(form::text("Task Summary", "cardTitle"));
    for (const char* label : {"Total", "Completed", "Pending", "Overdue"})
        value(summary, label);
    tasks->addWidget(summaryCard_);
    return w;
}

QWidget* ProjectDetailScreen::buildEditCard() {
    auto* c = form::card();
    auto* l = new QVBoxLayout(c);
    l->setContentsMargins(20, 16, 20, 16);
    l->addWidget(form::text("Edit Project", "cardTitle"));
    name_ = form::input("Project name", "detailName");
    form::addField(l, "Project Name", name_, true);
    description_ = new QPlainTextEdit;
    description_->setFixedHeight(70);
    form::addField(l, "Description", description_);
    auto* clientRow = new QHBoxLayout;
    client_ = new QComboBox;
    client_->setObjectName("detailClient");
    client_->setPlaceholderText("Select a client");
    clientRow->addWidget(client_, 1);
    auto* addClient = new QPushButton("+");
    addClient->setToolTip("Add a client");
    connect(addClient, &QPushButton::clicked, this, [this] {
        auto* dialog = new NewClientDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &ClientDialog::created, this, [this](const QJsonObject&) { loadPickers(); });
        dialog->open();
    });
    clientRow->addWidget(addClient);
    l->addWidget(form::fieldLabel("Client"));
    l->addLayout(clientRow);
    manager_ = new QComboBox;
    manager_->setPlaceholderText("Select a manager");
    form::addField(l, "Project Manager", manager_);
    auto* row = new QHBoxLayout;
    progress_ = new QSpinBox;
    progress_->setObjectName("detailProgress");
    progress_->setRange(0, 100);
    progress_->setSuffix(" %");
    status_ = new QComboBox;
    for (const auto& [value, label] : project_rules::statuses())
        status_->addItem(label, value);
    priority_ = new QComboBox;
    for (const auto& [value, label] : project_rules::priorities())
        priority_->addItem(label, value);
    for (const auto& [label, widget] : {std::pair<const char*, QWidget*>{"Progress (%)", progress_},
                                        {"Status", status_},
                                        {"Priority", priority_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, widget);
        row->addLayout(col);
    }
    l->addLayout(row);
    start_ = optional_date::make();
    end_ = optional_date::make();
    deadline_ = optional_date::make();
    auto* dates = new QHBoxLayout;
    for (const auto& [label, edit] :
         {std::pair{"Start Date", start_}, {"End Date", end_}, {"Deadline", deadline_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, edit);
        dates->addLayout(col);
    }
    l->addLayout(dates);
    notes_ = new QPlainTextEdit;
    notes_->setPlaceholderText("Add project notes...");
    notes_->setFixedHeight(70);
    form::addField(l, "Notes", notes_);
    return c;
}

void ProjectDetailScreen::setEditing(bool editing) {
    editing_ = editing;
    edit_->setVisible(!editing);
    cancel_->setVisible(editing);
    saveButton_->setVisible(editing);
    viewCards_->setVisible(!editing);
    editCard_->setVisible(editing);
}

void ProjectDetailScreen::load() {
    shell_->showLoading();
    project_ops::getProject(*app_.service, app_.session->portfolioId(), id_, this, [this](const Reply& r) {
        if (!r) {
            if (r.status == 404)
                shell_->showEmpty("Project not found");
            else
                shell_->showError(r.error);
            markReady();
            return;
        }
        project_ = r.payload;
        lastDeadline_ = project_.value("deadline").toString().left(10);
        show();
        fillForm();
        shell_->showContent();
        loadTasks();
    });
}

void ProjectDetailScreen::loadTasks() {
    task_ops::getTasks(
        *app_.service, app_.session->portfolioId(), task_ops::Query{1, 100}, this, [this](const Reply& r) {
            tasks_ = {};
            for (const QJsonValue& v : r ? r.list({"tasks"}) : QJsonArray()) // a failed read shows no tasks
                if (v.toObject().value("project_id").toVariant().toString() == QString::number(id_))
                    tasks_.append(v);
            while (QLayoutItem* item = taskList_->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            taskCount_->setText(QStringLiteral("%1 items").arg(tasks_.size()));
            if (tasks_.isEmpty()) taskList_->addWidget(form::text("No tasks for this project", "muted"));
            for (const QJsonValue& v : std::as_const(tasks_)) {
                const QJsonObject t = v.toObject();
                QString title = t.value("title").toString(t.value("name").toString());
                if (title.isEmpty()) title = "Untitled";
                QStringList people;
                const QJsonArray collaborators = t.value("collaborators").toArray();
                for (int i = 0; i < collaborators.size() && i < 3; ++i) {
                    const QJsonObject c = collaborators[i].toObject();
                    QString who = c.value("name").toString();
                    if (who.isEmpty()) who = c.value("email").toString();
                    people << (who.isEmpty() ? QStringLiteral("U") : who.left(2).toUpper());
                }
                if (collaborators.size() > 3) people << QStringLiteral("+%1").arg(collaborators.size() - 3);
                taskList_->addWidget(form::text(title + "  ·  " + t.value("status").toString() +
                                                (people.isEmpty() ? "" : "  ·  " + people.join(" "))));
            }
            markReady();
        });
}

void ProjectDetailScreen::loadPickers() {
    const qint64 pid = app_.session->portfolioId();
    client_ops::getClients(*app_.service, pid, {}, this, [this](const Reply& r) {
        clients_ = r ? r.list({"clients", "customers"}) : QJsonArray();
        fillForm();
    });
    project_ops::getEmployees(*app_.service, pid, this, [this](const Reply& r) {
        employees_ = r ? r.list({"employees", "data"}) : QJsonArray();
        fillForm();
        if (!project_.isEmpty()) show();
    });
}

void ProjectDetailScreen::fillForm() {
    const QJsonObject& p = project_;
    name_->setText(p.value("name").toString());
    description_->setPlainText(p.value("description").toString());
    notes_->setPlainText(p.value("notes").toString());
    progress_->setValue(p.value("progress_percentage").toInt());
    status_->setCurrentIndex(std::max(0, status_->findData(project_rules::effectiveStatus(p))));
    priority_->setCurrentIndex(std::max(0, priority_->findData(p.value("priority").toString("medium"))));
    optional_date::set(start_, p.value("start_date").toString());
    optional_date::set(end_, p.value("end_date").toString());
    optional_date::set(deadline_, p.value("deadline").toString());
    client_->clear();
    client_->addItem("No client", QVariant());
    for (const QJsonValue& v : std::as_const(clients_)) {
        const QJsonObject c = v.toObject();
        QString name =
            c.value("name").toString(c.value("company_name").toString(c.value("company").toString()));
        if (name.isEmpty())
            name = (c.value("first_name").toString() + " " + c.value("last_name").toString()).trimmed();
        client_->addItem(name, c.value("id").toInteger());
    }
    client_->setCurrentIndex(
        p.value("client_id").isNull() ? 0 : std::max(0, client_->findData(p.value("client_id").toInteger())));
    manager_->clear();
    manager_->addItem("No manager", QVariant());
    for (const QJsonValue& v : std::as_const(employees_))
        manager_->addItem(project_rules::employeeName(v.toObject()), v.toObject().value("id").toInteger());
    if (!p.value("manager_id").isNull() && manager_->findData(p.value("manager_id").toInteger()) < 0)
        manager_->addItem(QStringLiteral("Employee %1").arg(p.value("manager_id").toInteger()),
                          p.value("manager_id").toInteger());
    manager_->setCurrentIndex(
        p.value("manager_id").isNull() ? 0 : manager_->findData(p.value("manager_id").toInteger()));
}

void ProjectDetailScreen::show() {
    const QJsonObject& p = project_;
    const QString status = project_rules::effectiveStatus(p);
    shell_->setTitle(p.value("name").toString(), p.value("client_name").toString().isEmpty()
                                                     ? "No client assigned"
                                                     : p.value("client_name").toString());
    shell_->setBadge(project_rules::badgeText(status), project_rules::statusTone(status));
    QStringList badges{project_rules::badgeText(status),
                       project_rules::priorityLabel(p.value("priority").toString("medium")) + " Priority"};
    if (project_rules::isOverdue(p)) badges << "Overdue";
    badges_->setText(badges.join("   ·   "));
    const auto set = [this](const QString& label, const QString& text) {
        values_.value(label)->setText(text);
    };
    const auto orElse = [](const QString& text, const QString& fallback) {
        return text.trimmed().isEmpty() ? fallback : text;
    };
    set("Project Name", p.value("name").toString());
    set("Description", orElse(p.value("description").toString(), "No description provided"));
    set("Client", orElse(p.value("client_name").toString(), "No client assigned"));
    QString manager = p.value("project_manager_name").toString();
    for (const QJsonValue& e : std::as_const(employees_)) // the name, once the employees answer
        if (manager.isEmpty() && !p.value("manager_id").isNull() &&
            e.toObject().value("id").toInteger() == p.value("manager_id").toInteger())
            manager = project_rules::employeeName(e.toObject());
    set("Project Manager", !manager.isEmpty() ? manager
                           : p.value("manager_id").isNull()
                               ? "No manager assigned"
                               : QStringLiteral("Employee %1").arg(p.value("manager_id").toInteger()));
    set("Progress", QStringLiteral("%1%").arg(p.value("progress_percentage").toInt()));
    set("Status", project_rules::badgeText(status));
    set("Priority", project_rules::priorityLabel(p.value("priority").toString("medium")));
    set("Notes", orElse(p.value("notes").toString(), "No notes added"));
    for (const auto& [label, key] :
         {std::pair{"Start Date", "start_date"}, {"End Date", "end_date"}, {"Deadline", "deadline"}})
        set(label, project_rules::monthFirst(p.value(key).toString()));
    const QJsonObject f = p.value("figures").toObject();
    const auto money = [&](const char* key) { return Money::fromJsonOrZero(f.value(key)).display(); };
    set("Estimated Hours", hours(f.value("estimated_hours")));
    set("Actual Hours", hours(f.value("actual_hours")));
    set("Unbilled Hours", hours(f.value("unbilled_hours")) + "  (" + money("unbilled_amount") + ")");
    set("Hourly Rate", money("hourly_rate"));
    set("Cost", money("cost"));
    set("Budget", money("budget"));
    set("Budget Used", f.value("budget_used_percentage").isNull()
                           ? QStringLiteral("—")
                           : QStringLiteral("%1%").arg(f.value("budget_used_percentage").toInt()));
    set("Invoiced", money("invoiced"));
    set("Paid", money("paid"));
    invoice_->setEnabled(f.value("unbilled_hours").toDouble() > 0);
    const int total = p.value("total_tasks").toInt(), overdue = p.value("overdue_tasks").toInt();
    summaryCard_->setVisible(total > 0);
    set("Total", QString::number(total));
    set("Completed", QString::number(p.value("completed_tasks").toInt()));
    set("Pending", QString::number(p.value("pending_tasks").toInt()));
    set("Overdue", QString::number(overdue));
    values_.value("Overdue")->setVisible(overdue > 0);
}

QString ProjectDetailScreen::shown(const QString& name) const {
    return values_.value(name) ? values_.value(name)->text() : QString();
}

void ProjectDetailScreen::save() {
    if (name_->text().trimmed().isEmpty()) return shell_->banners()->setError("Project name is required");
    const QVariant client = client_->currentData(), manager = manager_->currentData();
    const QJsonObject body{
        {"name", name_->text().trimmed()},
        {"description", description_->toPlainText()},
        {"status", status_->currentData().toString()},
        {"priority", priority_->currentData().toString()},
        {"start_date", optional_date::text(start_)},
        {"end_date", optional_date::text(end_)},
        {"deadline", optional_date::text(deadline_)},
        {"client_id", client.isValid() ? QJsonValue(client.toLongLong()) : QJsonValue()},
        {"manager_id", manager.isValid() ? QJsonValue(manager.toLongLong()) : QJsonValue()},
        {"notes", notes_->toPlainText()},
        {"progress_percentage", progress_->value()}};
    saveButton_->setEnabled(false);
    saveButton_->setText("Saving...");
    project_ops::updateProject(
        *app_.service, app_.session->portfolioId(), id_, body, this, [this, body](const Reply& r) {
            saveButton_->setEnabled(true);
            saveButton_->setText("Save Changes");
            if (!r) return shell_->banners()->setError(r.error);
            const QString deadline = body.value("deadline").toString();
            if (!deadline.isEmpty() && deadline != lastDeadline_) {
                project_ops::createCalendarEvent(
                    *app_.service,
                    project_rules::deadlineReminder(body, app_.session->user().value("id").toInteger(),
                                                    app_.session->portfolioId()),
                    app_.session, [](const Reply&) {});
                lastDeadline_ = deadline;
            }
            shell_->banners()->setSuccess("Project updated successfully");
            QTimer::singleShot(3000, this, [this] { shell_->banners()->setSuccess({}); });
            setEditing(false);
            load();
        });
}

void ProjectDetailScreen::invoiceUnbilled() {
    invoice_->setEnabled(false);
    project_ops::invoiceUnbilledTime(
        *app_.service, app_.session->portfolioId(), id_, this, [this](const Reply& r) {
            if (!r) {
                invoice_->setEnabled(true);
                return shell_->banners()->setError(r.error);
            }
            // The draft opens for its last look before it is sent.
            app_.router->navigate(
                QStringLiteral("/invoice/%1").arg(r.payload.value("invoice_id").toInteger()));
        });
}
