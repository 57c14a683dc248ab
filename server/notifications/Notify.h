#pragma once
#include <QString>

// Tells a portfolio's members of something they must not miss. A module raises an event with one
// call, inside its own transaction; each member who holds `audience` (a permission key) and has
// not turned the kind off gets it in the program, and by e-mail (through the outbox) when they
// chose that. The same event (kind, entity) reaches a member once, however often it is raised.
//
// Kinds: "quote_answered", "payment_received", "document_acknowledged", "leave_requested",
// "payroll_processed", "import_failed". Each has the portfolio default "notify_<kind>" among the
// settings and a per-member choice.
namespace notifications {

struct Event {
    qint64 portfolioId = 0;
    QString kind;
    QString title;
    QString message;
    QString entityType; // "quote", "invoice", "payment", "hr_document", …
    qint64 entityId = 0;
    QString link;     // where the program opens it ("/quote/12")
    QString audience; // the permission key a member needs to be told
};

// Answers how many members were told.
int raise(const Event& event);

} // namespace notifications
