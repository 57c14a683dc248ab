#include "PortfolioOperations.h"

#include "ServiceClient.h"

#include <QJsonDocument>

namespace portfolio_ops {
namespace {
QString base(qint64 pid) {
    return QStringLiteral("/portfolios/%1").arg(pid);
}

RequestOptions plain(const QString& method) {
    RequestOptions o;
    o.method = method;
    return o;
}

QByteArray formText(const QJsonValue& v) {
    if (v.isString()) return v.toString().toUtf8();
    if (v.isDouble()) return QByteArray::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? "1" : "0";
    if (v.isNull() || v.isUndefined()) return {};
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}
} // namespace

void getPortfolios(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/portfolios", {}, ctx, Reply::reader(std::move(done)));
}

void getPortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid), {}, ctx, Reply::reader(std::move(done)));
}

void makeCurrent(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/current", ServiceClient::json("POST", {}), ctx, Reply::reader(std::move(done)));
}

void createPortfolio(ServiceClient& c, const QJsonObject& fields, const std::optional<FormField>& logo,
                     QObject* ctx, ReplyCallback done) {
    auto read = [done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, "Failed to create portfolio. Please try again.");
        if (!r && result.ok && r.raw.value("message").isObject())
            r.error = "Failed to create portfolio. Please check your input and try again.";
        done(r);
    };
    if (!logo) return c.request("/portfolios", ServiceClient::json("POST", fields), ctx, std::move(read));
    RequestOptions o = plain("POST");
    QList<FormField> form;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        form.append(FormField{it.key(), formText(it.value()), {}, {}});
    FormField file = *logo;
    file.name = "logo";
    form.append(file);
    o.form = form;
    c.request("/portfolios", o, ctx, std::move(read));
}

void updatePortfolio(ServiceClient& c, qint64 pid, const QJsonObject& changed, QObject* ctx,
                     ReplyCallback done) {
    c.request(base(pid), ServiceClient::json("PATCH", changed), ctx,
              [done = std::move(done)](const ServiceResult& result) {
                  Reply r = Reply::read(result, {});
                  if (!r && result.ok) r.error = "Failed to update portfolio. Please try again.";
                  done(r);
              });
}

void uploadPortfolioAvatar(ServiceClient& c, qint64 pid, const FormField& file, QObject* ctx,
                           ReplyCallback done) {
    RequestOptions o = plain("POST");
    FormField f = file;
    f.name = "avatar";
    o.form = QList<FormField>{f};
    c.request(base(pid) + "/logo/avatar", o, ctx, Reply::reader("Logo upload failed", std::move(done)));
}

void deletePortfolioLogo(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/logo", plain("DELETE"), ctx, Reply::reader(std::move(done)));
}

void uploadPortfolioLogo(ServiceClient& c, qint64 pid, const std::optional<FormField>& file,
                         const QString& logoBase64, const QString& userId, QObject* ctx, ReplyCallback done) {
    if (file) {
        RequestOptions o = plain("POST");
        FormField f = *file;
        f.name = "logo";
        QList<FormField> form{f};
        if (!userId.isEmpty()) form.append(FormField{"user_id", userId.toUtf8(), {}, {}});
        o.form = form;
        return c.request(base(pid) + "/logo", o, ctx, Reply::reader(std::move(done)));
    }
    if (logoBase64.isEmpty()) {
        done(Reply::read(
            ServiceResult{false, 0, {}, {}, "uploadPortfolioLogo requires either a file or base64 payload"}));
        return;
    }
    QJsonObject body{{"logo_base64", logoBase64}};
    if (!userId.isEmpty()) body.insert("user_id", userId);
    c.request(base(pid) + "/logo", ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

void deletePortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid), plain("DELETE"), ctx, Reply::reader(std::move(done)));
}

void getPortfolioUsers(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/users", {}, ctx, Reply::reader(std::move(done)));
}

void updatePortfolioUserRole(ServiceClient& c, qint64 pid, qint64 userId, const QString& role, QObject* ctx,
                             ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/users/%1").arg(userId),
              ServiceClient::json("PATCH", {{"role", role}}), ctx, Reply::reader(std::move(done)));
}

void removePortfolioUser(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/users/%1").arg(userId), plain("DELETE"), ctx,
              Reply::reader(std::move(done)));
}

void leavePortfolio(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/leave", plain("POST"), ctx, Reply::reader(std::move(done)));
}

void addPortfolioUser(ServiceClient& c, qint64 pid, const QJsonObject& member, QObject* ctx,
                      ReplyCallback done) {
    c.request(base(pid) + "/users", ServiceClient::json("POST", member), ctx, Reply::reader(std::move(done)));
}

void inviteUserToPortfolio(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    c.request(base(pid) + "/invite", ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

void getPortfolioInvitations(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/invitations", {}, ctx, Reply::reader(std::move(done)));
}

void resendInvitation(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done) {
    c.request("/portfolios/invitations/resend", ServiceClient::json("POST", {{"token", token}}), ctx,
              Reply::reader(std::move(done)));
}

void revokeInvitation(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done) {
    c.request("/portfolios/invitations/revoke", ServiceClient::json("POST", {{"token", token}}), ctx,
              Reply::reader(std::move(done)));
}

void acceptInvitation(ServiceClient& c, const QString& token, const QJsonObject& newAccount, QObject* ctx,
                      ReplyCallback done) {
    QJsonObject body{{"token", token}};
    for (const char* key : {"first_name", "last_name", "password"})
        if (!newAccount.value(key).toString().isEmpty()) body.insert(key, newAccount.value(key));
    c.request("/portfolios/invitations/accept", ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}

} // namespace portfolio_ops
