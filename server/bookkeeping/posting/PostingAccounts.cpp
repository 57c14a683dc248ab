#include "PostingAccounts.h"

#include "core/Clock.h"
#include "storage/Database.h"

#include <QSet>
#include <array>
#include <optional>

namespace posting_accounts {
namespace {

struct Spec {
    Role role;
    const char* key;
    const char* name;
    const char* type;
    int code; // the template chart's code, or the first free one tried
    const char* description;
};

constexpr std::array kSpecs = {
    Spec{Role::Bank, "bank", "Bank Account", "asset", 1100, "Primary operating bank account"},
    Spec{Role::Debtors, "debtors", "Accounts Receivable", "asset", 1102,
         "Amounts owed by customers for credit sales"},
    Spec{Role::GatewayClearing, "gateway_clearing", "PayFast Clearing", "asset", 1150,
         "Online payments received through PayFast and not yet paid out to the bank"},
    Spec{Role::VatInput, "vat_input", "VAT Input", "asset", 1160,
         "VAT paid on purchases, claimable from SARS"},
    Spec{Role::VatOutput, "vat_output", "VAT Output", "liability", 2150,
         "VAT charged on sales, owed to SARS"},
    Spec{Role::ClientCredit, "client_credit", "Client Credit", "liability", 2151,
         "Money held for clients: prepayments and overpayments not yet applied to invoices"},
    Spec{Role::Paye, "paye", "PAYE Payable", "liability", 2152, "Employees' tax withheld, owed to SARS"},
    Spec{Role::Uif, "uif", "UIF Payable", "liability", 2153,
         "Employee and employer UIF contributions, owed to SARS"},
    Spec{Role::Sdl, "sdl", "SDL Payable", "liability", 2154, "Skills development levy, owed to SARS"},
    Spec{Role::NetPay, "net_pay", "Salaries Payable", "liability", 2155, "Net pay owed to employees"},
    Spec{Role::PayrollDeductions, "payroll_deductions", "Payroll Deductions Payable", "liability", 2156,
         "Pension, medical aid and other deductions withheld for third parties"},
    Spec{Role::Sales, "sales", "Sales Revenue", "revenue", 4114, "Income from sale of goods"},
    Spec{Role::Salaries, "salaries", "Salaries Expense", "expense", 6120, "Employee compensation and wages"},
    Spec{Role::EmployerCosts, "employer_costs", "Payroll Taxes Expense", "expense", 6121,
         "Employer portion of payroll-related taxes"},
};

const Spec& spec(Role role) {
    for (const Spec& s : kSpecs)
        if (s.role == role) return s;
    return kSpecs.front();
}

QString freeCode(qint64 portfolioId, int wanted) {
    QSet<QString> used;
    QSqlQuery q = sql::run("SELECT account_code FROM ledger_accounts WHERE portfolio_id = ?", {portfolioId});
    while (q.next())
        used.insert(q.value(0).toString());
    const int top = (wanted / 1000 + 1) * 1000;
    for (int code = wanted; code < top; ++code)
        if (!used.contains(QString::number(code))) return QString::number(code);
    for (int code = wanted * 10;; ++code) // every code of the thousand taken: a longer one of the type
        if (!used.contains(QString::number(code))) return QString::number(code);
}

qint64 chosen(qint64 portfolioId, const Spec& s) {
    if (const auto row = sql::one(
            "SELECT id FROM ledger_accounts WHERE portfolio_id = ? AND LOWER(account_name) = LOWER(?) "
            "AND account_type = ? ORDER BY is_active DESC, id LIMIT 1",
            {portfolioId, s.name, s.type}))
        return row->value("id").toInteger();
    const QString now = clock_text::now();
    return sql::insert("INSERT INTO ledger_accounts (portfolio_id, account_code, account_name, account_type, "
                       "description, is_active, is_current, created_at, updated_at) "
                       "VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?)",
                       {portfolioId, freeCode(portfolioId, s.code), s.name, s.type, s.description, now, now});
}

std::optional<qint64> assigned(qint64 portfolioId, const Spec& s) {
    const auto row =
        sql::one("SELECT account_id FROM ledger_posting_accounts WHERE portfolio_id = ? AND role = ?",
                 {portfolioId, s.key});
    if (!row) return std::nullopt;
    return row->value("account_id").toInteger();
}

} // namespace

// The first posting of a portfolio gives every role its account at once.
qint64 id(qint64 portfolioId, Role role) {
    if (const auto account = assigned(portfolioId, spec(role))) return *account;
    ensureAll(portfolioId);
    return assigned(portfolioId, spec(role)).value_or(0);
}

void ensureAll(qint64 portfolioId) {
    for (const Spec& s : kSpecs)
        if (!assigned(portfolioId, s))
            sql::run("INSERT INTO ledger_posting_accounts (portfolio_id, role, account_id) VALUES (?, ?, ?)",
                     {portfolioId, s.key, chosen(portfolioId, s)});
}

} // namespace posting_accounts
