// Tasks of a portfolio: the list with subtasks, the record and its in-place changes, assignees,
// time entries and task notifications.
#include "TaskPerformance.h"
#include "TaskRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// Text that is not a number, or is below 1, gives the fallback, while a number that is too large
// is cut to the maximum. With a fallback of 100 and a maximum of 500, "0" gives 100 and "900"
// gives 500.
int bounded(const QString& text, int fallback, int maximum) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return !ok || n < 1 ? fallback : std::min(n, maximum);
}

// Works in three ways: with a parent id it lists that parent's subtasks, with include_subtasks it
// lists tasks of both levels side by side, and otherwise it lists top-level tasks with their
// subtasks nested. Conditions and bound values grow together and in the same order, and the count
// and the page query share them.
Reply listTasks(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const int page = bounded(req.queryValue("page"), 1, 1000000),
              limit = bounded(req.queryValue("limit"), 100, 500);
    QStringList where{"t.portfolio_id = ?"};
    QVariantList binds{pid};
    const QString parent = req.queryValue("parent_task_id");
    const bool flat = req.queryValue("include_subtasks") == "true";
    if (!parent.isEmpty()) {
        where << "t.parent_task_id = ?";
        // Text that is not a number becomes 0 here instead of raising an error.
        binds << parent.toLongLong();
    } else if (!flat) {
        where << "t.parent_task_id IS NULL"; // subtasks come nested under their parents
    }
    if (const QString s = req.queryValue("search").trimmed(); !s.isEmpty()) {
        where << "(LOWER(t.title) LIKE ? ESCAPE '\\' OR LOWER(t.description) LIKE ? ESCAPE '\\')";
        // Bound twice, once for the title and once for the description.
        binds << ListQuery::likePattern(s) << ListQuery::likePattern(s);
    }
    for (const auto& [key, column, allowed] : {std::tuple{"status", "t.status", task_records::statuses()},
                                               {"priority", "t.priority", task_records::priorities()}})
        if (const QString value = req.queryValue(key); !value.isEmpty()) {
            // An unknown value is refused, so that a misspelt filter does not pass for an empty
            // result. The column name comes from the table above and the value is bound.
            if (!allowed.contains(value))
                throw validationError(
                    {{key, QJsonArray{QStringLiteral("The %1 is not one of the allowed values.").arg(key)}}});
            where << QString(column) + " = ?";
            binds << value;
        }
    if (const QString project = req.queryValue("project_id"); !project.isEmpty()) {
        where << "t.project_id = ?";
        binds << project.toLongLong();
    }
    // Filters by collaborating user, whereas the assigned_to of a returned task is an employee id.
    if (const QString user = req.queryValue("assigned_to"); !user.isEmpty()) {
        where << "t.id IN (SELECT task_id FROM task_collaborators WHERE user_id = ?)";
        binds << user.toLongLong();
    }
    const QString condition = " WHERE " + where.join(" AND ");
    const qint64 total = sql::scalar("SELECT COUNT(*) FROM tasks t" + condition, binds).toLongLong();
    QVariantList pageBinds = binds;
    // Page 3 with a limit of 100 skips 200 rows. The id in the ORDER BY settles equal creation
    // times, which keeps rows from changing places between pages.
    pageBinds << limit << qint64(page - 1) * limit;
    QJsonArray tasks =
        task_records::shaped(pid, sql::all(task_records::selectSql() + condition +
                                               " ORDER BY t.created_at DESC, t.id DESC LIMIT ? OFFSET ?",
                                           pageBinds));
    // The filters of the list are not applied to the nested subtasks: a parent that matches shows
    // all of its own. The test for an empty page also keeps the IN list below from being empty.
    if (!flat && parent.isEmpty() && !tasks.isEmpty()) {
        // The page's subtasks in one statement, put under their parents.
        QStringList ids;
        for (const QJsonValue& t : tasks)
            ids << QString::number(t.toObject().value("id").toInteger());
        QHash<qint64, QJsonArray> children;
        for (const QJsonValue& s :
             task_records::shaped(pid, sql::all(task_records::selectSql() +
                                                    "WHERE t.portfolio_id = ? AND t.parent_task_id IN (" +
                                                    ids.join(",") + ") ORDER BY t.id",
                                                {pid})))
            children[s.toObject().value("parent_task_id").toInteger()].append(s);
        // Reading an element gives a copy, so the changed object has to be put back into the
        // array. A task without subtasks gets an empty list.
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            QJsonObject t = tasks[i].toObject();
            t.insert("subtasks", children.value(t.value("id").toInteger()));
            tasks[i] = t;
        }
    }
    // Rounds up: 250 tasks at 100 a page give 349 / 100, which is 3. An empty list still reports
    // one page. In the nested form, the total counts top-level tasks alone.
    const int pages = std::max<qint64>(1, (total + limit - 1) / limit);
    const QJsonObject pagination{{"current_page", page}, {"page", page},   {"limit", limit},
                                 {"total", total},       {"pages", pages}, {"total_pages", pages}};
    return envelope::ok(QJsonObject{{"tasks", tasks}, {"pagination", pagination}});
}

