#include "Envelope.h"

#include "storage/JsonText.h"

namespace envelope {

Reply ok(const QJsonValue& data, const QString& message, int status) {
    Reply reply;
    reply.status = status;
    reply.body = QJsonObject{{"success", true}, {"message", message}, {"data", data}};
    return reply;
}

Reply okText(const QByteArray& data, const QString& message, int status) {
    Reply reply;
    reply.status = status;
    reply.dataText = data;
    reply.body = QJsonObject{{"success", true}, {"message", message}};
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
    JsonText out;
    if (reply.dataText.isNull()) return out.value(reply.body).bytes();
    out.beginObject();
    for (auto it = reply.body.constBegin(); it != reply.body.constEnd(); ++it)
        out.key(it.key()).value(it.value());
    out.key(QStringLiteral("data"));
    QByteArray text = out.bytes();
    text.reserve(text.size() + reply.dataText.size() + 1);
    return text.append(reply.dataText).append('}');
}

} // namespace envelope
