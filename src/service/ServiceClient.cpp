#include "ServiceClient.h"

#include "StoredTokens.h"
#include "core/Config.h"
#include "core/LocalStore.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtDebug>

struct ServiceClient::Call {
    QString path;
    RequestOptions options;
    QPointer<QObject> context;
    bool hasContext = false;
    ServiceCallback done;
    bool raw = false;    // authenticatedFetch: the response as it is
    bool repeat = false; // already the repeat after a renewal
};

namespace {
QJsonValue parseJson(const QByteArray& bytes, bool* ok) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    *ok = error.error == QJsonParseError::NoError;
    if (!*ok) return {};
    if (doc.isArray()) return doc.array();
    return doc.object();
}

bool namesInsufficientPermissions(const QJsonObject& body) {
    const QString fromError = body.value("error").toObject().value("message").toString();
    const QString own = body.value("message").isString() ? body.value("message").toString() : QString();
    return fromError.toLower().contains("insufficient permissions") ||
           own.toLower().contains("insufficient permissions") ||
           body.value("errors").toObject().contains("required_permissions");
}

bool isSettingsRead(const QString& path) {
    static const QRegularExpression settings("^/portfolios/[^/?]+/settings(/[^/?]+)?$");
    return settings.match(path).hasMatch();
}

QString methodOf(const RequestOptions& o) {
    return o.method.isEmpty() ? QStringLiteral("GET") : o.method.toUpper();
}
} // namespace

ServiceClient::ServiceClient(LocalStore& store, QObject* parent)
    : QObject(parent), store_(store), network_(new QNetworkAccessManager(this)) {}

QString ServiceClient::getBaseUrl() const {
    return config::apiBaseUrl();
}

HeaderList ServiceClient::getAuthHeaders() const {
    const QJsonObject set = stored_tokens::tokenSet(store_);
    QString token = set.value("access_token").toString();
    QString type = set.value("token_type").toString();
    if (token.isEmpty()) {
        token = store_.value("access_token");
        type = store_.value("token_type");
    }
    if (token.isEmpty()) return {};
    return {{"Authorization", (stored_tokens::scheme(type) + ' ' + token).toUtf8()}};
}

RequestOptions ServiceClient::bare(const QString& method) {
    RequestOptions o;
    o.method = method;
    return o;
}

QString ServiceClient::withQuery(const QString& path, const QUrlQuery& query) {
    return query.isEmpty() ? path : path + '?' + query.toString(QUrl::FullyEncoded);
}

RequestOptions ServiceClient::json(const QString& method, const QJsonObject& body) {
    RequestOptions o;
    o.method = method;
    o.json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return o;
}

void ServiceClient::request(const QString& path, const RequestOptions& options, QObject* context,
                            ServiceCallback done) {
    auto call = std::make_shared<Call>(
        Call{path, options, context, context != nullptr, std::move(done), false, false});
    send(call);
}

void ServiceClient::authenticatedFetch(const QString& path, const RequestOptions& options, QObject* context,
                                       ServiceCallback done) {
    auto call = std::make_shared<Call>(
        Call{path, options, context, context != nullptr, std::move(done), true, false});
    send(call);
}

namespace {
ServiceCallback wrapData(ServiceCallback done) {
    return [done = std::move(done)](const ServiceResult& r) {
        ServiceResult wrapped = r;
        if (r.ok) wrapped.body = QJsonObject{{"data", r.body}};
        done(wrapped);
    };
}
} // namespace

void ServiceClient::get(const QString& path, QObject* context, ServiceCallback done) {
    request(path, RequestOptions{}, context, wrapData(std::move(done)));
}
void ServiceClient::del(const QString& path, QObject* context, ServiceCallback done) {
    RequestOptions o;
    o.method = "DELETE";
    request(path, o, context, wrapData(std::move(done)));
}
void ServiceClient::post(const QString& path, const QJsonObject& body, QObject* context,
                         ServiceCallback done) {
    request(path, json("POST", body), context, wrapData(std::move(done)));
}
void ServiceClient::put(const QString& path, const QJsonObject& body, QObject* context,
                        ServiceCallback done) {
    request(path, json("PUT", body), context, wrapData(std::move(done)));
}
void ServiceClient::patch(const QString& path, const QJsonObject& body, QObject* context,
                          ServiceCallback done) {
    request(path, json("PATCH", body), context, wrapData(std::move(done)));
}

