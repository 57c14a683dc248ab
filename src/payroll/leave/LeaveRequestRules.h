#pragma once
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Leave requests, balances and types as the screens read them, with no widgets.
namespace leave_request_rules {
struct Request {
    qint64 id = 0;
    QString start, end, unit, status, typeName, typeCode;
    double total = 0;
    qint64 typeId = 0;
};
// start_date/start/date_start; unit "hour" or "day"; total from total_days, total_amount, quantity,
// amount; status pending unless one of the four.
Request read(const QJsonObject& record);
// "Annual Leave (AL)", the name alone, or "—".
QString typeLabel(const QString& name, const QString& code);
// "Annual Leave (AL) [paid]", with " [inactive]" for an inactive type.
QString typeChoice(const QJsonObject& type);
// A type is paid unless it says otherwise or its code is "UNPAID".
bool isPaid(const QJsonObject& type);
bool isActive(const QJsonObject& type);
// "Approve", "Reject" for pending; "Cancel" for any not cancelled.
QStringList actionsFor(const QString& status);

// The body of a new request from what the dialog holds: total_amount when entered; for days
// without a total, total_days = the calendar days from start to end inclusive (above 0).
QJsonObject requestBody(const QDate& start, const QDate& end, const QString& unit, const QString& totalText,
                        qint64 typeId);
// A request is kept when its start is on or before `to` and its end (else start) on or after `from`;
// a missing bound or unreadable date keeps it.
bool inRange(const QJsonObject& record, const QDate& from, const QDate& to);
// "{n} request{s} in range".
QString countLine(int n);
} // namespace leave_request_rules
