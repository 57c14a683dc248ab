/*
 * Checks, stores and reads back the task rows that the request handlers work on. Incoming fields
 * pass through a validation step whose result is an object keyed by column name, and the update
 * statement is built directly from those keys. Reading runs the other way: one shared SELECT
 * yields joined rows, which are then completed with collaborators, summed time and subtask counts.
 * Actual hours are always worked out from the time entries, so changing them means adding an
 * entry. Nothing here opens a transaction, so a caller that combines several writes has to hold
 * one around them.
 */
#include "TaskRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonDocument>

namespace {

// Ends in a space so that a WHERE can be appended directly. The LEFT JOINs keep tasks that have no
// project, parent or creator row; inner joins would drop them from lists and lookups.
const QString kSelectText =
    "SELECT t.*, p.name AS project_name, pt.title AS parent_task_title, "
    "TRIM(u.first_name || ' ' || u.last_name) AS created_by_name FROM tasks t "
    "LEFT JOIN projects p ON p.id = t.project_id LEFT JOIN tasks pt ON pt.id = t.parent_task_id "
    "LEFT JOIN users u ON u.id = t.created_by ";

// Tags are stored as the text of a JSON array. Empty or unreadable text parses to an empty array,
// so the reader gets a list either way.
QJsonArray tagsOf(const QJsonValue& stored) {
    return QJsonDocument::fromJson(stored.toString().toUtf8()).array();
}

// 36 seconds are a hundredth of an hour, so the rounding happens in hundredths: 5400 seconds give
// 150 and then 1.5 hours, and 100 seconds give 2.78, rounded to 3, and then 0.03.
double hoursOf(qint64 seconds) {
    return qRound64(double(seconds) / 36.0) / 100.0;
}

// Builds the inside of an IN (...) list. No rows would give an empty list, which is why the caller
// returns before reaching this when it has none.
QString idList(const QJsonArray& rows) {
    QStringList ids;
    for (const QJsonValue& r : rows)
        ids << QString::number(r.toObject().value("id").toInteger());
    return ids.join(","); // whole numbers read from our own rows, never a caller's text
}

} // namespace