void ServiceClient::releaseCalls() {
    holding_ = false;
    for (const auto& call : std::exchange(held_, {}))
        send(call);
}

void ServiceClient::failHeldCalls(const QString& error) {
    holding_ = false;
    for (const auto& call : std::exchange(held_, {}))
        fail(call, error);
}

void ServiceClient::send(std::shared_ptr<Call> call) {
    if (holding_) return held_.append(call);
    QNetworkRequest req(QUrl(getBaseUrl() + call->path));
    req.setTransferTimeout(timeoutMs_);
    for (const auto& [name, value] : getAuthHeaders())
        req.setRawHeader(name, value);
    if (!call->raw) req.setRawHeader("Accept", "application/json");
    if (call->options.json) req.setRawHeader("Content-Type", "application/json");
    for (const auto& [name, value] : call->options.headers)
        req.setRawHeader(name, value);

    const QByteArray method = methodOf(call->options).toUtf8();
    QNetworkReply* reply = nullptr;
    if (call->options.form) {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const FormField& field : *call->options.form) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
            if (!field.filename.isEmpty()) {
                disposition += QStringLiteral("; filename=\"%1\"").arg(field.filename);
                part.setHeader(QNetworkRequest::ContentTypeHeader,
                               field.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                           : field.contentType);
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(field.value);
            multipart->append(part);
        }
        reply = network_->sendCustomRequest(req, method, multipart);
        multipart->setParent(reply);
    } else {
        reply = network_->sendCustomRequest(req, method, call->options.json.value_or(QByteArray()));
    }
    connect(reply, &QNetworkReply::finished, this, [this, call, reply] {
        reply->deleteLater();
        finished(call, reply);
    });
}

namespace {
// The service is not there (stopped, or not started yet), in words a user can act on.
bool unreachable(QNetworkReply::NetworkError e) {
    return e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::RemoteHostClosedError ||
           e == QNetworkReply::HostNotFoundError;
}
} // namespace

void ServiceClient::finished(std::shared_ptr<Call> call, QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) { // never reached the service, or it did not answer in time
        fail(call, reply->error() == QNetworkReply::OperationCanceledError ? kTimeoutText
                   : unreachable(reply->error())
                       ? QStringLiteral("The Norvy service is not answering. Please try again in a moment.")
                       : reply->errorString());
        return;
    }
    const QString method = methodOf(call->options);
    qInfo().noquote() << "API" << method << call->path << status;
    const QByteArray bytes = reply->readAll();
    const QString url = reply->url().toString();

    if (call->raw) {
        if (status == 401 && !call->repeat) {
            renew([this, call, status, bytes](bool renewed) {
                if (!renewed) return deliver(call, ServiceResult{true, status, {}, bytes, {}});
                call->repeat = true;
                send(call);
            });
            return;
        }
        deliver(call, ServiceResult{true, status, {}, bytes, {}});
        return;
    }

    bool isJson = false;
    const QJsonValue parsed = parseJson(bytes, &isJson);
    const QJsonObject body = parsed.toObject();
    if (status >= 200 && status < 300) {
        if (!isJson) {
            fail(call, QStringLiteral("Unexpected reply from the service: not JSON"));
            return;
        }
        if (body.contains("success") && !body.value("success").toBool() &&
            namesInsufficientPermissions(body) && permissionDenied_)
            permissionDenied_(QJsonObject{{"message", body.value("message")},
                                          {"errors", body.value("errors")},
                                          {"status", 200},
                                          {"endpoint", call->path},
                                          {"url", url}});
        deliver(call, ServiceResult{true, status, parsed, bytes, {}});
        return;
    }

    const QString text = QString::fromUtf8(bytes);
    const QString message =
        isJson && body.value("message").isString() ? body.value("message").toString() : text;
    if (method == "GET" && status == 404 && isSettingsRead(call->path) &&
        message.toLower().contains("setting not found")) {
        deliver(call, ServiceResult{true,
                                    status,
                                    QJsonObject{{"success", true},
                                                {"message", "Setting not found"},
                                                {"data", QJsonObject{{"settings", QJsonObject{}}}}},
                                    bytes,
                                    {}});
        return;
    }
    if (((isJson && namesInsufficientPermissions(body)) || status == 403) && permissionDenied_)
        permissionDenied_(
            QJsonObject{{"message", body.contains("message") ? body.value("message") : QJsonValue(body)},
                        {"errors", body.value("errors")},
                        {"status", status},
                        {"endpoint", call->path},
                        {"url", url}});
    store_.setJson(
        "lastApiError",
        QJsonObject{{"url", url},
                    {"endpoint", call->path},
                    {"status", status},
                    {"statusText", reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()},
                    {"body", text},
                    {"options", diagnosticOptions(*call)}});
    if (status == 401) {
        auto endSession = [this, call, status, parsed, bytes] {
            signOut();
            fail(call, QStringLiteral("Authentication failed. Please log in again. (%1)").arg(status),
                 ServiceResult{false, status, parsed, bytes, {}});
        };
        if (call->repeat) return endSession();
        renew([this, call, endSession](bool renewed) {
            if (!renewed) return endSession();
            call->repeat = true;
            send(call);
        });
        return;
    }
    fail(call, text.isEmpty() ? QStringLiteral("HTTP error! status: %1").arg(status) : text,
         ServiceResult{false, status, parsed, bytes, {}});
}

