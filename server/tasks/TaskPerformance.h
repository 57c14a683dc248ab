#pragma once
#include <QDate>
#include <QJsonObject>

// The task performance report of a portfolio over the tasks created in a period (either end open),
// computed from every task, its collaborators and its time entries.
namespace task_performance {
QJsonObject report(qint64 portfolioId, const QDate& from, const QDate& to);
} // namespace task_performance
