#pragma once
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class LocalStore;
class QObject;

// Authentication operations. Each answers the service's envelope unchanged.
namespace auth_ops {
void registerUser(ServiceClient& c, const QJsonObject& body, QObject* ctx, ServiceCallback done);
void login(ServiceClient& c, const QString& email, const QString& password, QObject* ctx,
           ServiceCallback done);
void googleAuth(ServiceClient& c, const QJsonObject& body, QObject* ctx, ServiceCallback done);
// Fails with "No refresh token available" when "tokens" is not stored.
void refreshToken(ServiceClient& c, const LocalStore& store, QObject* ctx, ServiceCallback done);
void forgotPassword(ServiceClient& c, const QString& email, QObject* ctx, ServiceCallback done);
void resetPassword(ServiceClient& c, const QString& token, const QString& password, QObject* ctx,
                   ServiceCallback done);
void getProfile(ServiceClient& c, QObject* ctx, ServiceCallback done);
void exchangeDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ServiceCallback done);
void createDesktopHandshake(ServiceClient& c, const QJsonObject& body, QObject* ctx, ServiceCallback done);
void logout(ServiceClient& c, QObject* ctx, ServiceCallback done);
} // namespace auth_ops
