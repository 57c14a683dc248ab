#pragma once
#include <QDate>
#include <QString>

// The one date rule, for the program, the documents and the e-mails alike: screens and date
// fields show "2 Jan 2027", documents and e-mails write "2 January 2027". Dates travel between
// program and service as "2027-01-02".
namespace dates {
inline const QString kShownForm = QStringLiteral("d MMM yyyy");
inline const QString kWrittenForm = QStringLiteral("d MMMM yyyy");
QString shown(const QDate& date);   // "2 Jan 2027"; "" when invalid
QString written(const QDate& date); // "2 January 2027"; "" when invalid
// From "2027-01-02" (or a time stamp starting so): the written form, else the text as it came.
QString writtenFromIso(const QString& iso);
// From "2027-01-02" (or a time stamp starting so): the shown form, else the text as it came.
QString shownFromIso(const QString& iso);
} // namespace dates
