#pragma once
#include <QString>

// Argon2id through libsodium, at its "interactive" cost (64 MiB, 2 passes).
namespace passwords {
QString hash(const QString& password);
bool verify(const QString& hash, const QString& password);
// The strength rule: at least 8 characters with a lower-case letter, an
// upper-case letter, a digit and a character that is neither.
bool strongEnough(const QString& password);
QString strengthMessage();
} // namespace passwords
