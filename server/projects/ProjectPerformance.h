#pragma once
#include <QDate>
#include <QJsonObject>

// The project performance report of a portfolio over the projects created in a period (either end
// open), each project's figures computed from its records.
namespace project_performance {
QJsonObject report(qint64 portfolioId, const QDate& from, const QDate& to);
} // namespace project_performance
