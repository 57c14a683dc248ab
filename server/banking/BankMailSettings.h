#pragma once
#include <QString>
#include <QtGlobal>

// How the bank e-mail feed is reached, from the NORVY_-prefixed environment at start: the domain
// inboxes are made under (BANK_MAIL_DOMAIN), the largest statement attachment read, the port of
// the feed's own SMTP receiver (none when unset) and the catch-all IMAP mailbox it polls (none
// when unset; the password only from the environment, never logged).
namespace bank_mail_settings {
QString domain();
qint64 attachmentLimit();
QString smtpHost();
int smtpPort(); // 0: no receiver
QString imapUrl();
QString imapUser();
QString imapPassword();
int imapPollSeconds();
} // namespace bank_mail_settings
