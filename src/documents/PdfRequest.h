#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// The HTML-to-PDF service call (PDF_SERVICE_URL with PDF_SERVICE_API_KEY).
namespace pdf_request {

struct Options {
    QString fileNamePrefix = "invoice-document";
    QString format;             // page size; anything but the six known sizes is "A4"
    QString margin = "0 0 0 0"; // CSS-like margin text
};

// Either the PDF's bytes or the address of a PDF file; error set on failure.
struct Result {
    QByteArray pdf;
    QString url;
    QString error;
    int status = 0; // the reply's HTTP status; 0 when nothing was sent or no reply came
    bool ok() const { return error.isEmpty(); }
};

constexpr qsizetype kHtmlLimit = 10485760;
inline const QString kUnexpectedReply = QStringLiteral("Unexpected response format from PDF service.");

// The checks made before anything is sent; the failure text, or empty when the HTML may go.
QString validateHtml(const QString& html);
// "Q3 Report.PDF" → "q3-report"; empty becomes "invoice-document".
QString fileSafe(const QString& prefix);
// The JSON body sent to the service.
QJsonObject body(const QString& html, const Options& options);
// Reads the service's reply into a result.
Result readReply(int status, const QByteArray& contentType, const QByteArray& bytes);

// Sends the document with the configured address and key; `done` runs on the GUI thread
// while `context` lives. `endpoint` and `key` override the settings (the test bench).
void requestPdf(QNetworkAccessManager& network, const QString& html, const Options& options, QObject* context,
                std::function<void(const Result&)> done, const QString& endpoint = {},
                const QString& key = {});

} // namespace pdf_request
