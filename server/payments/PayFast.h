#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// PayFast's side of a payment: where the form goes, how it is signed, how a
// notification is read and checked back with PayFast.
namespace payfast {

// Name and value pairs in the order they are posted or signed.
using Fields = QList<QPair<QString, QString>>;

// URL-encoding as PayFast signs it: upper-case hex, a blank as "+", only
// letters, digits and "-_." left as they are.
QString encode(const QString& value);
// name=encoded value joined by "&".
QString paramString(const Fields& fields);
// The checkout form's signature: the non-blank fields (trimmed) in their order,
// the passphrase appended when there is one, MD5 in lower-case hex.
QString signature(const Fields& fields, const QString& passphrase);
// A notification's signature: every field posted before "signature", in the
// order posted, the passphrase appended when there is one.
QString notificationSignature(const Fields& posted, const QString& passphrase);
// The posted fields before "signature", as PayFast's validate address takes them back.
QString notificationParams(const Fields& posted);

// A form body (application/x-www-form-urlencoded) read into its fields, in order.
Fields parseForm(const QByteArray& body);
QString value(const Fields& fields, const QString& name);

// PayFast's address (live or sandbox), or the configured stand-in.
QString base(bool testMode);
QString processUrl(bool testMode);
// Whether a notification came from one of the accepted source addresses.
bool fromAcceptedSource(const QString& remoteAddress);
// Asks PayFast whether it sent these notification fields ("VALID"); false when it
// says otherwise or cannot be reached.
bool confirmedByPayFast(const QString& params, bool testMode);

} // namespace payfast
