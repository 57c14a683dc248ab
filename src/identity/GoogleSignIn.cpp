// A small loopback listener of our own: the program's Qt NetworkAuth (6.4)
// has no PKCE, which a desktop client must use.
#include "GoogleSignIn.h"

#include "core/Config.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {
constexpr int kWaitForBrowserMs = 5 * 60 * 1000;
const auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::function<void(const QUrl&)>& browser() {
    static std::function<void(const QUrl&)> open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return open;
}

QString randomText(int bytes) {
    QByteArray raw(bytes, 0);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                         reinterpret_cast<quint32*>(raw.data() + raw.size()));
    return QString::fromLatin1(raw.toBase64(kB64));
}

QString issuer() {
    const QString configured = config::value("GOOGLE_ISSUER");
    return configured.isEmpty() ? QStringLiteral("https://accounts.google.com") : configured;
}

const char* kDonePage = "<!doctype html><meta charset=utf-8><title>Norvy</title>"
                        "<body style=\"font-family:sans-serif;text-align:center;padding-top:15vh\">"
                        "<h2>%1</h2><p>You can close this tab and return to Norvy.</p></body>";
} // namespace

GoogleSignIn::GoogleSignIn(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timeout_(new QTimer(this)) {
    timeout_->setSingleShot(true);
    timeout_->setInterval(kWaitForBrowserMs);
    connect(timeout_, &QTimer::timeout, this,
            [this] { fail("Google Sign-In took too long. Please try again."); });
}

GoogleSignIn::~GoogleSignIn() = default;

void GoogleSignIn::setBrowser(std::function<void(const QUrl&)> open) {
    browser() = std::move(open);
}

void GoogleSignIn::start() {
    cancel();
    running_ = true;
    verifier_ = randomText(48);
    state_ = randomText(24);
    QNetworkRequest request(QUrl(issuer() + "/.well-known/openid-configuration"));
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (!running_) return;
        if (reply->error() != QNetworkReply::NoError)
            return fail(
                "Google Sign-In could not reach Google. Check your internet connection and try again.");
        discovered(QJsonDocument::fromJson(reply->readAll()).object());
    });
}

void GoogleSignIn::discovered(const QJsonObject& document) {
    const QUrl authorization(document.value("authorization_endpoint").toString());
    tokenEndpoint_ = document.value("token_endpoint").toString();
    if (!authorization.isValid() || tokenEndpoint_.isEmpty())
        return fail("Google Sign-In is not available right now.");
    listener_ = new QTcpServer(this);
    if (!listener_->listen(QHostAddress::LocalHost, 0)) return fail("Google Sign-In could not start.");
    redirectUri_ = QStringLiteral("http://127.0.0.1:%1/").arg(listener_->serverPort());
    connect(listener_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = listener_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                answered(socket, socket->readLine());
            });
        }
    });
    QUrlQuery q;
    q.addQueryItem("client_id", config::value("GOOGLE_CLIENT_ID"));
    q.addQueryItem("redirect_uri", redirectUri_);
    q.addQueryItem("response_type", "code");
    q.addQueryItem("scope", "openid email profile");
    q.addQueryItem(
        "code_challenge",
        QString::fromLatin1(
            QCryptographicHash::hash(verifier_.toLatin1(), QCryptographicHash::Sha256).toBase64(kB64)));
    q.addQueryItem("code_challenge_method", "S256");
    q.addQueryItem("state", state_);
    q.addQueryItem("prompt", "select_account");
    QUrl url = authorization;
    url.setQuery(q);
    timeout_->start();
    browser()(url);
}

void GoogleSignIn::answered(QTcpSocket* socket, const QByteArray& requestLine) {
    // "GET /?code=…&state=… HTTP/1.1"; anything else (a browser's icon request) gets 404.
    const QUrl target(QString::fromLatin1(requestLine.split(' ').value(1)));
    const QUrlQuery query(target);
    const bool ours = target.path() == "/" && query.queryItemValue("state") == state_ && !state_.isEmpty();
    auto reply = [socket](const QByteArray& status, const QString& heading) {
        const QByteArray body = QString::fromLatin1(kDonePage).arg(heading).toUtf8();
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    };
    if (!ours) return reply("404 Not Found", "Nothing here");
    const QString code = query.queryItemValue("code");
    if (code.isEmpty()) {
        reply("200 OK", "Google Sign-In was cancelled");
        return fail(query.queryItemValue("error") == "access_denied"
                        ? "Google Sign-In was cancelled."
                        : "Google did not complete the sign-in. Please try again.");
    }
    reply("200 OK", "You're signed in to Norvy");
    state_.clear(); // the answer is used once
    exchange(code);
}

void GoogleSignIn::exchange(const QString& code) {
    QUrlQuery form;
    form.addQueryItem("grant_type", "authorization_code");
    form.addQueryItem("code", code);
    form.addQueryItem("redirect_uri", redirectUri_);
    form.addQueryItem("client_id", config::value("GOOGLE_CLIENT_ID"));
    form.addQueryItem("code_verifier", verifier_);
    // Google issues desktop clients a "secret" that, in a program people
    // install, cannot stay secret; PKCE protects the exchange.
    const QString secret = config::value("GOOGLE_CLIENT_SECRET");
    if (!secret.isEmpty()) form.addQueryItem("client_secret", secret);
    QNetworkRequest request{QUrl(tokenEndpoint_)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->post(request, form.toString(QUrl::FullyEncoded).toLatin1());
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (!running_) return;
        const QString idToken =
            QJsonDocument::fromJson(reply->readAll()).object().value("id_token").toString();
        if (idToken.isEmpty()) return fail("Google did not confirm the sign-in. Please try again.");
        finish();
        emit credential(idToken);
    });
}

void GoogleSignIn::fail(const QString& message) {
    finish();
    emit failed(message);
}

void GoogleSignIn::finish() {
    running_ = false;
    timeout_->stop();
    if (listener_) listener_->deleteLater();
    listener_ = nullptr;
}

void GoogleSignIn::cancel() {
    if (running_) finish();
}
