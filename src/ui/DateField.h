#pragma once
#include <QDate>
#include <QString>

class QDateEdit;

// The kit's one date field: shows and takes the one date form ("2 Jan 2027"), opens a calendar,
// and takes the mouse wheel only while focused. Its date travels as date().toString(Qt::ISODate).
namespace date_field {
QDateEdit* make(const QString& objectName, const QDate& date = QDate::currentDate());
} // namespace date_field
