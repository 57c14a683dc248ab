#include "AffiliateOperations.h"

#include "ServiceClient.h"

#include <QUrl>

namespace affiliate_ops {

void logAffiliateClick(ServiceClient& c, const QString& code, QObject* ctx, ReplyCallback done) {
    c.request("/aff/" + QString::fromLatin1(QUrl::toPercentEncoding(code)), {}, ctx,
              Reply::reader(std::move(done)));
}

} // namespace affiliate_ops