namespace task_records {

const QString& selectSql() {
    return kSelectText;
}

const QStringList& statuses() {
    static const QStringList s{"todo", "in_progress", "review", "cancelled", "completed"};
    return s;
}
const QStringList& priorities() {
    static const QStringList p{"low", "medium", "high", "urgent"};
    return p;
}

// The portfolio is part of the condition, so a task of another portfolio gives the same 404 as one
// that does not exist. Handlers also call this just for that check and drop the result.
QJsonObject row(qint64 portfolioId, qint64 taskId) {
    const auto r = sql::one("SELECT * FROM tasks WHERE id = ? AND portfolio_id = ?", {taskId, portfolioId});
    if (!r) throw HttpError{404, "Task not found", {}};
    return *r;
}

// Expects rows made by the shared SELECT, since it reads the joined names as well as the columns.
// Its lookups are read once for the whole set and matched by task id, so the number of statements
// does not grow with the rows. The output keeps the order of the input.
QJsonArray shaped(qint64 portfolioId, const QJsonArray& rows) {
    if (rows.isEmpty()) return {};
    const QString ids = idList(rows);
    QHash<qint64, QJsonArray> people;
    for (const QJsonValue& v :
         sql::all("SELECT c.task_id, u.id, u.email, u.profile_image, TRIM(u.first_name || ' ' || "
                  "u.last_name) AS name "
                  "FROM task_collaborators c JOIN users u ON u.id = c.user_id WHERE c.task_id IN (" +
                  ids + ") ORDER BY c.task_id, u.first_name")) {
        const QJsonObject c = v.toObject();
        people[c.value("task_id").toInteger()].append(QJsonObject{{"id", c.value("id")},
                                                                  {"name", c.value("name")},
                                                                  {"email", c.value("email")},
                                                                  {"profile", c.value("profile_image")}});
    }
    // The sum includes adjustment entries, which may be negative.
    QHash<qint64, qint64> seconds;
    for (const QJsonValue& v :
         sql::all("SELECT task_id, SUM(seconds) AS s FROM time_entries WHERE task_id IN (" + ids +
                  ") GROUP BY task_id"))
        seconds.insert(v.toObject().value("task_id").toInteger(), v.toObject().value("s").toInteger());
    QHash<qint64, qint64> subtaskCounts;
    for (const QJsonValue& v :
         sql::all("SELECT parent_task_id, COUNT(*) AS n FROM tasks WHERE parent_task_id IN (" + ids +
                  ") GROUP BY parent_task_id"))
        subtaskCounts.insert(v.toObject().value("parent_task_id").toInteger(),
                             v.toObject().value("n").toInteger());
    // The queries above go by task id alone; keeping to one portfolio is up to the query that
    // produced the rows.
    Q_UNUSED(portfolioId);
    QJsonArray out;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        const qint64 id = r.value("id").toInteger();
        const QJsonArray collaborators = people.value(id);
        QStringList names;
        for (const QJsonValue& c : collaborators)
            names << c.toObject().value("name").toString();
        const bool sub = !r.value("parent_task_id").isNull();
        // The same people appear under two keys, collaborators and assignees. Note that
        // assigned_to holds an employee id while assigned_to_name joins the names of the
        // collaborating users, so the two do not describe the same record. Estimated hours are
        // stored in hundredths: 250 is shown as 2.5.
        out.append(QJsonObject{
            {"id", id},
            {"title", r.value("title")},
            {"description", r.value("description")},
            {"status", r.value("status")},
            {"priority", r.value("priority")},
            {"project_id", r.value("project_id").isNull() ? QJsonValue() : r.value("project_id")},
            {"project_name", r.value("project_name").toString()},
            {"parent_task_id", sub ? r.value("parent_task_id") : QJsonValue()},
            {"parent_task_title", r.value("parent_task_title").toString()},
            {"is_subtask", sub},
            {"subtask_count", subtaskCounts.value(id)},
            {"collaborators", collaborators},
            {"assignees", collaborators},
            {"assigned_to",
             r.value("assigned_employee_id").isNull() ? QJsonValue() : r.value("assigned_employee_id")},
            {"assigned_to_name", names.join(", ")},
            {"due_date", r.value("due_date").toString().isEmpty() ? QJsonValue() : r.value("due_date")},
            {"completion_percentage", r.value("completion_percentage")},
            {"estimated_hours", r.value("estimated_centihours").toInteger() / 100.0},
            {"actual_hours", hoursOf(seconds.value(id))},
            {"tags", tagsOf(r.value("tags"))},
            {"created_at", r.value("created_at").toString().replace('T', ' ')},
            {"created_by_name", r.value("created_by_name")},
            {"updated_at", r.value("updated_at")}});
    }
    return out;
}

// The subtasks go through the same shaping but get no subtasks key of their own, as nesting stops
// at one level.
QJsonObject task(qint64 portfolioId, qint64 taskId) {
    const auto r = sql::one(kSelectText + "WHERE t.id = ? AND t.portfolio_id = ?", {taskId, portfolioId});
    if (!r) throw HttpError{404, "Task not found", {}};
    QJsonObject t = shaped(portfolioId, QJsonArray{*r}).first().toObject();
    t.insert("subtasks",
             shaped(portfolioId,
                    sql::all(kSelectText + "WHERE t.parent_task_id = ? AND t.portfolio_id = ? ORDER BY t.id",
                             {taskId, portfolioId})));
    return t;
}

