// A portfolio's members and invitations.
#include "AccountRecords.h"
#include "InvitationPages.h"
#include "MemberRecords.h"
#include "Passwords.h"
#include "Records.h"
#include "SignInThrottle.h"
#include "Tokens.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "core/Sealing.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "identity/TeamRules.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QUrl>

namespace {
const QStringList kAssignable = {"admin", "editor", "viewer"};
constexpr int kInvitationDays = 7;
using member_records::members;

// The program's accept screen when its web address is set; else the service's own invitation
// page when the service has a public address; else none (the address it listens on opens nothing
// on the invitee's machine): the invitee accepts with the code in the program.
QString acceptUrl(const QString& token) {
    const ServerConfig& config = ServerConfig::current();
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
    if (config.publicLinkSet) return config.publicLinkBase + "/accept-invite?token=" + encoded;
    if (config.serviceLinkPublic) return config.serviceLinkBase + "/v1/public/invitations/" + encoded;
    return {};
}

const QString kNoLink =
    "The invitation e-mail carries no link: neither the program's web address nor a public "
    "address of the service is set. The invitee accepts with the code it gives, under "
    "\"Accept invitation\" in the Norvy program.";

outbox::Delivery mailInvitation(qint64 portfolioId, const QString& email, const QString& portfolioName,
                                const QString& token) {
    const QString link = acceptUrl(token);
    const QString how =
        link.isEmpty()
            ? QStringLiteral(
                  "To accept (within %1 days), open the Norvy program, choose \"Accept invitation\" "
                  "and paste this code:\n\n%2\n")
                  .arg(kInvitationDays)
                  .arg(token)
            : QStringLiteral("Open this link to accept (it is valid for %1 days):\n\n%2\n\nOr, in the Norvy "
                             "program, choose \"Accept invitation\" and paste this code:\n\n%3\n")
                  .arg(kInvitationDays)
                  .arg(link, token);
    return outbox::put(
        portfolioId, email, "You are invited to " + portfolioName + " on Norvy",
        QStringLiteral("Hello,\n\nYou have been invited to work in %1 on Norvy. ").arg(portfolioName) + how);
}

// What an invitation's reply carries besides: why its e-mail has no link, when it has none.
QJsonObject withLinkNote(QJsonObject data) {
    if (acceptUrl("x").isEmpty()) data.insert("link_note", kNoLink);
    return data;
}

Reply listMembers(Request& req) {
    const QJsonArray list = members(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"users", list}, {"items", list}});
}

Reply changeRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, userId = req.idParam("uid");
    Validation v(req.body);
    const QString role = v.oneOf("role", kAssignable);
    if (role.isEmpty() && !v.hasErrors()) v.reject("role", "The role must be admin, editor or viewer.");
    v.check();
    team_rules::otherMember(req, userId);
    team_rules::mustNotOutrank(req, authorisation::rank(role));
    // What the member holds is read on each request, so a lower role limits them at once.
    member_records::setMemberRole(pid, userId, role);
    return envelope::ok(QJsonObject{{"users", members(pid)}}, "Role updated");
}

// Anyone may leave; removing another member needs a rank at least theirs.
Reply removeMember(Request& req) {
    const qint64 pid = req.membership.portfolioId, userId = req.idParam("uid");
    const team_rules::Member target = team_rules::member(pid, userId);
    if (target.role == "owner") throw HttpError{422, "The owner cannot be removed from the portfolio", {}};
    if (userId != req.caller.id) team_rules::mustNotOutrank(req, authorisation::rank(target.role));
    member_records::remove(pid, userId);
    return envelope::ok(QJsonObject{{"users", members(pid)}}, "User removed");
}

// A member leaves by their own wish, whatever their custom role allows: only being a member counts
// (another portfolio's user gets 404). The owner cannot leave the portfolio they own.
Reply leave(Request& req) {
    const qint64 pid = req.idParam("pid");
    const team_rules::Member me = team_rules::member(pid, req.caller.id);
    if (me.role == "owner")
        throw HttpError{422, "The owner cannot leave the portfolio: hand it over or delete it instead", {}};
    member_records::remove(pid, req.caller.id);
    return envelope::ok(QJsonObject{{"portfolio_id", pid}}, "You have left the portfolio");
}

// Revoked before accepted before expired: the first that applies names the state.
QString invitationState(const QJsonObject& row) {
    // The row must carry revoked_at, accepted_at and expires_at: a column left out of the select
    // reads as undefined, which isNull does not count as null, so a missing revoked_at would make
    // the state revoked. Expiry is compared as text, so the stored times must sort in time order;
    // an invitation expiring exactly now has expired.
    if (!row.value("revoked_at").isNull()) return "revoked";
    if (!row.value("accepted_at").isNull()) return "accepted";
    if (row.value("expires_at").toString() <= clock_text::now()) return "expired";
    return "pending";
}

