#pragma once
#include <QList>
#include <QString>

// Failed sign-ins are counted per account, per address and per account-and-address, in the
// database so every server agrees. After ten failures in fifteen minutes an account is locked,
// but not for an address it has signed in from before: there only that address's own failures
// count, so a stranger cannot lock the owner out. Fifty failures lock an address.
// Each attempt is counted before the password is checked, so parallel guesses cannot slip past
// the limit together.
namespace sign_in_throttle {
struct Attempt {
    QString email;
    QString address;
    QList<qint64> marks; // the failure rows written ahead, removed when the password was right
};
// Throws 429 while locked; otherwise records the attempt as a failure until succeeded().
Attempt admit(const QString& email, const QString& address);
void succeeded(const Attempt& attempt);

// Password-reset mail: throws 429 once an address asked for ten in an hour; answers false (send
// nothing, say nothing) once an account was sent three in an hour.
bool resetMailAllowed(const QString& email, const QString& address);
} // namespace sign_in_throttle
