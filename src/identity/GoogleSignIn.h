#pragma once
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QTcpServer;
class QTcpSocket;
class QTimer;

// Google sign-in as a desktop program does it: the authorization-code flow with
// PKCE through the system browser, the answer received on a loopback address,
// and the code exchanged for the ID token (the credential the service checks).
// The issuer's endpoints come from its discovery document (GOOGLE_ISSUER,
// Google's own by default).
class GoogleSignIn : public QObject {
    Q_OBJECT
public:
    explicit GoogleSignIn(QObject* parent = nullptr);
    ~GoogleSignIn() override;

    void start();
    void cancel();
    bool isRunning() const { return running_; }

    // How the authorization address is opened: the system browser, or a test's stand-in.
    static void setBrowser(std::function<void(const QUrl&)> open);

signals:
    void credential(const QString& idToken);
    void failed(const QString& message);

private:
    void discovered(const QJsonObject& document);
    void answered(QTcpSocket* socket, const QByteArray& requestLine);
    void exchange(const QString& code);
    void fail(const QString& message);
    void finish();

    QNetworkAccessManager* network_;
    QTcpServer* listener_ = nullptr;
    QTimer* timeout_;
    QString verifier_, state_, redirectUri_, tokenEndpoint_;
    bool running_ = false;
};
