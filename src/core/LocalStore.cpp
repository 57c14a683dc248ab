#include "LocalStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {
const QStringList kCredentialKeys = {"tokens", "access_token", "refresh_token"};
}

bool LocalStore::isCredentialKey(const QString& key) {
    return kCredentialKeys.contains(key);
}

LocalStore::LocalStore(VaultOpener openVault, const QString& settingsFile)
    : openVault_(std::move(openVault)),
      settings_(settingsFile.isEmpty() ? std::make_unique<QSettings>()
                                       : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)) {}

LocalStore::LocalStore(std::unique_ptr<CredentialVault> vault, const QString& settingsFile)
    : LocalStore([&vault] { return std::move(vault); }, settingsFile) {
    this->vault();
}

CredentialVault& LocalStore::vault() const {
    if (vault_) return *vault_;
    vault_ = openVault_();
    openVault_ = nullptr;
    for (const QString& key : kCredentialKeys) {
        const auto stored = vault_->read(key);
        if (stored && removedBeforeOpening_.contains(key))
            vault_->remove(key);
        else if (stored)
            credentials_.insert(key, *stored);
    }
    removedBeforeOpening_.clear();
    return *vault_;
}

QString LocalStore::value(const QString& key) const {
    if (isCredentialKey(key)) {
        vault();
        return credentials_.value(key);
    }
    return settings_->value(key).toString();
}

bool LocalStore::contains(const QString& key) const {
    if (isCredentialKey(key)) {
        vault();
        return credentials_.contains(key);
    }
    return settings_->contains(key);
}

void LocalStore::setValue(const QString& key, const QString& value) {
    if (isCredentialKey(key)) {
        vault();
        credentials_.insert(key, value);
        vault_->write(key, value);
        return;
    }
    settings_->setValue(key, value);
    settings_->sync();
}

void LocalStore::remove(const QString& key) {
    if (isCredentialKey(key)) {
        if (!vault_)
            removedBeforeOpening_.insert(key);
        else if (credentials_.remove(key))
            vault_->remove(key);
        return;
    }
    // Writing the file out costs a disk flush; a key that is not there needs none.
    if (!settings_->contains(key)) return;
    settings_->remove(key);
    settings_->sync();
}

QJsonValue LocalStore::json(const QString& key) const {
    if (!contains(key)) return QJsonValue::Undefined;
    const QString text = value(key);
    // QJsonDocument reads objects and arrays only; wrap to read any JSON value.
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + text + "]").toUtf8());
    if (!doc.isArray() || doc.array().size() != 1) return QJsonValue::Undefined;
    return doc.array().at(0);
}

void LocalStore::setJson(const QString& key, const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    setValue(key, QString::fromUtf8(text.mid(1, text.size() - 2)));
}
