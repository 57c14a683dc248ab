#include "AuthOperations.h"

#include "ServiceClient.h"
#include "StoredTokens.h"
#include "core/LocalStore.h"

namespace auth_ops {

void registerUser(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request("/auth/register", ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

void login(ServiceClient& c, const QString& email, const QString& password, QObject* ctx,
           ReplyCallback done) {
    c.request("/auth/login", ServiceClient::json("POST", {{"email", email}, {"password", password}}), ctx,
              Reply::reader(std::move(done)));
}

void googleAuth(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request("/auth/google", ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

void refreshToken(ServiceClient& c, const LocalStore& store, QObject* ctx, ReplyCallback done) {
    if (!store.contains("tokens")) {
        done(Reply::read(ServiceResult{false, 0, {}, {}, "No refresh token available"}));
        return;
    }
    c.request("/auth/refresh",
              ServiceClient::json("POST", {{"refresh_token", stored_tokens::refreshToken(store)}}), ctx,
              Reply::reader(std::move(done)));
}

void forgotPassword(ServiceClient& c, const QString& email, QObject* ctx, ReplyCallback done) {
    c.request("/auth/forgot-password", ServiceClient::json("POST", {{"email", email}}), ctx,
              Reply::reader(std::move(done)));
}

void resetPassword(ServiceClient& c, const QString& token, const QString& password, QObject* ctx,
                   ReplyCallback done) {
    c.request("/auth/reset-password", ServiceClient::json("POST", {{"token", token}, {"password", password}}),
              ctx, Reply::reader(std::move(done)));
}

void getProfile(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/auth/profile", RequestOptions{}, ctx, Reply::reader(std::move(done)));
}

void exchangeDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request("/auth/desktop/exchange", ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}

void createDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request("/auth/desktop/handshake", ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}

void logout(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/auth/logout", ServiceClient::json("POST", {}), ctx, Reply::reader(std::move(done)));
}

} // namespace auth_ops
