#pragma once
#include <QByteArray>
#include <QJsonObject>

// A contract as printed: its body and the signature blocks of both parties; once signed, a last
// "Signing certificate" page naming the parties, how and when each signed, where from, and the
// SHA-256 of the PDF the signer was shown.
namespace contract_pdf {

// The contract as sent for signing: the employer's signature (`employer_signer_name`,
// `employer_signer_position` and the image, when given) in place, the other party's blank.
QByteArray printUnsigned(qint64 portfolioId, const QJsonObject& contract,
                         const QByteArray& employerImage = {}, const QByteArray& employerImageType = {});
QByteArray printSigned(qint64 portfolioId, const QJsonObject& contract);
// The stored signed copy, printed and stored now if printing failed when it was signed.
QByteArray signedCopy(qint64 portfolioId, const QJsonObject& contract);
QString fileName(const QJsonObject& contract, bool signedCopy);

} // namespace contract_pdf