// Meant for the states other than pending, for which the table has no message. The state also
// forms the code for clients: expired gives invitation_expired. The message is sent twice, as the
// error itself and under token.
HttpError invitationUnusable(const QString& state) {
    static const QHash<QString, QString> messages = {{"revoked", "Invitation revoked by admin"},
                                                     {"accepted", "Invitation already accepted"},
                                                     {"expired", "Invitation expired"}};
    const QString message = messages.value(state);
    return HttpError{422, message, {{"token", QJsonArray{message}}, {"error_code", "invitation_" + state}}};
}

QJsonObject invitationJson(const QJsonObject& row, bool withLink) {
    QJsonObject i = row;
    const QString token = sealing::unseal(i.take("token_sealed").toString());
    i.remove("token_hash");
    if (withLink) { // the link is the key to the invitation: only those who may invite see it
        i.insert("token", token);
        if (const QString link = acceptUrl(token); !link.isEmpty()) i.insert("accept_url", link);
    }
    i.insert("role_name", i.value("role_title").isNull() ? i.value("role") : i.value("role_title"));
    i.remove("role_title");
    i.insert("status", invitationState(row));
    return i;
}

using member_records::roleKeys;

// An invitation names a member role and a role: the one given, else, when no
// member role is named either, the portfolio's default role. Without a member
// role it takes the lowest that the role's permissions need.
// Adding an existing user is an invitation too: nobody joins without accepting.
Reply invite(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    const QString email = v.required("email").toLower();
    if (!email.isEmpty() && !Validation::isEmail(email))
        v.reject("email", "Please enter a valid email address");
    QString role = v.has("role") ? v.oneOf("role", kAssignable) : QString();
    QVariant roleId;
    if (v.has("role_id")) {
        const std::optional<qint64> asked = v.integer("role_id", 1, std::numeric_limits<qint64>::max());
        if (asked) roleId = member_records::roleInPortfolio(pid, *asked);
        if (!roleId.isValid()) v.reject("role_id", "The selected role is invalid.");
    } else if (role.isEmpty()) {
        roleId = member_records::defaultRole(pid);
    }
    v.check();
    const int needed = authorisation::rankNeeded(roleKeys(roleId));
    if (role.isEmpty()) role = authorisation::roleOfRank(needed);
    if (needed > authorisation::rank(role))
        throw validationError({{"role_id", QJsonArray{QStringLiteral("This role needs the %1 member role.")
                                                          .arg(authorisation::roleOfRank(needed))}}});
    team_rules::mustNotOutrank(req, authorisation::rank(role));
    team_rules::mustHold(req, roleKeys(roleId));
    if (member_records::hasMemberWithEmail(pid, email))
        throw validationError({{"email", QJsonArray{"This user is already a member."}}},
                              "Already a member of this portfolio");
    const auto openOne = [&] { return member_records::hasOpenInvitation(pid, email); };
    const HttpError open = validationError(
        {{"email", QJsonArray{"An invitation to this address is already open; resend it instead."}}},
        "An invitation to this address is already open");
    if (openOne()) throw open;
    const QString token = tokens::randomToken();
    qint64 id = 0;
    try {
        id = member_records::addInvitation(pid, email, role, roleId, tokens::digest(token),
                                           sealing::seal(token), req.caller.id,
                                           clock_text::inSeconds(qint64(kInvitationDays) * 86400));
    } catch (const DatabaseError&) {
        if (openOne()) throw open; // a parallel call invited the address first
        throw;
    }
    const outbox::Delivery delivery = mailInvitation(pid, email, member_records::tradingName(pid), token);
    return envelope::ok(withLinkNote({{"invitation", invitationJson(member_records::invitation(id), true)},
                                      {"email", delivery.json(email)}}),
                        "Invitation made. " + delivery.text(email), 201);
}

Reply listInvitations(Request& req) {
    const bool withLinks =
        authorisation::holds(req.membership.portfolioId, req.caller.id, "portfoliocontroller.inviteuser");
    QJsonArray list;
    for (const QJsonValue& v : member_records::invitations(req.membership.portfolioId))
        list.append(invitationJson(v.toObject(), withLinks));
    return envelope::ok(list);
}