// The fields and the assignees are both checked before the transaction opens, so a refused request
// has written nothing.
Reply createTask(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QJsonObject fields = task_records::validated(req.body, pid, 0);
    const QList<qint64> users = task_records::members(req.body, "assigned_to_user_ids", pid);
    const QString now = clock_text::now();
    // The update path sets this column inside write; an insert does not pass through there, so a
    // task created as completed gets its time here.
    if (fields.value("status").toString() == "completed") fields.insert("completed_at", now);
    QStringList columns{"portfolio_id", "created_by", "created_at", "updated_at"};
    QVariantList values{pid, req.caller.id, now, now};
    // Columns and values are extended in step, and the placeholders are then counted from the
    // columns, so one list must not grow without the other.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key();
        values << it.value().toVariant();
    }
    // Covers the insert and the collaborators together, so a task is not stored without the people
    // named for it. The collaborators need the new id and so come second.
    sql::Transaction tx;
    const qint64 id = sql::insert(QStringLiteral("INSERT INTO tasks (%1) VALUES (%2)")
                                      .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                  values);
    task_records::setCollaborators(pid, id, users, req.caller.id);
    tx.commit();
    return envelope::ok(QJsonObject{{"task", task_records::task(pid, id)}, {"task_id", id}}, "Task created",
                        201);
}

Reply showTask(Request& req) {
    return envelope::ok(
        QJsonObject{{"task", task_records::task(req.membership.portfolioId, req.idParam("id"))}});
}

// Any change of fields: the task's own, its assignees, its hand-typed actual hours.
Reply updateTask(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    // Called for its 404 alone. It has to come first, because the later update goes by task id
    // without the portfolio.
    task_records::row(pid, id);
    const QJsonObject fields = task_records::validated(req.body, pid, id);
    // The check runs on the status after defaults were applied, and before anything is written.
    if (fields.contains("status"))
        task_records::checkCompletion(req.body, id, fields.value("status").toString());
    sql::Transaction tx;
    // Comes before the assignees are checked. If that check refuses a user, the commit below is
    // not reached.
    task_records::write(id, fields);
    if (req.body.contains("assigned_to_user_ids"))
        task_records::setCollaborators(pid, id, task_records::members(req.body, "assigned_to_user_ids", pid),
                                       req.caller.id);
    // Does nothing unless the body has actual_hours.
    task_records::setActualHours(pid, id, req.body, req.caller.id);
    tx.commit();
    return envelope::ok(QJsonObject{{"task", task_records::task(pid, id)}}, "Task updated");
}

