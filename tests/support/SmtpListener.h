#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class ServerFixture;

// A plain SMTP relay on loopback that keeps the messages it is given, for the
// service under test to send its mail to.
class SmtpListener : public QTcpServer {
public:
    QStringList messages; // each message's DATA as received, dot-stuffing undone
    bool refuseRecipients = false;

    SmtpListener();
    // Points the server's next start at this relay.
    void configure(ServerFixture& server) const;

    struct Part {
        QString contentType;
        QString fileName;   // empty for the text part
        QByteArray content; // decoded
    };
    // The parts of a multipart message (or the one text part of a plain one).
    static QList<Part> parts(const QString& message);
};
