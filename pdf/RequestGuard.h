#pragma once
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// What a document may load: the document itself (on the document scheme), data: and
// blob: addresses, and files below the service's own public addresses. Everything else
// (file:, other hosts, the web-font service) is blocked before it leaves the process;
// fonts a document names come from the fonts installed on this machine.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestGuard(QStringList allowedPrefixes, QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    static bool allowed(const QUrl& url, const QStringList& prefixes);

private:
    QStringList prefixes_;
};
