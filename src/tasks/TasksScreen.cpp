/*
 * Shows a portfolio's tasks as a list, a board or a calendar, and lets the user filter, create,
 * change and delete them. reload() gathers the pages through loadPage() into tasks_, then
 * fillProjects() rebuilds the project picker and show() draws the current view from visibleRows().
 * Status, priority, assignee and due date changes from the row menu go into tasks_ through
 * updateLocal() and are drawn before the service answers; a failure calls reload() to undo them. A
 * board drop works the other way round and touches tasks_ after the service agrees. Filters and
 * view are kept per portfolio by writePrefs() and readPrefs().
 */
#include "TasksScreen.h"

#include "TaskCreateDialog.h"
#include "TaskInviteDialog.h"
#include "TaskWorkspaceDialog.h"
#include "TimeTracker.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "projects/ProjectDialog.h"
#include "service/PortfolioOperations.h"
#include "service/ProjectOperations.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/Board.h"
#include "ui/BoardLane.h"
#include "ui/ConfirmDialog.h"
#include "ui/DialogFrame.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The list's columns. The cells read fields such as screen_status, project_label and assignee_text
// from rows that loadPage() has passed through task_rules::normalised(), so a raw task from the
// service should not be handed to the list directly.
QList<RecordColumn> columns() {
    return {
        RecordColumn::computed("Task",
                               [](const QJsonObject& t) {
                                   // The parentheses matter: + binds tighter than ?:, so without
                                   // them a subtask would show the arrow alone and lose its title.
                                   QString s = (t.value("is_subtask").toBool() ? "↳ " : "") +
                                               t.value("title").toString();
                                   const int n = t.value("subtask_count").toInt();
                                   // A row carries one bracket at most. A subtask says so, and a
                                   // parent shows its count, "[1 subtask]" for one and "[3
                                   // subtasks]" for three; a count of zero or a missing one adds
                                   // nothing.
                                   if (t.value("is_subtask").toBool())
                                       s += "  [Subtask]";
                                   else if (n > 0)
                                       s += QStringLiteral("  [%1 subtask%2]").arg(n).arg(n == 1 ? "" : "s");
                                   if (task_rules::isOverdue(t)) s += "  Overdue";
                                   return s + "  ·  " + t.value("project_label").toString() +
                                          "  ·  Due: " + task_rules::shortDue(t.value("due_date").toString());
                               })
            .emphasised(),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& t) { return task_rules::statusLabel(t.value("screen_status").toString()); },
            110)
            .toned([](const QJsonObject& t) {
                return task_rules::statusTone(t.value("screen_status").toString());
            }),
        RecordColumn::computed(
            "Priority",
            [](const QJsonObject& t) { return task_rules::priorityLabel(t.value("priority").toString()); },
            90)
            .toned([](const QJsonObject& t) {
                return task_rules::priorityTone(t.value("priority").toString());
            }),
        RecordColumn::of("Assignee", "assignee_text", 170),
        RecordColumn::computed(
            "Progress",
            [](const QJsonObject& t) { return QStringLiteral("%1%").arg(t.value("progress").toInt()); }, 90),
        [] {
            // Built in a lambda that runs on the spot, because the action names and tips are
            // fields set after the column exists. The single "menu" action is why the
            // actionTriggered handler can ignore the action's index and go straight to rowMenu().
            RecordColumn a = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
            a.actions = {"menu"};
            a.actionTips = {"Actions"};
            return a;
        }()};
}
// The lanes come from task_rules::statuses(), the same list that feeds the Add Task buttons and
// the status filter, so a status added there turns up in all three.
QList<BoardColumn> boardColumns() {
    QList<BoardColumn> c;
    for (const auto& [value, label] : task_rules::statuses())
        c << BoardColumn{value, label};
    return c;
}
} // namespace

