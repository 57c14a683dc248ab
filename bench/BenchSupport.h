#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <httplib.h>

// The middle of a set of timings.
inline double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Starts norvy-server on a free loopback port with its database in `file` and
// answers the port it listens on (0 when it did not start).
inline int startBenchServer(QProcess& server, const QString& file, const QStringList& extraArgs = {}) {
    server.start(NORVY_SERVER_BIN, QStringList{"--port", "0", "--quiet", "--database", file} + extraArgs);
    QByteArray out;
    while (server.waitForReadyRead(10000)) {
        out += server.readAllStandardOutput();
        const auto m = QRegularExpression(":(\\d+)\\n").match(QString::fromUtf8(out));
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    return 0;
}

// The `data` of a service reply, empty when the call failed.
inline QJsonObject replyData(const httplib::Result& r) {
    return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value("data").toObject()
             : QJsonObject{};
}

// POSTs `body` as JSON and answers the reply's `data`.
inline QJsonObject postJson(httplib::Client& http, const std::string& path, const QJsonObject& body) {
    return replyData(http.Post(path, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                               "application/json"));
}

// A benchmark account: its portfolio's base path ("/v1/portfolios/{id}"), id and access token.
struct BenchAccount {
    std::string base;
    qint64 pid = 0;
    std::string token;
};

// Registers a benchmark account under `email` and signs `http` in with it.
inline BenchAccount signUpBenchAccount(httplib::Client& http, const QString& email) {
    const QJsonObject account = postJson(
        http, "/v1/auth/register",
        {{"first_name", "Bench"}, {"last_name", "Mark"}, {"email", email}, {"password", "Str0ng!pass"}});
    const qint64 pid = account.value("portfolio").toObject().value("id").toInteger();
    BenchAccount a{"/v1/portfolios/" + std::to_string(pid), pid,
                   account.value("tokens").toObject().value("access_token").toString().toStdString()};
    http.set_bearer_token_auth(a.token);
    return a;
}

// Creates `n` clients in Durban through the service and answers their ids.
inline QList<qint64> seedBenchClients(httplib::Client& http, const std::string& base, int n) {
    QList<qint64> ids;
    for (int i = 0; i < n; ++i)
        ids << postJson(http, base + "/clients",
                        {{"first_name", "Client"},
                         {"last_name", QString::number(i)},
                         {"email", QStringLiteral("c%1@example.co.za").arg(i)},
                         {"company", QStringLiteral("Firm %1 (Pty) Ltd").arg(i)},
                         {"address", "1 Main Road"},
                         {"city", "Durban"},
                         {"state", "KwaZulu-Natal"},
                         {"zip_code", "4001"}})
                   .value("client")
                   .toObject()
                   .value("id")
                   .toInteger();
    return ids;
}
