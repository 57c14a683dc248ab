#include "Passwords.h"

#include "http/HttpError.h"

#include <sodium.h>

namespace passwords {

QString hash(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw HttpError{503, "The server is out of memory; try again shortly", {}};
    return QString::fromLatin1(out);
}

bool verify(const QString& hash, const QString& password) {
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), utf8.size()) == 0;
}

bool strongEnough(const QString& password) {
    if (password.size() < 8) return false;
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : password) {
        if (c.isLower()) lower = true;
        else if (c.isUpper()) upper = true;
        else if (c.isDigit()) digit = true;
        else if (!c.isLetter()) other = true;
    }
    return lower && upper && digit && other;
}

QString strengthMessage() {
    return "Password must be at least 8 characters with uppercase, lowercase, number, and special character";
}

} // namespace passwords
