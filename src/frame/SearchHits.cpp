#include "SearchHits.h"

#include "Money.h"

#include <QJsonArray>

namespace search_hits {
namespace {
QString text(const QJsonObject& r, const QString& field, const QString& fallback) {
    const QString t = r.value(field).toVariant().toString().trimmed();
    return t.isEmpty() ? fallback : t;
}
QString id(const QJsonObject& r) {
    return QString::number(r.value("id").toInteger());
}
QString amount(const QJsonObject& r) {
    return Money::fromJsonOrZero(r.value("total_amount")).display();
}
SearchHit document(const QJsonObject& r, const QString& type, const QString& numberField, const QString& noun,
                   const QString& path) {
    return {
        type, text(r, numberField, noun + " " + id(r)),
        QStringList{text(r, "client_name", "Unknown Client"), text(r, "status", ""), amount(r)}.join(" • "),
        path + id(r)};
}
} // namespace

QList<SearchHit> from(const QJsonObject& payload) {
    QList<SearchHit> out;
    const auto each = [&](const char* kind, const std::function<SearchHit(const QJsonObject&)>& hit) {
        for (const QJsonValue& v : payload.value(kind).toArray())
            out << hit(v.toObject());
    };
    each("invoices", [](const QJsonObject& r) {
        return document(r, "invoice", "invoice_number", "Invoice", "/invoice/");
    });
    each("clients", [](const QJsonObject& r) {
        const QString name =
            (r.value("first_name").toString() + " " + r.value("last_name").toString()).trimmed();
        return SearchHit{"client", text(r, "company", name), text(r, "email", "Client"), "/clients/" + id(r)};
    });
    each("projects", [](const QJsonObject& r) {
        return SearchHit{"project", text(r, "name", "Project " + id(r)),
                         text(r, "status", "Active") + " • " +
                             QString::number(r.value("progress_percentage").toInt()) + "% complete",
                         "/project/" + id(r)};
    });
    each("quotes",
         [](const QJsonObject& r) { return document(r, "quote", "quote_number", "Quote", "/quote/"); });
    each("tasks", [](const QJsonObject& r) {
        return SearchHit{"task", text(r, "title", "Task " + id(r)),
                         text(r, "project_name", "No Project") + " • " + text(r, "status", "pending"),
                         "/tasks?task=" + id(r)};
    });
    return out;
}
} // namespace search_hits
