#pragma once
#include "ui/RecordColumn.h"

#include <QJsonObject>
#include <QList>
#include <functional>

class QMenu;
class QWidget;

// The columns of a leave request list: Start, End, Type, Unit, Total, Status and the row's menu,
// with the employee first on the management screen.
QList<RecordColumn> leaveRequestColumns(bool withEmployee);
// The row's menu: "Approve", "Reject" and "Cancel" as the request's status allows, each handed to
// `decide` with its label.
QMenu* leaveRequestMenu(QWidget* parent, const QJsonObject& request,
                        const std::function<void(const QString&)>& decide);
// "Leave request approved successfully" for "Approve", and so on.
QString decisionText(const QString& action);