// The keys of the result become column names in SQL text, in the update below and in the insert of
// the create handler. They must therefore stay literals written here and must not be taken from
// the body. On an update, a field missing from the body is left out of the result and so keeps its
// stored value.
QJsonObject validated(const QJsonObject& body, qint64 portfolioId, qint64 taskId) {
    Validation v(body);
    QJsonObject out;
    const bool creating = taskId == 0;
    if (creating || body.contains("title")) out.insert("title", v.required("title"));
    if (body.contains("description")) out.insert("description", v.text("description", Validation::kLongText));
    if (body.contains("status") || creating) {
        const QString s = body.value("status").toString();
        out.insert("status", s.isEmpty() ? QString("todo") : v.oneOf("status", statuses()));
    }
    if (body.contains("priority") || creating) {
        const QString p = body.value("priority").toString();
        out.insert("priority", p.isEmpty() ? QString("medium") : v.oneOf("priority", priorities()));
    }
    // An empty or null date clears the column, which differs from leaving the field out.
    if (body.contains("due_date")) {
        if (body.value("due_date").toString().isEmpty())
            out.insert("due_date", QJsonValue());
        else if (const auto d = v.date("due_date"))
            out.insert("due_date", d->toString("yyyy-MM-dd"));
    }
    if (body.contains("completion_percentage"))
        if (const auto p = v.integer("completion_percentage", 0, 100))
            out.insert("completion_percentage", *p);
    // The decimal arrives as whole units and a number of decimals, and is scaled to hundredths: 3
    // is 3 units with none, times 100, 300; 2.5 is 25 units with one, times 10, 250; 2.25 is 225
    // units with two and stays 225.
    if (body.contains("estimated_hours")) {
        if (body.value("estimated_hours").isNull())
            out.insert("estimated_centihours", 0);
        else if (const auto h = v.decimal("estimated_hours", 0, 100000, 2))
            out.insert("estimated_centihours", h->units * (h->decimals == 0   ? 100
                                                           : h->decimals == 1 ? 10
                                                                              : 1));
    }
    // Takes a list, or a text holding a JSON list. Tags are trimmed first, then measured, and
    // empty or repeated ones are dropped: " a ", "a" and "" are stored as the single tag a. Case
    // counts, so A and a both stay.
    if (body.contains("tags")) {
        QJsonArray tags;
        QJsonValue t = body.value("tags");
        if (t.isString()) t = QJsonDocument::fromJson(t.toString().toUtf8()).array();
        if (!t.isArray() || t.toArray().size() > 50)
            v.reject("tags", "The tags must be a list of at most 50 texts.");
        for (const QJsonValue& tag : t.toArray()) {
            const QString text = tag.toString().trimmed();
            if (text.size() > 50) v.reject("tags", "A tag may not be longer than 50 characters.");
            if (!text.isEmpty() && !tags.contains(text)) tags.append(text);
        }
        out.insert("tags", QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact)));
    }
    if (body.contains("assigned_to_employee_ids") || body.contains("assigned_to")) {
        // An empty list of employees clears the assignee.
        const QJsonArray ids = body.value("assigned_to_employee_ids").toArray();
        // One employee is stored per task, so just the first id of the list is used. When both
        // fields are sent, the list wins over assigned_to.
        const QJsonValue e = body.contains("assigned_to_employee_ids")
                                 ? (ids.isEmpty() ? QJsonValue() : ids.first())
                                 : body.value("assigned_to");
        // A JSON number of at least 1 names an employee; other values become 0, which stores null
        // below.
        const qint64 employee = e.isDouble() && e.toDouble() >= 1 ? qint64(e.toDouble()) : 0;
        if (employee &&
            !sql::one("SELECT id FROM employees WHERE id = ? AND portfolio_id = ?", {employee, portfolioId}))
            v.reject("assigned_to_employee_ids", "The selected employee is not in this portfolio.");
        else
            out.insert("assigned_employee_id", employee ? QJsonValue(employee) : QJsonValue());
    }
    // The parent: a top-level task of this portfolio; a task with subtasks cannot become one.
    std::optional<qint64> parent;
    if (body.contains("parent_task_id")) {
        // toString("x") answers "x" for a value that is not a string, so a number is not mistaken
        // for empty text. An empty string still comes back empty and, like null, detaches the task
        // from its parent.
        if (body.value("parent_task_id").isNull() || body.value("parent_task_id").toString("x").isEmpty()) {
            out.insert("parent_task_id", QJsonValue());
        } else if ((parent = v.integer("parent_task_id", 1, std::numeric_limits<qint64>::max()))) {
            // Also fetches the parent's own parent, to keep the nesting to one level, and its
            // project, which the subtask takes over.
            const auto p =
                sql::one("SELECT id, parent_task_id, project_id FROM tasks WHERE id = ? AND portfolio_id = ?",
                         {*parent, portfolioId});
            if (!p)
                v.reject("parent_task_id", "The parent task is not in this portfolio.");
            else if (!p->value("parent_task_id").isNull())
                v.reject("parent_task_id", "A subtask cannot have subtasks of its own.");
            else if (*parent == taskId)
                v.reject("parent_task_id", "A task cannot be its own parent.");
            else if (!creating && sql::scalar("SELECT COUNT(*) FROM tasks WHERE parent_task_id = ?", {taskId})
                                          .toLongLong() > 0)
                v.reject("parent_task_id", "A task with subtasks cannot become a subtask.");
            else {
                out.insert("parent_task_id", *parent);
                out.insert("project_id", p->value("project_id")); // a subtask works in its parent's project
            }
        }
    }
    // The parent's project has already been set when a parent was accepted, and it wins: a body
    // naming project 7 and a parent in project 3 stores 3. A parent without a project likewise
    // stores null.
    if (body.contains("project_id") && !out.contains("project_id")) {
        const QJsonValue pr = body.value("project_id");
        if (pr.isNull() || pr.toString("x").isEmpty())
            out.insert("project_id", QJsonValue());
        else if (const auto id = v.integer("project_id", 1, std::numeric_limits<qint64>::max())) {
            if (!sql::one("SELECT id FROM projects WHERE id = ? AND portfolio_id = ?", {*id, portfolioId}))
                v.reject("project_id", "The project is not in this portfolio.");
            else
                out.insert("project_id", *id);
        }
    }
    // Comes last so that the fields above have all been looked at before the request is refused.
    v.check();
    return out;
}

