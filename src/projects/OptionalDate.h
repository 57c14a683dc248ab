#pragma once
#include <QDateEdit>
#include <QString>

// A date field that may be left empty: its lowest date stands for "Not set".
namespace optional_date {
QDateEdit* make(const QString& objectName = {});
// Shows YYYY-MM-DD (a time after it is ignored), or "Not set" for anything else.
void set(QDateEdit* edit, const QString& date);
// YYYY-MM-DD, or "" when not set.
QString text(const QDateEdit* edit);
} // namespace optional_date