// Resend and revoke name the invitation by its token; the caller must be
// allowed to invite in that invitation's portfolio.
QJsonObject invitationForManager(Request& req) {
    Validation v(req.body);
    const QString token = v.required("token");
    v.check();
    const auto row = member_records::invitationByDigest(tokens::digest(token));
    if (!row) throw HttpError{404, "Invitation not found", {}};
    req.params.insert("pid", QString::number(row->value("portfolio_id").toInteger()));
    authorisation::authorise(req, "portfoliocontroller.inviteuser");
    QJsonObject r = *row;
    r.insert("token", token);
    return r;
}

// A pending or expired invitation goes out again with a fresh week; a revoked
// one stays revoked.
Reply resendInvitation(Request& req) {
    const QJsonObject inv = invitationForManager(req);
    const QString state = invitationState(inv);
    if (state == "revoked" || state == "accepted") throw invitationUnusable(state);
    member_records::extendInvitation(inv.value("id").toInteger(),
                                     clock_text::inSeconds(qint64(kInvitationDays) * 86400));
    const qint64 pid = inv.value("portfolio_id").toInteger();
    const QString email = inv.value("email").toString();
    const outbox::Delivery delivery =
        mailInvitation(pid, email, member_records::tradingName(pid), inv.value("token").toString());
    return envelope::ok(withLinkNote({{"email", delivery.json(email)}}),
                        "Invitation renewed. " + delivery.text(email));
}

Reply revokeInvitation(Request& req) {
    const QJsonObject inv = invitationForManager(req);
    const QString state = invitationState(inv);
    if (state == "revoked" || state == "accepted") throw invitationUnusable(state);
    const QString now = clock_text::now();
    if (!member_records::revokeInvitation(inv.value("id").toInteger(), now))
        throw invitationUnusable(invitationState(member_records::invitation(inv.value("id").toInteger())));
    return envelope::ok(QJsonObject{{"revoked_at", now}}, "Invitation revoked");
}

HttpError signInFirst() {
    return HttpError{409,
                     "An account uses this e-mail address: sign in to accept the invitation",
                     {{"error_code", "sign_in_required"}}};
}

// Who accepts an invitation: a signed-in user, or a new account made from the names and password.
struct Accepting {
    qint64 userId = 0;
    QString first, last, passwordHash;
};

// The pending invitation of a token, or why it cannot be used.
QJsonObject pendingInvitation(const QString& token) {
    const auto inv = member_records::invitationByDigest(tokens::digest(token));
    if (!inv) throw HttpError{404, "Invitation not found", {{"token", QJsonArray{"Invitation not found"}}}};
    if (const QString state = invitationState(*inv); state != "pending") throw invitationUnusable(state);
    return *inv;
}

// Joins the portfolio once, however many acceptances race: answers portfolio_id and new_account.
QJsonObject accept(const QJsonObject& inv, Accepting who) {
    const QString email = inv.value("email").toString();
    const qint64 pid = inv.value("portfolio_id").toInteger();
    const qint64 invitationId = inv.value("id").toInteger();
    const bool existing = who.userId != 0;
    // What a sequential repeat hears: a twin that has just accepted makes this one "already accepted".
    auto stateNow = [invitationId] { return invitationState(member_records::invitation(invitationId)); };
    auto unlessTaken = [&stateNow](HttpError otherwise) {
        const QString state = stateNow();
        return state != "pending" ? invitationUnusable(state) : otherwise;
    };
    const HttpError alreadyMember{
        409, "Already a member of this portfolio", {{"error_code", "already_member"}}};
    if (existing && member_records::isMember(pid, who.userId)) throw unlessTaken(alreadyMember);
    if (!existing && member_records::hasUserWithEmail(email)) throw unlessTaken(signInFirst());
    const QVariant roleId =
        inv.value("role_id").isNull() ? QVariant() : QVariant(inv.value("role_id").toInteger());
    try {
        sql::Transaction tx;
        // Claiming the invitation first makes parallel acceptances wait here and find it taken.
        if (!member_records::claimInvitation(invitationId, clock_text::now()))
            throw invitationUnusable(stateNow());
        if (!existing) who.userId = member_records::createUser(email, who.passwordHash, who.first, who.last);
        member_records::join(pid, who.userId, inv.value("role").toString(), roleId);
        tx.commit();
    } catch (const DatabaseError&) {
        // A parallel registration took the address, or a parallel invitation added the member.
        if (!existing && member_records::hasUserWithEmail(email)) throw unlessTaken(signInFirst());
        if (existing && member_records::isMember(pid, who.userId)) throw unlessTaken(alreadyMember);
        throw;
    }
    return QJsonObject{{"portfolio_id", pid}, {"new_account", !existing}};
}

