#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

// The reply every route answers with: success, message, data, errors.
struct Reply {
    int status = 200;
    QJsonObject body;
    QByteArray dataText;    // the data already written as JSON text (a list page), in place of body's
    QByteArray file;        // a file's bytes instead of the envelope (public files)
    QByteArray contentType; // set together with file
    QList<std::pair<QByteArray, QByteArray>> headers; // more response headers (a page's security policy)
};

namespace envelope {
Reply ok(const QJsonValue& data = QJsonObject{}, const QString& message = "OK", int status = 200);
// The same reply with its data written as JSON text (see JsonText).
Reply okText(const QByteArray& data, const QString& message = "OK", int status = 200);
Reply fail(int status, const QString& message, const QJsonObject& errors = {});
QByteArray serialise(const Reply& reply);
} // namespace envelope
