#pragma once
#include "http/Envelope.h"

#include <QJsonObject>
#include <QString>

// The invitation pages the service shows in a browser, without script: the invitation with its
// form (names and password for a new account, the password for an existing one), the answer once
// accepted, and why an invitation cannot be used.
namespace invitation_pages {

// `invitation` as member_records reads it by token; `refusal` says why the last post did not go.
Reply form(const QJsonObject& invitation, const QString& business, bool existingAccount, const QString& token,
           const QString& refusal = {});
Reply accepted(const QString& business, const QString& email);
Reply unusable(int status, const QString& reason);

} // namespace invitation_pages
