// Accounts and sessions: register, sign in, renew, profile, password reset, sign out.
#include "AccountRecords.h"
#include "Passwords.h"
#include "Records.h"
#include "SignInThrottle.h"
#include "Tokens.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Checks all fields into v first, so that check() can answer with the errors of several fields at
// once, and only then does the costly and lasting work: hash, account, sign-in payload.
Reply registerUser(Request& req) {
    Validation v(req.body);
    const QString first = v.required("first_name");
    const QString last = v.required("last_name");
    const QString email = v.required("email").toLower();
    const QString password = req.body.value("password").toString();
    const QString phone = v.text("phone");
    // An empty e-mail is passed over here; required() has already dealt with it, and a missing
    // address needs no format message on top.
    if (!email.isEmpty() && !Validation::isEmail(email))
        v.reject("email", "Please enter a valid email address");
    if (password.isEmpty())
        v.reject("password", "The password field is required.");
    else if (!passwords::strongEnough(password))
        v.reject("password", passwords::strengthMessage());
    // The phone is optional. When given, it is one optional plus and 1 to 16 digits with nothing
    // between: "+4930123456" passes, "030 123456" fails on its space.
    if (!phone.isEmpty() && !QRegularExpression("^\\+?[0-9]{1,16}$").match(phone).hasMatch())
        v.reject("phone", "Please enter a valid phone number");
    for (const char* f : {"first_name", "last_name"})
        if (v.text(f).size() > 100)
            v.reject(f, QStringLiteral("The %1 may not be longer than 100 characters.").arg(f));
    const QString taken = "The email has already been taken.";
    // The database is asked only once the other fields hold up. This lookup gives the usual answer
    // early, but it cannot settle a race; the Duplicate error caught below does that.
    if (!v.hasErrors() && account_records::emailTaken(email)) v.reject("email", taken);
    v.check();

    // Hashed before the transaction opens, so the slow step does not keep the database waiting.
    const QString hash = passwords::hash(password);
    QString affiliate = v.text("affiliate_code");
    // The code may come under either name; "affiliate_code" wins when both are filled.
    if (affiliate.isEmpty()) affiliate = v.text("aff");
    sql::Transaction tx;
    qint64 userId = 0;
    try { // a registration of the same e-mail running alongside may have got there first
        userId = account_records::create({email, hash, first, last, phone, affiliate, {}});
    } catch (const DatabaseError& e) {
        // Only a duplicate is turned into the "taken" message, the same one the lookup above
        // gives. Other database errors go on unchanged.
        if (e.kind != DatabaseError::Duplicate) throw;
        throw validationError({{"email", QJsonArray{taken}}});
    }
    // Built inside the transaction, so the new account and what the payload stores for its sign-in
    // are committed together. If this throws, the commit below is not reached.
    const QJsonObject payload = records::signInPayload(userId);
    tx.commit();
    return envelope::ok(payload, "Registration successful", 201);
}

Reply login(Request& req) {
    Validation v(req.body);
    const QString email = v.required("email").toLower();
    const QString password = req.body.value("password").toString();
    if (password.isEmpty()) v.reject("password", "The password field is required.");
    v.check();
    const auto attempt = sign_in_throttle::admit(email, req.remoteAddress);
    const auto row = account_records::byEmail(email);
    if (!row) passwords::verifyNothing(password); // as slow as a wrong password
    // An unknown e-mail and a wrong password get the same answer, so the reply does not tell
    // whether the account exists. Returning here leaves the failure recorded by admit() standing.
    if (!row || !passwords::verify(row->value("password_hash").toString(), password))
        return envelope::fail(200, "Invalid email or password");
    // Takes back the failure that admit() wrote ahead. It must stay behind the password check, or
    // wrong guesses would no longer count.
    sign_in_throttle::succeeded(attempt);
    return envelope::ok(records::signInPayload(row->value("id").toInteger()), "Login successful");
}

