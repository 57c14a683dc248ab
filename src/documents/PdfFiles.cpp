/*
 * Hands a finished PDF to the user, as a file in a chosen place or opened in the system's viewer.
 * savePdf uses the bytes at hand or first downloads them from the result's address; both routes
 * end in the save dialog of writeChosen, whose outcome goes to the callback.
 */
#include "PdfFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace pdf_files {
namespace {

Saving writeChosen(const QByteArray& pdf, const QString& fileName, QWidget* parent) {
    const QString start =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(fileName);
    const QString path = QFileDialog::getSaveFileName(parent, "Save PDF", start, "PDF files (*.pdf)");
    // The dialog answers an empty path when the user cancels, which is told apart from a failure.
    if (path.isEmpty()) return {true, {}};
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a short or failed write leaves an existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return {false, "The PDF could not be saved: " + file.errorString()};
    return {};
}

} // namespace

void savePdf(QNetworkAccessManager& network, const pdf_request::Result& result, const QString& fileName,
             QWidget* parent, std::function<void(const Saving&)> done) {
    if (result.url.isEmpty()) {
        done(writeChosen(result.pdf, fileName, parent));
        return;
    }
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(result.url)));
    // With parent as context, the callback is dropped if the widget dies during the download.
    QObject::connect(reply, &QNetworkReply::finished, parent, [reply, fileName, parent, done] {
        reply->deleteLater();
        // Without an HTTP reply this reads 0, so network errors take the failure branch too.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300) {
            done({false, QStringLiteral("Failed to download PDF file (status %1)").arg(status)});
            return;
        }
        done(writeChosen(reply->readAll(), fileName, parent));
    });
}

QString openPdf(const QByteArray& pdf, const QString& fileName) {
    // One folder for the run, removed when the program ends; the viewer reads the file meanwhile.
    static QTemporaryDir folder;
    if (!folder.isValid()) return "No temporary folder for the PDF.";
    QSaveFile file(folder.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return "The PDF could not be written: " + file.errorString();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder.filePath(fileName))))
        return "No PDF viewer is set up on this computer.";
    return {};
}

} // namespace pdf_files
