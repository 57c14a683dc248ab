#pragma once
#include <QJsonObject>
#include <QString>

class LocalStore;

// How stored token sets are read and written back.
namespace stored_tokens {
// The token set under "tokens", in whichever of its three shapes it was stored:
// the set itself, {tokens: set}, or {message: set}. Empty when none fits.
QJsonObject tokenSet(const LocalStore& store);
// The first refresh token found in "tokens" (any shape), else "refresh_token".
QString refreshToken(const LocalStore& store);
// The token type trimmed, one trailing colon removed; "Bearer" when empty.
QString scheme(const QString& tokenType);
// Stores a renewed set: "tokens", and the single keys the set carries.
void storeRenewed(LocalStore& store, QJsonObject set);
} // namespace stored_tokens