// The in-place changes take only their own fields.
Reply updateOnly(Request& req, const QStringList& allowed, const QString& message) {
    // Copies the allowed fields that were sent; the others are dropped without an error. A title
    // sent to the priority route, for example, is ignored.
    QJsonObject body;
    for (const QString& key : allowed)
        if (req.body.contains(key)) body.insert(key, req.body.value(key));
    // The first name in the list is the field that must be present, so the order in which a route
    // lists its fields matters. The rest are optional.
    const QString required = allowed.first();
    if (!body.contains(required))
        throw validationError(
            {{required, QJsonArray{QStringLiteral("The %1 field is required.").arg(required)}}});
    // The shared update reads its fields from the request, so the narrowed body must take the
    // place of the full one before the call.
    req.body = body;
    Reply r = updateTask(req);
    r.body.insert("message", message);
    return r;
}

// Replaces the whole list. A missing or null user_ids reads as an empty list and removes all
// collaborators.
Reply setCollaborators(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    task_records::row(pid, id);
    // Checked before the transaction, so a user who is not a member stops the request while the
    // old list is still in place.
    const QList<qint64> users = task_records::members(req.body, "user_ids", pid);
    sql::Transaction tx;
    task_records::setCollaborators(pid, id, users, req.caller.id);
    tx.commit();
    return envelope::ok(QJsonObject{{"task", task_records::task(pid, id)}}, "Collaborators updated");
}

Reply createAssignments(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    task_records::row(pid, id);
    // The employee list is put in even when it was not sent, and an empty one clears the assigned
    // employee. The users are passed on just when sent, so leaving them out keeps the
    // collaborators as they are.
    QJsonObject body{{"assigned_to_employee_ids", req.body.value("assigned_to_employee_ids").toArray()}};
    if (req.body.contains("assigned_to_user_ids"))
        body.insert("assigned_to_user_ids", req.body.value("assigned_to_user_ids"));
    req.body = body;
    return updateTask(req);
}

// The invoice check covers the time of the subtasks as well, because deleting a parent takes them
// along. One invoiced entry on a subtask is enough to keep the parent.
Reply deleteTask(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    task_records::row(pid, id);
    // Billed time stays on its invoice: such a task is not deleted.
    if (sql::scalar("SELECT COUNT(*) FROM time_entries e JOIN tasks t ON t.id = e.task_id WHERE (t.id = ? OR "
                    "t.parent_task_id = ?) AND e.invoice_id IS NOT NULL",
                    {id, id})
            .toLongLong() > 0)
        throw HttpError{422, "This task has time on an invoice and cannot be deleted.", {}};
    sql::run("DELETE FROM tasks WHERE id = ? AND portfolio_id = ?", {id, pid}); // subtasks go with it
    return envelope::ok(QJsonObject{{"id", id}}, "Task deleted");
}

