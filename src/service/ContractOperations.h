#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Contracts to employees and clients, and the employer's signatures they are sent with. Lists are
// the payload's list({"contracts", "items"}) and list({"signatures", "items"}); each reads the reply once.
namespace contract_ops {
void getContracts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The created contract is the payload's `contract`, with `filed` and `filing_message` for an
// employee's contract filed (or not) among their documents.
void createContract(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void deleteContract(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// Sends the signing link with the chosen employer signature; the payload carries `sign_token` and
// `sign_link` once, and the contract as sent.
void sendForSigning(ServiceClient& c, qint64 pid, qint64 id, qint64 signatureId, QObject* ctx,
                    ReplyCallback done);
// The PDF's bytes in Reply::file: the copy sent for signing (or a preview) when `unsignedCopy`,
// else the signed one.
void downloadContractPdf(ServiceClient& c, qint64 pid, qint64 id, bool unsignedCopy, QObject* ctx,
                         ReplyCallback done);
void emailContractPdf(ServiceClient& c, qint64 pid, qint64 id, bool unsignedCopy, QObject* ctx,
                      ReplyCallback done);

void getEmployerSignatures(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// `name`, `position`, `is_default` and, when there is an image, `signature_data_url`.
void createEmployerSignature(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done);
void deleteEmployerSignature(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
} // namespace contract_ops
