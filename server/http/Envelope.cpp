#include "Envelope.h"

#include <QJsonDocument>

namespace envelope {

Reply ok(const QJsonValue& data, const QString& message, int status) {
    Reply reply;
    reply.status = status;
    reply.body = QJsonObject{{"success", true}, {"message", message}, {"data", data}};
    return reply;
}

Reply fail(int status, const QString& message, const QJsonObject& errors) {
    QJsonObject body{{"success", false}, {"message", message}, {"data", QJsonValue::Null}};
    if (!errors.isEmpty()) body.insert("errors", errors);
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

QByteArray serialise(const Reply& reply) {
    return QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
}

} // namespace envelope
