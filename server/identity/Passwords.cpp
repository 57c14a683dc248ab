#include "Passwords.h"

#include "Rules.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/WorkerPool.h"

#include <QThread>
#include <semaphore>
#include <sodium.h>

namespace passwords {
namespace {

// Each hash takes 64 MiB and a core for a while: a crowd of sign-ins queues here instead of
// exhausting memory and starving every other request of the processor.
std::counting_semaphore<>& gate() {
    static std::counting_semaphore<> hashing(qBound(1, QThread::idealThreadCount() / 2, 4));
    return hashing;
}

// Workers queueing for a hash are workers no other request can use: a quarter of them always
// stays free, and a sign-in beyond that is turned away at once.
std::counting_semaphore<>& queue() {
    static std::counting_semaphore<> places(qMax(1, ServerConfig::current().threads * 3 / 4));
    return places;
}

struct Slot {
    Slot() {
        if (!queue().try_acquire())
            throw HttpError{503, "Too many sign-ins at this moment; please try again shortly", {}};
        gate().acquire();
    }
    ~Slot() {
        gate().release();
        queue().release();
    }
};

QString hashNow(const QByteArray& utf8) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw HttpError{503, "The server is out of memory; try again shortly", {}};
    return QString::fromLatin1(out);
}

} // namespace

QString hash(const QString& password) {
    const WorkerPool::StepAside aside; // a hash takes a tenth of a second, waiting for a slot longer
    Slot slot;
    return hashNow(password.toUtf8());
}

bool verify(const QString& hash, const QString& password) {
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    const WorkerPool::StepAside aside;
    Slot slot;
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), utf8.size()) == 0;
}

void verifyNothing(const QString& password) {
    static const QString dummy = hash(QStringLiteral("no account has this password"));
    verify(dummy, password);
}

bool strongEnough(const QString& password) {
    return rules::isStrongPassword(password);
}

QString strengthMessage() {
    return rules::passwordMessage();
}

} // namespace passwords
