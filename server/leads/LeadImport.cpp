/*
 * Turns spreadsheet rows into leads, all or none. run settles which column fills which field,
 * either from the mapping given or by guessing from the headers, then builds a form from each row
 * and has lead_records check it. Refused rows are collected in a report instead of stopping the
 * loop. A dry run ends with that report; a real run goes on to store the leads only when no row
 * was refused.
 */
#include "LeadImport.h"

#include "LeadRecords.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace lead_import {
namespace {
// The fields a column may fill, with the header names each is known by (compared without case,
// blanks, hyphens or underscores).
const QList<std::pair<QString, QStringList>>& fields() {
    // The names must be written as folded leaves them, in lower case without separators, or they
    // can never match. No name appears under two fields, so a guess gives a column to one field at
    // most. checkedMapping also uses this list to decide which fields exist.
    static const QList<std::pair<QString, QStringList>> f = {
        {"first_name", {"firstname", "name", "givenname"}},
        {"last_name", {"lastname", "surname", "familyname"}},
        {"email", {"email", "emailaddress", "mail"}},
        {"phone", {"phone", "phonenumber", "mobile", "cell", "telephone"}},
        {"company", {"company", "companyname", "organisation", "organization", "business"}},
        {"job_title", {"jobtitle", "title", "position", "role"}},
        {"industry", {"industry", "sector"}},
        {"company_size", {"companysize", "size", "employees"}},
        {"annual_revenue", {"annualrevenue", "revenue", "turnover"}},
        {"lead_source", {"leadsource", "source"}},
        {"budget_range", {"budgetrange", "budget"}},
        {"timeline", {"timeline", "timeframe"}},
        {"country", {"country"}},
        {"city", {"city", "town"}},
        {"website", {"website", "web", "url"}},
        {"linkedin_url", {"linkedinurl", "linkedin"}},
        {"notes", {"notes", "note", "comments"}},
        {"status", {"status", "stage"}}};
    return f;
}

// "E-mail" becomes "email" and "Lead Source" becomes "leadsource".
QString folded(QString header) {
    header = header.toLower();
    header.remove(QRegularExpression("[\\s_\\-]"));
    return header;
}

// The leftmost matching column wins, whatever the order of the names: with "Mobile" before
// "Phone", the phone field takes "Mobile". Fields without a match are left out.
QJsonObject guessed(const QJsonArray& columns) {
    QJsonObject mapping;
    for (const auto& [field, names] : fields())
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (names.contains(folded(columns[i].toString())) && !mapping.contains(field)) {
                mapping.insert(field, int(i));
                break;
            }
    return mapping;
}

// Guesses only when the mapping is missing, empty or not an object. A mapping that is given is
// taken as it stands, and fields it omits are not guessed.
QJsonObject checkedMapping(const QJsonValue& given, const QJsonArray& columns) {
    if (!given.isObject() || given.toObject().isEmpty()) return guessed(columns);
    QJsonObject mapping;
    QJsonObject errors;
    const QJsonObject m = given.toObject();
    for (auto it = m.begin(); it != m.end(); ++it) {
        const bool known =
            std::any_of(fields().begin(), fields().end(), [&](const auto& f) { return f.first == it.key(); });
        // A string is looked up as an exact header text, a number is a zero-based position. An
        // unknown header or any other kind of value gives -1, which is refused below.
        const int index = it.value().isString() ? int(columns.toVariantList().indexOf(it.value().toString()))
                                                : it.value().toInt(-1);
        if (!known)
            errors.insert("mapping." + it.key(), QJsonArray{"No lead field has this name."});
        else if (index < 0 || index >= columns.size())
            errors.insert("mapping." + it.key(), QJsonArray{"The column chosen is not in the file."});
        else
            mapping.insert(it.key(), index);
    }
    // Thrown after the loop so that one reply names each wrong entry.
    if (!errors.isEmpty()) throw validationError(errors);
    return mapping;
}
} // namespace

QJsonObject run(qint64 portfolioId, qint64 userId, const QJsonObject& body) {
    const QJsonArray columns = body.value("columns").toArray();
    const QJsonArray rows = body.value("rows").toArray();
    if (columns.isEmpty()) throw validationError({{"columns", QJsonArray{"The file has no header row."}}});
    if (rows.isEmpty())
        throw validationError({{"rows", QJsonArray{"The file has no rows below its header."}}});
    if (rows.size() > kMaxRows)
        throw validationError(
            {{"rows", QJsonArray{QStringLiteral("At most %1 rows at once.").arg(kMaxRows)}}});
    const QJsonObject mapping = checkedMapping(body.value("mapping"), columns);
    // validated requires these three for a new lead; without this check a missing column would
    // show up as an error on each row.
    for (const char* needed : {"first_name", "last_name", "email"})
        if (!mapping.contains(needed))
            throw validationError(
                {{"mapping." + QString(needed), QJsonArray{"Choose the column that holds this field."}}});
    const QJsonArray lines = body.value("lines").toArray();
    QJsonArray report;
    QList<QJsonObject> valid;
    QJsonObject allErrors;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        QJsonObject form;
        for (auto it = mapping.begin(); it != mapping.end(); ++it) {
            // A row shorter than the header yields empty text for its missing cells. Blank cells
            // stay out of the form, so they count as not given.
            const QString cell = cells.at(it.value().toInt()).toString().trimmed();
            if (!cell.isEmpty()) form.insert(it.key(), cell);
        }
        if (form.value("lead_source").toString().isEmpty()) form.insert("lead_source", "website");
        // "Cold Outreach" becomes "cold_outreach", the form in which lead_records lists its
        // sources.
        form.insert("lead_source", form.value("lead_source").toString().toLower().replace(' ', '_'));
        if (form.contains("status")) form.insert("status", form.value("status").toString().toLower());
        QJsonObject entry{{"row", int(r) + 1}, {"line", lines.at(r).toInt(int(r) + 2)}, {"lead", form}};
        try {
            // Throws on a bad row; catching it here lets the remaining rows be checked too.
            valid << lead_records::validated(form, true);
            entry.insert("errors", QJsonObject{});
        } catch (const HttpError& e) {
            entry.insert("errors", e.errors);
            // An error on the email of the third row is named rows.3.email.
            for (auto it = e.errors.begin(); it != e.errors.end(); ++it)
                allErrors.insert(QStringLiteral("rows.%1.%2").arg(r + 1).arg(it.key()), it.value());
        }
        report.append(entry);
    }
    QJsonObject out{{"columns", columns},
                    {"mapping", mapping},
                    {"rows", report},
                    {"valid", int(valid.size())},
                    {"invalid", int(rows.size() - valid.size())},
                    {"imported", 0}};
    // Must come before the error check: in a dry run refused rows are part of the answer, not a
    // failure.
    if (body.value("dry_run").toBool()) return out;
    if (!allErrors.isEmpty())
        throw validationError(allErrors,
                              QStringLiteral("%1 of %2 rows cannot be imported; nothing was imported.")
                                  .arg(rows.size() - valid.size())
                                  .arg(rows.size()));
    // From here on valid holds every row. An insert that throws leaves before the commit, so no
    // part of the file is stored.
    sql::Transaction tx;
    for (const QJsonObject& fields : valid)
        lead_records::insert(portfolioId, userId, fields);
    tx.commit();
    out.insert("imported", int(valid.size()));
    return out;
}
} // namespace lead_import
