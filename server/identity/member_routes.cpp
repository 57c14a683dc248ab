// A portfolio's members and invitations.
#include "Passwords.h"
#include "Records.h"
#include "Tokens.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "core/Sealing.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QUrl>

namespace {
const QStringList kAssignable = {"admin", "editor", "viewer"};
constexpr int kInvitationDays = 7;

QJsonArray members(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all("SELECT u.id, u.first_name, u.last_name, u.email, u.global_role, m.role, m.role_id "
                                        "FROM portfolio_members m JOIN users u ON u.id = m.user_id "
                                        "WHERE m.portfolio_id = ? ORDER BY u.id",
                                        {pid})) {
        QJsonObject m = v.toObject();
        m.insert("name", (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed());
        m.insert("portfolio_role", m.value("role"));
        out.append(m);
    }
    return out;
}

QString acceptUrl(const QString& token) {
    return ServerConfig::current().publicLinkBase + "/accept-invite?token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

void mailInvitation(const QString& email, const QString& portfolioName, const QString& token) {
    outbox::put(email, "You are invited to " + portfolioName + " on Norvy",
                QStringLiteral("Hello,\n\nYou have been invited to work in %1 on Norvy. Open this link to accept "
                               "(it is valid for %2 days):\n\n%3\n")
                    .arg(portfolioName)
                    .arg(kInvitationDays)
                    .arg(acceptUrl(token)));
}

Reply listMembers(Request& req) {
    const QJsonArray list = members(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"users", list}, {"items", list}});
}

