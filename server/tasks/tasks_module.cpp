// The tasks module: its permission keys and its routes.
#include "calendar/FeedSources.h"
#include "http/Router.h"
#include "identity/Permissions.h"
#include "storage/Database.h"

#include <QJsonArray>

void registerTaskRoutes(Router&);

void registerTasksModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"taskcontroller.index", "View the task list", Rank::Viewer},
        {"taskcontroller.show", "View a task, its subtasks and its tracked time", Rank::Viewer},
        {"taskcontroller.getnotifications", "Read one's own task notifications and mark them read",
         Rank::Viewer},
        {"taskcontroller.store", "Create tasks and subtasks", Rank::Editor},
        {"taskcontroller.update", "Change tasks, their assignees and tracked time", Rank::Editor},
        {"taskcontroller.destroy", "Delete tasks", Rank::Editor},
        {"reportcontroller.tasks", "View the task performance report", Rank::Viewer},
    });
    registerTaskRoutes(router);
    // The due dates of the tasks a user works on, for the planner's private feed.
    feed_sources::add("tasks", [](qint64 userId, const QDate& from, const QDate& to) {
        QList<calendar_ics::DayEntry> days;
        for (const QJsonValue& v :
             sql::all("SELECT t.id, t.title, t.due_date, p.name AS portfolio FROM tasks t JOIN "
                      "task_collaborators c ON c.task_id = t.id JOIN portfolios p ON p.id = "
                      "t.portfolio_id WHERE c.user_id = ? AND t.status <> 'completed' AND "
                      "t.due_date >= ? AND t.due_date <= ? ORDER BY t.due_date, t.id",
                      {userId, from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd")})) {
            const QJsonObject t = v.toObject();
            const QDate due = QDate::fromString(t.value("due_date").toString(), "yyyy-MM-dd");
            days.append({QStringLiteral("task-%1@norvy").arg(t.value("id").toInteger()),
                         "Due: " + t.value("title").toString(), due, due, t.value("portfolio").toString()});
        }
        return days;
    });
}
