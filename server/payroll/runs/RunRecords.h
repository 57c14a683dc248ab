#pragma once
#include "http/Request.h"

#include <QJsonObject>
#include <QString>

// Payroll runs of a portfolio: the stored row shaped as the program reads it, and the moves
// between statuses. Each move checks the status it starts from inside one transaction, so two
// callers racing for the same move get one success and the answer a sequential repeat gets.
namespace run_records {
// 404 for another portfolio's run.
QJsonObject run(qint64 portfolioId, qint64 runId);
// The page of runs, newest payment date first, with the status filter.
QJsonObject list(const Request& request, qint64 portfolioId);
// Reads the dates and notes (422 naming the fields) and stores a draft with the next number.
qint64 create(qint64 portfolioId, qint64 userId, const QJsonObject& body);

// pending → approved (its payslips too).
void approve(qint64 portfolioId, qint64 runId, qint64 userId);
// approved or complete → paid, on the payment date given (else the run's).
void markPaid(qint64 portfolioId, qint64 runId, const QJsonObject& body);
// draft or pending → cancelled; a pending run's payslips are voided and its entries released.
void cancel(qint64 portfolioId, qint64 runId);
// approved, complete or cancelled → draft: payslips voided (kept as history), entries released.
void reopen(qint64 portfolioId, qint64 runId);

// The run's status as stored, lower case; 404 for another portfolio's run.
QString status(qint64 portfolioId, qint64 runId);
// Voids the run's live payslips and releases the overtime and commissions it took up.
void voidPayslips(qint64 runId);
} // namespace run_records
