#include "CredentialVault.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = "com.norvy.app";

class MemoryVault : public CredentialVault {
public:
    bool persistent() const override { return false; }
    std::optional<QString> read(const QString& key) override {
        if (!values_.contains(key)) return std::nullopt;
        return values_.value(key);
    }
    void write(const QString& key, const QString& value) override { values_.insert(key, value); }
    void remove(const QString& key) override { values_.remove(key); }

private:
    QHash<QString, QString> values_;
};

class SystemVault : public CredentialVault {
public:
    bool persistent() const override { return true; }

    std::optional<QString> read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        std::optional<QString> result;
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
            if (j->error() == QKeychain::NoError)
                result = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
            else if (j->error() != QKeychain::EntryNotFound)
                failed_ = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, [&] {
            failed_ = true;
            loop.quit();
        });
        job->start();
        loop.exec();
        return result;
    }
    void write(const QString& key, const QString& value) override {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        job->setTextData(value);
        job->start();
    }
    void remove(const QString& key) override {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        job->start();
    }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};
} // namespace

std::unique_ptr<CredentialVault> openSystemVault() {
    // Without a session bus there is no Secret Service or KWallet to ask.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return nullptr;
    auto vault = std::make_unique<SystemVault>();
    vault->read("probe");
    if (vault->failed()) return nullptr;
    return vault;
}

std::unique_ptr<CredentialVault> memoryVault() {
    return std::make_unique<MemoryVault>();
}
