#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A portfolio's editable fields and the values its choices allow, for the
// program's dialogs and the service's checks alike.
namespace portfolio_options {
using Options = QList<QPair<QString, QString>>; // value, label
const QStringList& fields();                    // the 24 fields a create or update may set
const Options& companyTypes();
const QStringList& industries();
const Options& currencies();
const QStringList& timezones();
const QStringList& provinces();
QStringList values(const Options& options);
} // namespace portfolio_options
