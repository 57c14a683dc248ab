#include "ChatModel.h"

#include "AssistantSettings.h"
#include "http/WorkerPool.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace chat_model {
namespace {

constexpr qint64 kMostBytes = 4 * 1024 * 1024;

// What the endpoint said went wrong: its error object's message, else the HTTP status.
QString refusal(const QByteArray& body, int status) {
    const QJsonObject error = QJsonDocument::fromJson(body).object().value("error").toObject();
    QString message = error.value("message").toString().trimmed().left(300);
    if (message.isEmpty()) message = QString("it answered HTTP %1").arg(status);
    return "The language model refused the question: " + message;
}

// The text never carries the key, even where an endpoint echoes the request back.
QString withoutKey(QString text) {
    const QString& key = AssistantSettings::current().key;
    if (!key.isEmpty()) text.replace(key, "[key]");
    return text;
}

// Reads "data: {...}" lines of a streamed answer; answers false on "data: [DONE]".
struct StreamReader {
    QByteArray pending;
    Completion* out;
    const std::function<void(const QString&)>* onDelta;

    void feed(const QByteArray& bytes) {
        pending += bytes;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!line.startsWith("data:")) continue;
            const QByteArray data = line.mid(5).trimmed();
            if (data == "[DONE]") continue;
            const QJsonObject chunk = QJsonDocument::fromJson(data).object();
            if (chunk.contains("model")) out->model = chunk.value("model").toString();
            const QJsonObject usage = chunk.value("usage").toObject();
            if (usage.contains("total_tokens")) out->totalTokens = usage.value("total_tokens").toInteger();
            const QString piece = chunk.value("choices")
                                      .toArray()
                                      .first()
                                      .toObject()
                                      .value("delta")
                                      .toObject()
                                      .value("content")
                                      .toString();
            if (piece.isEmpty()) continue;
            out->text += piece;
            (*onDelta)(piece);
        }
    }
};

} // namespace

Completion ask(const QJsonArray& messages, const std::function<void(const QString&)>& onDelta) {
    const AssistantSettings& settings = AssistantSettings::current();
    Completion result;
    if (!settings.hasModel()) {
        result.text = kNoModel;
        return result;
    }
    QJsonObject body{{"messages", messages}, {"stream", bool(onDelta)}};
    if (!settings.model.isEmpty()) body.insert("model", settings.model);

    QEventLoop loop; // first: it gives this worker thread its event dispatcher
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(settings.endpoint.toString() + "/chat/completions"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!settings.key.isEmpty()) request.setRawHeader("Authorization", "Bearer " + settings.key.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));

    bool timedOut = false, tooLong = false;
    // An answer is text of a few kilobytes; an endpoint that sends on and on is cut off.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received <= kMostBytes || tooLong) return;
        tooLong = true;
        reply->abort();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    StreamReader stream{{}, &result, &onDelta};
    if (onDelta)
        QObject::connect(reply, &QNetworkReply::readyRead, [&] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                stream.feed(reply->readAll());
        });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(settings.timeoutMs);
    {
        const WorkerPool::StepAside waiting; // the model answers in its own time
        loop.exec();
    }
    deadline.stop();
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray rest = reply->readAll();
    if (tooLong) {
        result = {};
        result.text = "The language model sent back more than an answer can hold.";
        return result;
    }
    if (timedOut) {
        result = {};
        result.text = QString("The language model did not answer within %1 seconds. Please try again.")
                          .arg(settings.timeoutMs / 1000.0, 0, 'g', 3);
        return result;
    }
    if (status == 0) {
        result = {};
        result.text = "The language model could not be reached at the address the server is set up with.";
        qWarning().noquote() << "assistant: the language model could not be reached:"
                             << withoutKey(reply->errorString());
        return result;
    }
    if (status != 200) {
        result = {};
        result.text = withoutKey(refusal(rest, status));
        return result;
    }
    if (onDelta) {
        stream.feed(rest + '\n');
    } else {
        const QJsonObject answer = QJsonDocument::fromJson(rest).object();
        result.text = answer.value("choices")
                          .toArray()
                          .first()
                          .toObject()
                          .value("message")
                          .toObject()
                          .value("content")
                          .toString();
        result.model = answer.value("model").toString();
        result.totalTokens = answer.value("usage").toObject().value("total_tokens").toInteger(-1);
    }
    if (result.text.trimmed().isEmpty()) {
        result = {};
        result.text = "The language model sent back an empty answer. Please try again.";
        return result;
    }
    result.text = withoutKey(result.text);
    result.ok = true;
    return result;
}

} // namespace chat_model
