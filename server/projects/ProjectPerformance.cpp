#include "ProjectPerformance.h"

#include "Money.h"
#include "ProjectRecords.h"
#include "ProjectReport.h"
#include "billing/InvoiceRecords.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <map>

namespace {
double oneDecimal(double v) {
    return qRound64(v * 10) / 10.0;
}
} // namespace

namespace project_performance {

QJsonObject report(qint64 portfolioId, const QDate& from, const QDate& to) {
    const QDate today = QDate::fromString(invoice_records::today(portfolioId), "yyyy-MM-dd");
    qint64 total = 0, active = 0, completed = 0, overdue = 0, budgetCents = 0, costCents = 0;
    double progressSum = 0;
    std::map<QString, int> statuses, priorities;
    std::map<QString, QPair<int, int>> months; // created, completed
    struct Manager {
        int projects = 0, onTime = 0;
        double completion = 0, budgetUse = 0;
        int withBudget = 0;
        QString name;
    };
    std::map<qint64, Manager> managers;
    QJsonArray atRisk, rows;
    for (const QJsonValue& v : project_records::list(portfolioId, false)) {
        const QJsonObject p = v.toObject();
        const QString created = p.value("created_at").toString().left(10);
        if (from.isValid() && created < from.toString("yyyy-MM-dd")) continue;
        if (to.isValid() && created > to.toString("yyyy-MM-dd")) continue;
        const QJsonObject full = project_records::project(portfolioId, p.value("id").toInteger());
        const QJsonObject f = full.value("figures").toObject();
        const QString status = p.value("status").toString();
        const int progress = p.value("progress_percentage").toInt();
        const QDate deadline = QDate::fromString(p.value("deadline").toString(), "yyyy-MM-dd");
        const qint64 daysLeft = deadline.isValid() ? today.daysTo(deadline) : 0;
        const bool done = status == "completed", open = !done && status != "cancelled";
        const bool late = !done && deadline.isValid() && daysLeft < 0;
        ++total;
        active += status == "active";
        completed += done;
        overdue += late;
        progressSum += progress;
        const qint64 cost = Money::fromJsonOrZero(f.value("cost")).cents(),
                     budget = Money::fromJsonOrZero(f.value("budget")).cents();
        costCents += cost;
        budgetCents += budget;
        ++statuses[status];
        ++priorities[p.value("priority").toString()];
        ++months[created.left(7)].first;
        if (done) ++months[p.value("updated_at").toString().left(7)].second;
        const QJsonValue used = f.value("budget_used_percentage");
        // The manager by name; by number when that employee's record has gone.
        QString manager = p.value("project_manager_name").toString();
        if (manager.isEmpty() && !p.value("manager_id").isNull())
            manager = QStringLiteral("Employee %1").arg(p.value("manager_id").toInteger());
        if (!p.value("manager_id").isNull()) {
            Manager& m = managers[p.value("manager_id").toInteger()];
            m.name = manager;
            ++m.projects;
            m.onTime += !late;
            m.completion += progress;
            if (!used.isNull()) {
                m.budgetUse += used.toDouble();
                ++m.withBudget;
            }
        }
        const QString health = project_report::build(portfolioId, p.value("id").toInteger())
                                   .value("project_health")
                                   .toObject()
                                   .value("status")
                                   .toString();
        const QString healthStatus = health == "excellent" || health == "good" ? "healthy"
                                     : health == "warning"                     ? "at_risk"
                                                                               : "critical";
        if (open && deadline.isValid() && daysLeft <= 14 && progress < 100)
            atRisk.append(QJsonObject{{"id", p.value("id")},
                                      {"name", p.value("name")},
                                      {"days_to_deadline", daysLeft},
                                      {"status", status},
                                      {"priority", p.value("priority")},
                                      {"completion_percentage", progress},
                                      {"completed_tasks", p.value("completed_tasks")},
                                      {"total_tasks", p.value("total_tasks")},
                                      {"manager_name", manager}});
        rows.append(QJsonObject{
            {"id", p.value("id")},
            {"name", p.value("name")},
            {"health_status", healthStatus},
            {"manager_name", manager},
            {"status", status},
            {"completion_percentage", progress},
            {"completed_tasks", p.value("completed_tasks")},
            {"total_tasks", p.value("total_tasks")},
            {"budget_used_percentage", used.isNull() ? 0 : used.toInteger()},
            {"actual_cost", f.value("cost")},
            {"budget", f.value("budget")},
            {"start_date", p.value("start_date")},
            {"end_date", p.value("end_date").isNull() ? p.value("deadline") : p.value("end_date")},
            {"days_remaining", std::max<qint64>(0, daysLeft)}});
    }
    QJsonArray statusRows, priorityRows, monthRows, managerRows;
    for (const auto& [s, n] : statuses)
        statusRows.append(QJsonObject{{"status", s}, {"count", n}});
    for (const auto& [p, n] : priorities)
        priorityRows.append(QJsonObject{{"priority", p}, {"count", n}});
    for (const auto& [m, n] : months)
        monthRows.append(QJsonObject{{"month", m}, {"created", n.first}, {"completed", n.second}});
    for (const auto& [id, m] : managers)
        managerRows.append(QJsonObject{
            {"manager_id", id},
            {"manager_name", m.name},
            {"projects_managed", m.projects},
            {"on_time_projects", m.onTime},
            {"average_completion_rate", oneDecimal(m.completion / m.projects)},
            {"average_budget_utilization", m.withBudget ? oneDecimal(m.budgetUse / m.withBudget) : 0.0}});
    return QJsonObject{
        {"overall_stats",
         QJsonObject{
             {"total_projects", total},
             {"active_projects", active},
             {"avg_completion_percentage", total ? oneDecimal(progressSum / total) : 0.0},
             {"completed_projects", completed},
             {"budget_variance_percentage", budgetCents ? oneDecimal(costCents * 100.0 / budgetCents) : 0.0},
             {"total_actual_cost", Money::fromCents(costCents).toJson()},
             {"total_budget", Money::fromCents(budgetCents).toJson()},
             {"overdue_projects", overdue}}},
        {"status_distribution", statusRows},
        {"priority_distribution", priorityRows},
        {"timeline", monthRows},
        {"manager_performance", managerRows},
        {"at_risk_projects", atRisk},
        {"projects", rows}};
}

} // namespace project_performance
