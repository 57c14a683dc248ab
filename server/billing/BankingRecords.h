#pragma once
#include <QJsonObject>
#include <QString>

// The bank account a portfolio is paid into: bank_name, account_holder, account_number,
// branch_code, account_type (all text, "" when not given).
namespace banking_records {

struct Fields {
    QString bankName, accountHolder, accountNumber, branchCode, accountType;
};

QJsonObject get(qint64 portfolioId);
void put(qint64 portfolioId, const Fields& fields);

} // namespace banking_records
