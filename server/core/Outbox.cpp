#include "Outbox.h"

#include "Clock.h"
#include "Sealing.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace outbox {
namespace {
std::function<void()> g_wake;

} // namespace

void put(const QString& to, const QString& subject, const QString& body) {
    sql::run("INSERT INTO outbox (to_address, subject, body, created_at) VALUES (?, ?, ?, ?)",
             {to, subject, sealing::seal(body), clock_text::now()});
    if (g_wake) g_wake();
}

void setWaker(std::function<void()> wake) { g_wake = std::move(wake); }

QJsonObject open(qint64 id) {
    const auto r = sql::one("SELECT to_address, subject, body FROM outbox WHERE id = ?", {id});
    if (!r) return {};
    return QJsonObject{{"to", r->value("to_address")}, {"subject", r->value("subject")}, {"body", sealing::unseal(r->value("body").toString())}};
}

QJsonArray read() {
    QJsonArray messages;
    for (const QJsonValue& row : sql::all("SELECT id, to_address, subject, body, created_at, sent_at FROM outbox ORDER BY id")) {
        const QJsonObject r = row.toObject();
        messages.append(QJsonObject{{"id", r.value("id")},
                                    {"to", r.value("to_address")},
                                    {"subject", r.value("subject")},
                                    {"body", sealing::unseal(r.value("body").toString())},
                                    {"created_at", r.value("created_at")},
                                    {"sent_at", r.value("sent_at")}});
    }
    return messages;
}

} // namespace outbox
