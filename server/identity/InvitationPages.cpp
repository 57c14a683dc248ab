#include "InvitationPages.h"

#include "http/PublicPage.h"

#include <QUrl>

namespace invitation_pages {
namespace {

using public_page::escape;

QString field(const QString& label, const QString& name, const QString& type, const QString& autocomplete) {
    return "<p><label>" + escape(label) + "<br><input type=\"" + type + "\" name=\"" + name + "\" id=\"" +
           name + "\" autocomplete=\"" + autocomplete + "\" required></label></p>";
}

} // namespace

Reply form(const QJsonObject& inv, const QString& business, bool existingAccount, const QString& token,
           const QString& refusal) {
    const QString email = inv.value("email").toString();
    const QString role = inv.value("role_title").toString().isEmpty() ? inv.value("role").toString()
                                                                      : inv.value("role_title").toString();
    QString html = "<h1>Join " + escape(business) + "</h1><p>You have been invited to work in " +
                   escape(business) + " on Norvy as <strong>" + escape(role) +
                   "</strong>. The invitation was sent to <strong id=\"email\">" + escape(email) +
                   "</strong>.</p>";
    if (!refusal.isEmpty())
        html += "<div class=\"notice error\" id=\"refusal\">" + escape(refusal) + "</div>";
    html += "<form method=\"post\" action=\"/v1/public/invitations/" +
            escape(QString::fromLatin1(QUrl::toPercentEncoding(token))) + "\" id=\"acceptForm\">";
    if (existingAccount) {
        html += "<p>An account uses this address: sign in with its password to accept.</p>" +
                field("Password", "password", "password", "current-password");
        html += "<div class=\"actions\"><button type=\"submit\" class=\"primary\" id=\"accept\">Sign in and "
                "accept</button></div>";
    } else {
        html += "<p>Make your account to accept.</p>" +
                field("First name", "first_name", "text", "given-name") +
                field("Last name", "last_name", "text", "family-name") +
                field("Password", "password", "password", "new-password");
        html +=
            "<div class=\"actions\"><button type=\"submit\" class=\"primary\" id=\"accept\">Create account "
            "and accept</button></div>";
    }
    return public_page::reply(200, "Invitation to " + business, html + "</form>");
}

Reply accepted(const QString& business, const QString& email) {
    return public_page::reply(200, "Invitation accepted",
                              "<h1>Invitation accepted</h1><p id=\"accepted\">You have joined " +
                                  escape(business) + ". Open Norvy and sign in as " + escape(email) +
                                  " to start.</p>");
}

Reply unusable(int status, const QString& reason) {
    return public_page::reply(status, "Invitation",
                              "<h1>This invitation cannot be used</h1><p id=\"reason\">" + escape(reason) +
                                  ". Ask whoever invited you to send it again.</p>");
}

} // namespace invitation_pages
