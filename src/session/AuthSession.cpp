#include "AuthSession.h"

#include "core/LocalStore.h"
#include "core/PublicFiles.h"
#include "service/AuthOperations.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QtDebug>

namespace {
const QStringList kSessionKeys = {"user",         "portfolio",     "availablePortfolios", "tokens",
                                  "access_token", "refresh_token", "token_type",          "expires_in"};

QJsonObject withLogoUrl(QJsonObject portfolio) {
    if (portfolio.contains("logo_url") && !portfolio.value("logo_url").isNull())
        portfolio.insert("logo_url", publicFileUrl(portfolio.value("logo_url").toString()));
    return portfolio;
}

QJsonArray withLogoUrls(const QJsonArray& list) {
    QJsonArray out;
    for (const QJsonValue& v : list)
        out.append(withLogoUrl(v.toObject()));
    return out;
}

QJsonObject objectOr(const QJsonValue& v, const QJsonObject& fallback) {
    return v.isObject() ? v.toObject() : fallback;
}
} // namespace

AuthSession::AuthSession(ServiceClient& service, LocalStore& store, WindowStore& windowStore, QObject* parent)
    : QObject(parent), service_(service), store_(store), windowStore_(windowStore) {}

void AuthSession::setNavigation(std::function<QString()> currentLocation,
                                std::function<void(const QString&)> goTo) {
    currentLocation_ = std::move(currentLocation);
    goTo_ = std::move(goTo);
}

qint64 AuthSession::portfolioId() const {
    return portfolio_.value("id").toInteger();
}

QString AuthSession::currency() const {
    const QString code = portfolio_.value("currency").toString();
    return code.isEmpty() ? QStringLiteral("ZAR") : code;
}

bool AuthSession::isExpired(const QString& accessToken) {
    const QStringList parts = accessToken.split('.');
    if (parts.size() < 2) return true;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject() || !doc.object().value("exp").isDouble()) return true;
    return QDateTime::currentMSecsSinceEpoch() >= qint64(doc.object().value("exp").toDouble() * 1000);
}

void AuthSession::restore() {
    const bool complete = store_.contains("user") && store_.contains("portfolio") &&
                          (store_.contains("tokens") || store_.contains("access_token"));
    if (!complete) return discard();
    const QJsonValue user = store_.json("user"), portfolio = store_.json("portfolio");
    const QJsonValue list = store_.contains("availablePortfolios") ? store_.json("availablePortfolios")
                                                                   : QJsonValue(QJsonArray{});
    QJsonObject set;
    if (store_.contains("tokens")) {
        const QJsonValue t = store_.json("tokens");
        if (!t.isObject()) {
            qWarning() << "Error parsing stored auth data:"
                       << "tokens";
            return discard();
        }
        set = t.toObject();
    } else {
        set = {{"access_token", store_.value("access_token")},
               {"refresh_token", store_.value("refresh_token")},
               {"token_type",
                store_.contains("token_type") ? store_.value("token_type") : QStringLiteral("Bearer")},
               {"expires_in", store_.value("expires_in").toLongLong()}};
    }
    if (!user.isObject() || !portfolio.isObject() || !list.isArray()) {
        qWarning() << "Error parsing stored auth data:"
                   << "user, portfolio or list";
        return discard();
    }
    const QJsonObject p = withLogoUrl(portfolio.toObject());
    const QJsonArray l = withLogoUrls(list.toArray());
    const QString access = set.value("access_token").toString();
    if (!access.isEmpty() && !isExpired(access)) {
        if (!store_.contains("tokens")) store_.setJson("tokens", set);
        take(user.toObject(), p, l, set);
        finishRestore();
        tokensChanged();
        return;
    }
    if (set.value("refresh_token").toString().isEmpty()) return discard();
    store_.setJson("tokens", set);
    auth_ops::refreshToken(service_, store_, this, [this, u = user.toObject(), p, l](const Reply& r) {
        // Someone signed in while the renewal was under way: that session stands.
        if (!loading_) return;
        if (!r.ok) {
            qWarning() << "Token refresh during restore failed";
            return discard();
        }
        const QJsonObject reply = r.raw;
        const QJsonObject data = reply.value("data").toObject();
        const QJsonObject message = reply.value("message").toObject();
        QJsonObject found = data.value("tokens").isObject()      ? data.value("tokens").toObject()
                            : !data.isEmpty()                    ? data
                            : message.value("tokens").isObject() ? message.value("tokens").toObject()
                            : !message.isEmpty()                 ? message
                                                                 : reply;
        if (found.value("tokens").isObject()) found = found.value("tokens").toObject();
        if (found.value("access_token").toString().isEmpty()) return discard();
        store_.setJson("tokens", found);
        take(u, p, l, found);
        finishRestore();
        tokensChanged();
    });
}

void AuthSession::discard() {
    for (const QString& key : kSessionKeys)
        store_.remove(key);
    clear();
    finishRestore();
}

void AuthSession::finishRestore() {
    if (!loading_) return;
    loading_ = false;
    emit restored();
    emit changed();
}

void AuthSession::take(const QJsonObject& user, const QJsonObject& portfolio, const QJsonArray& available,
                       const QJsonObject& tokens) {
    user_ = user;
    portfolio_ = portfolio;
    available_ = available;
    tokens_ = tokens;
}

void AuthSession::clear() {
    take({}, {}, {}, {});
}

void AuthSession::login(const QJsonObject& user, const QJsonObject& portfolio, const QJsonArray& available,
                        const QJsonObject& tokens) {
    take(user, withLogoUrl(portfolio), withLogoUrls(available), tokens);
    store_.setJson("user", user_);
    store_.setJson("portfolio", portfolio_);
    store_.setJson("availablePortfolios", available_);
    store_.setJson("tokens", tokens_);
    // A sign-in ends the restore; its late answer is then ignored.
    loading_ = false;
    emit changed();
    emit portfolioChanged();
    tokensChanged();
}

