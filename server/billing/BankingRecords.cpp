#include "BankingRecords.h"

#include "storage/Database.h"

namespace banking_records {

QJsonObject get(qint64 portfolioId) {
    const auto row = sql::one("SELECT bank_name, account_holder, account_number, branch_code, account_type "
                              "FROM banking_details WHERE portfolio_id = ?",
                              {portfolioId});
    QJsonObject out;
    for (const char* key : {"bank_name", "account_holder", "account_number", "branch_code", "account_type"})
        out.insert(key, row ? row->value(key).toString() : QString());
    return out;
}

void put(qint64 portfolioId, const Fields& f) {
    sql::run(
        "INSERT INTO banking_details (portfolio_id, bank_name, account_holder, account_number, branch_code, "
        "account_type) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (portfolio_id) DO UPDATE SET "
        "bank_name = excluded.bank_name, account_holder = excluded.account_holder, "
        "account_number = excluded.account_number, branch_code = excluded.branch_code, "
        "account_type = excluded.account_type",
        {portfolioId, f.bankName, f.accountHolder, f.accountNumber, f.branchCode, f.accountType});
}

} // namespace banking_records
