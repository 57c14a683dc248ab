#pragma once
#include "PdfRequest.h"

#include <QString>
#include <functional>

class QNetworkAccessManager;
class QWidget;

// What the program does with a produced PDF: save it where the user chooses, or
// open it in the system's PDF viewer (which also prints it).
namespace pdf_files {

// How an offer to save ended: saved, cancelled by the user, or failed with a text to show.
struct Saving {
    bool cancelled = false;
    QString failure;
    bool saved() const { return !cancelled && failure.isEmpty(); }
};
// Offers the PDF for saving under fileName; an address is fetched first ("Failed to download
// PDF file (status {status})" when refused).
void savePdf(QNetworkAccessManager& network, const pdf_request::Result& result, const QString& fileName,
             QWidget* parent, std::function<void(const Saving&)> done);
// Writes the PDF to a temporary file and opens it with the system's viewer; the failure text, else empty.
QString openPdf(const QByteArray& pdf, const QString& fileName);

} // namespace pdf_files