// A tracked run (started_at, ended_at) of the caller on a task. A run longer than 12 hours is
// refused unless confirmed: a tracker left running overnight asks first.
Reply addTimeEntry(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    task_records::row(pid, id);
    const QDateTime start = QDateTime::fromString(req.body.value("started_at").toString(), Qt::ISODateWithMs),
                    end = QDateTime::fromString(req.body.value("ended_at").toString(), Qt::ISODateWithMs);
    // Faults in both times are gathered into one answer. The chain for ended_at reports the first
    // that applies, and compares with the start just when the start could be read.
    QJsonObject errors;
    if (!start.isValid()) errors.insert("started_at", QJsonArray{"The started_at must be an ISO-8601 time."});
    if (!end.isValid())
        errors.insert("ended_at", QJsonArray{"The ended_at must be an ISO-8601 time."});
    else if (start.isValid() && end <= start)
        errors.insert("ended_at", QJsonArray{"The run must end after it starts."});
    else if (end > QDateTime::currentDateTimeUtc().addSecs(300))
        errors.insert("ended_at", QJsonArray{"The run cannot end in the future."});
    if (!errors.isEmpty()) throw validationError(errors);
    // Exactly 12 hours, 43200 seconds, still pass without confirmation. The confirmation is asked
    // for before the one-week limit is tested, and it does not lift that limit: a run of 8 days
    // gets long_run first and, once confirmed, the refusal for its length.
    const qint64 seconds = start.secsTo(end);
    if (seconds > 12 * 3600 && !req.body.value("confirm_long").toBool())
        throw HttpError{422, "This run is longer than 12 hours.",
                        QJsonObject{{"ended_at", QJsonArray{"Confirm a run longer than 12 hours."}},
                                    {"error_code", "long_run"}}};
    if (seconds > 7 * 24 * 3600)
        throw validationError({{"ended_at", QJsonArray{"A run may last at most a week."}}});
    // The length is stored next to the two times, and the sums of hours read this column instead
    // of working it out from them.
    const qint64 entry = sql::insert(
        "INSERT INTO time_entries (portfolio_id, task_id, user_id, started_at, ended_at, seconds, "
        "created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {pid, id, req.caller.id, clock_text::at(start), clock_text::at(end), seconds, clock_text::now()});
    return envelope::ok(
        QJsonObject{{"id", entry}, {"seconds", seconds}, {"task", task_records::task(pid, id)}}, "Time saved",
        201);
}

// Also returns the adjustments left by hand-typed hours. They have no start or end, and their
// seconds may be negative. The LEFT JOIN keeps an entry whose user row is absent.
Reply listTimeEntries(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    task_records::row(pid, id);
    return envelope::ok(QJsonObject{
        {"time_entries",
         sql::all(
             "SELECT e.id, e.user_id, TRIM(u.first_name || ' ' || u.last_name) AS user_name, e.started_at, "
             "e.ended_at, e.seconds, e.invoice_id FROM time_entries e LEFT JOIN users u ON u.id = e.user_id "
             "WHERE e.task_id = ? ORDER BY e.id",
             {id})}});
}

// Lists the caller's own notifications within the portfolio, newest id first.
Reply listNotifications(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const int page = bounded(req.queryValue("page"), 1, 1000000),
              limit = bounded(req.queryValue("limit"), 20, 100);
    QString condition = " WHERE portfolio_id = ? AND user_id = ?";
    QVariantList binds{pid, req.caller.id};
    // The two flags are separate conditions, so sending both as true matches nothing.
    if (req.queryValue("unread_only") == "true") condition += " AND read_at IS NULL";
    if (req.queryValue("read_only") == "true") condition += " AND read_at IS NOT NULL";
    if (const QString type = req.queryValue("type"); !type.isEmpty()) {
        condition += " AND type = ?";
        binds << type;
    }
    const qint64 total =
        sql::scalar("SELECT COUNT(*) FROM task_notifications" + condition, binds).toLongLong();
    // Counted without the filters of the list, so the number stays the same whichever type or page
    // is shown.
    const qint64 unread =
        sql::scalar("SELECT COUNT(*) FROM task_notifications WHERE portfolio_id = ? AND user_id = ? "
                    "AND read_at IS NULL",
                    {pid, req.caller.id})
            .toLongLong();
    QVariantList pageBinds = binds;
    pageBinds << limit << qint64(page - 1) * limit;
    QJsonArray rows;
    for (const QJsonValue& v :
         sql::all("SELECT id, task_id, type, title, message, read_at, created_at FROM task_notifications" +
                      condition + " ORDER BY id DESC LIMIT ? OFFSET ?",
                  pageBinds)) {
        QJsonObject n = v.toObject();
        // The id is given under both names, id and notification_id.
        n.insert("notification_id", n.value("id"));
        rows.append(n);
    }
    const int pages = std::max<qint64>(1, (total + limit - 1) / limit);
    return envelope::ok(QJsonObject{
        {"notifications", rows},
        {"pagination",
         QJsonObject{
             {"page", page}, {"limit", limit}, {"total", total}, {"pages", pages}, {"total_pages", pages}}},
        {"unread_count", unread}});
}

// Both branches touch just rows that are still unread and belong to the caller. A notification
// read earlier keeps its first time, and the number returned counts those newly marked: naming
// three of which one was already read gives 2.
Reply markRead(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QString now = clock_text::now();
    int changed = 0;
    if (req.body.value("mark_all").toBool()) {
        changed =
            sql::run("UPDATE task_notifications SET read_at = ? WHERE portfolio_id = ? AND user_id = ? AND "
                     "read_at IS NULL",
                     {now, pid, req.caller.id})
                .numRowsAffected();
    } else {
        // Without mark_all a list is required; an empty one is accepted and marks none.
        if (!req.body.value("notification_ids").isArray())
            throw validationError({{"notification_ids", QJsonArray{"Name the notifications, or mark_all."}}});
        sql::Transaction tx;
        // An id that matches no unread notification of the caller changes no row and raises no
        // error.
        for (const QJsonValue& v : req.body.value("notification_ids").toArray())
            changed +=
                sql::run("UPDATE task_notifications SET read_at = ? WHERE id = ? AND portfolio_id = ? AND "
                         "user_id = ? AND read_at IS NULL",
                         {now, qint64(v.toDouble()), pid, req.caller.id})
                    .numRowsAffected();
        tx.commit();
    }
    return envelope::ok(QJsonObject{{"marked", changed}}, "Notifications marked as read");
}

// Over the tasks created in the period (from and to as YYYY-MM-DD, either left open).
Reply performanceReport(Request& req) {
    // A date left out becomes an invalid QDate, which the report takes as an open end.
    QueryReader q(req);
    const auto from = q.date("from"), to = q.date("to");
    q.check();
    return envelope::ok(
        task_performance::report(req.membership.portfolioId, from.value_or(QDate()), to.value_or(QDate())));
}

} // namespace

