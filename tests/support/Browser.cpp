#include "Browser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

namespace {
const char* const kChromium = "/usr/bin/chromium";
const char* const kDriver = "/usr/bin/chromedriver";
const QString kElementKey =
    QStringLiteral("element-6066-11e4-a52e-4f735466cecf"); // WebDriver's element reference

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

Browser::~Browser() {
    if (!session_.isEmpty()) call("DELETE", "/session/" + session_);
    if (driver_.state() != QProcess::NotRunning) {
        driver_.terminate();
        if (!driver_.waitForFinished(3000)) driver_.kill();
        driver_.waitForFinished(1000);
    }
}

bool Browser::start() {
    if (!QFileInfo(kChromium).isExecutable() || !QFileInfo(kDriver).isExecutable()) {
        error_ = "chromium and chromium-driver are not installed (scripts/install-deps.sh --tests)";
        return false;
    }
    const int port = freePort();
    base_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
    driver_.setProcessChannelMode(QProcess::MergedChannels);
    driver_.start(kDriver, {QStringLiteral("--port=%1").arg(port)});
    if (!driver_.waitForStarted(5000)) {
        error_ = "chromedriver did not start";
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (call("GET", "/status").value.toObject().value("ready").toBool() == false) {
        if (waited.elapsed() > 10000) {
            error_ = "chromedriver did not answer: " + QString::fromLocal8Bit(driver_.readAll());
            return false;
        }
        QThread::msleep(50);
    }
    const QJsonObject options{
        {"binary", kChromium},
        {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                            "--no-first-run", "--window-size=1280,900", "--lang=en-ZA"}}};
    const Answer a =
        call("POST", "/session",
             {{"capabilities", QJsonObject{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                                       {"goog:chromeOptions", options}}}}}});
    session_ = a.value.toObject().value("sessionId").toString();
    if (session_.isEmpty()) {
        error_ = "no browser session: " + QJsonDocument(a.value.toObject()).toJson(QJsonDocument::Compact);
        return false;
    }
    // An element looked for just after a click may belong to the page still arriving: wait for it a little.
    call("POST", "/session/" + session_ + "/timeouts", {{"implicit", 2000}});
    return true;
}

Browser::Answer Browser::call(const QByteArray& method, const QString& path, const QJsonObject& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(base_ + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QByteArray payload =
        method == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray();
    QNetworkReply* reply = network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
    a.value = json.contains("value") ? json.value("value") : QJsonValue(json);
    reply->deleteLater();
    return a;
}

QString Browser::element(const QString& css) {
    const Answer a =
        call("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", css}});
    return a.status == 200 ? a.value.toObject().value(kElementKey).toString() : QString();
}

bool Browser::open(const QString& address) {
    return call("POST", "/session/" + session_ + "/url", {{"url", address}}).status == 200;
}

QString Browser::url() {
    return call("GET", "/session/" + session_ + "/url").value.toString();
}

QString Browser::title() {
    return call("GET", "/session/" + session_ + "/title").value.toString();
}

bool Browser::exists(const QString& css) {
    return !element(css).isEmpty();
}

QString Browser::text(const QString& css) {
    const QString id = element(css);
    if (id.isEmpty()) return {};
    return call("GET", "/session/" + session_ + "/element/" + id + "/text").value.toString();
}

bool Browser::click(const QString& css) {
    const QString id = element(css);
    if (id.isEmpty()) return false;
    // chromedriver waits for the navigation a click starts (a form posting back)
    return call("POST", "/session/" + session_ + "/element/" + id + "/click").status == 200;
}

bool Browser::type(const QString& css, const QString& text) {
    const QString id = element(css);
    if (id.isEmpty()) return false;
    return call("POST", "/session/" + session_ + "/element/" + id + "/value", {{"text", text}}).status == 200;
}

bool Browser::draw(const QString& css, const QList<QPoint>& points) {
    const QString id = element(css);
    if (id.isEmpty() || points.isEmpty()) return false;
    const auto move = [&id](const QPoint& p) {
        return QJsonObject{{"type", "pointerMove"},
                           {"duration", 20},
                           {"origin", QJsonObject{{kElementKey, id}}},
                           {"x", p.x()},
                           {"y", p.y()}};
    };
    QJsonArray steps{move(points.first()), QJsonObject{{"type", "pointerDown"}, {"button", 0}}};
    for (const QPoint& p : points.mid(1))
        steps.append(move(p));
    steps.append(QJsonObject{{"type", "pointerUp"}, {"button", 0}});
    const QJsonObject mouse{{"type", "pointer"},
                            {"id", "mouse"},
                            {"parameters", QJsonObject{{"pointerType", "mouse"}}},
                            {"actions", steps}};
    return call("POST", "/session/" + session_ + "/actions", {{"actions", QJsonArray{mouse}}}).status == 200;
}

bool Browser::setViewport(int width, int height, bool mobile) {
    return call("POST", "/session/" + session_ + "/goog/cdp/execute",
                {{"cmd", "Emulation.setDeviceMetricsOverride"},
                 {"params",
                  QJsonObject{
                      {"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}}}})
               .status == 200;
}

bool Browser::screenshot(const QString& file) {
    const QJsonObject metrics = call("POST", "/session/" + session_ + "/goog/cdp/execute",
                                     {{"cmd", "Page.getLayoutMetrics"}, {"params", QJsonObject{}}})
                                    .value.toObject();
    const QJsonObject size = metrics.value("cssContentSize").toObject();
    const QJsonObject clip{{"x", 0},
                           {"y", 0},
                           {"width", size.value("width").toDouble(800)},
                           {"height", size.value("height").toDouble(600)},
                           {"scale", 1}};
    const Answer shot =
        call("POST", "/session/" + session_ + "/goog/cdp/execute",
             {{"cmd", "Page.captureScreenshot"},
              {"params", QJsonObject{{"format", "png"}, {"captureBeyondViewport", true}, {"clip", clip}}}});
    const QByteArray png = QByteArray::fromBase64(shot.value.toObject().value("data").toString().toLatin1());
    QFile out(file);
    return !png.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(png) == png.size();
}
