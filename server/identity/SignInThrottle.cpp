#include "SignInThrottle.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

namespace sign_in_throttle {
namespace {
constexpr int kWindowSeconds = 15 * 60;
constexpr int kAccountLimit = 10;
constexpr int kAddressLimit = 50;
constexpr int kMailWindowSeconds = 60 * 60;
constexpr int kMailsPerAccount = 3;
constexpr int kMailsPerAddress = 10;

int recent(const QString& subject, int seconds) {
    return sql::scalar("SELECT COUNT(*) FROM sign_in_failures WHERE subject = ? AND failed_at > ?",
                       {subject, clock_text::inSeconds(-seconds)})
        .toInt();
}
qint64 mark(const QString& subject, const QString& now) {
    return sql::insert("INSERT INTO sign_in_failures (subject, failed_at) VALUES (?, ?)", {subject, now});
}
QString account(const QString& email) {
    return "account:" + email.toLower();
}
QString address(const QString& a) {
    return "address:" + a;
}
QString pair(const QString& email, const QString& a) {
    return "pair:" + email.toLower() + "|" + a;
}

// Counting and marking must not interleave with another attempt on the same subject: on SQLite
// the write lock taken at the transaction's start serialises them; on PostgreSQL a lock on the
// subject, taken before the transaction so that its snapshot sees the attempt before it.
struct SubjectLock {
    QString subject;
    explicit SubjectLock(const QString& s) : subject(s) {
        if (database::isPostgres()) sql::scalar("SELECT pg_advisory_lock(hashtext(?))", {subject});
    }
    ~SubjectLock() {
        try {
            if (database::isPostgres()) sql::scalar("SELECT pg_advisory_unlock(hashtext(?))", {subject});
        } catch (const DatabaseError&) {
            // the connection is gone, and the lock with it
        }
    }
};
} // namespace

Attempt admit(const QString& email, const QString& addr) {
    Attempt attempt{email, addr, {}};
    const SubjectLock lock(account(email));
    sql::Transaction tx;
    const bool known =
        sql::scalar("SELECT 1 FROM sign_in_known WHERE subject = ? AND address = ?", {account(email), addr})
            .isValid();
    const bool locked = known ? recent(pair(email, addr), kWindowSeconds) >= kAccountLimit
                              : recent(account(email), kWindowSeconds) >= kAccountLimit ||
                                    recent(address(addr), kWindowSeconds) >= kAddressLimit;
    if (locked)
        throw HttpError{429, "Too many failed sign-in attempts. Please wait 15 minutes and try again.", {}};
    const QString now = clock_text::now();
    for (const QString& subject : {account(email), address(addr), pair(email, addr)})
        attempt.marks << mark(subject, now);
    sql::run("DELETE FROM sign_in_failures WHERE failed_at < ?",
             {clock_text::inSeconds(-kMailWindowSeconds)});
    tx.commit();
    return attempt;
}

void succeeded(const Attempt& attempt) {
    sql::Transaction tx;
    for (qint64 id : attempt.marks)
        sql::run("DELETE FROM sign_in_failures WHERE id = ?", {id});
    sql::run("DELETE FROM sign_in_failures WHERE subject = ?", {pair(attempt.email, attempt.address)});
    const QString now = clock_text::now();
    const QString remember =
        database::isPostgres()
            ? "INSERT INTO sign_in_known (subject, address, seen_at) VALUES (?, ?, ?) "
              "ON CONFLICT (subject, address) DO UPDATE SET seen_at = EXCLUDED.seen_at"
            : "INSERT OR REPLACE INTO sign_in_known (subject, address, seen_at) VALUES (?, ?, ?)";
    sql::run(remember, {account(attempt.email), attempt.address, now});
    tx.commit();
}

bool resetMailAllowed(const QString& email, const QString& addr) {
    const QString from = "reset-from:" + addr, to = "reset-to:" + email.toLower();
    const SubjectLock lockFrom(from), lockTo(to);
    sql::Transaction tx;
    if (recent(from, kMailWindowSeconds) >= kMailsPerAddress)
        throw HttpError{429, "Too many password reset requests. Please try again later.", {}};
    const bool allowed = recent(to, kMailWindowSeconds) < kMailsPerAccount;
    const QString now = clock_text::now();
    mark(from, now);
    if (allowed) mark(to, now);
    tx.commit();
    return allowed;
}

} // namespace sign_in_throttle
