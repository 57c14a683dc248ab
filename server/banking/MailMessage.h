#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An Internet message as the bank e-mail feed needs it: a few headers and the attached files,
// decoded (base64 or quoted-printable), from any depth of multipart. Our own small reader: the
// feed needs only headers and attachments, and the MIME libraries Debian has (GMime, mimetic)
// would bring a second object model for what is some eighty lines here.
namespace mail_message {

struct Attachment {
    QString fileName;
    QString contentType;
    QByteArray content;
};

struct Message {
    QString messageId, from, subject;
    QStringList recipients; // To, Cc, Delivered-To and X-Original-To, addresses only, lower case
    QList<Attachment> attachments;
};

Message parse(const QByteArray& raw);

} // namespace mail_message
