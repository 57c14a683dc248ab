#pragma once
#include <QString>

// Argon2id through libsodium, at its "interactive" cost (64 MiB, 2 passes). Only a few hashes
// run at once (half the cores, at least one, at most four); the rest wait their turn, up to
// three quarters of the workers, beyond which they answer 503.
namespace passwords {
QString hash(const QString& password);
bool verify(const QString& hash, const QString& password);
// As long as verify() takes, for an e-mail no account uses: the answer must not tell them apart.
void verifyNothing(const QString& password);
// The strength rule: at least 8 characters with a lower-case letter, an
// upper-case letter, a digit and a character that is neither.
bool strongEnough(const QString& password);
QString strengthMessage();
} // namespace passwords
