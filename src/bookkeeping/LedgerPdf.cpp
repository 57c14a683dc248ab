#include "LedgerPdf.h"

#include <QBuffer>

namespace ledger_pdf {

QByteArray draw(const QString& title, const QStringList& lines, const QList<ReportPage::Column>& columns,
                const QList<QStringList>& rows) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        ReportPage page(&buffer);
        page.heading(title, 18, ReportPage::kSlate);
        for (const QString& line : lines) {
            page.y += 5;
            page.text(ReportPage::kMargin, page.y, line, 9);
        }
        page.y += 6;
        page.table(columns, rows, 8, true);
        page.finish();
    }
    return bytes;
}

} // namespace ledger_pdf
