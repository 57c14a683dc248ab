#pragma once
#include <QString>

// The accounts the posting rules post to, by role. Each role's account is chosen once per
// portfolio: the chart's account of that name and type when there is one, else one made for it
// under the template chart's code (or the next free code of its type), so a portfolio that lacks
// receivables, VAT, payroll liabilities or a gateway clearing account gains them once.
namespace posting_accounts {

enum class Role {
    Bank,
    Debtors,
    GatewayClearing,
    VatInput,
    VatOutput,
    ClientCredit,
    Paye,
    Uif,
    Sdl,
    NetPay,
    PayrollDeductions,
    Sales,
    Salaries,
    EmployerCosts,
};

// The role's account in the portfolio; the first call makes every role's missing account (inside
// the caller's transaction).
qint64 id(qint64 portfolioId, Role role);
// Makes every role's account the portfolio lacks.
void ensureAll(qint64 portfolioId);

} // namespace posting_accounts
