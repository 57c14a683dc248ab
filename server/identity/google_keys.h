#pragma once
#include <QByteArray>
#include <QString>

// The signing keys of the Google sign-in issuer (its JSON Web Key Set, found
// through the issuer's discovery document at "{issuer}/.well-known/openid-configuration").
// Keys are kept for an hour and fetched again at once when a token names a key
// not held (the issuer rotates them), at most once a minute.
namespace google_keys {
// Whether `signature` is a valid RS256 signature of `signedPart` by the
// issuer's key `keyId`. False when the key is unknown or cannot be fetched.
bool verifyRs256(const QString& keyId, const QByteArray& signedPart, const QByteArray& signature);
// Forgets the keys held (tests that restart their issuer).
void forget();
} // namespace google_keys
