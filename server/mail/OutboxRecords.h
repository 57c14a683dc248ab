#pragma once
#include <QJsonArray>
#include <QString>

// A portfolio's outbox as its screen shows it: one row per message with its state.
namespace outbox_records {

// id, to, subject, status ("sent", "queued", "retrying", "failed"), last_error, attempts,
// created_at, sent_at, attachments (how many); newest first. No body: it may carry one-time links.
QJsonArray list(qint64 portfolioId);
// 404 unless the message is the portfolio's; answers whether it was sent already.
bool sent(qint64 portfolioId, qint64 messageId);
void remove(qint64 portfolioId, qint64 messageId);

} // namespace outbox_records