// The order of the steps counts. project_ must exist before buildFilters() places it, the filter
// widgets before readPrefs() fills them, and the views and tracker_ before setView(), which ends
// in show() and uses them all.
TasksScreen::TasksScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("tasksScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    title_ = form::heading("All Tasks");
    summary_ = form::line({});
    summary_->setObjectName("taskSummary");
    titles->addWidget(title_);
    titles->addWidget(summary_);
    top->addLayout(titles, 1);
    project_ = new QComboBox;
    project_->setObjectName("taskProjectFilter");
    project_->setMinimumWidth(200);
    editProject_ = new QPushButton("Edit Project");
    editProject_->setObjectName("editTaskProject");
    // Finds the chosen project in projects_ by id. The ids are compared as text because
    // projectChoice_ holds the picker's text data; with no project chosen it is empty, matches no
    // id and opens nothing.
    connect(editProject_, &QPushButton::clicked, this, [this] {
        for (const QJsonValue& v : std::as_const(projects_))
            if (QString::number(v.toObject().value("id").toInteger()) == projectChoice_) {
                auto* dialog = new ProjectDialog(app_, v.toObject(), this);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                // A saved project can change both the picker and the project names on the tasks,
                // so the projects and the tasks are both read again.
                connect(dialog, &ProjectDialog::saved, this, [this] {
                    loadPickers();
                    reload();
                });
                dialog->open();
            }
    });
    top->addWidget(editProject_, 0, Qt::AlignTop);
    auto* add = form::primary("New Task");
    add->setObjectName("newTask");
    connect(add, &QPushButton::clicked, this, [this] { openCreate(); });
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    v->addWidget(buildFilters());

    // The pages are added in the order list, board, calendar, and setView() picks them by the
    // indexes 0, 1 and 2. Adding a page in between means changing the numbers there too.
    views_ = new QStackedWidget;
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("taskTable");
    list_->setEmptyText("No tasks found", "Create your first task to get started", "Create Task");
    connect(list_, &RecordListView::actionRequested, this, [this] { openCreate(); });
    connect(list_->state(), &StateView::retryRequested, this, [this] { reload(false); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& t) { rowMenu(t); });
    // Activating a subtask does nothing, as the workspace edits tasks that are not subtasks. The
    // board's handler and rowMenu() keep the same rule.
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& t) {
        if (!t.value("is_subtask").toBool()) openWorkspace(t);
    });
    views_->addWidget(list_);

    auto* boardPage = new QWidget;
    auto* bv = new QVBoxLayout(boardPage);
    bv->setContentsMargins(0, 0, 0, 0);
    auto* addRow = new QHBoxLayout;
    for (const auto& [value, label] : task_rules::statuses()) {
        auto* addHere = new QPushButton("Add Task");
        addHere->setObjectName("addTask_" + value);
        addHere->setToolTip("Add a task to " + label);
        // The init-capture copies the status into the lambda. A structured binding cannot be
        // captured by its plain name before C++20, and the copy also outlives the loop.
        connect(addHere, &QPushButton::clicked, this, [this, value = value] { openCreate(value); });
        addRow->addWidget(addHere);
    }
    // Cards are sorted into lanes by screen_status, whose values are the lane keys from
    // boardColumns(). The three functions give a card its title, its priority and assignee line,
    // and its due date and progress line.
    board_ = new Board(boardColumns(), "screen_status",
                       BoardCard{[](const QJsonObject& t) { return t.value("title").toString(); },
                                 [](const QJsonObject& t) {
                                     return task_rules::priorityLabel(t.value("priority").toString()) +
                                            " · " + t.value("assignee_text").toString() +
                                            (task_rules::isOverdue(t) ? " · Overdue" : "");
                                 },
                                 [](const QJsonObject& t) {
                                     return task_rules::relativeDue(t.value("due_date").toString()) +
                                            QStringLiteral(" · %1%").arg(t.value("progress").toInt());
                                 }});
    board_->setMinimumHeight(420);
    // Runs when a card is dropped on another lane. tasks_ stays as it was until the service
    // answers, and done tells the board whether the move holds or which error stopped it.
    board_->onMove([this](const QJsonObject& t, const QString& to,
                          std::function<void(bool, const QString&)> done) {
        // A drop has its own progress rule, separate from the progressAfterMenu() that
        // changeStatus() uses, so the same target status may give another percentage here than
        // from the row menu.
        const int progress = task_rules::progressAfterDrop(to, t.value("progress").toInt());
        const qint64 id = t.value("id").toInteger();
        // Raised before the request and lowered first thing in its answer, on success and failure
        // alike. While it is above zero loadPage() discards what it loaded, so a missed decrement
        // would stop the screen from taking in new tasks.
        ++movesInFlight_;
        app_.notices->status("Updating task...");
        // The service and the screen name statuses differently: toService() translates the lane's
        // key for the request, while screen_status keeps the key itself.
        const QJsonObject body{{"status", task_rules::toService(to)},
                               {"completion_percentage", progress},
                               {"actual_hours", t.value("actual_hours").toDouble()}};
        task_ops::updateTaskStatus(
            *app_.service, app_.session->portfolioId(), id, body, this,
            [this, id, to, progress, body, done](const Reply& r) {
                --movesInFlight_;
                if (r) {
                    // Both forms of the status are written along with the progress, so tasks_
                    // agrees with the board the next time show() draws from it, without another
                    // load.
                    updateLocal(id, {{"screen_status", to},
                                     {"status", task_rules::toService(to)},
                                     {"progress", progress}});
                    done(true, {});
                    return app_.notices->status("Status: " + task_rules::statusLabel(to),
                                                Notices::Kind::Success);
                }
                done(false, r.error);
                app_.notices->status("Failed to update task", Notices::Kind::Error);
                // A parent with open subtasks is completed only when the user says so.
                if (r.raw.value("errors").toObject().value("error_code").toString() == "open_subtasks")
                    ConfirmDialog::ask(
                        this, "Complete task?", r.error + " Complete it anyway?", "Complete",
                        [this, id, body](ConfirmDialog::Done answered) {
                            // Sends the same body again with the confirmation flag added. The copy
                            // is needed because the captured body is const inside the lambda.
                            QJsonObject confirmed = body;
                            confirmed.insert("confirm_open_subtasks", true);
                            task_ops::updateTaskStatus(*app_.service, app_.session->portfolioId(), id,
                                                       confirmed, this, [this, answered](const Reply& again) {
                                                           // The dialog's callback takes an error text, and an
                                                           // empty one stands for success. The reload follows
                                                           // either way, since done(false) has already reported
                                                           // the first attempt as failed and the board must
                                                           // show what the service holds now.
                                                           answered(again ? QString() : again.error);
                                                           reload();
                                                       });
                        },
                        false);
            });
    });
    connect(board_, &Board::retryRequested, this, [this] { reload(false); });
    connect(board_, &Board::activated, this, [this](const QJsonObject& t) {
        if (!t.value("is_subtask").toBool()) openWorkspace(t);
    });
    // The board's lanes tell what is being dragged and when a drop changes nothing.
    for (const auto& [value, label] : task_rules::statuses())
        if (BoardLane* lane = board_->lane(value)) lane->viewport()->installEventFilter(this);
    bv->addLayout(addRow);
    bv->addWidget(board_);
    views_->addWidget(boardPage);

    auto* calendarPage = new QWidget;
    auto* cv = new QHBoxLayout(calendarPage);
    cv->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget;
    calendar_->setObjectName("taskCalendar");
    calendar_->setSelectedDate(QDate::currentDate());
    cv->addWidget(calendar_, 1);
    auto* day = new QVBoxLayout;
    calendarTitle_ = form::text({}, "cardTitle");
    day->addWidget(calendarTitle_);
    dayList_ = new QVBoxLayout;
    day->addLayout(dayList_);
    day->addStretch();
    cv->addLayout(day, 1);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &TasksScreen::showCalendar);
    views_->addWidget(calendarPage);
    v->addWidget(views_);
    v->addStretch();

    // Created before setView(), because show() hands the tracker its tasks at the end of each run.
    tracker_ = new TimeTracker(app_, this);
    connect(tracker_, &TimeTracker::notice, this,
            [this](const QString& text) { app_.notices->status(text); });
    connect(tracker_, &TimeTracker::saved, this, [this] { reload(); });

    // The stored choices are read first so that a view or project named in the address can
    // override them. setView() then stores the result, which makes the address's choice the
    // remembered one. An unknown view name is ignored.
    readPrefs();
    const QString viewAsked = args.location.queryValue("view");
    if (QStringList{"list", "board", "calendar"}.contains(viewAsked)) view_ = viewAsked;
    if (const QString p = args.location.queryValue("project"); !p.isEmpty()) projectChoice_ = p;
    setView(view_);
    refresh_ = new QTimer(this);
    refresh_->setInterval(30000);
    connect(refresh_, &QTimer::timeout, this, [this] {
        // The 30 second refresh is skipped while the window is hidden or minimised; event()
        // catches up when the window becomes active again. It is silent, so the user sees no
        // loading state and keeps the old rows if it fails.
        if (window() && window()->isVisible() && !window()->isMinimized()) reload(true);
    });
    refresh_->start();
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        readPrefs();
        reload(false);
        loadPickers();
    });
    // The projects and the tasks may arrive in either order. Both answers end in fillProjects(),
    // which takes project names from the tasks for as long as projects_ is empty.
    loadPickers();
    reload(false);
}

