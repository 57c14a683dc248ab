#pragma once
#include "Reply.h"

class ServiceClient;
class QObject;

// The start screen's summary of a portfolio.
namespace dashboard_ops {
// The payload is the summary itself (its `dashboard` member when the reply
// wraps it in one); an error reads "Failed to load dashboard overview" unless
// the service says more.
void getDashboardOverview(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace dashboard_ops
