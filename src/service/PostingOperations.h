#pragma once
#include "Reply.h"
#include <QJsonArray>

class ServiceClient;
class QObject;

// Whether a portfolio's documents post to its ledger: the setting, what switching it on would
// post, and the switch. Each hands over the reply read once (see Reply).
namespace posting_ops {
// payload.setting: enabled, history_posted_at.
void getSetting(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// payload: documents (kind, count, amount), skipped (kind, reference, date, reason), entries.
void previewHistory(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// Switching on posts the history shown by the preview, once; it must be confirmed.
// Which statement lines (each {date, amount}: money in above zero) a posted payment or payroll
// run already put in the books: the reply's "lines", each {index, already_recorded, description}.
void matchStatement(ServiceClient& c, qint64 pid, const QJsonArray& lines, QObject* ctx, ReplyCallback done);
void changeSetting(ServiceClient& c, qint64 pid, bool enabled, QObject* ctx, ReplyCallback done);
} // namespace posting_ops
