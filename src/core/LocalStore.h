#pragma once
#include "CredentialVault.h"

#include <QHash>
#include <QJsonValue>
#include <QSettings>
#include <QString>
#include <memory>

// The per-user key-value store that survives restarts. Keys holding
// credentials ("tokens", "access_token", "refresh_token") go to the protected
// credential store instead and never touch a plain file.
class LocalStore {
public:
    // settingsFile empty: the user's standard configuration file.
    LocalStore(std::unique_ptr<CredentialVault> vault, const QString& settingsFile = {});

    QString value(const QString& key) const; // "" when absent
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);

    // JSON helpers: an unreadable or absent value reads as undefined.
    QJsonValue json(const QString& key) const;
    void setJson(const QString& key, const QJsonValue& value);

    bool credentialsPersist() const { return vault_->persistent(); }
    static bool isCredentialKey(const QString& key);

private:
    std::unique_ptr<CredentialVault> vault_;
    std::unique_ptr<QSettings> settings_;
    QHash<QString, QString> credentials_; // read once at start, written through
};

// The per-window store: memory only, emptied at sign-out.
class WindowStore {
public:
    QString value(const QString& key) const { return values_.value(key); }
    bool contains(const QString& key) const { return values_.contains(key); }
    void setValue(const QString& key, const QString& value) { values_.insert(key, value); }
    void clear() { values_.clear(); }

private:
    QHash<QString, QString> values_;
};
