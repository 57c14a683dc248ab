#include "Usage.h"

#include <QStringList>

namespace catalogue_usage {

QString countSql(const QString& a) {
    // Each kind of document line that can name a service: its line table and its
    // document table, joined so only the portfolio's own documents count.
    struct Lines {
        const char *lines, *documents, *documentKey;
    };
    static const Lines sources[] = {
        {"invoice_items", "invoices", "invoice_id"},
        {"quote_items", "quotes", "quote_id"},
    };
    QStringList counts;
    for (const Lines& s : sources)
        counts << QStringLiteral(
                      "(SELECT COUNT(*) FROM %1 l JOIN %2 d ON d.id = l.%3 WHERE l.service_id = %4.id AND "
                      "d.portfolio_id = %4.portfolio_id)")
                      .arg(s.lines, s.documents, s.documentKey, a);
    return "(" + counts.join(" + ") + ")";
}

} // namespace catalogue_usage
