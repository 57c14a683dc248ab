#pragma once
#include "RawHttp.h"
#include "ScriptedServer.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// PayFast on loopback for tests: its checkout takes the posted form (recorded),
// its validate address answers VALID (or what a test scripts), and it sends the
// service notifications signed as PayFast signs them.
class PayFastStandIn : public ScriptedServer {
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;
    PayFastStandIn();
    QString url() const; // "http://127.0.0.1:port", for NORVY_PAYFAST_URL

    // Form encoding by Qt's encoder (upper-case hex, "+" for a blank), as PayFast signs.
    static QString encoded(const Fields& fields);
    static QString md5(const QString& text);
    // A notification for a session's form fields, with a fresh PayFast payment id.
    static Fields notification(const QJsonObject& formFields, const QString& status = "COMPLETE");
    // The fields with their signature appended (the passphrase added when there is one).
    static QByteArray signedBody(Fields fields, const QString& passphrase);
    // Posts a notification to the service from `from` and waits, answering the service's check-back
    // meanwhile.
    raw_http::Answer notify(const QString& serviceBaseUrl, const QByteArray& body,
                            const char* from = "127.0.0.1");
    // The same notification several times at the same instant.
    QList<raw_http::Answer> notifyTogether(const QString& serviceBaseUrl, const QByteArray& body, int copies);
};
