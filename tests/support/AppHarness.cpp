#include "AppHarness.h"

#include "app/ScreenHost.h"
#include "core/Config.h"
#include "core/LocalStore.h"
#include "nav/Router.h"

#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

namespace {
class SharedVault : public CredentialVault {
public:
    explicit SharedVault(std::shared_ptr<QHash<QString, QString>> values) : values_(std::move(values)) {}
    bool persistent() const override { return true; }
    std::optional<QString> read(const QString& key) override {
        if (!values_->contains(key)) return std::nullopt;
        return values_->value(key);
    }
    void write(const QString& key, const QString& value) override { values_->insert(key, value); }
    void remove(const QString& key) override { values_->remove(key); }

private:
    std::shared_ptr<QHash<QString, QString>> values_;
};
} // namespace

AppHarness::AppHarness(const QString& apiBaseUrl) : apiBaseUrl_(apiBaseUrl) {}

void AppHarness::storeValues(const QHash<QString, QString>& values) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (LocalStore::isCredentialKey(it.key()))
            credentials_->insert(it.key(), it.value());
        else
            settings.setValue(it.key(), it.value());
    }
}

void AppHarness::storeSession(const QJsonObject& payload) {
    auto text = [](const QJsonValue& v) {
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    };
    storeValues({{"user", text(payload.value("user"))},
                 {"portfolio", text(payload.value("portfolio"))},
                 {"availablePortfolios", text(payload.value("available_portfolios"))},
                 {"tokens", text(payload.value("tokens"))}});
}

AppWindow& AppHarness::open(const QString& path) {
    qputenv("NORVY_API_BASE_URL", apiBaseUrl_.toUtf8());
    config::setApiBaseUrl({});
    AppOptions o;
    o.start = Location::parse(path);
    o.settingsFile = settingsFile();
    o.dataFolder = dir_.filePath("data");
    o.tellWhenSessionIsTemporary = false;
    o.vault = [shared = credentials_] { return std::unique_ptr<CredentialVault>(new SharedVault(shared)); };
    window_.reset();
    window_ = std::make_unique<AppWindow>(o);
    window_->show();
    return *window_;
}

bool AppHarness::waitSettled(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (window_->host() && window_->host()->isSettled()) return true;
        QTest::qWait(10);
    }
    return false;
}

QString AppHarness::path() const {
    return window_->context().router->current().path;
}
