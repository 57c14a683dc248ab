#pragma once
#include <QString>

// Repeated failed sign-ins for one account or one address are slowed down,
// then refused for a while. Kept in the database so every server agrees.
namespace sign_in_throttle {
// Throws 429 while the account or address is locked out; otherwise waits a
// little when recent failures are piling up.
void admit(const QString& email, const QString& address);
void failed(const QString& email, const QString& address);
void succeeded(const QString& email);
} // namespace sign_in_throttle
