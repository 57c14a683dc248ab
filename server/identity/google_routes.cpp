// Google sign-in: the program obtains a Google ID token through the system
// browser and hands it here; the token is checked, the account found by its
// Google identity, else linked by its verified e-mail address, else created
// with a first portfolio, and the answer is the sign-in payload.
#include "AccountRecords.h"
#include "Records.h"
#include "core/ServerConfig.h"
#include "google_token.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QtDebug>

namespace {
const QString kProvider = "google";

// A new account signs up with no password (it may set one through the reset
// link) and gets its first portfolio, as a registration does.
qint64 createAccount(const google_token::Identity& id, const QString& affiliate) {
    const QString first = id.givenName.isEmpty() ? id.email.section('@', 0, 0) : id.givenName.left(100);
    return account_records::create({id.email, {}, first, id.familyName.left(100), {}, affiliate, id.picture});
}

qint64 signIn(const google_token::Identity& id, const QString& affiliate) {
    if (const auto known = account_records::withIdentity(kProvider, id.subject)) return *known;
    sql::Transaction tx;
    const auto existing = account_records::byEmail(id.email);
    const qint64 userId = existing ? existing->value("id").toInteger() : createAccount(id, affiliate);
    account_records::linkIdentity(userId, kProvider, id.subject);
    // A linked account without a picture takes the one from Google.
    if (existing && !id.picture.isEmpty()) account_records::takePicture(userId, id.picture);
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
        const auto known = account_records::withIdentity(kProvider, identity->subject);
        if (!known) throw;
        userId = *known;
    }
    return envelope::ok(records::signInPayload(userId), "Login successful");
}
} // namespace

void registerGoogleRoutes(Router& router) {
    router.add("POST", "/auth/google", Access::open(), googleSignIn);
}