TasksScreen::~TasksScreen() = default;

// Builds the filter bar and connects it. The search, status, priority, Subtasks, Mine and project
// controls share one reaction, store and redraw, and none of them asks the service for anything:
// filtering works on the tasks already loaded.
QWidget* TasksScreen::buildFilters() {
    auto* bar = new QWidget;
    auto* h = new FlowLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    search_ = form::input("Search tasks...", "taskSearch");
    search_->setMinimumWidth(240);
    h->addWidget(search_);
    h->addWidget(project_);
    projectSearch_ = form::input("Search projects...", "taskProjectSearch");
    projectSearch_->setMinimumWidth(160);
    h->addWidget(projectSearch_);
    connect(projectSearch_, &QLineEdit::textChanged, this, [this] { fillProjects(); });
    for (const auto& [value, label] :
         {std::pair{"", "All"}, {"active", "Active"}, {"completed", "Completed"}, {"on_hold", "On Hold"}}) {
        // The chips are auto-exclusive, so checking one unchecks the others in this bar. The empty
        // value for "All" gets the object name projectStatus_all, which setProjectStatus() relies
        // on to find the right chip.
        auto* chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("projectStatus_%1").arg(*value ? value : "all"));
        chip->setCheckable(true);
        chip->setAutoExclusive(true);
        chip->setProperty("kind", "ghost");
        projectChips_.append(chip);
        h->addWidget(chip);
        // Connected to clicked, which setChecked() does not emit, so setProjectStatus() can set
        // the chips from stored choices without writing them back. The tasks are not redrawn, as
        // the chips narrow the project picker and not the rows.
        connect(chip, &QPushButton::clicked, this, [this, value = QString(value)] {
            setProjectStatus(value);
            writePrefs();
        });
    }
    status_ = new QComboBox;
    // The empty value stands for no filter. It must stay at index 0, because readPrefs() falls
    // back to that index when a stored value is not found; the priority box works the same way.
    status_->addItem("All Status", QString());
    for (const auto& [value, label] : task_rules::statuses())
        status_->addItem(label, value);
    priority_ = new QComboBox;
    priority_->addItem("All Priority", QString());
    for (const char* p : {"urgent", "high", "medium", "low"})
        priority_->addItem(task_rules::priorityLabel(p), p);
    subtasks_ = new QCheckBox("Subtasks");
    mine_ = new QCheckBox("Mine");
    mine_->setToolTip("Only tasks assigned to you (All / Mine)");
    h->addWidget(status_);
    h->addWidget(priority_);
    h->addWidget(subtasks_);
    h->addWidget(mine_);
    listButton_ = new QPushButton("List");
    boardButton_ = new QPushButton("Board");
    calendarButton_ = new QPushButton("Calendar");
    for (auto [b, name] :
         {std::pair{listButton_, "list"}, {boardButton_, "board"}, {calendarButton_, "calendar"}}) {
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("view_%1").arg(name));
        connect(b, &QPushButton::clicked, this, [this, name = QString(name)] { setView(name); });
        h->addWidget(b);
    }
    const auto changed = [this] {
        writePrefs();
        show();
    };
    connect(search_, &QLineEdit::textChanged, this, changed);
    connect(status_, &QComboBox::currentIndexChanged, this, changed);
    connect(priority_, &QComboBox::currentIndexChanged, this, changed);
    connect(subtasks_, &QCheckBox::toggled, this, changed);
    connect(mine_, &QCheckBox::toggled, this, changed);
    // activated fires when the user picks an entry and not when code sets the index.
    // fillProjects() can therefore rebuild the box and fall back to "All Projects" without wiping
    // projectChoice_.
    connect(project_, &QComboBox::activated, this, [this, changed] {
        projectChoice_ = project_->currentData().toString();
        changed();
    });
    return bar;
}

// Restores the choices of the current portfolio, or those under the common key when there is none
// (an id of zero or less). The keys must match the ones in writePrefs().
void TasksScreen::readPrefs() {
    const qint64 pid = app_.session->portfolioId();
    const QJsonObject p =
        app_.store
            ->json(pid > 0 ? QStringLiteral("plimor.tasks.prefs.%1").arg(pid) : QString("plimor.tasks.prefs"))
            .toObject();
    if (QStringList{"list", "board", "calendar"}.contains(p.value("activeView").toString()))
        view_ = p.value("activeView").toString();
    // Set before setProjectStatus(), because that call refills the picker and selects the entry
    // for projectChoice_.
    projectChoice_ = p.value("projectFilter").toString();
    // contains() tells a choice that was never stored, which starts as "active", from a stored
    // empty one, which means the user picked "All".
    setProjectStatus(p.contains("projectStatusFilter") ? p.value("projectStatusFilter").toString()
                                                       : QString("active"));
    // Blocks the widgets' signals until the method ends. Otherwise the first setText() would call
    // writePrefs() while the other widgets still hold their old values, and overwrite the stored
    // choices just being read.
    const QSignalBlocker a(search_), b(status_), c(priority_), d(subtasks_), e(mine_);
    search_->setText(p.value("searchTerm").toString());
    // findData() gives -1 for a status that is not in the box, and max() turns that into index 0,
    // "All Status".
    status_->setCurrentIndex(std::max(0, status_->findData(p.value("statusFilter").toString())));
    priority_->setCurrentIndex(std::max(0, priority_->findData(p.value("priorityFilter").toString())));
    subtasks_->setChecked(p.value("showSubtasks").toBool());
    mine_->setChecked(p.value("assignedToMeOnly").toBool());
}

