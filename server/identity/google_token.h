#pragma once
#include <QString>
#include <optional>

// A Google ID token (the credential a Google sign-in yields), checked: its
// RS256 signature by the issuer's published keys, its issuer, its audience
// (this server's Google client), its expiry and issue time.
namespace google_token {
struct Identity {
    QString subject; // Google's stable account id
    QString email;
    bool emailVerified = false;
    QString givenName, familyName, picture;
};

// The token's identity, or nothing with the reason in `refusal` (for the log, not the caller).
std::optional<Identity> verify(const QString& idToken, QString* refusal);
} // namespace google_token
