#pragma once
#include <QByteArray>
#include <QString>

// The HTML-to-PDF service the back-end prints invoice documents with, at
// NORVY_PDF_SERVICE_URL (its generate address) with the key NORVY_PDF_SERVICE_API_KEY.
namespace pdf_service {

struct Printed {
    QByteArray pdf;  // empty on failure
    QString message; // why it failed
};

// The document printed on the page its own style sheet names; A4 when it names none. Letters and
// payslips ask for a margin on every page (the web engine ignores a style sheet's @page margin);
// invoice templates lay out their own page and take none.
Printed print(const QString& html, const QString& fileNamePrefix, int marginMillimetres = 0);

} // namespace pdf_service