// Trades a refresh token for a new set: each token works once, and its successor belongs to the
// same session. The lookup goes by digest because the plain token is not stored.
Reply refresh(Request& req) {
    const QString token = req.body.value("refresh_token").toString();
    if (token.isEmpty()) return envelope::fail(200, "No refresh token provided");
    const QString digest = tokens::digest(token);
    sql::Transaction tx;
    const auto row = account_records::refreshToken(digest);
    if (!row) return envelope::fail(200, "Invalid or expired refresh token");
    const qint64 userId = row->value("user_id").toInteger();
    // With a token spent at 12:00:00, a return at 12:00:30 compares against 11:59:30 and is merely
    // refused; a return at 12:02:00 compares against 12:01:00 and ends all the user's sessions.
    // Ending a session sets revoked_at too, so a token from a signed-out session counts as spent
    // in the same way.
    if (!row->value("revoked_at").isNull()) {
        // A token spent a while ago coming back means it was copied: end every
        // session of that user. One spent moments ago is a racing renewal.
        if (row->value("revoked_at").toString() < clock_text::inSeconds(-60)) tokens::endSessionsOf(userId);
        // This refusal commits, unlike the others in this method, because the sessions ended just
        // above have to stay ended.
        tx.commit();
        return envelope::fail(200, "Invalid or expired refresh token");
    }
    // Times are compared as text, which relies on clock_text writing them in a form that sorts by
    // time. A token whose expiry is exactly now is already refused.
    if (row->value("expires_at").toString() <= clock_text::now())
        return envelope::fail(200, "Invalid or expired refresh token");
    // Only one of two concurrent renewals with the same token may win.
    if (!account_records::spendRefreshToken(row->value("id").toInteger()))
        return envelope::fail(200, "Invalid or expired refresh token");
    // Read afresh rather than taken from the old token, so the new access token carries the
    // account's present address.
    const QString email = account_records::emailOf(userId);
    // The session goes on (tokens from before sessions were kept start one).
    const QJsonObject set = tokens::issueSet(userId, email, row->value("session_id").toInteger());
    // Spending the old token and storing the new one take effect together. If issuing fails, the
    // old token is not left spent with no successor.
    tx.commit();
    // The set stands both in data and at the top level, where renewing clients look.
    Reply reply = envelope::ok(QJsonObject{{"tokens", set}}, "Token refreshed");
    reply.body.insert("tokens", set);
    return reply;
}

Reply profile(Request& req) {
    return envelope::ok(QJsonObject{{"user", records::user(req.caller.id)}});
}

Reply me(Request& req) {
    // A user without a current portfolio has id 0 here and gets an empty object, so the
    // "portfolio" key is present either way.
    const qint64 pid = records::currentPortfolioOf(req.caller.id);
    return envelope::ok(
        QJsonObject{{"user", records::user(req.caller.id)},
                    {"portfolio", pid ? records::portfolio(pid, req.caller.id) : QJsonObject{}},
                    {"available_portfolios", records::portfoliosOf(req.caller.id)}});
}

// Answers with the same sentence whether a mail was sent, the account is unknown or its mail limit
// is reached, so the reply does not give away who has an account.
Reply forgotPassword(Request& req) {
    Validation v(req.body);
    const QString email = v.required("email").toLower();
    v.check();
    const QString answer = "If an account exists with that email, a password reset link has been sent.";
    // Asked before the account is looked up and whatever the lookup finds, so requests for unknown
    // e-mails pass through the address limit as well.
    const bool allowed = sign_in_throttle::resetMailAllowed(email, req.remoteAddress);
    const auto row = account_records::byEmail(email);
    if (row && allowed) {
        const QString token = tokens::randomToken();
        // The database gets only the digest; the plain token leaves in the mail alone. The 3600
        // seconds are the "one hour" promised in the mail text, so the two have to change
        // together.
        account_records::addResetLink(row->value("id").toInteger(), tokens::digest(token),
                                      clock_text::inSeconds(3600));
        const QString link = ServerConfig::current().publicLinkBase +
                             "/reset-password?token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
        outbox::put(0, email, "Reset your Norvy password",
                    QStringLiteral("Hello %1,\n\nSomeone asked to reset the password of your Norvy account. "
                                   "Open this link within one hour to choose a new one:\n\n%2\n\n"
                                   "If it was not you, ignore this message; your password stays as it is.\n")
                        .arg(row->value("first_name").toString(), link));
    }
    return envelope::ok(QJsonObject{}, answer);
}

