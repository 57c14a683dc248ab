#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>

class ServiceClient;
class LocalStore;
class WindowStore;

// The signed-in user, the current portfolio, the portfolio list and the token
// set, for the whole window; kept in the local store so that the next start
// resumes the session.
class AuthSession : public QObject {
    Q_OBJECT
public:
    AuthSession(ServiceClient& service, LocalStore& store, WindowStore& windowStore,
                QObject* parent = nullptr);

    // Where the window is and how to move it: a sign-out goes to "/login", and a
    // forced one remembers the location to return to after the next sign-in.
    void setNavigation(std::function<QString()> currentLocation, std::function<void(const QString&)> goTo);

    const QJsonObject& user() const { return user_; }
    const QJsonObject& portfolio() const { return portfolio_; }
    // The current portfolio's id (0 without one) and currency ("ZAR" unless it names another).
    qint64 portfolioId() const;
    QString currency() const;
    const QJsonArray& availablePortfolios() const { return available_; }
    const QJsonObject& tokens() const { return tokens_; }
    bool isAuthenticated() const { return !user_.isEmpty() && !tokens_.isEmpty(); }
    bool isLoading() const { return loading_; }

    // Restores the stored session once at start; isLoading until it is done.
    void restore();
    void login(const QJsonObject& user, const QJsonObject& portfolio, const QJsonArray& available,
               const QJsonObject& tokens);
    void logout();
    void forceLogout();
    QString getAuthHeader() const;
    QString getUserDisplayName() const;
    void refreshProfile();
    void patchLocalUser(const QJsonObject& partial);
    // Makes the portfolio current and stores it; no service call, no set-up.
    void switchPortfolio(const QJsonObject& portfolio);
    // Reloads the portfolio list from the service and stores it.
    void refreshPortfolios();

    // The expiry test: the token's middle part carries exp in seconds.
    static bool isExpired(const QString& accessToken);

signals:
    void changed();          // user, portfolio, list or tokens changed
    void restored();         // the stored session was taken or discarded: isLoading became false
    void portfolioChanged(); // the current portfolio's id changed: screens load again
    void started();          // signed in or restored with fresh tokens: first-use set-up may run

private:
    void take(const QJsonObject& user, const QJsonObject& portfolio, const QJsonArray& available,
              const QJsonObject& tokens);
    void discard();
    void finishRestore();
    void clear();
    void tokensChanged(); // profile, portfolio list and first-use set-up
    void setCurrent(const QJsonObject& portfolio);

    ServiceClient& service_;
    LocalStore& store_;
    WindowStore& windowStore_;
    std::function<QString()> currentLocation_;
    std::function<void(const QString&)> goTo_;
    QJsonObject user_, portfolio_, tokens_;
    QJsonArray available_;
    bool loading_ = true;
};
