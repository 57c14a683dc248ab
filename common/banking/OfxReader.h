#pragma once
#include "StatementLines.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The transactions of an OFX statement (the SGML form of OFX 1 and the XML form of OFX 2): each
// STMTTRN block's date, amount, name and memo, and its FITID, the bank's own id that keeps a
// transaction from being imported twice. Our own reader rather than libofx: libofx reads only a
// file on disk through OpenSP and its installed DTDs and reports by callbacks and stderr, which
// fits neither an attachment in memory nor a service worker; the transaction blocks are all an
// import needs.
namespace ofx {

struct Statement {
    QString account; // ACCTID of the statement's account
    QList<statement::Line> lines;
    QString error;
};

bool looksLikeOfx(const QByteArray& bytes);
Statement read(const QByteArray& bytes);

} // namespace ofx