// Stores the whole set of choices at once, read from the widgets and members as they are now. Call
// it after the change is in place, as setView() does by setting view_ first.
void TasksScreen::writePrefs() const {
    const qint64 pid = app_.session->portfolioId();
    app_.store->setJson(pid > 0 ? QStringLiteral("plimor.tasks.prefs.%1").arg(pid)
                                : QString("plimor.tasks.prefs"),
                        QJsonObject{{"activeView", view_},
                                    {"projectFilter", projectChoice_},
                                    {"projectStatusFilter", projectStatus_},
                                    {"statusFilter", status_->currentData().toString()},
                                    {"priorityFilter", priority_->currentData().toString()},
                                    {"searchTerm", search_->text()},
                                    {"assignedToMeOnly", mine_->isChecked()},
                                    {"showSubtasks", subtasks_->isChecked()}});
}

// Switches the view, stores the choice and draws the rows. show() draws just the view named by
// view_, so the page being switched to may hold old rows until this call refreshes it.
void TasksScreen::setView(const QString& view) {
    view_ = view;
    // Any other name falls back to the list page, index 0.
    views_->setCurrentIndex(view == "board" ? 1 : view == "calendar" ? 2 : 0);
    // Only the shown view takes room: the board's height would leave a gap above a short list.
    for (int i = 0; i < views_->count(); ++i)
        views_->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == views_->currentIndex()
                                                                     ? QSizePolicy::Preferred
                                                                     : QSizePolicy::Ignored);
    views_->adjustSize();
    // The buttons are checkable but not exclusive, so a click on the active one would uncheck it.
    // Setting all three here puts the marks right after each click.
    listButton_->setChecked(view == "list");
    boardButton_->setChecked(view == "board");
    calendarButton_->setChecked(view == "calendar");
    writePrefs();
    show();
}

// Collects the filter from the widgets, the chosen project and the signed-in user. The user is
// given by id and by lower-case name, and the name is put together from first and last name when
// the account has no single one.
task_rules::Filter TasksScreen::filter() const {
    task_rules::Filter f;
    f.search = search_->text();
    f.status = status_->currentData().toString();
    f.priority = priority_->currentData().toString();
    f.project = projectChoice_;
    f.mine = mine_->isChecked();
    f.showSubtasks = subtasks_->isChecked() || view_ != "list"; // the board and calendar show every task
    const QJsonObject user = app_.session->user();
    f.userId = user.value("id").toInteger();
    QString name = user.value("name").toString();
    if (name.isEmpty())
        name = (user.value("first_name").toString() + " " + user.value("last_name").toString()).trimmed();
    f.userName = name.toLower();
    return f;
}

// The rows after filtering, worked out afresh on each call from tasks_. The summary, board and
// calendar draw from it, so their numbers and contents agree.
QJsonArray TasksScreen::visibleRows() const {
    return task_rules::visibleRows(tasks_, filter());
}

// Starts a full load unless one is running. Requests made meanwhile are folded into one: five
// calls during a load set pending_ five times and cause a single further load after it succeeds.
// silent leaves out the loading state and keeps a failure quiet while there are tasks to show.
void TasksScreen::reload(bool silent) {
    if (loading_) {
        pending_ = true; // the latest request runs once the current one ends
        return;
    }
    loading_ = true;
    if (!silent) {

        board_->showLoading();
    }
    loadPage(1, {}, ++generation_, silent);
}

// Loads one page and calls itself for the next, passing on the rows gathered so far. tasks_ is
// replaced after the last page, so a half-loaded set is never drawn, and a failure on a later page
// leaves the old tasks in place.
void TasksScreen::loadPage(int page, QJsonArray gathered, int generation, bool silent) {
    task_ops::Query q;
    q.page = page;
    q.limit = 100;
    task_ops::getTasks(*app_.service, app_.session->portfolioId(), q, this,
                       [this, page, gathered, generation, silent](const Reply& r) mutable {
                           if (generation != generation_) return; // an answer for a load that was replaced
                           if (!r) {
                               loading_ = false;
                               // A background refresh that fails leaves the rows the user is
                               // looking at. The error is shown when the user asked for the load,
                               // or when there are no tasks to fall back on.
                               if (!silent || tasks_.isEmpty()) {
                                   banners_->setError("Failed to fetch tasks");
                                   summary_->setText("— tasks • — completed"); // not counted, never 0
                                   board_->showError(r.error);
                                   list_->showRecords({});
                                   list_->state()->showError(r.error);
                               }
                               markReady();
                               return;
                           }
                           for (const QJsonValue& t : r.list({"tasks"}))
                               gathered.append(t);
                           // With 250 tasks at 100 a page, total_pages is 3: pages 1 and 2 each
                           // ask for the next, and at page 3 the test 3 < 3 ends the chain. An
                           // answer without pagination counts as the whole list, and missing
                           // numbers read as 0 and stop it too.
                           const QJsonObject pagination = r.payload.value("pagination").toObject();
                           if (!pagination.isEmpty() && pagination.value("current_page").toInt() <
                                                            pagination.value("total_pages").toInt())
                               return loadPage(page + 1, gathered, generation, silent);
                           loading_ = false;
                           // Counts finished loads, including one whose rows are dropped because
                           // of a move. event() uses it to leave the first load alone.
                           ++loads_;
                           // A card being moved keeps the place it was dropped on until its save answers.
                           if (movesInFlight_ == 0) {
                               QJsonArray normalised;
                               for (const QJsonValue& t : gathered)
                                   normalised.append(task_rules::normalised(t.toObject()));
                               // tasks_ goes first because fillProjects() counts its tasks, and
                               // fillProjects() goes before show() because the title is taken from
                               // the picker's current entry.
                               tasks_ = normalised;
                               fillProjects();
                               show();
                           }
                           markReady();
                           if (pending_) {
                               pending_ = false;
                               reload(true);
                           }
                       });
}

