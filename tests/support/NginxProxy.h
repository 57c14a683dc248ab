#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's nginx on loopback in front of a service, as the README's reverse proxy sets it up:
// every request passed on with X-Forwarded-For naming who sent it. One nginx per object, in a
// folder of its own, stopped with the object.
class NginxProxy {
public:
    NginxProxy() = default;
    ~NginxProxy();
    NginxProxy(const NginxProxy&) = delete;
    NginxProxy& operator=(const NginxProxy&) = delete;

    // Starts nginx on a free port of 127.0.0.1 passing every path as sent to the origin of
    // `upstreamBaseUrl`; false with error()
    // when nginx is missing or does not start (tests QSKIP on that).
    bool start(const QString& upstreamBaseUrl) { return start(QStringList{upstreamBaseUrl}); }
    // The same in front of several servers, taking turns (round robin).
    bool start(const QStringList& upstreamBaseUrls);
    QString error() const { return error_; }
    QString baseUrl() const { return baseUrl_; } // "http://127.0.0.1:port"

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString baseUrl_, error_;
};
