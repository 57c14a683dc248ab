#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Portfolios, their logos and their members and invitations. Each hands over
// the reply read once: the payload, or the refusal with its status and field errors.
namespace portfolio_ops {
void getPortfolios(ServiceClient& c, QObject* ctx, ReplyCallback done);
void getPortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// Makes the portfolio the one the user works in, which a sign-in opens.
void makeCurrent(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// With a logo, every field travels in a multipart form with the file as "logo".
// The payload's "portfolio" is the new portfolio.
void createPortfolio(ServiceClient& c, const QJsonObject& fields, const std::optional<FormField>& logo,
                     QObject* ctx, ReplyCallback done);
// The payload's "portfolio" is the updated portfolio, when the service sends it.
void updatePortfolio(ServiceClient& c, qint64 pid, const QJsonObject& changed, QObject* ctx,
                     ReplyCallback done);
// The payload's "public_logo_url", else "logo_url", is the new logo's address.
void uploadPortfolioAvatar(ServiceClient& c, qint64 pid, const FormField& file, QObject* ctx,
                           ReplyCallback done);
void deletePortfolioLogo(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// A file as "logo" (with "user_id" when given), or JSON with logo_base64.
void uploadPortfolioLogo(ServiceClient& c, qint64 pid, const std::optional<FormField>& file,
                         const QString& logoBase64, const QString& userId, QObject* ctx, ReplyCallback done);
void deletePortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getPortfolioUsers(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void updatePortfolioUserRole(ServiceClient& c, qint64 pid, qint64 userId, const QString& role, QObject* ctx,
                             ReplyCallback done);
void removePortfolioUser(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done);
// The signed-in member leaves the portfolio (never its owner).
void leavePortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void addPortfolioUser(ServiceClient& c, qint64 pid, const QJsonObject& member, QObject* ctx,
                      ReplyCallback done);
// email and either role_id or role.
void inviteUserToPortfolio(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done);
void getPortfolioInvitations(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void resendInvitation(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done);
void revokeInvitation(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done);
// first_name, last_name and password travel only when not empty.
void acceptInvitation(ServiceClient& c, const QString& token, const QJsonObject& newAccount, QObject* ctx,
                      ReplyCallback done);
} // namespace portfolio_ops
