#include "SearchOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace search_ops {
void search(ServiceClient& c, qint64 pid, const QString& text, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("q", text);
    c.request(ServiceClient::withQuery(QStringLiteral("/portfolios/%1/search").arg(pid), q), {}, ctx,
              Reply::reader("Search failed", std::move(done)));
}
} // namespace search_ops
