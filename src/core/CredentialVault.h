#pragma once
#include <QString>
#include <memory>
#include <optional>

// The per-user protected credential store. Reads happen once, when a
// credential is first needed (the caller waits); writes go out in the background.
class CredentialVault {
public:
    virtual ~CredentialVault() = default;
    virtual bool persistent() const = 0; // false: kept for this run only
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// The system keychain (Secret Service, KWallet) through QtKeychain, never its
// plain-file fallback. Answers nullptr when no keychain service is reachable.
std::unique_ptr<CredentialVault> openSystemVault();
// Memory only, for machines without a keychain service and for tests.
std::unique_ptr<CredentialVault> memoryVault();
