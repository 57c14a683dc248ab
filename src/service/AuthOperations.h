#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class LocalStore;
class QObject;

// Authentication operations. Each hands over the reply read once (see Reply).
namespace auth_ops {
void registerUser(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void login(ServiceClient& c, const QString& email, const QString& password, QObject* ctx, ReplyCallback done);
void googleAuth(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done);
// Fails with "No refresh token available" when "tokens" is not stored.
void refreshToken(ServiceClient& c, const LocalStore& store, QObject* ctx, ReplyCallback done);
void forgotPassword(ServiceClient& c, const QString& email, QObject* ctx, ReplyCallback done);
void resetPassword(ServiceClient& c, const QString& token, const QString& password, QObject* ctx,
                   ReplyCallback done);
void getProfile(ServiceClient& c, QObject* ctx, ReplyCallback done);
void exchangeDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void createDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void logout(ServiceClient& c, QObject* ctx, ReplyCallback done);
} // namespace auth_ops
