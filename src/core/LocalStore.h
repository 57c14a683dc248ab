#pragma once
#include "CredentialVault.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>

// The per-user key-value store that survives restarts. Keys holding
// credentials ("tokens", "access_token", "refresh_token") go to the protected
// credential store instead and never touch a plain file.
class LocalStore {
public:
    using VaultOpener = std::function<std::unique_ptr<CredentialVault>()>;
    // settingsFile empty: the user's standard configuration file.
    LocalStore(std::unique_ptr<CredentialVault> vault, const QString& settingsFile = {});
    // Opens the credential store only when a credential is first read or
    // written (asking the system keychain takes a while, and a start without a
    // stored session needs none); removals before that are applied then.
    LocalStore(VaultOpener openVault, const QString& settingsFile);

    QString value(const QString& key) const; // "" when absent
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);

    // JSON helpers: an unreadable or absent value reads as undefined.
    QJsonValue json(const QString& key) const;
    void setJson(const QString& key, const QJsonValue& value);

    bool credentialsPersist() const { return vault().persistent(); }
    static bool isCredentialKey(const QString& key);

private:
    CredentialVault& vault() const;

    mutable VaultOpener openVault_;
    mutable std::unique_ptr<CredentialVault> vault_;
    std::unique_ptr<QSettings> settings_;
    mutable QHash<QString, QString> credentials_; // read once when opened, written through
    mutable QSet<QString> removedBeforeOpening_;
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
