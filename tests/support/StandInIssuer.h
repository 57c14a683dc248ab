#pragma once
#include <QHash>
#include <QJsonObject>
#include <QTcpServer>
#include <memory>

// A Google sign-in issuer on loopback with its own RSA keys, for tests: its
// discovery document, its key set, an authorization endpoint that answers at
// once for `person` (as a browser would after the user chose the account), and
// a token endpoint that checks the PKCE verifier and answers an ID token.
class StandInIssuer : public QTcpServer {
    Q_OBJECT
public:
    StandInIssuer();
    ~StandInIssuer() override;
    QString url() const; // the issuer's address, "http://127.0.0.1:port"

    // Who signs in at the authorization endpoint: sub, email, email_verified, given_name, …
    QJsonObject person;
    QString clientId = "norvy-test.apps.example";

    // An ID token for `claims` over the defaults (iss, aud, iat, exp one hour
    // ahead); `otherKey` signs it with a key the issuer does not publish.
    QString mint(const QJsonObject& claims, bool otherKey = false) const;
    int tokenRequests() const { return tokenRequests_; }

private:
    struct Keys;
    void serve(class QTcpSocket* socket, const QByteArray& request);
    std::unique_ptr<Keys> keys_;
    QHash<QString, QString> challenges_; // code → PKCE challenge
    int tokenRequests_ = 0;
};
