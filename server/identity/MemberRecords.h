#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

// A portfolio's members and invitations as stored. Invitation tokens are kept as a digest (to find
// one) and sealed (to show the link to those who may invite).
namespace member_records {
// Every member with their names, e-mail, member role and assigned role.
QJsonArray members(qint64 portfolioId);
bool isMember(qint64 portfolioId, qint64 userId);
bool hasMemberWithEmail(qint64 portfolioId, const QString& email);
bool hasUserWithEmail(const QString& email);
void setMemberRole(qint64 portfolioId, qint64 userId, const QString& role);
// The member and their own grants.
void remove(qint64 portfolioId, qint64 userId);
// A member joins with a member role and an assigned role (or null).
void join(qint64 portfolioId, qint64 userId, const QString& role, const QVariant& roleId);
// A user made by accepting an invitation.
qint64 createUser(const QString& email, const QString& passwordHash, const QString& first,
                  const QString& last);

// The portfolio's role of this id, its default role, and the keys a role allows (none for null).
QVariant roleInPortfolio(qint64 portfolioId, qint64 roleId);
QVariant defaultRole(qint64 portfolioId);
QStringList roleKeys(const QVariant& roleId);
QString tradingName(qint64 portfolioId);

// Invitations: id, portfolio_id, email, role, role_id, role_title, token_sealed, created_at,
// expires_at, accepted_at, revoked_at.
QJsonObject invitation(qint64 invitationId);
QJsonArray invitations(qint64 portfolioId);
// By token digest: id, portfolio_id, email, role, role_id, expires_at, accepted_at, revoked_at.
std::optional<QJsonObject> invitationByDigest(const QString& digest);
bool hasOpenInvitation(qint64 portfolioId, const QString& email);
qint64 addInvitation(qint64 portfolioId, const QString& email, const QString& role, const QVariant& roleId,
                     const QString& digest, const QString& sealed, qint64 invitedBy,
                     const QString& expiresAt);
// Each changes an invitation neither accepted nor revoked, and answers whether it did.
bool extendInvitation(qint64 invitationId, const QString& expiresAt);
bool revokeInvitation(qint64 invitationId, const QString& at);
// Also only before it expires: of parallel acceptances only one claims it.
bool claimInvitation(qint64 invitationId, const QString& at);
} // namespace member_records
