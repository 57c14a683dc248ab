#pragma once
#include <QJsonObject>

// The client-facing report of a project, computed from its tasks, dates and invoices.
namespace project_report {
QJsonObject build(qint64 portfolioId, qint64 projectId);
// The report as a plain-text e-mail body and as a small HTML page for printing.
QString text(const QJsonObject& report);
QString html(const QJsonObject& report);
} // namespace project_report
