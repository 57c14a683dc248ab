/*
 * Creates a client from a lead and ties the two together in one transaction. convert locks the
 * lead and answers its existing client if it has one; otherwise it inserts a client with the text
 * from carriedNotes, marks the lead converted and rescores it. The records in the reply are read
 * after the commit.
 */
#include "LeadConversion.h"

#include "LeadRecords.h"
#include "clients/ClientRecords.h"
#include "core/Clock.h"
#include "storage/Database.h"

#include <QDate>
#include <QStringList>

namespace lead_conversion {
namespace {
// Puts the lead's own notes first, then the added ones in the order they were stored. The cut at
// 5000 characters drops text from the end, so the latest notes go first.
QString carriedNotes(const QJsonObject& lead) {
    QStringList parts;
    if (const QString own = lead.value("notes").toString().trimmed(); !own.isEmpty()) parts << own;
    for (const QJsonValue& n :
         sql::all("SELECT body, created_at FROM lead_notes WHERE lead_id = ? ORDER BY id",
                  {lead.value("id").toInteger()})) {
        const QDate day = QDateTime::fromString(n["created_at"].toString(), Qt::ISODateWithMs).date();
        parts << day.toString("d MMM yyyy") + ": " + n["body"].toString();
    }
    return parts.join("\n").left(5000);
}
} // namespace

QJsonObject convert(qint64 portfolioId, qint64 leadId, qint64 userId) {
    Q_UNUSED(userId);
    sql::Transaction tx;
    const QJsonObject lead = lead_records::lock(portfolioId, leadId);
    // A null client_id reads as 0, so a lead without a client goes on to the insert.
    if (const qint64 existing = lead.value("client_id").toInteger(); existing > 0) {
        tx.commit();
        return {{"client_id", existing},
                {"client", client_records::client(portfolioId, existing)},
                {"lead", lead_records::lead(portfolioId, leadId)},
                {"already", true}};
    }
    const QString now = clock_text::now();
    const qint64 clientId = sql::insert(
        "INSERT INTO clients (portfolio_id, first_name, last_name, email, phone, company, city, country, "
        "notes, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {portfolioId, lead.value("first_name").toString(), lead.value("last_name").toString(),
         lead.value("email").toString(), lead.value("phone").toString(), lead.value("company").toString(),
         lead.value("city").toString(), lead.value("country").toString(), carriedNotes(lead), now, now});
    client_records::number(clientId);
    // Exactly one row must change. If none does, the exception leaves before the commit, so the
    // client inserted above is not kept.
    if (sql::run(
            "UPDATE leads SET client_id = ?, status = 'converted', converted_at = ?, updated_at = ? WHERE "
            "id = ? AND client_id IS NULL",
            {clientId, now, now, leadId})
            .numRowsAffected() != 1)
        throw DatabaseError("lead already converted", DatabaseError::Busy); // a twin won: run again
    // Comes after the update because rescore reads the row again and should see it as converted.
    lead_records::rescore(leadId);
    tx.commit();
    return {{"client_id", clientId},
            {"client", client_records::client(portfolioId, clientId)},
            {"lead", lead_records::lead(portfolioId, leadId)},
            {"already", false}};
}
} // namespace lead_conversion
