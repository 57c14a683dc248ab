#pragma once
#include <QJsonObject>
#include <QString>

// The payslip as a complete HTML page on A4, printed to PDF by the PDF service and attached to
// its e-mail: the portfolio's heading, the employee and pay panels, earnings, deductions, the
// three totals, what the employer pays on top, and the lines taken up. Every value is escaped.
namespace payslip_document {
QString html(const QJsonObject& payslip, const QJsonObject& portfolio);
// "payslip-{employee}-{run}.pdf"
QString fileName(const QJsonObject& payslip);
} // namespace payslip_document
