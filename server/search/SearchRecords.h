#pragma once
#include <QJsonArray>
#include <QString>

// The header's search over one kind of record: at most `limit` of the portfolio's records whose
// words hold the text, newest first. A text of three characters or more is looked up in the
// kind's trigram index; a shorter one is matched against the columns.
namespace search_records {

QJsonArray invoices(qint64 portfolioId, const QString& text, int limit);
QJsonArray clients(qint64 portfolioId, const QString& text, int limit);
QJsonArray projects(qint64 portfolioId, const QString& text, int limit);
QJsonArray quotes(qint64 portfolioId, const QString& text, int limit);
QJsonArray tasks(qint64 portfolioId, const QString& text, int limit);

} // namespace search_records
