#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The payroll structure of a portfolio: departments and job titles with their salary bands,
// headcount targets and hiring recommendations, and the live employee figures beside them.
namespace structure_records {

enum class Kind { Department, JobTitle };

// Every record of the kind, in sort order, with employee_count and current_average_salary.
QJsonArray list(qint64 portfolioId, Kind kind);
// The employees' department (or position) texts that no configured record covers, each with
// its employee_count and current_average_salary.
QJsonArray unconfigured(qint64 portfolioId, Kind kind);
// One record, or 404.
QJsonObject record(qint64 portfolioId, Kind kind, qint64 id);
// Reads and writes a create (id 0) or a change; answers the id. 422 names the fields, 409 a name
// already taken.
qint64 save(qint64 portfolioId, Kind kind, const QJsonObject& body, qint64 id = 0);
void remove(qint64 portfolioId, Kind kind, qint64 id);

struct Band {
    QString source; // "job_title" or "department"
    std::optional<Money> min, mid, max;
};
// The salary band of a job title, else of a department, when either sets one.
std::optional<Band> bandFor(qint64 portfolioId, qint64 jobTitleId, qint64 departmentId);

} // namespace structure_records
