#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QTcpServer>

// A stand-in for an OpenAI-compatible chat-completions endpoint ("POST /v1/chat/completions") on
// 127.0.0.1, for tests of the service's assistant. It answers as the script says: a whole answer,
// the answer streamed as server-sent events, a refusal, or nothing at all (a model that hangs);
// and it records every request it was sent.
class StandInModel : public QTcpServer {
    Q_OBJECT
public:
    enum class Mode { Answer, Refuse, Hang };
    struct Seen {
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QJsonObject body;
    };

    StandInModel();
    QString baseUrl() const; // ends in /v1
    void answerWith(const QString& text, const QString& model = "stand-in-model", int totalTokens = 42);
    void refuseWith(int status, const QString& message);
    void hang() { mode_ = Mode::Hang; }
    const QList<Seen>& seen() const { return seen_; }

private:
    void respond(QTcpSocket* socket, const Seen& request);
    Mode mode_ = Mode::Answer;
    QString text_ = "A stand-in answer.";
    QString model_ = "stand-in-model";
    int tokens_ = 42;
    int status_ = 200;
    QString refusal_;
    QList<Seen> seen_;
};
