#include "NumberSeries.h"

#include "storage/Database.h"

#include <QRegularExpression>

namespace number_series {
namespace {

QString format(const Series& s, qint64 n) {
    return QStringLiteral("%1-%2").arg(s.prefix).arg(n, 5, 10, QChar('0'));
}

bool inUse(qint64 portfolioId, const Series& s, const QString& number) {
    return sql::scalar("SELECT id FROM " + s.table + " WHERE portfolio_id = ? AND " + s.column + " = ?",
                       {portfolioId, number})
        .isValid();
}

// The last number handed out; a series starts after the documents a portfolio already has.
qint64 last(qint64 portfolioId, const Series& s) {
    sql::run("INSERT INTO number_series (portfolio_id, prefix, last_number) SELECT ?, ?, COUNT(*) FROM " +
                 s.table + " WHERE portfolio_id = ? ON CONFLICT DO NOTHING",
             {portfolioId, s.prefix, portfolioId});
    return sql::scalar("SELECT last_number FROM number_series WHERE portfolio_id = ? AND prefix = ?",
                       {portfolioId, s.prefix})
        .toLongLong();
}

void store(qint64 portfolioId, const Series& s, qint64 n) {
    sql::run("UPDATE number_series SET last_number = ? WHERE portfolio_id = ? AND prefix = ? AND "
             "last_number < ?",
             {n, portfolioId, s.prefix, n});
}

} // namespace

const Series& invoices() {
    static const Series s{"INV", "invoices", "invoice_number"};
    return s;
}

const Series& quotes() {
    static const Series s{"Q", "quotes", "quote_number"};
    return s;
}

const Series& creditNotes() {
    static const Series s{"CN", "credit_notes", "credit_note_number"};
    return s;
}

QString peek(qint64 portfolioId, const Series& s) {
    for (qint64 n = last(portfolioId, s) + 1;; ++n)
        if (!inUse(portfolioId, s, format(s, n))) return format(s, n);
}

QString take(qint64 portfolioId, const Series& s) {
    for (qint64 n = last(portfolioId, s) + 1;; ++n)
        if (const QString number = format(s, n); !inUse(portfolioId, s, number)) {
            store(portfolioId, s, n);
            return number;
        }
}

void passed(qint64 portfolioId, const Series& s, const QString& number) {
    static const QRegularExpression shape("^([A-Za-z]+)-(\\d{1,15})$");
    const auto m = shape.match(number.trimmed());
    if (!m.hasMatch() || m.captured(1).compare(s.prefix, Qt::CaseInsensitive) != 0) return;
    last(portfolioId, s);
    store(portfolioId, s, m.captured(2).toLongLong());
}

} // namespace number_series