// A missing or null field gives an empty list, while any other value that is not a list is
// refused. Ids may be numbers or numeric texts; text that is not a number reads as 0 and fails the
// membership test.
QList<qint64> members(const QJsonObject& body, const QString& field, qint64 portfolioId) {
    QList<qint64> ids;
    const QJsonValue list = body.value(field);
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        throw validationError({{field, QJsonArray{"The " + field + " must be a list of user ids."}}});
    for (const QJsonValue& v : list.toArray()) {
        const qint64 id = v.isString() ? v.toString().toLongLong() : qint64(v.toDouble());
        // The owner is looked up separately, so an owner without a row in portfolio_members is
        // accepted too.
        const bool member =
            id > 0 &&
            (sql::one("SELECT user_id FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?",
                      {portfolioId, id}) ||
             sql::one("SELECT id FROM portfolios WHERE id = ? AND owner_id = ?", {portfolioId, id}));
        if (!member)
            throw validationError(
                {{field, QJsonArray{"Every assignee must be a member of this portfolio."}}});
        // Dropping repeats here keeps a user from being inserted twice for one task.
        if (!ids.contains(id)) ids << id;
    }
    return ids;
}

// Replaces the whole list, so a user left out of userIds is removed. Run it inside the caller's
// transaction, because the delete and the inserts are separate statements.
void setCollaborators(qint64 portfolioId, qint64 taskId, const QList<qint64>& userIds, qint64 byUser) {
    // Must be read before the delete, or everyone would look new and be notified again. With 3 and
    // 5 before, and 5, 8 and 9 set by user 8, just 9 is told: 5 was there already and 8 made the
    // change.
    QList<qint64> before;
    for (const QJsonValue& v : sql::all("SELECT user_id FROM task_collaborators WHERE task_id = ?", {taskId}))
        before << v.toObject().value("user_id").toInteger();
    sql::run("DELETE FROM task_collaborators WHERE task_id = ?", {taskId});
    const QString title = sql::scalar("SELECT title FROM tasks WHERE id = ?", {taskId}).toString();
    for (qint64 id : userIds) {
        sql::run("INSERT INTO task_collaborators (task_id, user_id) VALUES (?, ?)", {taskId, id});
        if (!before.contains(id) && id != byUser)
            sql::run("INSERT INTO task_notifications (portfolio_id, user_id, task_id, type, title, message, "
                     "created_at) "
                     "VALUES (?, ?, ?, 'task_assigned', ?, ?, ?)",
                     {portfolioId, id, taskId, "Task assigned", "You were assigned to \"" + title + "\".",
                      clock_text::now()});
    }
}

