/*
 * Turns a service reply into a signed-in session. loginPayload() picks the payload out of the
 * reply, and complete() checks it, stores the tokens, settles the target path and ends in the
 * `finish` lambda, which logs in and moves the router. A password sign-in puts a portfolio request
 * before that last step, so its login happens in the reply, after complete() has returned.
 */
#include "SignInCompletion.h"

#include "core/LocalStore.h"
#include "nav/Router.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"

#include <QJsonArray>
#include <QtDebug>

namespace sign_in {
namespace {
// Null, missing and empty-string roles are passed over, so {"role": ""} on the portfolio still
// lets the user's "portfolio_role" count. A role of another type, such as a number, is returned
// unchanged.
QJsonValue roleOf(const QJsonObject& portfolio, const QJsonObject& user) {
    for (const QJsonValue& v : {portfolio.value("role"), user.value("portfolio_role"), user.value("role")})
        if (!v.isUndefined() && !v.isNull() && !(v.isString() && v.toString().isEmpty())) return v;
    return QJsonValue::Null;
}

// Overwrites the "is_default" each entry came with: with 5 as the current id, entries 5 and 9 get
// 1 and 0 whatever the service sent.
QJsonArray markList(const QJsonArray& list, const QJsonObject& current, const QJsonObject& user) {
    QJsonArray out;
    for (const QJsonValue& v : list) {
        QJsonObject p = v.toObject();
        p.insert("role", roleOf(p, user));
        p.insert("is_default", p.value("id") == current.value("id") ? 1 : 0);
        out.append(p);
    }
    return out;
}

// toString() on a JSON number gives an empty string, so numbers take their own path: 3600 becomes
// "3600".
QString text(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}
} // namespace

// The last fallback may be an empty object, which complete() then refuses through `fail`.
QJsonObject loginPayload(const QJsonObject& reply) {
    const QJsonObject data = reply.value("data").toObject();
    if (data.contains("user")) return data;
    const QJsonObject message = reply.value("message").toObject();
    if (message.contains("user")) return message;
    return message.value("data").toObject();
}

QString destination(AppContext& app, const QString& fallback) {
    const QString stored = app.store->value("redirectAfterLogin");
    if (!stored.isEmpty()) {
        app.store->remove("redirectAfterLogin");
        return stored;
    }
    const QString from = app.router->current().state.value("from").toString();
    return from.isEmpty() ? fallback : from;
}

void complete(AppContext& app, QJsonObject payload, Way way, QObject* context, const QString& unexpected,
              const std::function<void(const QString&)>& fail, const QString& fallback) {
    QJsonObject user = payload.value("user").toObject();
    QJsonObject portfolio = payload.value("portfolio").toObject();
    const QJsonObject tokens = payload.value("tokens").toObject();
    // A user who belongs to no portfolio (the last one deleted, removed from the
    // only one) still signs in, and is led to create one.
    if (user.isEmpty() || tokens.isEmpty() ||
        !(payload.value("portfolio").isObject() || payload.value("portfolio").isNull()))
        return fail(unexpected);
    // An empty object passes the check above and counts, like null, as no portfolio; a payload
    // without the key has been refused.
    const bool hasPortfolio = !portfolio.isEmpty();

    // Trimming keeps a lone first or last name free of a stray space.
    if (user.value("name").toString().isEmpty())
        user.insert(
            "name",
            (user.value("first_name").toString() + ' ' + user.value("last_name").toString()).trimmed());
    if (hasPortfolio) {
        portfolio.insert("role", roleOf(portfolio, user));
        // An explicit 0 from the service stays on the portfolio itself, though the list built
        // below marks the same portfolio 1.
        if (!portfolio.contains("is_default") || portfolio.value("is_default").isNull())
            portfolio.insert("is_default", 1);
    }

    app.store->setJson("tokens", tokens);
    app.store->setValue("access_token", tokens.value("access_token").toString());
    // An absent key leaves the stored value as it was.
    for (const char* key : {"refresh_token", "token_type", "expires_in"})
        if (tokens.contains(key)) app.store->setValue(key, text(tokens.value(key)));

    QJsonArray listed = payload.value("available_portfolios").toArray();
    if (listed.isEmpty()) listed = payload.value("availablePortfolios").toArray();
    QJsonArray available;
    if (!listed.isEmpty()) {
        available = markList(listed, portfolio, user);
    } else if (hasPortfolio) {
        QJsonObject only = portfolio;
        only.insert("is_default", 1);
        available = QJsonArray{only};
    }

    // Where to go is settled before signing in: screens that react to the
    // sign-in must not find the stored path still waiting.
    QString to = app.store->value("redirectAfterLogin");
    app.store->remove("redirectAfterLogin");
    // The stored path is already removed, so destination() can only yield the guard's "from" or
    // "/dashboard" here.
    if (to.isEmpty())
        to = !hasPortfolio         ? QStringLiteral("/portfolios")
             : !fallback.isEmpty() ? fallback
                                   : destination(app);
    // Everything but `app` is captured by value because the password path runs this after
    // complete()'s locals are gone; `app` must outlive the request.
    auto finish = [&app, user, portfolio, tokens, to, hasPortfolio](const QJsonArray& list) {
        app.session->login(user, portfolio, list, tokens);
        app.router->replace(to);
        if (!hasPortfolio)
            app.notices->notify(
                "Create your first portfolio",
                "You don't belong to any portfolio yet. Create one here, or open the invitation "
                "a team has sent you.");
    };
    if (way != Way::Password) return finish(available);

    portfolio_ops::getPortfolios(*app.service, context, [finish, available, portfolio, user](const Reply& r) {
        const QJsonObject reply = r.raw;
        QJsonArray fresh;
        bool found = false;
        if (r.ok && reply.value("success").toBool()) {
            // The first key holding an array wins, even an empty one, which then replaces the
            // payload's list.
            for (const char* key : {"message", "data", "portfolios"})
                if (reply.value(key).isArray()) {
                    fresh = reply.value(key).toArray();
                    found = true;
                    break;
                }
        }
        if (!r.ok) qWarning() << "Portfolio list refresh failed, proceeding with current portfolio only";
        // A failed refresh does not stop the sign-in; the list from the payload is used instead.
        finish(found ? markList(fresh, portfolio, user) : available);
    });
}

} // namespace sign_in
