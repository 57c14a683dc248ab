#include "HrDocumentPdf.h"

#include "HrDocumentRecords.h"
#include "billing/PdfService.h"
#include "core/HtmlSanitiser.h"
#include "http/HttpError.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace hr_document_pdf {

QString html(qint64 pid, const QJsonObject& d) {
    QString out =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>@page { size: A4; margin: 20mm; } "
        "body { font-family: sans-serif; font-size: 11pt; line-height: 1.45; color: #1f2933; } "
        ".business { font-size: 10pt; color: #52606d; } h1 { font-size: 18pt; margin: 4mm 0 6mm; } "
        ".record { margin-top: 12mm; padding-top: 4mm; border-top: 1px solid #cbd2d9; font-size: 9pt; "
        "color: #52606d; word-break: break-all; }</style></head><body>";
    out += "<div class=\"business\">" + hr_document_records::businessName(pid).toHtmlEscaped() + "</div>";
    out += "<h1>" + d.value("title").toString().toHtmlEscaped() + "</h1>";
    // Cleaned again as it is printed: the stored body was cleaned on the way in, and this keeps a
    // row written by an older version or by hand from reaching the printer unchecked.
    out += "<div class=\"body\">" + html_sanitiser::clean(d.value("body_html").toString()) + "</div>";
    if (const QString at = d.value("acknowledged_at").toString(); !at.isEmpty()) {
        const QDateTime when = QDateTime::fromString(at, Qt::ISODateWithMs);
        out += "<div class=\"record\">Acknowledged by " +
               d.value("acknowledged_name").toString().toHtmlEscaped() + " on " +
               QLocale(QLocale::English).toString(when.toUTC(), "d MMMM yyyy 'at' HH:mm 'UTC'") +
               "<br>SHA-256 of the document read: " + d.value("acknowledged_sha256").toString() + "</div>";
    }
    return out + "</body></html>";
}

QByteArray pdf(qint64 pid, const QJsonObject& d) {
    const auto printed = pdf_service::print(html(pid, d), "hr-document", 20);
    if (printed.pdf.isEmpty()) throw HttpError{502, printed.message, {}};
    return printed.pdf;
}

QString fileName(const QJsonObject& d) {
    static const QRegularExpression other("[^a-z0-9]+");
    QString slug = d.value("title").toString().toLower().replace(other, "-");
    while (slug.startsWith('-'))
        slug.remove(0, 1);
    while (slug.endsWith('-'))
        slug.chop(1);
    return (slug.isEmpty() ? "document" : slug) + ".pdf";
}

} // namespace hr_document_pdf