Reply resetPassword(Request& req) {
    Validation v(req.body);
    const QString token = v.required("token");
    const QString password = req.body.value("password").toString();
    if (password.isEmpty())
        v.reject("password", "The password field is required.");
    else if (!passwords::strongEnough(password))
        v.reject("password", passwords::strengthMessage());
    v.check();
    const QString invalid = "This password reset link is invalid or has expired.";
    const auto row = account_records::openResetLink(tokens::digest(token));
    // Unknown and expired links get the same message, as does one used up by a parallel request
    // below. This first look also spares hashing a password for a link that is plainly dead.
    if (!row || row->value("expires_at").toString() <= clock_text::now())
        throw validationError({{"token", QJsonArray{invalid}}}, invalid);
    const QString hash = passwords::hash(password); // before the transaction: nobody waits on it
    sql::Transaction tx;
    const qint64 userId = row->value("user_id").toInteger();
    // Of several uses of one link at once, only the first gets past here.
    if (!account_records::useResetLink(row->value("id").toInteger()))
        throw validationError({{"token", QJsonArray{invalid}}}, invalid);
    // The new hash, the used link and the ended sessions share one transaction, so the password
    // cannot change while old sessions live on.
    account_records::setPasswordHash(userId, hash);
    // Every way into the account from before ends: its sessions and any other reset link.
    tokens::endSessionsOf(userId);
    account_records::closeResetLinksOf(userId);
    tx.commit();
    return envelope::ok(QJsonObject{}, "Your password has been updated.");
}

// Ends the session of the access token used, and that of the refresh token given, if another.
Reply logout(Request& req) {
    sql::Transaction tx;
    // The header is checked again to get at the session id. If that session has ended in the
    // meantime there are no claims, and this step is passed over.
    if (const auto claims = tokens::fromHeader(req.authorization)) tokens::endSession(claims->sessionId);
    const QString token = req.body.value("refresh_token").toString();
    if (!token.isEmpty()) {
        // When the refresh token belongs to the session just ended, the second call changes
        // nothing: endSession touches only rows that have no end time yet.
        if (const auto session = account_records::sessionOfRefreshToken(tokens::digest(token), req.caller.id))
            tokens::endSession(*session);
    }
    tx.commit();
    return envelope::ok(QJsonObject{}, "Logged out");
}

// Builds the 501 answer for routes that exist but have nothing set up behind them; `what` starts
// the sentence, as in "Desktop hand-off is not configured on this server".
Reply notConfigured(const QString& what) {
    return envelope::fail(501, what + " is not configured on this server");
}

} // namespace

void registerAuthRoutes(Router& router) {
    router.add("POST", "/auth/register", Access::open(), registerUser);
    router.add("POST", "/auth/login", Access::open(), login);
    // Open because renewing clients often hold an access token that has already expired; the
    // refresh token in the body is the proof here.
    router.add("POST", "/auth/refresh", Access::open(), refresh);
    router.add("POST", "/auth/forgot-password", Access::open(), forgotPassword);
    router.add("POST", "/auth/reset-password", Access::open(), resetPassword);
    router.add("GET", "/auth/profile", Access::signedIn(), profile);
    router.add("GET", "/auth/me", Access::signedIn(), me);
    router.add("POST", "/auth/logout", Access::signedIn(), logout);
    router.add("POST", "/auth/desktop/exchange", Access::open(),
               [](Request&) { return notConfigured("Desktop hand-off"); });
    router.add("POST", "/auth/desktop/handshake", Access::signedIn(),
               [](Request&) { return notConfigured("Desktop hand-off"); });
    router.add("POST", "/auth/handoff/init", Access::open(),
               [](Request&) { return notConfigured("Browser hand-off"); });
}
