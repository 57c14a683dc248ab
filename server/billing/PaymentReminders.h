#pragma once
#include <QDateTime>

// Payment reminders, e-mailed with the invoice's PDF and its pay link while it is unpaid: the
// given days before its due date, on it, and every given number of days after it. Per
// portfolio by its invoice settings; each sent reminder is kept on the invoice.
namespace payment_reminders {

// Sends the reminders due on the portfolios' days at `at`; answers how many were sent.
int sendDue(const QDateTime& at);

} // namespace payment_reminders
