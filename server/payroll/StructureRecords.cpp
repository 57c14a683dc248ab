#include "StructureRecords.h"

#include "RowWrite.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <limits>

namespace structure_records {
namespace {

// What each kind keeps: its table, its name column, the employee text it classifies, the texts
// and choices it takes.
struct Shape {
    QString table, name, employeeText, employeeLink, label;
    QStringList texts;
    QList<std::pair<QString, QStringList>> choices;
    QStringList wholes;
};

const Shape& shapeOf(Kind kind) {
    static const Shape department{"payroll_departments",
                                  "name",
                                  "department",
                                  "department_config_id",
                                  "Department",
                                  {"code", "description", "manager_title", "recommendation_notes"},
                                  {},
                                  {"headcount_target", "sort_order"}};
    static const Shape title{
        "payroll_job_titles",
        "title",
        "position",
        "job_title_config_id",
        "Job title",
        {"code", "level_name", "description", "recommendation_notes"},
        {{"recommended_employment_type", {"full-time", "part-time", "contract", "temporary", "intern"}},
         {"recommended_work_mode", {"on-site", "hybrid", "remote"}}},
        {"recommended_probation_months", "sort_order"}};
    return kind == Kind::Department ? department : title;
}

const QStringList kBand = {"salary_min", "salary_mid", "salary_max"};

QJsonValue money(const QJsonValue& cents) {
    return cents.isNull() || cents.isUndefined() ? QJsonValue()
                                                 : Money::fromCents(cents.toInteger()).toJson();
}

// Rounded half-up to the cent.
QJsonValue average(qint64 sumCents, qint64 count) {
    if (count == 0) return QJsonValue();
    return Money::fromCents((2 * sumCents + count) / (2 * count)).toJson();
}

QJsonObject shaped(QJsonObject r, Kind kind) {
    for (const QString& b : kBand)
        r.insert(b, money(r.take(b + "_cents")));
    r.insert("is_active", r.value("is_active").toInteger() != 0);
    r.insert("employee_count", r.value("employee_count").toInteger());
    r.insert("current_average_salary",
             average(r.take("salary_sum").toInteger(), r.value("employee_count").toInteger()));
    if (kind == Kind::JobTitle) r.insert("department_name", r.value("department_name").toString());
    return r;
}

// Employees counted against a record: linked to it, or unlinked with its name as their text.
// Only people on the payroll now (active or on leave).
QString figures(const Shape& s, const QString& alias) {
    const QString match = QStringLiteral("(e.%1 = %2.id OR (e.%1 IS NULL AND LOWER(e.%3) = LOWER(%2.%4)))")
                              .arg(s.employeeLink, alias, s.employeeText, s.name);
    return QStringLiteral(
               "(SELECT COUNT(*) FROM employees e WHERE e.portfolio_id = %1.portfolio_id AND e.status "
               "IN ('active', 'on_leave') AND %2) AS employee_count, "
               "(SELECT COALESCE(SUM(e.salary_cents), 0) FROM employees e WHERE e.portfolio_id = "
               "%1.portfolio_id AND e.status IN ('active', 'on_leave') AND %2) AS salary_sum")
        .arg(alias, match);
}

QString select(Kind kind) {
    const Shape& s = shapeOf(kind);
    return kind == Kind::Department ? "SELECT r.*, " + figures(s, "r") + " FROM payroll_departments r"
                                    : "SELECT r.*, d.name AS department_name, " + figures(s, "r") +
                                          " FROM payroll_job_titles r LEFT JOIN payroll_departments d ON "
                                          "d.id = r.department_config_id";
}

} // namespace

QJsonArray list(qint64 pid, Kind kind) {
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all(select(kind) + " WHERE r.portfolio_id = ? ORDER BY r.sort_order, LOWER(r." +
                      shapeOf(kind).name + "), r.id",
                  {pid}))
        out.append(shaped(r.toObject(), kind));
    return out;
}

QJsonArray unconfigured(qint64 pid, Kind kind) {
    const Shape& s = shapeOf(kind);
    QJsonArray out;
    for (const QJsonValue& v : sql::all(
             QStringLiteral(
                 "SELECT MIN(e.%1) AS label, COUNT(*) AS n, SUM(e.salary_cents) AS total FROM employees e "
                 "WHERE e.portfolio_id = ? AND e.status IN ('active', 'on_leave') AND e.%2 IS NULL AND "
                 "NOT EXISTS (SELECT 1 FROM %3 r WHERE r.portfolio_id = e.portfolio_id AND LOWER(r.%4) = "
                 "LOWER(e.%1)) GROUP BY LOWER(e.%1) ORDER BY LOWER(e.%1)")
                 .arg(s.employeeText, s.employeeLink, s.table, s.name),
             {pid})) {
        const QJsonObject r = v.toObject();
        out.append(QJsonObject{
            {s.name, r.value("label")},
            {"employee_count", r.value("n").toInteger()},
            {"current_average_salary", average(r.value("total").toInteger(), r.value("n").toInteger())}});
    }
    return out;
}

