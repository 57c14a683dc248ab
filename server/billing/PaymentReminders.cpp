#include "PaymentReminders.h"

#include "DueWork.h"
#include "core/Clock.h"
#include "settings/SettingValues.h"
#include "storage/Database.h"

#include <QDate>

namespace payment_reminders {
namespace {

// Which reminder, if any, falls on `day` for an invoice due on `due`.
QString kindOn(const QDate& day, const QDate& due, qint64 before, qint64 every) {
    const qint64 late = due.daysTo(day);
    if (late == 0) return "due";
    if (before > 0 && late == -before) return "before";
    if (every > 0 && late > 0 && late % every == 0) return "after";
    return {};
}

bool sendOne(qint64 pid, qint64 iid, const QString& day, const QString& kind) {
    const QString opening = kind == "before"
                                ? QStringLiteral("This is a reminder that invoice %1 is due on %2.")
                            : kind == "due" ? QStringLiteral("Invoice %1 is due today, %2.")
                                            : QStringLiteral("Invoice %1 was due on %2 and is still unpaid.");
    // The claim: whoever inserts the day's row sends that day's reminder.
    return due_work::mailInvoice(
        pid, iid, "Reminder: invoice %1 from %2", opening, [&](const QString& email) {
            return sql::run("INSERT INTO invoice_reminders (portfolio_id, invoice_id, reminder_day, kind, "
                            "recipient, "
                            "created_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                            {pid, iid, day, kind, email, clock_text::now()})
                       .numRowsAffected() == 1;
        });
}

} // namespace

int sendDue(const QDateTime& at) {
    int sent = 0;
    for (const QJsonValue& p : sql::all("SELECT id FROM portfolios ORDER BY id")) {
        const qint64 pid = p.toObject().value("id").toInteger();
        if (!settings::value(pid, "reminders_enabled").toBool()) continue;
        const qint64 before = settings::value(pid, "reminder_days_before_due").toInteger();
        const qint64 every = settings::value(pid, "reminder_days_after_due").toInteger();
        const QString day = due_work::dayAt(pid, at);
        const QDate today = QDate::fromString(day, Qt::ISODate);
        for (const QJsonValue& v :
             sql::all("SELECT id, due_date FROM invoices WHERE portfolio_id = ? AND status NOT "
                      "IN ('draft', 'paid') AND total_cents > paid_cents AND due_date <> '' "
                      "ORDER BY id",
                      {pid})) {
            const QJsonObject row = v.toObject();
            const QString kind = kindOn(
                today, QDate::fromString(row.value("due_date").toString(), Qt::ISODate), before, every);
            if (!kind.isEmpty() &&
                due_work::retried([&] { return sendOne(pid, row.value("id").toInteger(), day, kind); }))
                ++sent;
        }
    }
    return sent;
}

} // namespace payment_reminders
