#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// HTTP over plain sockets, for what a well-behaved client library will not do: many requests
// started at the same instant, each on its own connection, and connections that stall.
namespace raw_http {
struct Answer {
    int status = 0; // 0: the connection failed or was closed without an answer
    QJsonObject body;
    QByteArray raw;
};

// A request with "Connection: close"; a JSON body when given.
QByteArray request(const QString& method, const QString& path, const QJsonObject& body = {},
                   const QString& token = {});
// Sends one request on a new connection (from the given local address) and reads the answer.
Answer send(int port, const QByteArray& request, int timeoutMs = 30000,
            const char* localAddress = "127.0.0.1");
// Sends every request at once, each from its own thread and connection, released together.
QList<Answer> together(int port, const QList<QByteArray>& requests);
// A connected socket from the given local address (127.0.0.x); -1 when refused.
int connectFrom(int port, const char* localAddress = "127.0.0.1");
// The port of a fixture's base address.
int portOf(const QString& baseUrl);
} // namespace raw_http
