#pragma once
#include "Reply.h"

class ServiceClient;
class QObject;

// Referral links and their figures. No portfolio: the signed-in user is the affiliate.
namespace affiliate_ops {
// Reports a visit through a referral link; the reply is not read.
void logAffiliateClick(ServiceClient& c, const QString& code, QObject* ctx, ReplyCallback done);
void getAffiliateStats(ServiceClient& c, QObject* ctx, ReplyCallback done);
void listAffiliateLinks(ServiceClient& c, QObject* ctx, ReplyCallback done);
void createAffiliateLink(ServiceClient& c, QObject* ctx, ReplyCallback done);
void getAffiliateBalance(ServiceClient& c, QObject* ctx, ReplyCallback done);
void listAffiliateEarnings(ServiceClient& c, int limit, int offset, QObject* ctx, ReplyCallback done);
// `destination` is left out when empty.
void requestAffiliatePayout(ServiceClient& c, qint64 amountCents, const QString& method,
                            const QString& destination, QObject* ctx, ReplyCallback done);
void listAffiliatePayouts(ServiceClient& c, QObject* ctx, ReplyCallback done);
} // namespace affiliate_ops
