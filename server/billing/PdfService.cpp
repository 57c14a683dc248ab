#include "PdfService.h"

#include "http/WorkerPool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <httplib.h>

namespace pdf_service {

Printed print(const QString& html, const QString& fileNamePrefix, int marginMillimetres) {
    const QUrl url(qEnvironmentVariable("NORVY_PDF_SERVICE_URL").trimmed());
    const QByteArray key = qgetenv("NORVY_PDF_SERVICE_API_KEY").trimmed();
    if (!url.isValid() || url.scheme() != "http" || url.host().isEmpty() || key.isEmpty())
        return {{}, "No PDF service is configured on the server."};
    httplib::Client client(url.host().toStdString(), url.port(80));
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(60, 0);
    const QString margin = QString::number(marginMillimetres) + "mm";
    const QJsonObject body{{"html", html},
                           {"options", QJsonObject{{"format", "A4"},
                                                   {"printBackground", true},
                                                   {"preferCSSPageSize", true},
                                                   {"margin", QJsonObject{{"top", margin},
                                                                          {"right", margin},
                                                                          {"bottom", margin},
                                                                          {"left", margin}}}}},
                           {"fileNamePrefix", fileNamePrefix}};
    const WorkerPool::StepAside waiting; // the document may take seconds to print
    const auto reply =
        client.Post(url.path(QUrl::FullyEncoded).toStdString(), {{"x-api-key", key.toStdString()}},
                    QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    if (!reply) return {{}, "The PDF service could not be reached."};
    if (reply->status != 200 || reply->get_header_value("Content-Type") != "application/pdf") {
        const QString message = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))
                                    .object()
                                    .value("message")
                                    .toString();
        return {{},
                message.isEmpty() ? QString("The PDF service failed (status %1).").arg(reply->status)
                                  : message};
    }
    return {QByteArray::fromStdString(reply->body), {}};
}

} // namespace pdf_service
