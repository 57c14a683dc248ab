#include "Passwords.h"

#include "Rules.h"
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

bool strongEnough(const QString& password) { return rules::isStrongPassword(password); }

QString strengthMessage() { return rules::passwordMessage(); }

} // namespace passwords
