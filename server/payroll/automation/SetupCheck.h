#pragma once
#include <QJsonObject>

// What a portfolio lacks before its first payroll run, each item with the screen that fixes it:
// active employees without a salary, bank details, tax number, or an ID number or date of birth
// (the age that sets the rebates); no statutory payroll types; no pay day; the SDL question not
// answered; no PAYE or UIF reference number, and no SDL reference when SDL is paid.
// Answers status ("ready" or "attention"), summary, missing_items and warnings, the items as
// {key, field, message, count, link}.
namespace setup_check {
QJsonObject run(qint64 portfolioId);
} // namespace setup_check