// A new account's names and password from a body (422 naming the fields).
Accepting newAccount(const QJsonObject& body) {
    Validation v(body);
    Accepting who;
    who.first = v.required("first_name");
    who.last = v.required("last_name");
    const QString password = body.value("password").toString();
    if (password.isEmpty())
        v.reject("password", "The password field is required.");
    else if (!passwords::strongEnough(password))
        v.reject("password", passwords::strengthMessage());
    v.check();
    who.passwordHash = passwords::hash(password);
    return who;
}

// Accepting: a person without an account gets one, made from the names and
// password sent; someone with an account accepts signed in as the invited
// address, so nobody is added to a portfolio without their own consent.
Reply acceptInvitation(Request& req) {
    Validation v(req.body);
    const QString token = v.required("token");
    v.check();
    const QJsonObject inv = pendingInvitation(token);
    Accepting who;
    if (!req.authorization.isEmpty()) {
        authorisation::authenticate(req);
        if (req.caller.email.toLower() != inv.value("email").toString())
            throw HttpError{
                409, "This invitation was sent to another e-mail address", {{"error_code", "wrong_account"}}};
        who.userId = req.caller.id;
    } else {
        // An account holds the address: accept() refuses with "sign in first" (or what a twin
        // acceptance left) before any name or password is asked for.
        if (member_records::hasUserWithEmail(inv.value("email").toString())) accept(inv, who);
        who = newAccount(req.body);
    }
    return envelope::ok(accept(inv, who), "Invitation accepted");
}

// The invitation page the e-mailed link opens: who invites to what, and a form to accept with a new
// account or by signing in to the existing one. Opening it changes nothing.
Reply invitationPage(Request& req) {
    const QString token = req.params.value("token");
    try {
        const QJsonObject inv = pendingInvitation(token);
        return invitation_pages::form(inv, member_records::tradingName(inv.value("portfolio_id").toInteger()),
                                      member_records::hasUserWithEmail(inv.value("email").toString()), token);
    } catch (const HttpError& e) {
        return invitation_pages::unusable(e.status, e.message);
    }
}

// The page's form, posted: signs the existing account in by its password, or makes the new one.
Reply acceptOnPage(Request& req) {
    const QString token = req.params.value("token");
    QJsonObject inv;
    try {
        inv = pendingInvitation(token);
    } catch (const HttpError& e) {
        return invitation_pages::unusable(e.status, e.message);
    }
    const QString email = inv.value("email").toString();
    const QString business = member_records::tradingName(inv.value("portfolio_id").toInteger());
    const bool existing = member_records::hasUserWithEmail(email);
    Accepting who;
    try {
        if (existing) {
            const QString password = req.body.value("password").toString();
            const auto attempt = sign_in_throttle::admit(email, req.remoteAddress);
            const auto row = account_records::byEmail(email);
            if (!row || !passwords::verify(row->value("password_hash").toString(), password))
                return invitation_pages::form(inv, business, true, token, "Invalid email or password");
            sign_in_throttle::succeeded(attempt);
            who.userId = row->value("id").toInteger();
        } else {
            who = newAccount(req.body);
        }
        accept(inv, who);
    } catch (const HttpError& e) {
        if (e.status == 422 || e.status == 429)
            return invitation_pages::form(inv, business, existing, token, e.message);
        return invitation_pages::unusable(e.status, e.message);
    }
    return invitation_pages::accepted(business, email);
}

} // namespace

void registerMemberRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/users", Access::portfolio("portfoliocontroller.getusers"),
               listMembers);
    router.add("POST", "/portfolios/:pid/users", Access::portfolio("portfoliocontroller.adduser"), invite);
    router.add("PATCH", "/portfolios/:pid/users/:uid",
               Access::portfolio("portfoliocontroller.updateuserrole"), changeRole);
    router.add("DELETE", "/portfolios/:pid/users/:uid", Access::portfolio("portfoliocontroller.removeuser"),
               removeMember);
    router.add("POST", "/portfolios/:pid/leave", Access::signedIn(), leave);
    router.add("POST", "/portfolios/:pid/invite", Access::portfolio("portfoliocontroller.inviteuser"),
               invite);
    router.add("GET", "/portfolios/:pid/invitations", Access::portfolio("portfoliocontroller.getinvitations"),
               listInvitations);
    router.add("POST", "/portfolios/invitations/resend", Access::signedIn(), resendInvitation);
    router.add("POST", "/portfolios/invitations/revoke", Access::signedIn(), revokeInvitation);
    router.add("POST", "/portfolios/invitations/accept", Access::open(), acceptInvitation);
    router.add("GET", "/public/invitations/:token", Access::open(), invitationPage);
    router.add("POST", "/public/invitations/:token", Access::open(), acceptOnPage);
}
