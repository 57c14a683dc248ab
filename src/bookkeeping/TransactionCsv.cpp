#include "TransactionCsv.h"

#include <Money.h>
#include <QJsonObject>
#include <QStringList>

namespace transaction_csv {
QString quoted(QString text) {
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0))) text.prepend('\'');
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

QByteArray document(const QStringList& lines) {
    return "\xEF\xBB\xBF" + lines.join('\n').toUtf8() + '\n';
}

namespace {
QString amount(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).plain();
}
} // namespace

QByteArray write(const QJsonArray& transactions) {
    QStringList lines{"ID,Date,Description,Reference,Debits,Credits,Status,Lines"};
    for (const QJsonValue& v : transactions) {
        const QJsonObject t = v.toObject();
        lines << QStringList{QString::number(t.value("id").toInteger()),
                             t.value("transaction_date").toString().left(10),
                             quoted(t.value("description").toString()),
                             quoted(t.value("reference_number").toString()),
                             amount(t.value("total_debits")),
                             amount(t.value("total_credits")),
                             quoted(t.value("status").toString()),
                             QString::number(t.value("posted_lines").toInt())}
                     .join(',');
    }
    return document(lines);
}

} // namespace transaction_csv