QJsonObject record(qint64 pid, Kind kind, qint64 id) {
    const auto r = sql::one(select(kind) + " WHERE r.id = ? AND r.portfolio_id = ?", {id, pid});
    if (!r) throw HttpError{404, shapeOf(kind).label + " not found", {}};
    return shaped(*r, kind);
}

qint64 save(qint64 pid, Kind kind, const QJsonObject& body, qint64 id) {
    const Shape& s = shapeOf(kind);
    const bool creating = id == 0;
    const QJsonObject current = creating ? QJsonObject{} : record(pid, kind, id);
    Validation v(body);
    RowWrite row;
    const auto put = [&row](const QString& c, const QVariant& value) { row.put(c, value); };
    const auto sent = [&](const QString& f) { return creating || body.contains(f); };
    if (sent(s.name)) put(s.name, v.required(s.name));
    for (const QString& t : s.texts)
        if (sent(t))
            put(t, v.text(t, t.endsWith("notes") || t == "description" ? Validation::kLongText : 100));
    for (const auto& [field, allowed] : s.choices)
        if (sent(field))
            put(field, v.has(field) && !v.text(field).isEmpty() ? v.oneOf(field, allowed) : QString());
    for (const QString& w : s.wholes)
        if (sent(w)) {
            const auto n = v.has(w) && !v.text(w).isEmpty() ? v.integer(w, 0, 100000) : std::nullopt;
            put(w, n ? QVariant(*n) : w == "sort_order" ? QVariant(10) : QVariant());
        }
    std::optional<Money> band[3];
    for (int i = 0; i < 3; ++i) {
        const QString& b = kBand[i];
        band[i] = v.has(b) && !v.text(b).isEmpty() ? v.money(b) : std::nullopt;
        if (!sent(b))
            band[i] = Money::fromJson(current.value(b));
        else
            put(b + "_cents", band[i] ? QVariant(band[i]->cents()) : QVariant());
    }
    for (int i = 0; i < 2; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (band[i] && band[j] && *band[i] > *band[j])
                v.reject(kBand[j],
                         "The salary band runs from its minimum through its middle to its maximum.");
    if (sent("is_active")) put("is_active", v.boolean("is_active").value_or(true) ? 1 : 0);
    if (kind == Kind::JobTitle && sent("department_config_id")) {
        const auto dep = v.integer("department_config_id", 1, std::numeric_limits<qint64>::max());
        if (!dep && !v.hasErrors())
            v.reject("department_config_id", "Select a department first.");
        else if (dep && !sql::scalar("SELECT id FROM payroll_departments WHERE id = ? AND portfolio_id = ?",
                                     {*dep, pid})
                             .isValid())
            v.reject("department_config_id", "The selected department does not exist.");
        put("department_config_id", dep ? QVariant(*dep) : QVariant());
    }
    v.check();
    const QString taken = "A department named " +
                          (row.has("name") ? row.value("name").toString() : QString()) + " already exists.";
    if (kind == Kind::Department && row.has("name")) {
        const QString name = row.value("name").toString();
        if (sql::scalar(
                "SELECT id FROM payroll_departments WHERE portfolio_id = ? AND LOWER(name) = ? AND id <> ?",
                {pid, name.toLower(), id})
                .isValid())
            throw HttpError{409, taken, {{"name", QJsonArray{taken}}}};
    }
    try {
        if (creating) return row.insert(s.table, pid);
        row.update(s.table, id, pid);
        return id;
    } catch (const DatabaseError& e) {
        if (e.kind == DatabaseError::Duplicate) // a twin took the name first
            throw HttpError{409, taken, {{"name", QJsonArray{taken}}}};
        throw;
    }
}

void remove(qint64 pid, Kind kind, qint64 id) {
    record(pid, kind, id);
    // Employees keep their department and position texts; only the link goes.
    sql::run("DELETE FROM " + shapeOf(kind).table + " WHERE id = ? AND portfolio_id = ?", {id, pid});
}

std::optional<Band> bandFor(qint64 pid, qint64 titleId, qint64 departmentId) {
    for (const auto& [table, id, source] :
         {std::tuple{QString("payroll_job_titles"), titleId, QString("job_title")},
          std::tuple{QString("payroll_departments"), departmentId, QString("department")}}) {
        if (id <= 0) continue;
        const auto r = sql::one("SELECT salary_min_cents, salary_mid_cents, salary_max_cents FROM " + table +
                                    " WHERE id = ? AND portfolio_id = ?",
                                {id, pid});
        if (!r) continue;
        Band band{source, {}, {}, {}};
        const auto read = [&](const char* c) {
            const QJsonValue v = r->value(c);
            return v.isNull() ? std::optional<Money>() : Money::fromCents(v.toInteger());
        };
        band.min = read("salary_min_cents");
        band.mid = read("salary_mid_cents");
        band.max = read("salary_max_cents");
        if (band.min || band.mid || band.max) return band;
    }
    return std::nullopt;
}

} // namespace structure_records
