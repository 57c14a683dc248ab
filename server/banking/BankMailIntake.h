#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

// One e-mail handed to the bank feed, by the SMTP receiver or the IMAP poll: only mail to an active
// inbox's address is read; each CSV or OFX attachment goes through the inbox's bank layout into
// pending imported transactions (a line already imported for that inbox is skipped, so a message
// read twice adds nothing); an attachment over the size cap or of another type is refused; mail
// to no inbox is dropped. Every outcome is a line of the importer's log. Answers the log line.
namespace bank_mail_intake {
// `envelopeRecipients`: the SMTP RCPT TO addresses; empty to take the message's own headers.
QJsonObject receive(const QByteArray& raw, const QStringList& envelopeRecipients, const QString& source);
} // namespace bank_mail_intake
