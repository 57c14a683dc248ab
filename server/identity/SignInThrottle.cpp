#include "SignInThrottle.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QThread>
#include <algorithm>

namespace sign_in_throttle {
namespace {
constexpr int kWindowSeconds = 15 * 60;
constexpr int kAccountLimit = 10;
constexpr int kAddressLimit = 50;

int recent(const QString& subject) {
    return sql::scalar("SELECT COUNT(*) FROM sign_in_failures WHERE subject = ? AND failed_at > ?",
                       {subject, clock_text::inSeconds(-kWindowSeconds)})
        .toInt();
}
QString account(const QString& email) { return "account:" + email.toLower(); }
QString address(const QString& a) { return "address:" + a; }
} // namespace

void admit(const QString& email, const QString& addr) {
    const int byAccount = recent(account(email));
    if (byAccount >= kAccountLimit || recent(address(addr)) >= kAddressLimit)
        throw HttpError{429, "Too many failed sign-in attempts. Please wait 15 minutes and try again.", {}};
    if (byAccount >= 3) QThread::msleep(std::min(1000, 200 * (byAccount - 2)));
}

void failed(const QString& email, const QString& addr) {
    const QString now = clock_text::now();
    sql::run("INSERT INTO sign_in_failures (subject, failed_at) VALUES (?, ?), (?, ?)",
             {account(email), now, address(addr), now});
    sql::run("DELETE FROM sign_in_failures WHERE failed_at < ?", {clock_text::inSeconds(-kWindowSeconds)});
}

void succeeded(const QString& email) { sql::run("DELETE FROM sign_in_failures WHERE subject = ?", {account(email)}); }

} // namespace sign_in_throttle
