// A portfolio's mail settings and its test message.
#include "MailSettings.h"
#include "core/Outbox.h"
#include "http/Router.h"
#include "http/Validation.h"

namespace {

Reply showSettings(Request& req) {
    return envelope::ok(QJsonObject{{"settings", mail_settings::shown(req.membership.portfolioId)}});
}

Reply saveSettings(Request& req) {
    mail_settings::save(req.membership.portfolioId, req.body);
    outbox::wake(); // what waited for a mail server goes now
    return envelope::ok(QJsonObject{{"settings", mail_settings::shown(req.membership.portfolioId)}},
                        "Mail settings saved");
}

Reply removeSettings(Request& req) {
    mail_settings::remove(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"settings", mail_settings::shown(req.membership.portfolioId)}},
                        "Mail settings removed");
}

// Sends one message straight through the saved server, to the caller unless another
// address is given, and answers the server's own words when it refuses.
Reply sendTest(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    QString to = v.text("to_email");
    if (!to.isEmpty() && !Validation::isEmail(to))
        v.reject("to_email", "The to_email must be an e-mail address.");
    v.check();
    if (to.isEmpty()) to = req.caller.email;
    if (!mail_settings::shown(pid).value("configured").toBool())
        return envelope::fail(422, "No mail server is set up yet: save its settings first.");
    const SmtpSettings relay = mail_settings::relay(pid, {});
    QString error;
    if (!SmtpSender::send(relay, to, "Norvy test message",
                          "This is a test message from Norvy. Your mail settings work.\n", {}, error))
        return envelope::fail(502, QStringLiteral("Not sent: the mail server answered \"%1\".").arg(error));
    return envelope::ok(QJsonObject{{"to_email", to}}, "Sent to " + to + ".");
}

} // namespace

void registerMailRoutes(Router& router) {
    const QString base = "/portfolios/:pid/mail-settings";
    router.add("GET", base, Access::portfolio("mailcontroller.settings"), showSettings);
    router.add("PUT", base, Access::portfolio("mailcontroller.updatesettings"), saveSettings);
    router.add("DELETE", base, Access::portfolio("mailcontroller.updatesettings"), removeSettings);
    router.add("POST", base + "/test", Access::portfolio("mailcontroller.test"), sendTest);
}
