#pragma once
#include "documents/ReportPage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A ledger listing as an A4 PDF: a title, lines under it (the business, the account, the dates)
// and one table that flows over as many pages as its rows need, its header repeated on each.
// The journal's exported page and an account's general ledger are printed this way.
namespace ledger_pdf {
QByteArray draw(const QString& title, const QStringList& lines, const QList<ReportPage::Column>& columns,
                const QList<QStringList>& rows);
} // namespace ledger_pdf
