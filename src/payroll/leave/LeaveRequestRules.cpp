#include "LeaveRequestRules.h"

#include "Money.h"

namespace leave_request_rules {
namespace {
QString first(const QJsonObject& r, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (const QJsonValue v = r.value(k);
            !v.isUndefined() && !v.isNull() && !v.toVariant().toString().isEmpty())
            return v.toVariant().toString();
    return {};
}
QDate dateOf(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}
} // namespace

Request read(const QJsonObject& r) {
    Request q;
    q.id = r.value("id").toInteger();
    q.start = first(r, {"start_date", "start", "date_start"}).left(10);
    q.end = first(r, {"end_date", "end", "date_end"}).left(10);
    q.unit = r.value("unit").toString() == "hour" ? "hour" : "day";
    q.total = first(r, {"total_days", "total_amount", "quantity", "amount"}).toDouble();
    const QString s = r.value("status").toString().trimmed().toLower();
    q.status = QStringList{"pending", "approved", "rejected", "cancelled"}.contains(s) ? s : "pending";
    q.typeId = first(r, {"leave_type_id", "type_id"}).toLongLong();
    q.typeName = first(r, {"name", "type_name"});
    q.typeCode = r.value("code").toString();
    return q;
}

QString typeLabel(const QString& name, const QString& code) {
    if (name.isEmpty()) return code.isEmpty() ? QStringLiteral("—") : code;
    return code.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, code);
}

bool isPaid(const QJsonObject& t) {
    const QJsonValue v = t.value("is_paid");
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toInt() != 0;
    return t.value("code").toString().toUpper() != "UNPAID";
}
bool isActive(const QJsonObject& t) {
    const QJsonValue v = t.value("is_active");
    return v.isBool() ? v.toBool() : v.isDouble() ? v.toInt() != 0 : true;
}

QString typeChoice(const QJsonObject& t) {
    return typeLabel(t.value("name").toString(), t.value("code").toString()) +
           (isPaid(t) ? " [paid]" : " [unpaid]") + (isActive(t) ? "" : " [inactive]");
}

QStringList actionsFor(const QString& status) {
    QStringList out;
    if (status == "pending")
        out << "Approve"
            << "Reject";
    if (status != "cancelled") out << "Cancel";
    return out;
}

QJsonObject requestBody(const QDate& start, const QDate& end, const QString& unit, const QString& totalText,
                        qint64 typeId) {
    QJsonObject body{{"start_date", start.toString(Qt::ISODate)},
                     {"end_date", end.toString(Qt::ISODate)},
                     {"unit", unit},
                     {"leave_type_id", typeId}};
    const auto total = Decimal::parse(totalText.trimmed(), 2);
    if (!totalText.trimmed().isEmpty() && total) {
        body.insert("total_amount", total->toDouble());
    } else if (unit == "day" && start.isValid() && end.isValid()) {
        const qint64 days = start.daysTo(end) + 1;
        if (days > 0) body.insert("total_days", days);
    }
    return body;
}

bool inRange(const QJsonObject& record, const QDate& from, const QDate& to) {
    const Request r = read(record);
    const QDate start = dateOf(r.start), end = r.end.isEmpty() ? start : dateOf(r.end);
    if (!from.isValid() || !to.isValid() || !start.isValid() || !end.isValid()) return true;
    return start <= to && end >= from;
}

QString countLine(int n) {
    return QStringLiteral("%1 request%2 in range").arg(n).arg(n == 1 ? "" : "s");
}
} // namespace leave_request_rules