void AuthSession::tokensChanged() {
    refreshProfile();
    refreshPortfolios();
    emit started();
}

void AuthSession::setCurrent(const QJsonObject& portfolio) {
    const bool other = portfolio.value("id") != portfolio_.value("id");
    portfolio_ = portfolio;
    store_.setJson("portfolio", portfolio_);
    emit changed();
    if (other) emit portfolioChanged();
}

void AuthSession::switchPortfolio(const QJsonObject& portfolio) {
    setCurrent(withLogoUrl(portfolio));
    // The service remembers it, so signing in again (here or elsewhere) opens it too.
    portfolio_ops::makeCurrent(service_, portfolioId(), this, [](const Reply& r) {
        if (!r) qWarning().noquote() << "The current portfolio was not remembered:" << r.error.left(200);
    });
}

void AuthSession::refreshPortfolios() {
    if (tokens_.isEmpty()) return;
    portfolio_ops::getPortfolios(service_, this, [this](const Reply& r) {
        if (!r.ok) {
            qWarning().noquote() << "Failed to refresh portfolios:" << r.error.left(200);
            return;
        }
        const QJsonObject reply = r.raw;
        const QJsonObject data = reply.value("data").toObject();
        const QJsonObject message = reply.value("message").toObject();
        const QJsonArray list = data.value("portfolios").isArray() ? data.value("portfolios").toArray()
                                : message.value("portfolios").isArray()
                                    ? message.value("portfolios").toArray()
                                : reply.value("portfolios").isArray() ? reply.value("portfolios").toArray()
                                : reply.value("message").isArray()    ? reply.value("message").toArray()
                                                                      : reply.value("data").toArray();
        if (list.isEmpty() || tokens_.isEmpty()) return;
        const QJsonValue currentId = portfolio_.value("id");
        QJsonArray marked;
        QJsonObject current, firstDefault;
        for (const QJsonValue& v : list) {
            QJsonObject p = withLogoUrl(v.toObject());
            for (const QJsonValue& role :
                 {p.value("role"), user_.value("portfolio_role"), user_.value("role")})
                if (role.isString() && !role.toString().isEmpty()) {
                    p.insert("role", role);
                    break;
                }
            if (firstDefault.isEmpty() && p.value("is_default").toInt() == 1) firstDefault = p;
            p.insert("is_default", p.value("id") == currentId ? 1 : 0);
            if (p.value("id") == currentId) current = p;
            marked.append(p);
        }
        if (current.isEmpty()) current = !firstDefault.isEmpty() ? firstDefault : marked.first().toObject();
        available_ = marked;
        store_.setJson("availablePortfolios", available_);
        setCurrent(current);
    });
}

void AuthSession::logout() {
    for (const QString& key : kSessionKeys)
        store_.remove(key);
    windowStore_.clear();
    clear();
    emit changed();
    if (goTo_) goTo_("/login");
}

void AuthSession::forceLogout() {
    // Calls still under way when the session ended meet 401 too: once is enough,
    // and a second sign-out must not wipe the sign-in screen the user is typing in.
    if (!isAuthenticated()) return;
    const QString location = currentLocation_ ? currentLocation_() : QString();
    const QString path = location.section('?', 0, 0).section('#', 0, 0);
    if (!location.isEmpty() && path != "/login" && path != "/signup")
        store_.setValue("redirectAfterLogin", location);
    logout();
}

QString AuthSession::getAuthHeader() const {
    if (tokens_.isEmpty()) return {};
    const QString type = tokens_.value("token_type").toString();
    return (type.isEmpty() ? QStringLiteral("Bearer") : type) + ' ' +
           tokens_.value("access_token").toString();
}

QString AuthSession::getUserDisplayName() const {
    if (user_.isEmpty()) return {};
    const QString name =
        (user_.value("first_name").toString() + ' ' + user_.value("last_name").toString()).trimmed();
    return name.isEmpty() ? user_.value("email").toString() : name;
}

void AuthSession::refreshProfile() {
    auth_ops::getProfile(service_, this, [this](const Reply& r) {
        if (!r.ok) {
            qWarning() << "Failed to refresh profile";
            return;
        }
        const QJsonObject reply = r.raw;
        const QJsonObject data = reply.value("data").toObject();
        const QJsonObject message = reply.value("message").toObject();
        QJsonObject fetched = data.value("user").isObject()      ? data.value("user").toObject()
                              : !data.isEmpty()                  ? data
                              : message.value("user").isObject() ? message.value("user").toObject()
                              : message.value("data").toObject().value("user").isObject()
                                  ? message.value("data").toObject().value("user").toObject()
                              : !message.isEmpty() ? message
                                                   : objectOr(reply.value("user"), {});
        if (!fetched.contains("id") || !isAuthenticated()) return;
        const QString image = fetched.value("profile_image").toString();
        const QString avatar = fetched.value("avatar_url").toString();
        if (!image.isEmpty())
            fetched.insert("avatar_url", publicFileUrl(image));
        else if (!avatar.isEmpty())
            fetched.insert("avatar_url", publicFileUrl(avatar));
        QJsonObject merged = user_;
        for (auto it = fetched.begin(); it != fetched.end(); ++it)
            merged.insert(it.key(), it.value());
        user_ = merged;
        store_.setJson("user", user_);
        emit changed();
    });
}

void AuthSession::patchLocalUser(const QJsonObject& partial) {
    for (auto it = partial.begin(); it != partial.end(); ++it)
        user_.insert(it.key(), it.value());
    store_.setJson("user", user_);
    emit changed();
}
