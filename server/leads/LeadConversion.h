#pragma once
#include <QJsonObject>

// Turning a lead into a client of its portfolio.
namespace lead_conversion {
// Makes the lead's client, or answers the one made before: however often and however many at
// once ask, one client per lead. The lead is locked first and tied to its client by an update
// that only passes while it has none (a unique index backs it). The client carries the lead's
// contact details and its notes (the lead's own and each note added, dated). Answers
// {client_id, client, lead, already}.
QJsonObject convert(qint64 portfolioId, qint64 leadId, qint64 userId);
} // namespace lead_conversion
