#include "Envelope.h"

#include <QJsonDocument>

namespace envelope {
namespace {
// The `message` of a JSON object text, or nothing when it is not one or has none.
std::optional<QString> jsonMessage(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.trimmed().toUtf8());
    if (!doc.isObject() || !doc.object().contains("message")) return std::nullopt;
    const QJsonValue m = doc.object().value("message");
    return m.isString() ? m.toString()
                        : QString::fromUtf8(QJsonDocument(m.toObject()).toJson(QJsonDocument::Compact));
}
} // namespace

QJsonValue payloadField(const QJsonObject& reply, const QString& field) {
    if (reply.value("message").isObject()) return reply.value("message").toObject().value(field);
    if (reply.value("data").isObject()) return reply.value("data").toObject().value(field);
    return QJsonValue::Undefined;
}

bool replyFailed(const QJsonObject& reply, const std::function<void(const QString&)>& report,
                 const QString& fallback) {
    const QJsonObject data = reply.value("data").toObject();
    if (!data.contains("success") || data.value("success").toBool(true)) return false;
    const QString message = data.value("message").toString();
    report(message.isEmpty() ? fallback : message);
    return true;
}

bool replyRefused(const QJsonObject& reply, const std::function<void(const QString&)>& report,
                  const QString& fallback) {
    if (replyFailed(reply, report, fallback)) return true;
    if (reply.value("success").toBool(false)) return false;
    const QJsonValue m = reply.value("message");
    const QString message = m.isObject() ? m.toObject().value("message").toString() : m.toString();
    report(message.isEmpty() ? fallback : message);
    return true;
}

QString normaliseError(const QString& failure) {
    const QString text = failure.trimmed();
    if (text.startsWith('{'))
        if (auto m = jsonMessage(text)) return *m;
    return text.isEmpty() ? QStringLiteral("An error occurred") : failure;
}

QString displayError(const QString& stored) {
    if (!stored.trimmed().startsWith('{')) return stored;
    return jsonMessage(stored).value_or(QStringLiteral("An error occurred"));
}

} // namespace envelope