// Takes the raw body because the confirmation is not a column and so is absent from the validated
// fields. Any subtask status other than completed counts as open. Confirming lets the parent
// through and leaves the subtasks as they are.
void checkCompletion(const QJsonObject& body, qint64 taskId, const QString& newStatus) {
    if (newStatus != "completed" || body.value("confirm_open_subtasks").toBool()) return;
    const qint64 open =
        sql::scalar("SELECT COUNT(*) FROM tasks WHERE parent_task_id = ? AND status <> 'completed'", {taskId})
            .toLongLong();
    if (open > 0)
        throw HttpError{
            422, QStringLiteral("This task has %1 open subtask%2.").arg(open).arg(open == 1 ? "" : "s"),
            QJsonObject{{"status", QJsonArray{"Complete the subtasks first, or confirm."}},
                        {"error_code", "open_subtasks"},
                        {"open_subtasks", open}}};
}

// Existing entries stay untouched; the difference to their sum is added as one more. A null means
// zero hours, and a missing field changes nothing.
void setActualHours(qint64 portfolioId, qint64 taskId, const QJsonObject& body, qint64 byUser) {
    if (!body.contains("actual_hours")) return;
    Validation v(body);
    const auto hours = body.value("actual_hours").isNull() ? std::optional<Decimal>(Decimal{0, 0})
                                                           : v.decimal("actual_hours", 0, 100000, 4);
    v.check();
    // Multiplies before dividing to stay in whole numbers: 2.5 hours are 25 units with one
    // decimal, 25 * 3600 = 90000, divided by 10 once, 9000 seconds.
    qint64 wanted = hours->units * 3600;
    for (int i = 0; i < hours->decimals; ++i)
        wanted /= 10; // exact for up to four decimals of an hour
    const qint64 now =
        sql::scalar("SELECT COALESCE(SUM(seconds), 0) FROM time_entries WHERE task_id = ?", {taskId})
            .toLongLong();
    // With 7200 seconds recorded, a wish for 9000 adds an entry of 1800 and a wish for 3600 adds
    // one of -3600. An equal sum adds none.
    if (wanted != now)
        sql::run("INSERT INTO time_entries (portfolio_id, task_id, user_id, seconds, created_at) VALUES (?, "
                 "?, ?, ?, ?)",
                 {portfolioId, taskId, byUser, wanted - now, clock_text::now()});
}

// Takes its own copy of the fields, since completed_at may be added to it. Without a status among
// them, completed_at keeps its stored value.
void write(qint64 taskId, QJsonObject fields) {
    if (fields.contains("status"))
        fields.insert("completed_at", fields.value("status").toString() == "completed"
                                          ? QJsonValue(clock_text::now())
                                          : QJsonValue());
    // Starting with updated_at keeps the SET list from being empty when no field was given.
    QStringList sets{"updated_at = ?"};
    QVariantList values{clock_text::now()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?"; // keys from the fixed field list
        values << it.value().toVariant();
    }
    // The id belongs to the last placeholder, the one in the WHERE, so it has to follow the column
    // values.
    values << taskId;
    sql::run("UPDATE tasks SET " + sets.join(", ") + " WHERE id = ?", values);
}

} // namespace task_records