Reply addMember(Request& req) {
    Validation v(req.body);
    const QString email = v.required("email").toLower();
    QString role = v.text("role").toLower();
    if (role.isEmpty()) role = "viewer";
    if (!kAssignable.contains(role)) v.reject("role", "The role must be admin, editor or viewer.");
    v.check();
    const QVariant userId = sql::scalar("SELECT id FROM users WHERE email = ?", {email});
    if (!userId.isValid()) throw validationError({{"email", QJsonArray{"No account uses this e-mail; send an invitation instead."}}});
    if (sql::scalar("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {req.membership.portfolioId, userId}).isValid())
        throw validationError({{"email", QJsonArray{"This user is already a member."}}});
    sql::run("INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, ?, ?)",
             {req.membership.portfolioId, userId, role, clock_text::now()});
    return envelope::ok(QJsonObject{{"users", members(req.membership.portfolioId)}}, "User added", 201);
}

QString memberRole(qint64 pid, qint64 userId) {
    const QVariant role = sql::scalar("SELECT role FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {pid, userId});
    if (!role.isValid()) throw HttpError{404, "User not found in this portfolio", {}};
    return role.toString();
}

Reply changeRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, userId = req.idParam("uid");
    Validation v(req.body);
    const QString role = v.required("role").toLower();
    if (!role.isEmpty() && !kAssignable.contains(role)) v.reject("role", "The role must be admin, editor or viewer.");
    v.check();
    if (memberRole(pid, userId) == "owner") throw HttpError{422, "The owner's role cannot be changed", {}};
    sql::run("UPDATE portfolio_members SET role = ? WHERE portfolio_id = ? AND user_id = ?", {role, pid, userId});
    return envelope::ok(QJsonObject{{"users", members(pid)}}, "Role updated");
}

Reply removeMember(Request& req) {
    const qint64 pid = req.membership.portfolioId, userId = req.idParam("uid");
    if (memberRole(pid, userId) == "owner") throw HttpError{422, "The owner cannot be removed from the portfolio", {}};
    sql::Transaction tx;
    sql::run("DELETE FROM member_permissions WHERE portfolio_id = ? AND user_id = ?", {pid, userId});
    sql::run("DELETE FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {pid, userId});
    tx.commit();
    return envelope::ok(QJsonObject{{"users", members(pid)}}, "User removed");
}

QJsonObject invitationJson(const QJsonObject& row) {
    QJsonObject i = row;
    const QString token = sealing::unseal(i.take("token_sealed").toString());
    i.insert("token", token);
    i.insert("accept_url", acceptUrl(token));
    i.insert("role_name", i.value("role"));
    return i;
}

Reply invite(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    const QString email = v.required("email").toLower();
    if (!email.isEmpty() && !Validation::isEmail(email)) v.reject("email", "Please enter a valid email address");
    QString role = v.text("role").toLower();
    QVariant roleId;
    if (!v.text("role_id").isEmpty()) {
        roleId = sql::scalar("SELECT id FROM roles WHERE id = ? AND portfolio_id = ?", {v.text("role_id").toLongLong(), pid});
        if (!roleId.isValid()) v.reject("role_id", "The selected role is invalid.");
        if (role.isEmpty()) role = "viewer";
    }
    if (role.isEmpty()) role = "viewer";
    if (!kAssignable.contains(role)) v.reject("role", "The role must be admin, editor or viewer.");
    v.check();
    if (sql::scalar("SELECT 1 FROM portfolio_members m JOIN users u ON u.id = m.user_id WHERE m.portfolio_id = ? AND u.email = ?",
                    {pid, email})
            .isValid())
        throw validationError({{"email", QJsonArray{"This user is already a member."}}});
    const QString token = tokens::randomToken();
    const QString now = clock_text::now();
    const qint64 id = sql::insert("INSERT INTO invitations (portfolio_id, email, role, role_id, token_hash, token_sealed, "
                                  "invited_by, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  {pid, email, role, roleId, tokens::digest(token), sealing::seal(token), req.caller.id, now,
                                   clock_text::inSeconds(qint64(kInvitationDays) * 86400)});
    mailInvitation(email, sql::scalar("SELECT trading_name FROM portfolios WHERE id = ?", {pid}).toString(), token);
    const auto row = sql::one("SELECT * FROM invitations WHERE id = ?", {id});
    QJsonObject invitation = invitationJson(*row);
    invitation.remove("token_hash");
    return envelope::ok(QJsonObject{{"invitation", invitation}}, "Invitation sent", 201);
}

Reply listInvitations(Request& req) {
    QJsonArray list;
    for (const QJsonValue& v : sql::all("SELECT id, portfolio_id, email, role, role_id, token_sealed, created_at, expires_at, "
                                        "accepted_at, revoked_at FROM invitations WHERE portfolio_id = ? ORDER BY id DESC",
                                        {req.membership.portfolioId}))
        list.append(invitationJson(v.toObject()));
    return envelope::ok(list);
}

// Resend and revoke name the invitation by its token; the caller must be
// allowed to invite in that invitation's portfolio.
QJsonObject invitationForManager(Request& req) {
    Validation v(req.body);
    const QString token = v.required("token");
    v.check();
    const auto row = sql::one("SELECT id, portfolio_id, email, accepted_at, revoked_at FROM invitations WHERE token_hash = ?",
                              {tokens::digest(token)});
    if (!row) throw HttpError{404, "Invitation not found", {}};
    req.params.insert("pid", QString::number(row->value("portfolio_id").toInteger()));
    authorisation::authorise(req, "portfoliocontroller.inviteuser");
    QJsonObject r = *row;
    r.insert("token", token);
    return r;
}

Reply resendInvitation(Request& req) {
    const QJsonObject inv = invitationForManager(req);
    if (!inv.value("accepted_at").isNull()) throw HttpError{422, "This invitation was already accepted", {}};
    const QString now = clock_text::now();
    sql::run("UPDATE invitations SET revoked_at = NULL, expires_at = ? WHERE id = ?",
             {clock_text::inSeconds(qint64(kInvitationDays) * 86400), inv.value("id").toInteger()});
    mailInvitation(inv.value("email").toString(),
                   sql::scalar("SELECT trading_name FROM portfolios WHERE id = ?", {inv.value("portfolio_id").toInteger()}).toString(),
                   inv.value("token").toString());
    return envelope::ok(QJsonObject{}, "Invitation resent");
}

Reply revokeInvitation(Request& req) {
    const QJsonObject inv = invitationForManager(req);
    sql::run("UPDATE invitations SET revoked_at = ? WHERE id = ? AND accepted_at IS NULL",
             {clock_text::now(), inv.value("id").toInteger()});
    return envelope::ok(QJsonObject{}, "Invitation revoked");
}

// Accepting: a signed-in user whose e-mail is the invited one joins; a person
// without an account gets one, made from the names and password sent.
Reply acceptInvitation(Request& req) {
    Validation v(req.body);
    const QString token = v.required("token");
    v.check();
    const QString gone = "This invitation is invalid or has expired.";
    sql::Transaction tx;
    const auto inv = sql::one("SELECT id, portfolio_id, email, role, role_id, expires_at, accepted_at, revoked_at "
                              "FROM invitations WHERE token_hash = ?",
                              {tokens::digest(token)});
    if (!inv || !inv->value("accepted_at").isNull() || !inv->value("revoked_at").isNull() ||
        inv->value("expires_at").toString() <= clock_text::now())
        throw validationError({{"token", QJsonArray{gone}}}, gone);
    const QString email = inv->value("email").toString();
    qint64 userId = 0;
    if (!req.authorization.isEmpty()) {
        authorisation::authenticate(req);
        if (req.caller.email.toLower() != email)
            throw HttpError{403, "This invitation was sent to another e-mail address", {}};
        userId = req.caller.id;
    } else {
        if (sql::scalar("SELECT id FROM users WHERE email = ?", {email}).isValid())
            throw HttpError{422, "An account already uses this e-mail. Sign in, then open the invitation again.", {}};
        const QString first = v.required("first_name"), last = v.required("last_name");
        const QString password = req.body.value("password").toString();
        if (password.isEmpty()) v.reject("password", "The password field is required.");
        else if (!passwords::strongEnough(password)) v.reject("password", passwords::strengthMessage());
        v.check();
        const QString now = clock_text::now();
        userId = sql::insert("INSERT INTO users (email, password_hash, first_name, last_name, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             {email, passwords::hash(password), first, last, now, now});
    }
    const qint64 pid = inv->value("portfolio_id").toInteger();
    if (!sql::scalar("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {pid, userId}).isValid())
        sql::run("INSERT INTO portfolio_members (portfolio_id, user_id, role, role_id, created_at) VALUES (?, ?, ?, ?, ?)",
                 {pid, userId, inv->value("role").toString(),
                  inv->value("role_id").isNull() ? QVariant() : QVariant(inv->value("role_id").toInteger()), clock_text::now()});
    sql::run("UPDATE invitations SET accepted_at = ? WHERE id = ?", {clock_text::now(), inv->value("id").toInteger()});
    tx.commit();
    return envelope::ok(QJsonObject{{"portfolio_id", pid}}, "Invitation accepted");
}

} // namespace

void registerMemberRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/users", Access::portfolio("portfoliocontroller.getusers"), listMembers);
    router.add("POST", "/portfolios/:pid/users", Access::portfolio("portfoliocontroller.adduser"), addMember);
    router.add("PATCH", "/portfolios/:pid/users/:uid", Access::portfolio("portfoliocontroller.updateuserrole"), changeRole);
    router.add("DELETE", "/portfolios/:pid/users/:uid", Access::portfolio("portfoliocontroller.removeuser"), removeMember);
    router.add("POST", "/portfolios/:pid/invite", Access::portfolio("portfoliocontroller.inviteuser"), invite);
    router.add("GET", "/portfolios/:pid/invitations", Access::portfolio("portfoliocontroller.getinvitations"), listInvitations);
    router.add("POST", "/portfolios/invitations/resend", Access::signedIn(), resendInvitation);
    router.add("POST", "/portfolios/invitations/revoke", Access::signedIn(), revokeInvitation);
    router.add("POST", "/portfolios/invitations/accept", Access::open(), acceptInvitation);
}
