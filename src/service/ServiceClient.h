#pragma once
#include "ServiceResult.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>
#include <functional>

class LocalStore;
class QNetworkAccessManager;
class QNetworkReply;

// The one object through which every back-end call goes. It adds the
// credentials, renews an expired access token once and repeats the call, signs
// the user out when renewal is impossible, reports refused permissions and
// keeps the last failure for diagnosis. Every call is asynchronous; the
// callback runs only while its context object is alive.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(LocalStore& store, QObject* parent = nullptr);

    // A call that has not been answered after the time-out (30 s) fails with kTimeoutText.
    static constexpr const char* kTimeoutText =
        "The service did not answer in time. Check your connection and try again.";
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    QString getBaseUrl() const;
    HeaderList getAuthHeaders() const;

    void request(const QString& path, const RequestOptions& options, QObject* context, ServiceCallback done);
    void authenticatedFetch(const QString& path, const RequestOptions& options, QObject* context,
                            ServiceCallback done);

    // Generic calls; the result's body is {"data": parsed body}.
    void get(const QString& path, QObject* context, ServiceCallback done);
    void del(const QString& path, QObject* context, ServiceCallback done);
    void post(const QString& path, const QJsonObject& body, QObject* context, ServiceCallback done);
    void put(const QString& path, const QJsonObject& body, QObject* context, ServiceCallback done);
    void patch(const QString& path, const QJsonObject& body, QObject* context, ServiceCallback done);

    // A JSON body for request().
    static RequestOptions json(const QString& method, const QJsonObject& body);
    // A call without a body ("DELETE", "POST" with nothing to send).
    static RequestOptions bare(const QString& method);
    // The path with its query string, when there is one.
    static QString withQuery(const QString& path, const QUrlQuery& query);

    // Installing replaces the previous handler.
    void setAuthFailureHandler(std::function<void()> handler) { authFailure_ = std::move(handler); }
    void setPermissionDeniedHandler(std::function<void(const QJsonObject&)> handler) {
        permissionDenied_ = std::move(handler);
    }

    QNetworkAccessManager* network() const { return network_; }

    // While the program's own service is starting, calls wait and go out in
    // order once it is up; if it never comes up they fail with its reason.
    void holdCalls() { holding_ = true; }
    void releaseCalls();
    void failHeldCalls(const QString& error);

private:
    struct Call;
    void send(std::shared_ptr<Call> call);
    void finished(std::shared_ptr<Call> call, QNetworkReply* reply);
    // A failed call; `answered` keeps the status and parsed body when the service answered.
    void fail(std::shared_ptr<Call> call, const QString& error, ServiceResult answered = {});
    void deliver(const std::shared_ptr<Call>& call, const ServiceResult& result);
    void renew(std::function<void(bool)> done);
    void signOut();
    void recordNetworkError(const Call& call, const QString& error);
    QJsonObject diagnosticOptions(const Call& call) const;

    LocalStore& store_;
    int timeoutMs_ = 30000;
    QNetworkAccessManager* network_;
    std::function<void()> authFailure_;
    std::function<void(const QJsonObject&)> permissionDenied_;
    // Calls that met a 401 while a renewal was under way wait for its outcome
    // rather than spend the refresh token a second time.
    QList<std::function<void(bool)>> renewalWaiters_;
    bool holding_ = false;
    QList<std::shared_ptr<Call>> held_;
};
