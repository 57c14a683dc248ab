#pragma once
#include <QJsonObject>
#include <QString>

// The financial overview as a branded A4 HTML document for the PDF service: the hero with the
// portfolio and the year, the figure and ratio cards, the months as bars, the categories, the
// balance sheet and the cash movement. Every inserted text is escaped.
namespace financial_overview_document {
// `input`: generated_at, portfolio (name, role, logo_url, email, phone, address), report_period
// (year, label, from, to), financial_year (name, start, end), sums (income, expenses, profit),
// months (name, income, expenses, profit) and overview (the service's answer).
QString render(const QJsonObject& input);
} // namespace financial_overview_document
