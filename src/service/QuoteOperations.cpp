#include "QuoteOperations.h"

#include "ServiceClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace {
QString quotes(qint64 pid) {
    return QStringLiteral("/portfolios/%1/quotes").arg(pid);
}
QString quote(qint64 pid, qint64 qid) {
    return quotes(pid) + QStringLiteral("/%1").arg(qid);
}
// The actions that name the portfolio in the query as well as the path.
QString action(qint64 pid, qint64 qid, const char* name) {
    return quote(pid, qid) + QStringLiteral("/%1?portfolio_id=%2").arg(QLatin1String(name)).arg(pid);
}

QString serviceBase(QString base) {
    while (base.endsWith('/'))
        base.chop(1);
    if (!QUrl(base).path().split('/').contains("v1")) base += "/v1";
    return base;
}
} // namespace

namespace quote_ops {

void listQuotes(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(quotes(pid), query), {}, ctx, Reply::reader(std::move(done)));
}
void getNextQuoteNumber(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(quotes(pid) + "/next-number", {}, ctx, Reply::reader(std::move(done)));
}
void getQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    c.request(quote(pid, qid), {}, ctx, Reply::reader(std::move(done)));
}
void createQuote(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(quotes(pid) + QStringLiteral("?portfolio_id=%1").arg(pid), ServiceClient::json("POST", body),
              ctx, Reply::reader(std::move(done)));
}
void updateQuote(ServiceClient& c, qint64 pid, qint64 qid, const QJsonObject& body, QObject* ctx,
                 ReplyCallback done) {
    c.request(quote(pid, qid), ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
}
void deleteQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    c.request(quote(pid, qid), ServiceClient::bare("DELETE"), ctx, Reply::reader(std::move(done)));
}
void sendQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    c.request(action(pid, qid, "send"), ServiceClient::json("POST", {}), ctx, Reply::reader(std::move(done)));
}
void emailQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    c.request(action(pid, qid, "email"), ServiceClient::json("POST", {}), ctx,
              Reply::reader(std::move(done)));
}
void convertQuoteToInvoice(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    c.request(action(pid, qid, "convert-to-invoice"), ServiceClient::json("POST", {}), ctx,
              Reply::reader(std::move(done)));
}

void downloadQuotePdf(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done) {
    QNetworkRequest req(QUrl(c.getBaseUrl() + quote(pid, qid) + "/pdf?inline=1"));
    for (const auto& [name, value] : c.getAuthHeaders())
        req.setRawHeader(name, value);
    req.setRawHeader("Accept", "application/pdf");
    QNetworkReply* reply = c.network()->get(req);
    QPointer<QObject> context(ctx);
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, context, hasContext = ctx != nullptr, done] {
            reply->deleteLater();
            if (hasContext && !context) return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            Reply r;
            r.status = status;
            if (status >= 200 && status < 300) {
                r.ok = true;
                r.file = body;
                return done(r);
            }
            const QString text = QString::fromUtf8(body);
            done(Reply::read(ServiceResult{
                false,
                status,
                {},
                body,
                text.isEmpty() ? QStringLiteral("Failed to download quote PDF (status %1)").arg(status)
                               : text}));
        });
}

void respondToQuote(ServiceClient& c, const QString& token, const QString& answer, QObject* ctx,
                    ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("token", QString::fromLatin1(QUrl::toPercentEncoding(token)));
    q.addQueryItem("action", QString::fromLatin1(QUrl::toPercentEncoding(answer)));
    c.request(ServiceClient::withQuery("/quotes/respond", q), ServiceClient::bare("POST"), ctx,
              Reply::reader(std::move(done)));
}

QString getQuoteRespondUrl(const QString& apiBaseUrl, const QString& token, const QString& answer) {
    QUrlQuery q;
    q.addQueryItem("token", QString::fromLatin1(QUrl::toPercentEncoding(token)));
    if (!answer.isEmpty()) q.addQueryItem("action", QString::fromLatin1(QUrl::toPercentEncoding(answer)));
    return serviceBase(apiBaseUrl) + "/quotes/respond?" + q.toString(QUrl::FullyEncoded);
}

QString getQuotePdfUrl(const QString& apiBaseUrl, const QString& token) {
    return serviceBase(apiBaseUrl) +
           "/quotes/pdf?token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

} // namespace quote_ops
