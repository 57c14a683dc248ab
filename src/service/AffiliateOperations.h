#pragma once
#include "Reply.h"

class ServiceClient;
class QObject;

// Referral links and their figures.
namespace affiliate_ops {
// Reports a visit through a referral link; the reply is not read.
void logAffiliateClick(ServiceClient& c, const QString& code, QObject* ctx, ReplyCallback done);
} // namespace affiliate_ops