void ServiceClient::fail(std::shared_ptr<Call> call, const QString& error, ServiceResult answered) {
    recordNetworkError(*call, error);
    qWarning().noquote() << "API request failed:" << error.left(300);
    answered.ok = false;
    answered.error = error;
    deliver(call, answered);
}

void ServiceClient::deliver(const std::shared_ptr<Call>& call, const ServiceResult& result) {
    if (call->hasContext && !call->context) return; // the screen that asked is gone
    if (call->done) call->done(result);
}

QJsonObject ServiceClient::diagnosticOptions(const Call& call) const {
    // The request's headers without Authorization: a diagnostic record never holds a credential.
    QJsonObject headers;
    if (!call.raw) headers.insert("Accept", "application/json");
    if (call.options.json) headers.insert("Content-Type", "application/json");
    for (const auto& [name, value] : call.options.headers)
        if (name.toLower() != "authorization")
            headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return QJsonObject{{"method", methodOf(call.options)}, {"headers", headers}};
}

void ServiceClient::recordNetworkError(const Call& call, const QString& error) {
    store_.setJson("lastApiNetworkError", QJsonObject{{"url", getBaseUrl() + call.path},
                                                      {"endpoint", call.path},
                                                      {"options", diagnosticOptions(call)},
                                                      {"error", "Error: " + error}});
}

void ServiceClient::renew(std::function<void(bool)> done) {
    const QString refresh = stored_tokens::refreshToken(store_);
    if (refresh.isEmpty()) {
        done(false);
        return;
    }
    renewalWaiters_.append(std::move(done));
    if (renewalWaiters_.size() > 1) return; // joins the renewal under way

    QNetworkRequest req(QUrl(getBaseUrl() + "/auth/refresh"));
    req.setTransferTimeout(timeoutMs_);
    req.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = network_->post(
        req, QJsonDocument(QJsonObject{{"refresh_token", refresh}}).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool isJson = false;
        const QJsonObject body = parseJson(reply->readAll(), &isJson).toObject();
        bool renewed = false;
        if (status == 0 || !isJson) {
            qWarning() << "Token refresh failed";
        } else if (status >= 200 && status < 300 && body.value("success").toBool()) {
            const QJsonObject message = body.value("message").toObject();
            const QJsonObject set = message.contains("access_token")     ? message
                                    : body.value("tokens").isObject()    ? body.value("tokens").toObject()
                                    : message.value("tokens").isObject() ? message.value("tokens").toObject()
                                                                         : message;
            if (set.contains("access_token")) {
                stored_tokens::storeRenewed(store_, set);
                renewed = true;
            }
        }
        const auto waiters = std::exchange(renewalWaiters_, {});
        for (const auto& waiter : waiters)
            waiter(renewed);
    });
}

void ServiceClient::signOut() {
    for (const char* key : {"user", "portfolio", "tokens"})
        store_.remove(key);
    if (authFailure_) authFailure_();
}
