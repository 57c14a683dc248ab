#include "BatchRow.h"

#include <QDate>
#include <QJsonArray>
#include <QUuid>

BatchRow BatchRow::fresh() {
    BatchRow r;
    r.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.date = QDate::currentDate().toString("yyyy-MM-dd");
    return r;
}

BatchRow BatchRow::duplicate() const {
    BatchRow r = *this;
    r.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.status = "idle";
    r.error.clear();
    r.createdId = 0;
    r.createdLines = -1;
    r.importedId = 0;
    return r;
}

bool BatchRow::isBlank() const {
    return description.trimmed().isEmpty() && amount.trimmed().isEmpty() && fromAccount.isEmpty() &&
           toAccount.isEmpty() && categoryAccount.isEmpty();
}

QString BatchRow::problem() const {
    if (description.trimmed().isEmpty()) return "Description required";
    const auto m = Money::parse(amount);
    if (!m || m->cents() <= 0) return "Amount must be > 0";
    if (type == "expense" && (fromAccount.isEmpty() || categoryAccount.isEmpty()))
        return "Need paid from & expense category";
    if (type == "income" && (toAccount.isEmpty() || categoryAccount.isEmpty()))
        return "Need deposit to & income category";
    if (type == "transfer" && (fromAccount.isEmpty() || toAccount.isEmpty() || fromAccount == toAccount))
        return "Need distinct from/to accounts";
    return {};
}

QJsonObject BatchRow::entryBody() const {
    QString debit = categoryAccount, credit = fromAccount;
    if (type == "income")
        debit = toAccount, credit = categoryAccount;
    else if (type == "transfer")
        debit = toAccount, credit = fromAccount;
    const QJsonValue value = Money::parse(amount).value_or(Money{}).toJson();
    const auto line = [&](const QString& account, bool debitSide) {
        return QJsonObject{{"account_id", account.toLongLong()},
                           {"description", description.trimmed()},
                           {"debit_amount", debitSide ? value : QJsonValue(0)},
                           {"credit_amount", debitSide ? QJsonValue(0) : value}};
    };
    return {{"transaction_date", date},
            {"description", description.trimmed()},
            {"reference_number", reference.trimmed()},
            {"status", "allocated"},
            {"entries", QJsonArray{line(debit, true), line(credit, false)}}};
}

void BatchRow::setType(const QString& newType) {
    if (newType == type) return;
    type = newType;
    fromAccount.clear();
    toAccount.clear();
    categoryAccount.clear();
}

Money batchTotal(const QList<BatchRow>& rows) {
    Money sum;
    for (const BatchRow& r : rows)
        sum = sum.plus(Money::parse(r.amount).value_or(Money{})).value_or(sum);
    return sum;
}
