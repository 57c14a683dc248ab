/*
 * Turns a Google ID token into an Identity, or into nothing plus a reason. verify splits the token
 * into header, claims and signature, decodes all three and checks the signature before it judges a
 * claim; issuer, audience and times follow, and the identity fields are read last. Each failed
 * step leaves through refuse, so the first reason found is the one reported. The expected issuer
 * and client id come from ServerConfig at the time of the call.
 */
#include "google_token.h"

#include "core/ServerConfig.h"
#include "google_keys.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace google_token {
namespace {
constexpr qint64 kLeewaySeconds = 60; // clocks of issuer and server differ a little

std::optional<QJsonObject> decodePart(const QByteArray& part) {
    const auto decoded = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding |
                                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded);
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

// Google names itself with and without the scheme.
bool issuerMatches(const QString& iss) {
    // The scheme is added to iss, not stripped from the setting, so googleIssuer must be set with
    // it for both spellings to match.
    const QString issuer = ServerConfig::current().googleIssuer;
    return iss == issuer || (!iss.isEmpty() && "https://" + iss == issuer);
}

bool audienceMatches(const QJsonValue& aud) {
    const QString client = ServerConfig::current().googleClientId;
    if (aud.isString()) return aud.toString() == client;
    return aud.isArray() && aud.toArray().contains(client);
}

std::optional<Identity> refuse(QString* refusal, const QString& why) {
    if (refusal) *refusal = why;
    return std::nullopt;
}
} // namespace

std::optional<Identity> verify(const QString& idToken, QString* refusal) {
    const QByteArray token = idToken.toLatin1();
    const QList<QByteArray> parts = token.split('.');
    if (token.size() > 16384 || parts.size() != 3) return refuse(refusal, "not a signed token");
    const auto header = decodePart(parts[0]);
    const auto claims = decodePart(parts[1]);
    const auto signature = QByteArray::fromBase64Encoding(
        parts[2], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!header || !claims || !signature) return refuse(refusal, "unreadable token");
    // Only RS256: a token may not choose a weaker algorithm ("none", HS256 with the public key).
    if (header->value("alg").toString() != "RS256") return refuse(refusal, "algorithm is not RS256");
    // The signature covers the two encoded parts as received, so they are joined again with their
    // dot; the decoded JSON would not verify.
    if (!google_keys::verifyRs256(header->value("kid").toString(), parts[0] + '.' + parts[1], *signature))
        return refuse(refusal, "signature does not verify");
    if (!issuerMatches(claims->value("iss").toString())) return refuse(refusal, "wrong issuer");
    if (!audienceMatches(claims->value("aud"))) return refuse(refusal, "wrong audience");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A missing exp is refused, while a missing iat passes below. With exp 1000 the token is still
    // good at 1059 and expired at 1060; with iat 1000 it is accepted from 940 on.
    if (!claims->value("exp").isDouble() || qint64(claims->value("exp").toDouble()) + kLeewaySeconds <= now)
        return refuse(refusal, "expired");
    if (claims->value("iat").isDouble() && qint64(claims->value("iat").toDouble()) - kLeewaySeconds > now)
        return refuse(refusal, "issued in the future");
    Identity id;
    id.subject = claims->value("sub").toString();
    id.email = claims->value("email").toString().trimmed().toLower();
    // The claim may be a boolean or the text "true"; anything else, or no claim, counts as not
    // verified.
    const QJsonValue verified = claims->value("email_verified");
    id.emailVerified = verified.isBool() ? verified.toBool() : verified.toString() == "true";
    id.givenName = claims->value("given_name").toString();
    id.familyName = claims->value("family_name").toString();
    const QUrl picture(claims->value("picture").toString());
    if (picture.isValid() && picture.scheme() == "https") id.picture = picture.toString();
    if (id.subject.isEmpty() || id.email.isEmpty()) return refuse(refusal, "no subject or e-mail");
    return id;
}

} // namespace google_token
