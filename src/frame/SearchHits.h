#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>

// What the header's search shows of its answer: one hit per record, invoices, clients, projects,
// quotes and tasks in that order, each with its title, second line, kind and where it leads.
struct SearchHit {
    QString type; // "invoice", "client", "project", "quote", "task"
    QString title;
    QString subtitle;
    QString target; // "/invoice/12"
};

namespace search_hits {
QList<SearchHit> from(const QJsonObject& payload);
} // namespace search_hits
