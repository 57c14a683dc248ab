#pragma once
#include <QJsonObject>
#include <QString>
#include <functional>

// Employees of a portfolio: the stored row shaped as the program reads it, the fields a create
// or change may carry with their South African rules, and the employee key of sub-resource paths.
namespace employee_records {

// The employee's numeric id for a path's key: its own code (any case) when an employee holds
// it, else the numeric id of an employee without a code. 404 for anything else, or another
// portfolio's employee.
qint64 resolve(qint64 portfolioId, const QString& key);
// The employee as the detail shows it: every field, the identity and bank account numbers open
// for a reader who may see them (`numbersOpen`), else masked.
QJsonObject employee(qint64 portfolioId, qint64 id, bool numbersOpen = false);
// The key a sub-resource path uses: the code when set, else the id.
QString keyOf(const QJsonObject& employee);

// The whole list as JSON text: the detail's fields, with identity and bank account numbers masked.
QByteArray listText(qint64 portfolioId, const QString& status, const QString& search);

// Reads a create (existing empty) or a change (only the fields sent), checks it and writes it,
// in one transaction; answers the employee's id. A masked number sent back ("•••• 3456") leaves the
// stored one as it is. 422 names the fields, 409 a code in use.
qint64 save(qint64 portfolioId, const QJsonObject& body, qint64 existing = 0);

// Deletes an employee nothing keeps; otherwise 422 with the reason.
void remove(qint64 portfolioId, qint64 id);
// What keeps an employee from being deleted: a statement answering a row when employee ? is
// held ("SELECT 1 FROM payslips WHERE employee_id = ? LIMIT 1"), and the reason shown.
void keepWhen(const QString& existsStatement, const QString& reason);

// "•••• 1234" for the last digits kept.
QString masked(const QString& lastDigits);

} // namespace employee_records
