#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Deduction, allowance and employer-contribution types of a portfolio, and the rule that values a
// line: a fixed line is worth its amount, a percent line its percentage of the basic salary or of
// the gross pay, half-up to the cent. The statutory types (PAYE, UIF of employee and employer,
// SDL) exist in every portfolio from its first use and are computed by the payroll run.
namespace pay_type_records {

enum class Family { Deduction, Allowance, EmployerContribution };
QString familyName(Family family); // "deduction", "allowance", "employer_contribution"

// Makes the statutory types of the portfolio when it has none yet.
void ensureStatutory(qint64 portfolioId);

// The family's types (statutory first), without deleted ones; `search` on the name.
QJsonArray list(qint64 portfolioId, Family family, const QString& search = {});
// One type, or 404 (another portfolio's or another family's too).
QJsonObject type(qint64 portfolioId, Family family, qint64 id);
// Reads and writes a create (id 0) or a change; answers the id. 422 names the fields; a statutory
// type takes no calculation, value or basis by hand.
qint64 save(qint64 portfolioId, Family family, const QJsonObject& body, qint64 id = 0);
// Deletes an unused type; one assigned to employees or used on a payslip is deactivated instead.
// Answers whether it was deleted (false: deactivated). A statutory type: 422.
bool remove(qint64 portfolioId, Family family, qint64 id);
// What keeps a type from being deleted besides its assignments: a statement answering a row when
// type ? is used ("SELECT 1 FROM payslip_lines WHERE type_id = ? LIMIT 1").
void keepWhen(const QString& existsStatement);

// A line's worth: calculation "fixed" or "percent", the amount or the hundredths of a percent, and
// the basis it is a percentage of. Nothing for a line the payroll run computes itself (the
// statutory ones, whose ceilings and thresholds are the tax engine's) or whose basis is not known
// before the run (commissions).
struct Valuation {
    QString calculation;
    std::optional<Money> amount;
    std::optional<qint64> percentHundredths;
    QString basis;
};
// The amounts a percentage can be of: basic salary; gross pay (basic and allowances); the
// allowances alone. "all" earnings are the gross pay until commissions are known to the run.
struct Bases {
    Money basic, gross, allowances;
};
std::optional<Money> value(const Valuation& line, const Bases& bases);

} // namespace pay_type_records