// Ties each path to the permission it needs and to its handler. The handlers read the portfolio
// from the request's membership and not from the path.
void registerTaskRoutes(Router& router) {
    const QString base = "/portfolios/:pid/tasks";
    // The fixed path stands ahead of the one with :id, whose pattern it would fit as well.
    router.add("GET", base + "/notifications", Access::portfolio("taskcontroller.getnotifications"),
               listNotifications);
    router.add("POST", base + "/notifications/mark-read",
               Access::portfolio("taskcontroller.getnotifications"), markRead);
    router.add("GET", base, Access::portfolio("taskcontroller.index"), listTasks);
    router.add("GET", "/tasks/performance-report", Access::portfolio("reportcontroller.tasks"),
               performanceReport);
    router.add("POST", base, Access::portfolio("taskcontroller.store"), createTask);
    router.add("GET", base + "/:id", Access::portfolio("taskcontroller.show"), showTask);
    router.add("PATCH", base + "/:id", Access::portfolio("taskcontroller.update"), updateTask);
    router.add("DELETE", base + "/:id", Access::portfolio("taskcontroller.destroy"), deleteTask);
    // The confirmation has to be among the allowed fields; dropped from the body, it would not
    // reach the check for open subtasks, and a parent with open ones could not be completed
    // through this path.
    router.add("PATCH", base + "/:id/status", Access::portfolio("taskcontroller.update"), [](Request& r) {
        return updateOnly(r, {"status", "completion_percentage", "actual_hours", "confirm_open_subtasks"},
                          "Task status updated");
    });
    router.add("PATCH", base + "/:id/priority", Access::portfolio("taskcontroller.update"),
               [](Request& r) { return updateOnly(r, {"priority"}, "Priority updated"); });
    router.add("PATCH", base + "/:id/due-date", Access::portfolio("taskcontroller.update"),
               [](Request& r) { return updateOnly(r, {"due_date"}, "Due date updated"); });
    router.add("PATCH", base + "/:id/collaborators", Access::portfolio("taskcontroller.update"),
               setCollaborators);
    // Ends in the general update, so it shares that handler's checks, transaction and reply.
    router.add("POST", base + "/:id/assignments", Access::portfolio("taskcontroller.update"),
               createAssignments);
    router.add("GET", base + "/:id/time-entries", Access::portfolio("taskcontroller.show"), listTimeEntries);
    router.add("POST", base + "/:id/time-entries", Access::portfolio("taskcontroller.update"), addTimeEntry);
}