// Reads the projects and the users that the dialogs, the picker and the row menu offer. The two
// requests are independent, and a failed one leaves its own list empty.
void TasksScreen::loadPickers() {
    const qint64 pid = app_.session->portfolioId();
    project_ops::getProjects(*app_.service, pid, this, [this](const Reply& r) {
        projects_ = r ? r.list({"projects"}) : QJsonArray(); // without them the names on the tasks serve
        fillProjects();
    });
    portfolio_ops::getPortfolioUsers(*app_.service, pid, this, [this](const Reply& r) {
        people_ = {};
        // The users may come under any of three keys. Each is reduced to id, name and email, the
        // name falling back from the full name to first and last name, then the email, then
        // "Unknown User", so no menu entry is blank.
        for (const QJsonValue& v : r ? r.list({"users", "members", "data"}) : QJsonArray()) {
            const QJsonObject u = v.toObject();
            QString name = u.value("name").toString();
            if (name.isEmpty())
                name = (u.value("first_name").toString() + " " + u.value("last_name").toString()).trimmed();
            if (name.isEmpty()) name = u.value("email").toString();
            // A membership record can carry its own id beside the user's, so user_id wins where
            // present. This id is compared with the collaborators' ids and sent to the service by
            // setAssignees().
            people_.append(
                QJsonObject{{"id", u.value("user_id").isUndefined() ? u.value("id") : u.value("user_id")},
                            {"name", name.isEmpty() ? QString("Unknown User") : name},
                            {"email", u.value("email")}});
        }
    });
}

// Chooses which projects the picker lists, an empty status meaning all of them. It does not store
// the choice; the chip's click handler does that.
void TasksScreen::setProjectStatus(const QString& status) {
    projectStatus_ = status;
    for (QPushButton* chip : std::as_const(projectChips_))
        chip->setChecked(chip->objectName() ==
                         "projectStatus_" + (status.isEmpty() ? QString("all") : status));
    fillProjects();
}

QStringList TasksScreen::projectEntries() const {
    QStringList out;
    for (int i = 0; i < project_->count(); ++i)
        out << project_->itemText(i);
    return out;
}

// Rebuilds the project picker from projects_, the search, the status chip and the counts in
// tasks_, then selects projectChoice_ again. It runs whenever one of these changes, so it must
// cope with projects_ or tasks_ still being empty.
void TasksScreen::fillProjects() {
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from looking like choices.
    const QSignalBlocker block(project_);
    project_->clear();
    project_->addItem(QStringLiteral("All Projects (%1)").arg(tasks_.size()), QString());
    QList<QPair<QString, QString>> entries;
    // The projects of the chosen status whose name holds the search; the chosen project always stays.
    const QString search = projectSearch_->text().trimmed();
    // A project without a status passes any chip. The fallback below depends on this, as a task
    // names its project but gives no project status.
    const auto shown = [&](const QString& name, const QString& id, const QString& status) {
        return id == projectChoice_ ||
               ((search.isEmpty() || name.contains(search, Qt::CaseInsensitive)) &&
                (projectStatus_.isEmpty() || status.isEmpty() || status == projectStatus_));
    };
    for (const QJsonValue& v : std::as_const(projects_)) {
        const QJsonObject o = v.toObject();
        const QString id = QString::number(o.value("id").toInteger());
        if (shown(o.value("name").toString(), id, o.value("status").toString()))
            entries << qMakePair(o.value("name").toString(), id);
    }
    if (projects_.isEmpty()) // the projects named on the tasks
        for (const QJsonValue& v : std::as_const(tasks_)) {
            const QJsonObject t = v.toObject();
            if (t.value("project_id").isNull() || t.value("project_id").isUndefined()) continue;
            // Many tasks share a project, so the name and id pair is checked against entries to
            // list it once. toVariant() turns the id into text whether it came as a number or a
            // string.
            const auto entry =
                qMakePair(t.value("project_label").toString(), t.value("project_id").toVariant().toString());
            if (!entries.contains(entry) && shown(entry.first, entry.second, {})) entries << entry;
        }
    if (entries.isEmpty()) {
        project_->addItem("No projects found", QString());
        // The placeholder sits at index 1, after "All Projects", and is disabled so that it can be
        // read but not picked.
        qobject_cast<QStandardItemModel*>(project_->model())->item(1)->setEnabled(false);
    }
    // Both names are lowered for the comparison, so "alpha" comes before "Beta" instead of after
    // all the capitals.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.toLower() < b.first.toLower(); });
    for (const auto& [name, id] : entries) {
        // The comparison adds 1 for a match and 0 otherwise. The count covers the whole of tasks_,
        // whatever the other filters hide, so an entry may say 12 while fewer rows are shown.
        int count = 0;
        for (const QJsonValue& t : std::as_const(tasks_))
            count += t.toObject().value("project_id").toVariant().toString() == id;
        project_->addItem(QStringLiteral("%1 (%2)").arg(name).arg(count), id);
    }
    // A project named in the address by id or by name (any case).
    int at = project_->findData(projectChoice_);
    // When no id matches, the choice is tried as a name. The text before " (" is compared, so
    // "harbour" finds the entry "Harbour (12)".
    if (at < 0 && !projectChoice_.isEmpty())
        for (int i = 1; i < project_->count(); ++i)
            if (project_->itemText(i).section(" (", 0, 0).compare(projectChoice_, Qt::CaseInsensitive) == 0)
                at = i;
    // A name is replaced by the project's id here, the form the filter and the Edit Project button
    // compare with. When nothing matches, projectChoice_ is kept, so a later call can still
    // resolve it once the projects have arrived.
    if (at > 0) projectChoice_ = project_->itemData(at).toString();
    project_->setCurrentIndex(std::max(0, at));
}

