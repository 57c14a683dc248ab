#pragma once
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Portfolios, their logos and their members and invitations. Each answers the
// service's envelope unchanged.
namespace portfolio_ops {
void getPortfolios(ServiceClient& c, QObject* ctx, ServiceCallback done);
void getPortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
// With a logo, every field travels in a multipart form with the file as "logo".
void createPortfolio(ServiceClient& c, const QJsonObject& fields, const std::optional<FormField>& logo,
                     QObject* ctx, ServiceCallback done);
void updatePortfolio(ServiceClient& c, qint64 pid, const QJsonObject& changed, QObject* ctx,
                     ServiceCallback done);
void uploadPortfolioAvatar(ServiceClient& c, qint64 pid, const FormField& file, QObject* ctx,
                           ServiceCallback done);
void deletePortfolioLogo(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
// A file as "logo" (with "user_id" when given), or JSON with logo_base64.
void uploadPortfolioLogo(ServiceClient& c, qint64 pid, const std::optional<FormField>& file,
                         const QString& logoBase64, const QString& userId, QObject* ctx,
                         ServiceCallback done);
void deletePortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void getPortfolioUsers(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void updatePortfolioUserRole(ServiceClient& c, qint64 pid, qint64 userId, const QString& role, QObject* ctx,
                             ServiceCallback done);
void removePortfolioUser(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ServiceCallback done);
void addPortfolioUser(ServiceClient& c, qint64 pid, const QJsonObject& member, QObject* ctx,
                      ServiceCallback done);
// email and either role_id or role.
void inviteUserToPortfolio(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ServiceCallback done);
void getPortfolioInvitations(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void resendInvitation(ServiceClient& c, const QString& token, QObject* ctx, ServiceCallback done);
void revokeInvitation(ServiceClient& c, const QString& token, QObject* ctx, ServiceCallback done);
// first_name, last_name and password travel only when not empty.
void acceptInvitation(ServiceClient& c, const QString& token, const QJsonObject& newAccount, QObject* ctx,
                      ServiceCallback done);
} // namespace portfolio_ops
