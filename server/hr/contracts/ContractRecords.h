#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Contracts to employees and clients. A draft is changed in place; once sent for signing a contract
// is fixed: a change makes a new version (the old one void, its link dead); once signed nothing
// changes and it is never deleted. The link's token is answered once and kept as its digest; each
// step (sent, viewed, signed, declined, voided) is kept in the contract's history.
namespace contract_records {

// The kinds offered to each audience. Documents the ECT Act (s4, Schedule 2) does not let be signed
// electronically (a sale of land, a long lease, a will, a bill of exchange) are none of them.
QStringList employeeKinds();
QStringList clientKinds();

QJsonArray list(qint64 portfolioId);
QJsonObject one(qint64 portfolioId, qint64 id); // 404 when not the portfolio's
QJsonObject create(qint64 portfolioId, const QJsonObject& body);
// A draft changed in place; a sent one answered as its new version (`supersedes_id` naming it).
QJsonObject update(qint64 portfolioId, qint64 id, const QJsonObject& body);
void remove(qint64 portfolioId, qint64 id); // 409 once signed

// What sending fixed: the employer's signature and the PDF the signer is shown.
struct Sent {
    qint64 signatureId = 0;
    QByteArray pdf;
};
// A new link (the old one stops working), expiring at the end of the contract's expiry date (30 days
// from now without one). 409 once signed. Answers the token.
QString send(qint64 portfolioId, qint64 id, const Sent& sent);

struct Target {
    qint64 portfolioId = 0, id = 0;
};
std::optional<Target> forToken(const QString& token);
// Whether the link of a sent contract is past its expiry.
bool expired(const QJsonObject& contract);

struct Signature {
    QString name, email, address, agent, method; // method "drawn" or "typed"
    QByteArray image, imageType;
};
// Records the signature once (false when already signed, declined or expired), then the signed PDF
// `print` makes from the signed record.
bool sign(const Target& target, const Signature& signature);
void storeSigned(const Target& target, const QByteArray& pdf);
bool decline(const Target& target, const QString& reason, const QString& address);
// Records the first opening of a link in the history (the contract itself is not changed).
void viewed(const Target& target, const QString& address);

QByteArray sentPdf(qint64 portfolioId, qint64 id);   // 404 when not sent
QByteArray signedPdf(qint64 portfolioId, qint64 id); // 404 when not signed
struct Image {
    QByteArray bytes, type;
};
Image employerImage(qint64 portfolioId, qint64 id);
Image signerImage(qint64 portfolioId, qint64 id);
void setFiled(qint64 id, qint64 employeeDocumentId);

// The contract a PDF with this SHA-256 was issued as, and whether as sent or as signed.
struct Issued {
    QJsonObject contract;
    bool signedCopy = false;
};
std::optional<Issued> issuedAs(const QString& sha256);

} // namespace contract_records