// Draws the title, the summary and the current view from tasks_, without asking the service. It
// hides QWidget::show(), so calling show() on this class redraws the contents and does not make
// the widget visible.
void TasksScreen::show() {
    const QJsonArray rows = visibleRows();
    int completed = 0;
    for (const QJsonValue& r : rows)
        completed += r.toObject().value("screen_status").toString() == "completed";
    const int at = project_->currentIndex();
    title_->setText(at > 0 ? project_->itemText(at).section(" (", 0, 0) + " Tasks" : QString("All Tasks"));
    // Editing needs the full project record from projects_. A project known just by its name on a
    // task has none, so the button stays hidden then.
    editProject_->setVisible(at > 0 && !projects_.isEmpty());
    summary_->setText(QStringLiteral("%1 tasks • %2 completed").arg(rows.size()).arg(completed));
    if (view_ == "list") {
        // The row the user is on stays chosen across a reload.
        const QModelIndex current = list_->table()->currentIndex();
        // The row is remembered by id and not by number, since new or filtered rows may shift it.
        // An id of 0 means there is nothing to restore.
        const qint64 chosen = current.isValid() ? list_->record(current.row()).value("id").toInteger() : 0;
        list_->showRecords(task_rules::visibleRows(tasks_, [this] {
            task_rules::Filter f = filter();
            f.showSubtasks = subtasks_->isChecked();
            return f;
        }()));
        for (int i = 0; chosen && i < list_->records().size(); ++i)
            if (list_->record(i).value("id").toInteger() == chosen) list_->table()->selectRow(i);
    } else if (view_ == "board") {
        QString chosenColumn, chosenId;
        // Only a lane that has the keyboard focus is remembered. Without that test the regular
        // refresh could pull the focus out of the search box and into the board.
        for (const auto& [value, label] : task_rules::statuses())
            if (BoardLane* lane = board_->lane(value); lane && lane->currentItem() && lane->hasFocus()) {
                chosenColumn = value;
                chosenId = lane->currentItem()->data(Qt::UserRole).toString();
            }
        board_->setRecords(rows);
        // Looks through all lanes for the card's id, because the task may have changed status and
        // sit in another lane by now. If it is gone or filtered out, nothing is selected.
        if (!chosenId.isEmpty())
            for (const auto& [value, label] : task_rules::statuses())
                if (BoardLane* lane = board_->lane(value))
                    for (int i = 0; i < lane->count(); ++i)
                        if (lane->item(i)->data(Qt::UserRole).toString() == chosenId) {
                            lane->setCurrentRow(i);
                            lane->setFocus();
                        }
    } else {
        showCalendar();
    }
    // The tracker gets a flat list of tasks and their subtasks, untouched by the filters, so time
    // can be tracked on a task the view does not show.
    QJsonArray all;
    for (const QJsonValue& v : std::as_const(tasks_)) {
        all.append(v);
        for (const QJsonValue& s : v.toObject().value("subtasks").toArray())
            all.append(s);
    }
    tracker_->setTasks(all);
}

// Lists the visible tasks due on the selected day. It runs on a new selection and from show(), and
// rebuilds the day's list from nothing each time.
void TasksScreen::showCalendar() {
    const QDate day = calendar_->selectedDate();
    calendarTitle_->setText(
        "Tasks for " + QLocale(QLocale::English, QLocale::UnitedStates).toString(day, "dddd, MMMM d, yyyy"));
    // Deleting a layout item does not delete the widget it holds, so the label has to go first or
    // it would stay on the page under the new ones.
    while (QLayoutItem* item = dayList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const QJsonValue& v : visibleRows()) {
        const QJsonObject t = v.toObject();
        // The first ten characters are the day in ISO form, so a due date that has a time after it
        // still matches. A task without a due date matches no day.
        if (t.value("due_date").toString().left(10) != day.toString("yyyy-MM-dd")) continue;
        ++shown;
        dayList_->addWidget(form::text("● " + t.value("title").toString() + "  ·  " +
                                       task_rules::statusLabel(t.value("screen_status").toString()) +
                                       "  ·  " + t.value("project_label").toString() + "  ·  " +
                                       task_rules::initials(t.value("assignee_text").toString())));
    }
    if (shown == 0) {
        dayList_->addWidget(form::text("No tasks scheduled", "cardTitle"));
        dayList_->addWidget(form::text("No tasks are due on this date", "muted"));
    }
}

// The day's heading and entries as plain text, one to a line, including the "No tasks scheduled"
// lines when the day is empty.
QString TasksScreen::calendarText() const {
    QStringList out{calendarTitle_->text()};
    for (int i = 0; i < dayList_->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(dayList_->itemAt(i)->widget())) out << l->text();
    return out.join("\n");
}

QString TasksScreen::headerText() const {
    return title_->text();
}
QString TasksScreen::summaryText() const {
    return summary_->text();
}

// Looks among the tasks and the subtasks nested in them, and returns a copy. An unknown id gives
// an empty object, which the caller has to test for.
QJsonObject TasksScreen::taskById(qint64 id) const {
    for (const QJsonValue& v : tasks_) {
        if (v.toObject().value("id").toInteger() == id) return v.toObject();
        for (const QJsonValue& s : v.toObject().value("subtasks").toArray())
            if (s.toObject().value("id").toInteger() == id) return s.toObject();
    }
    return {};
}

// Merges the given fields into the task or nested subtask with this id, leaves its other fields
// alone, and stops at the first match. An unknown id changes nothing. It does not redraw, so
// callers that need the change on screen follow it with show().
void TasksScreen::updateLocal(qint64 id, const QJsonObject& changes) {
    for (qsizetype i = 0; i < tasks_.size(); ++i) {
        QJsonObject t = tasks_[i].toObject();
        if (t.value("id").toInteger() == id) {
            for (auto it = changes.begin(); it != changes.end(); ++it)
                t.insert(it.key(), it.value());
            tasks_[i] = t;
            return;
        }
        QJsonArray subs = t.value("subtasks").toArray();
        for (qsizetype j = 0; j < subs.size(); ++j)
            if (subs[j].toObject().value("id").toInteger() == id) {
                QJsonObject s = subs[j].toObject();
                for (auto it = changes.begin(); it != changes.end(); ++it)
                    s.insert(it.key(), it.value());
                // QJsonArray and QJsonObject hand out copies, so the changed subtask is written
                // back level by level: into the array, the array into its parent, the parent into
                // tasks_. Leaving out a step loses the change.
                subs[j] = s;
                t.insert("subtasks", subs);
                tasks_[i] = t;
                return;
            }
    }
}

