// Google sign-in: the program obtains a Google ID token through the system
// browser and hands it here; the token is checked, the account found by its
// Google identity, else linked by its verified e-mail address, else created
// with a first portfolio, and the answer is the sign-in payload.
#include "Records.h"
#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "google_token.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QtDebug>

namespace {
const QString kProvider = "google";

std::optional<qint64> userWithIdentity(const QString& subject) {
    const QVariant id = sql::scalar("SELECT user_id FROM user_identities WHERE provider = ? AND subject = ?",
                                    {kProvider, subject});
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

void link(qint64 userId, const QString& subject) {
    sql::run("INSERT INTO user_identities (user_id, provider, subject, created_at) VALUES (?, ?, ?, ?)",
             {userId, kProvider, subject, clock_text::now()});
}

// A new account signs up with no password (it may set one through the reset
// link) and gets its first portfolio, as a registration does.
qint64 createAccount(const google_token::Identity& id, const QString& affiliate, const QString& picture) {
    const QString now = clock_text::now();
    const QString first = id.givenName.isEmpty() ? id.email.section('@', 0, 0) : id.givenName.left(100);
    const QString last = id.familyName.left(100);
    const qint64 userId =
        sql::insert("INSERT INTO users (email, password_hash, first_name, last_name, profile_image, "
                    "affiliate_code, created_at, updated_at) VALUES (?, '', ?, ?, ?, ?, ?, ?)",
                    {id.email, first, last, picture.isEmpty() ? QVariant() : picture,
                     affiliate.isEmpty() ? QVariant() : affiliate.left(32), now, now});
    const QString business = first + "'s Business";
    const qint64 portfolioId = sql::insert("INSERT INTO portfolios (owner_id, name, trading_name, email, "
                                           "phone_number, registration_date, created_at, "
                                           "updated_at) VALUES (?, ?, ?, ?, '', ?, ?, ?)",
                                           {userId, business, business, id.email, now.left(10), now, now});
    sql::run(
        "INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, 'owner', ?)",
        {portfolioId, userId, now});
    return userId;
}

qint64 signIn(const google_token::Identity& id, const QString& affiliate) {
    if (const auto known = userWithIdentity(id.subject)) return *known;
    sql::Transaction tx;
    const QVariant existing = sql::scalar("SELECT id FROM users WHERE email = ?", {id.email});
    const bool known = existing.isValid() && !existing.isNull();
    const qint64 userId = known ? existing.toLongLong() : createAccount(id, affiliate, id.picture);
    link(userId, id.subject);
    // A linked account without a picture takes the one from Google.
    if (known && !id.picture.isEmpty())
        sql::run("UPDATE users SET profile_image = ? WHERE id = ? AND profile_image IS NULL",
                 {id.picture, userId});
    tx.commit();
    return userId;
}

Reply googleSignIn(Request& req) {
    if (ServerConfig::current().googleClientId.isEmpty())
        return envelope::fail(501, "Google sign-in is not configured on this server");
    Validation v(req.body);
    const QString token = v.required("id_token", 16384);
    QString affiliate = v.text("affiliate_code", 32);
    if (affiliate.isEmpty()) affiliate = v.text("aff", 32);
    v.check();
    QString refusal;
    const auto identity = google_token::verify(token, &refusal);
    if (!identity) {
        qWarning().noquote() << "Google sign-in refused:" << refusal;
        return envelope::fail(200, "Google sign-in could not be verified. Please try again.");
    }
    // Linking by an address Google has not verified would hand the account to
    // whoever typed it.
    if (!identity->emailVerified)
        return envelope::fail(200, "Your Google account's email address is not verified. Verify it with "
                                   "Google, or sign in with your password.");
    qint64 userId = 0;
    try {
        userId = signIn(*identity, affiliate);
    } catch (const DatabaseError&) {
        // A sign-in of the same new account at the same moment made it first.
        const auto known = userWithIdentity(identity->subject);
        if (!known) throw;
        userId = *known;
    }
    return envelope::ok(records::signInPayload(userId), "Login successful");
}
} // namespace

void registerGoogleRoutes(Router& router) {
    router.add("POST", "/auth/google", Access::open(), googleSignIn);
}
