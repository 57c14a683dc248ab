#pragma once
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QUrlQuery>

// A quote made for the client and answered by it through its public link, which tells the members:
// the quickest way for a test to give them a notification. Answers the quote's id.
inline qint64 answeredQuote(ServerFixture& server, const QString& token, qint64 pid, qint64 client,
                            const QString& action = "accept") {
    const auto q = server.call(
        "POST", QStringLiteral("/portfolios/%1/quotes").arg(pid),
        {{"client_id", client},
         {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
         {"tax_rate", 15},
         {"items", QJsonArray{QJsonObject{
                       {"description", "Geyser installation"}, {"quantity", 1}, {"unit_price", "8500.00"}}}}},
        token);
    QUrlQuery query;
    query.addQueryItem("token", q.record("quote").value("token").toString());
    query.addQueryItem("action", action);
    server.call("POST", "/quotes/respond?" + query.toString(QUrl::FullyEncoded));
    return q.record("quote").value("id").toInteger();
}
