#pragma once
#include "Reply.h"

class ServiceClient;
class QObject;

namespace search_ops {
// The header's search: the portfolio's invoices, clients, projects, quotes and tasks whose words
// hold the text, at most five of each, under those names in the payload.
void search(ServiceClient& c, qint64 pid, const QString& text, QObject* ctx, ReplyCallback done);
} // namespace search_ops
