#include "BankMailSettings.h"

namespace bank_mail_settings {
namespace {
QString env(const char* name, const QString& fallback = {}) {
    const QString v = qEnvironmentVariable((QByteArray("NORVY_") + name).constData()).trimmed();
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString domain() {
    return env("BANK_MAIL_DOMAIN", "bank.norvy.app").toLower();
}
qint64 attachmentLimit() {
    return qMax<qint64>(1024, env("BANK_MAIL_MAX_ATTACHMENT_BYTES", "2097152").toLongLong());
}
QString smtpHost() {
    return env("BANK_SMTP_HOST", "127.0.0.1");
}
int smtpPort() {
    return env("BANK_SMTP_PORT", "0").toInt();
}
QString imapUrl() {
    return env("BANK_IMAP_URL");
}
QString imapUser() {
    return env("BANK_IMAP_USER");
}
QString imapPassword() {
    return env("BANK_IMAP_PASSWORD");
}
int imapPollSeconds() {
    return qMax(5, env("BANK_IMAP_POLL_SECONDS", "300").toInt());
}
} // namespace bank_mail_settings