// Opens the form with a lane's status preset, or with a parent when a subtask is wanted. The
// dialog deletes itself on closing, so the returned pointer must not be kept beyond that.
TaskCreateDialog* TasksScreen::openCreate(const QString& status, const QJsonObject& parent) {
    auto* dialog = new TaskCreateDialog(app_, projects_, people_, status, projectChoice_, parent, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TaskCreateDialog::created, this, [this, parent](const QJsonObject&) {
        app_.notices->status(parent.isEmpty() ? "Task created" : "Subtask created", Notices::Kind::Success);
        reload();
    });
    dialog->open();
    return dialog;
}

// Replaces the task's whole set of assignees; an empty list unassigns everyone. All the ids are
// sent, but one that is not in people_ has no name to show and is missing from the row until the
// next load.
void TasksScreen::setAssignees(const QJsonObject& task, const QList<qint64>& users) {
    const qint64 id = task.value("id").toInteger();
    QJsonArray ids, shown;
    QStringList names;
    for (qint64 u : users) {
        ids.append(u);
        for (const QJsonValue& p : std::as_const(people_))
            if (p.toObject().value("id").toInteger() == u) {
                shown.append(p);
                names << p.toObject().value("name").toString();
            }
    }
    updateLocal(id, {{"collaborators", shown},
                     {"assignee_text", names.isEmpty() ? QString("Unassigned") : names.join(", ")}});
    show();
    app_.notices->status("Updating assignee...");
    task_ops::patchPortfolioTaskCollaborators(
        *app_.service, app_.session->portfolioId(), id, ids, this, [this](const Reply& r) {
            // A call that never reached the service is an error of its own, not a refusal.
            app_.notices->status(r               ? "Assignee(s) updated"
                                 : r.status == 0 ? "Error updating assignee"
                                                 : "Failed to update user collaborators",
                                 r ? Notices::Kind::Success : Notices::Kind::Error);
            // A success keeps the local change as it is. After a failure the row shows assignees
            // the service did not take, so its state is read again.
            if (!r) reload();
        });
}

void TasksScreen::askDueDate(const QJsonObject& task) {
    auto* dialog = new DialogFrame("Due date", this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* date = new QDateEdit(QDate::fromString(task.value("due_date").toString(), "yyyy-MM-dd"));
    if (!date->date().isValid()) date->setDate(QDate::currentDate());
    date->setCalendarPopup(true);
    date->setDisplayFormat("d MMM yyyy");
    dialog->body()->addWidget(date);
    connect(dialog->addButton("Cancel"), &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is the context of this connection, so the handler goes away together with the
    // date field it reads.
    connect(dialog->addButton("Save", "primary"), &QPushButton::clicked, dialog, [this, dialog, date, task] {
        const qint64 id = task.value("id").toInteger();
        const QString due = date->date().toString("yyyy-MM-dd");
        updateLocal(id, {{"due_date", due}});
        show();
        // The dialog closes without waiting for the answer. The request is therefore tied to the
        // screen and not to the dialog, which may be gone when the answer comes.
        task_ops::updateTaskDueDate(*app_.service, app_.session->portfolioId(), id, due, this,
                                    [this](const Reply& r) {
                                        if (!r) reload(); // any failure shows the service's state again
                                    });
        dialog->accept();
    });
    dialog->open();
}

TaskInviteDialog* TasksScreen::openInvite() {
    auto* dialog = new TaskInviteDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TaskInviteDialog::invited, this, [this] {
        app_.notices->status("Invitation sent", Notices::Kind::Success);
        banners_->setSuccess(
            "User invited successfully! They can now be assigned to tasks once they accept the invitation.");
        loadPickers();
    });
    dialog->open();
    return dialog;
}

// Opens the full editor of a task that is not a subtask; the callers check this first. The dialog
// does its own saving and reports through changed, which brings the notice and a reload.
TaskWorkspaceDialog* TasksScreen::openWorkspace(const QJsonObject& task) {
    auto* dialog = new TaskWorkspaceDialog(app_, task, projects_, people_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TaskWorkspaceDialog::inviteRequested, this, &TasksScreen::openInvite);
    connect(dialog, &TaskWorkspaceDialog::changed, this, [this](const QString& notice) {
        app_.notices->status(notice);
        reload();
    });
    dialog->open();
    return dialog;
}

// The row menu's way to change a status. The row shows the new status and progress at once, and
// the reload after the answer, whether it succeeded or not, replaces that guess with what the
// service stored.
void TasksScreen::changeStatus(const QJsonObject& task, const QString& to) {
    const qint64 id = task.value("id").toInteger();
    const int progress = task_rules::progressAfterMenu(to, task.value("progress").toInt());
    updateLocal(id, {{"screen_status", to}, {"progress", progress}});
    show();
    app_.notices->status("Updating task...");
    task_ops::updateTaskStatus(
        *app_.service, app_.session->portfolioId(), id,
        {{"status", task_rules::toService(to)}, {"completion_percentage", progress}}, this,
        [this, to](const Reply& r) {
            if (r) {
                banners_->setSuccess("Task status updated to " + task_rules::statusLabel(to));
                app_.notices->status("Status: " + task_rules::statusLabel(to), Notices::Kind::Success);
            } else {
                banners_->setError(r.error.isEmpty() ? "Failed to update task status" : r.error);
                app_.notices->status("Failed to update task", Notices::Kind::Error);
            }
            reload();
        });
}

// Drawn first and sent after. A success needs no reload, because the priority is the one field
// that changed; a failure reloads to bring back the old one.
void TasksScreen::changePriority(const QJsonObject& task, const QString& priority) {
    const qint64 id = task.value("id").toInteger();
    updateLocal(id, {{"priority", priority}});
    show();
    app_.notices->status("Updating priority...");
    task_ops::updateTaskPriority(
        *app_.service, app_.session->portfolioId(), id, priority, this, [this](const Reply& r) {
            app_.notices->status(r ? "Priority updated" : "Failed to update priority",
                                 r ? Notices::Kind::Success : Notices::Kind::Error);
            if (!r) reload();
        });
}

// Asks before deleting and says how much goes with the task. A task "Paint" with two subtasks
// gives: permanently delete "Paint" and its 2 subtasks and remove all associated data. A task with
// no title is called "this task".
void TasksScreen::askDelete(const QJsonObject& task) {
    const int n = task.value("subtask_count").toInt();
    const QString title = task.value("title").toString();
    QString text = "This action cannot be undone. It will permanently delete " +
                   (title.isEmpty() ? QString("this task") : "\"" + title + "\"");
    if (n > 0) text += QStringLiteral(" and its %1 subtask%2").arg(n).arg(n == 1 ? "" : "s");
    text += " and remove all associated data.";
    const qint64 id = task.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete task?", text, "Delete", [this, id](ConfirmDialog::Done done) {
        app_.notices->status("Deleting task...");
        task_ops::deleteTask(*app_.service, app_.session->portfolioId(), id, this,
                             [this, done](const Reply& r) {
                                 // Hands the dialog the error text, or an empty one when the
                                 // delete worked. tasks_ is not touched here; the reload that
                                 // follows takes the row away, or shows that it is still there.
                                 done(r ? QString() : r.error);
                                 app_.notices->status(r ? "Task deleted" : "Failed to delete task",
                                                      r ? Notices::Kind::Success : Notices::Kind::Error);
                                 reload();
                             });
    });
}

