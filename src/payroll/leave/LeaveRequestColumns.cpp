#include "LeaveRequestColumns.h"

#include "LeaveBalances.h"
#include "LeaveRequestRules.h"

#include <QDate>
#include <QMenu>

namespace {
using namespace leave_request_rules;

QString day(const QString& iso) {
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    return d.isValid() ? d.toString("dd MMM yyyy") : (iso.isEmpty() ? QStringLiteral("—") : iso);
}
QString statusTone(const QString& s) {
    return s == "approved" ? "good" : s == "rejected" ? "alarm" : s == "cancelled" ? "muted" : "warn";
}
} // namespace

QList<RecordColumn> leaveRequestColumns(bool withEmployee) {
    RecordColumn actions = RecordColumn::of("Actions", {}, 60).as(RecordColumn::Actions);
    actions.actions = {"menu"};
    actions.actionTips = {"Approve, reject or cancel"};
    QList<RecordColumn> out;
    if (withEmployee)
        out << RecordColumn::computed("Employee", [](const QJsonObject& r) {
                   const QString name = r.value("employee_name").toString();
                   const QString code = r.value("employee_code").toString();
                   return name.isEmpty() ? QStringLiteral("—") : code.isEmpty() ? name : name + " · " + code;
               }).emphasised();
    out << RecordColumn::computed(
               "Start", [](const QJsonObject& r) { return day(read(r).start); }, 110)
        << RecordColumn::computed(
               "End", [](const QJsonObject& r) { return day(read(r).end); }, 110)
        << RecordColumn::computed("Type",
                                  [](const QJsonObject& r) {
                                      const Request q = read(r);
                                      return typeLabel(q.typeName, q.typeCode);
                                  })
        << RecordColumn::computed(
               "Unit", [](const QJsonObject& r) { return read(r).unit == "hour" ? "Hour" : "Day"; }, 70)
        << RecordColumn::computed(
               "Total", [](const QJsonObject& r) { return leave_balances::days(read(r).total); }, 70)
        << RecordColumn::computed(
               "Status",
               [](const QJsonObject& r) {
                   const QString s = read(r).status;
                   return s.left(1).toUpper() + s.mid(1);
               },
               100)
               .toned([](const QJsonObject& r) { return statusTone(read(r).status); })
        << actions;
    return out;
}

QMenu* leaveRequestMenu(QWidget* parent, const QJsonObject& request,
                        const std::function<void(const QString&)>& decide) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("leaveRequestMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList acts = actionsFor(read(request).status);
    if (acts.isEmpty()) menu->addAction("No actions for this request")->setEnabled(false);
    for (const QString& a : acts)
        QObject::connect(menu->addAction(a), &QAction::triggered, menu, [decide, a] { decide(a); });
    return menu;
}

QString decisionText(const QString& action) {
    const QString verb = action.toLower();
    return QStringLiteral("Leave request %1 successfully")
        .arg(verb == "approve"  ? "approved"
             : verb == "reject" ? "rejected"
                                : "cancelled");
}
