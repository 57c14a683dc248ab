#include "BankingTexts.h"

#include "Dates.h"
#include "Money.h"

#include <QDateTime>

namespace banking_texts {

QString orDash(const QJsonValue& value) {
    const QString text = value.isDouble() ? QString::number(value.toInteger()) : value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString amountOrDash(const QJsonValue& amount) {
    const auto money = Money::fromJson(amount);
    return money && money->cents() > 0 ? money->display() : QStringLiteral("-");
}

QString balance(const QJsonValue& amount) {
    const auto money = Money::fromJson(amount);
    return money ? money->display() : QStringLiteral("-");
}

QString stamp(const QJsonValue& utc) {
    const QDateTime t = QDateTime::fromString(utc.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) return "Never";
    const QDateTime local = t.toLocalTime();
    return dates::shown(local.date()) + ", " + local.toString("HH:mm");
}

QString pendingTitle(qint64 n) {
    return QStringLiteral("%1 Pending Transaction%2 Need Allocation").arg(n).arg(n == 1 ? "" : "s");
}

QString bankLabel(const QJsonObject& bank) {
    const QString shortName = bank.value("short_name").toString();
    const QString code = bank.value("code").toString();
    return (shortName.isEmpty() ? bank.value("name").toString() : shortName) +
           (code.isEmpty() ? QString() : " (" + code + ")");
}

QByteArray linesCsv(const QJsonArray& lines) {
    const auto quoted = [](QString v) { return '"' + v.replace('"', "\"\"") + '"'; };
    const auto plainAbove = [](const QJsonValue& v) {
        const auto m = Money::fromJson(v);
        return m && m->cents() > 0 ? m->plain() : QString();
    };
    QStringList out{"Date,Description,Reference,Money Out,Money In,Balance,Type,Source,Status,Imported"};
    for (const QJsonValue& v : lines) {
        const QJsonObject t = v.toObject();
        const auto balance = Money::fromJson(t.value("balance"));
        QStringList fields{dates::shownFromIso(t.value("transaction_date").toString()),
                           t.value("description").toString(),
                           orDash(t.value("reference_number")),
                           plainAbove(t.value("debit_amount")),
                           plainAbove(t.value("credit_amount")),
                           balance ? balance->plain() : QString(),
                           orDash(t.value("transaction_type")),
                           t.value("email_address").toString(),
                           t.value("status").toString() == "allocated" ? "Allocated" : "Pending",
                           stamp(t.value("import_date"))};
        for (QString& f : fields)
            f = quoted(f);
        out << fields.join(',');
    }
    return out.join('\n').toUtf8();
}

} // namespace banking_texts