// Builds the menu of one row. The handlers keep their own copy of the task, because exec() runs an
// event loop in which a refresh may replace tasks_ while the menu is open.
void TasksScreen::rowMenu(const QJsonObject& task) {
    QMenu menu(this);
    const QString status = task.value("screen_status").toString();
    const bool sub = task.value("is_subtask").toBool();
    if (!sub) menu.addAction("Edit", this, [this, task] { openWorkspace(task); });
    if (!sub) menu.addAction("Add Subtask", this, [this, task] { openCreate({}, task); });
    for (const auto& [label, to] : {std::pair{"Start Task", "in_progress"},
                                    {"Move to Review", "in_review"},
                                    {"Set On Hold", "on_hold"},
                                    {"Mark Complete", "completed"}}) {
        QAction* a = menu.addAction(label, this, [this, task, to = QString(to)] { changeStatus(task, to); });
        // The entry for the status the task already has is disabled, so the menu cannot send a
        // change that changes nothing.
        a->setEnabled(status != to);
    }
    QMenu* priority = menu.addMenu("Priority");
    for (const char* p : {"urgent", "high", "medium", "low"})
        priority->addAction(task_rules::priorityLabel(p), this, [this, task, p] { changePriority(task, p); });
    QMenu* people = menu.addMenu("Assignee");
    // The assignees when the menu was opened. Each person's entry starts from this list and takes
    // that person out or puts them in: with 4 and 7 assigned, picking 7 sends 4, and picking 9
    // sends 4, 7 and 9.
    QList<qint64> chosen;
    for (const QJsonValue& c : task.value("collaborators").toArray())
        chosen << c.toObject().value("id").toInteger();
    people->addAction("Unassigned", this, [this, task] { setAssignees(task, {}); });
    for (const QJsonValue& v : std::as_const(people_)) {
        const qint64 user = v.toObject().value("id").toInteger();
        QAction* a =
            people->addAction(form::menuText(v.toObject().value("name").toString()) + "  (User)", this,
                              [this, task, chosen, user] {
                                  QList<qint64> next = chosen;
                                  next.contains(user) ? void(next.removeAll(user)) : next.append(user);
                                  setAssignees(task, next);
                              });
        a->setCheckable(true);
        a->setChecked(chosen.contains(user));
    }
    people->addSeparator();
    people->addAction("+ Add User", this, &TasksScreen::openInvite);
    menu.addAction("Set Due Date…", this, [this, task] { askDueDate(task); });
    // The tracker finds the task by id in the list that show() last gave it, subtasks included.
    menu.addAction("Track Time", this, [this, task] { tracker_->selectTask(task.value("id").toInteger()); });
    menu.addSeparator();
    menu.addAction("Delete", this, [this, task] { askDelete(task); });
    menu.exec(QCursor::pos());
}

// Watches drags over the lanes in order to post notices, and passes each event on, so the lanes
// still handle the drop themselves. Returning true here would swallow the drop.
bool TasksScreen::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::Drop) return Screen::eventFilter(watched, e);
    // A drag-enter event is derived from QDropEvent, so one cast serves both types tested above.
    // The filter sits on the viewport, where an item view gets its drag events, which makes the
    // lane the watched object's parent.
    const auto* drag = static_cast<QDropEvent*>(e);
    const auto* lane = qobject_cast<BoardLane*>(watched->parent());
    const QJsonObject task =
        taskById(QString::fromUtf8(drag->mimeData()->data(BoardLane::kMimeType)).toLongLong());
    if (!lane || task.isEmpty()) return Screen::eventFilter(watched, e);
    // A drag starts over the card's own lane; a drop there leaves the status as it was.
    if (lane->key() == task.value("screen_status").toString())
        app_.notices->status(e->type() == QEvent::DragEnter ? "Dragging: " + task.value("title").toString()
                                                            : QString("Task dropped with no status change"));
    return Screen::eventFilter(watched, e);
}

// Before the first load has finished loads_ is 0 and activation is ignored, because the
// constructor's own load is still under way. Later activations refresh silently, and the event
// goes on to the base class in either case.
bool TasksScreen::event(QEvent* e) {
    // Coming back to the window refreshes what it shows.
    if (e->type() == QEvent::WindowActivate && loads_ > 0) reload(true);
    return Screen::event(e);
}
