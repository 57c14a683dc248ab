#include "MailSettings.h"

#include "core/Clock.h"
#include "core/MailHosts.h"
#include "core/Sealing.h"
#include "core/ServerConfig.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QRegularExpression>

namespace mail_settings {
namespace {
const QStringList kSecurity = {"starttls", "tls", "none"};

std::optional<QJsonObject> stored(qint64 portfolioId) {
    return sql::one("SELECT host, port, security, username, password_sealed, sender_name, sender_address "
                    "FROM mail_settings WHERE portfolio_id = ?",
                    {portfolioId});
}
} // namespace

QJsonObject shown(qint64 portfolioId) {
    const auto row = stored(portfolioId);
    if (!row)
        return QJsonObject{{"configured", false},    {"host", ""},          {"port", 587},
                           {"security", "starttls"}, {"username", ""},      {"password_set", false},
                           {"sender_name", ""},      {"sender_address", ""}};
    return QJsonObject{{"configured", true},
                       {"host", row->value("host")},
                       {"port", row->value("port")},
                       {"security", row->value("security")},
                       {"username", row->value("username")},
                       {"password_set", !row->value("password_sealed").toString().isEmpty()},
                       {"sender_name", row->value("sender_name")},
                       {"sender_address", row->value("sender_address")}};
}

void save(qint64 portfolioId, const QJsonObject& body) {
    Validation v(body);
    const QString host = v.required("host");
    static const QRegularExpression hostName("^[A-Za-z0-9.-]+$|^\\[[0-9A-Fa-f:.]+\\]$");
    if (!host.isEmpty() && !hostName.match(host).hasMatch())
        v.reject("host", "The host must be a server name or address, such as smtp.example.co.za.");
    else if (!host.isEmpty() && !ServerConfig::current().smtpInnerHosts)
        // A name not found now is kept (the sending says so); one that names an inner address is not.
        if (const QString inner = mail_hosts::innerRefusal(host, mail_hosts::resolve(host)); !inner.isEmpty())
            v.reject("host", inner);
    const std::optional<qint64> port = v.integer("port", 1, 65535);
    if (!port && !v.rejected("port")) v.reject("port", "The port field is required.");
    const QString security = v.oneOf("security", kSecurity);
    if (security.isEmpty() && !v.rejected("security"))
        v.reject("security", "The security must be starttls, tls or none.");
    const QString user = v.text("username");
    const QString password = body.value("password").toString();
    if (password.size() > 500) v.reject("password", "The password is too long.");
    const QString senderName = v.text("sender_name", 120);
    if (senderName.contains('\n') || senderName.contains('\r'))
        v.reject("sender_name", "The sender name must be one line.");
    const QString senderAddress = v.required("sender_address");
    if (!senderAddress.isEmpty() && !Validation::isEmail(senderAddress))
        v.reject("sender_address", "The sender_address must be an e-mail address.");
    v.check();
    sql::Transaction tx;
    const auto current = stored(portfolioId);
    const QString sealed = !password.isEmpty() ? sealing::seal(password)
                           : current           ? current->value("password_sealed").toString()
                                               : QString();
    sql::run("DELETE FROM mail_settings WHERE portfolio_id = ?", {portfolioId});
    sql::run(
        "INSERT INTO mail_settings (portfolio_id, host, port, security, username, password_sealed, "
        "sender_name, sender_address, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {portfolioId, host, *port, security, user, sealed, senderName, senderAddress, clock_text::now()});
    tx.commit();
}

void remove(qint64 portfolioId) {
    sql::run("DELETE FROM mail_settings WHERE portfolio_id = ?", {portfolioId});
}

SmtpSettings relay(qint64 portfolioId, const SmtpSettings& fallback) {
    const auto row = portfolioId > 0 ? stored(portfolioId) : std::nullopt;
    if (!row) return fallback;
    return SmtpSettings{row->value("host").toString(),
                        int(row->value("port").toInteger()),
                        row->value("security").toString(),
                        row->value("username").toString(),
                        sealing::unseal(row->value("password_sealed").toString()),
                        row->value("sender_address").toString(),
                        row->value("sender_name").toString(),
                        ServerConfig::current().smtpInnerHosts};
}

} // namespace mail_settings
