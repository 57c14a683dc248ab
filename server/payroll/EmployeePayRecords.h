#pragma once
#include "PayTypeRecords.h"

#include <QJsonArray>
#include <QJsonObject>

// The types assigned to one employee, each with its override (a calculation and a value, both
// optional) and its worth this month by the valuation rule: the basic salary is the employee's
// salary; the gross pay is that plus the employee's active allowances (allowances are valued on
// the basic salary, whatever basis they name, so the gross is not worked from itself).
namespace employee_pay_records {
using pay_type_records::Family;

// Every assignment of the family, with name, eff_type, eff_value and amount.
QJsonArray lines(qint64 portfolioId, qint64 employeeId, Family family);
// The employee's basic salary and gross pay as the rule reads them.
QJsonObject figures(qint64 portfolioId, qint64 employeeId);
// Assigns a type (or changes its assignment): `type_id`, optional `override_type` and `value`
// (or `override_value`), `is_active`. An override is never negative, a percentage at most 100; a
// statutory or inactive type takes none and an inactive one is not assigned. 422 names the field.
void assign(qint64 portfolioId, qint64 employeeId, Family family, const QJsonObject& body);
// Replaces the employee's whole list of the family with `items`, in one transaction.
void replace(qint64 portfolioId, qint64 employeeId, Family family, const QJsonArray& items);
// Removes the assignment of the type; 404 when there is none.
void unassign(qint64 portfolioId, qint64 employeeId, Family family, qint64 typeId);
} // namespace employee_pay_records
