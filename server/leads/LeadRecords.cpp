/*
 * Checks, stores, scores and reads leads with their notes and engagements. Form input passes
 * through validated, whose result is keyed by column name and is built into the SQL of insert and
 * update. Scores are worked out by lead_score and written by store, which insert reaches through
 * rescore. The other writers here leave the score as it was, so a caller that wants it fresh must
 * call rescore afterwards. toJson shapes a stored row for the program, while lock hands it back
 * raw.
 */
#include "LeadRecords.h"

#include "LeadScore.h"
#include "Money.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonDocument>

namespace lead_records {
namespace {
// Optional texts checked alike; each name serves both as the body's field and as the column.
const QStringList kTexts = {"phone",   "company", "job_title", "industry",
                            "country", "city",    "website",   "linkedin_url"};
// The empty entry, here and in the next two lists, is an allowed choice, so a form can clear the
// field. Stages and sources have none.
const QStringList kSizes = {"", "1-10", "11-50", "51-200", "201-500", "501-1000", "1000+"};
const QStringList kBudgets = {"", "under-10k", "10k-25k", "25k-50k", "50k-100k", "100k+"};
const QStringList kTimelines = {"",          "immediate",    "this_month", "this_quarter", "next_quarter",
                                "this_year", "just_browsing"};

int engagementCount(qint64 leadId) {
    return sql::scalar("SELECT COUNT(*) FROM lead_engagements WHERE lead_id = ?", {leadId}).toInt();
}

// The score and scored_at come from the same moment, which rescoreStale relies on to find old
// scores. updated_at is left alone, so rescoring does not look like an edit.
void store(qint64 leadId, const QJsonObject& row, const QDateTime& now) {
    const lead_score::Score s = lead_score::of(row, engagementCount(leadId), now);
    sql::run(
        "UPDATE leads SET lead_score = ?, quality_grade = ?, score_reasons = ?, scored_at = ? WHERE id = ?",
        {s.value, s.grade, QString::fromUtf8(QJsonDocument(s.reasons).toJson(QJsonDocument::Compact)),
         clock_text::at(now), leadId});
}
} // namespace

const QStringList& stages() {
    static const QStringList s = {"new",         "contacted", "qualified", "proposal",
                                  "negotiation", "converted", "lost",      "disqualified"};
    return s;
}

const QStringList& sources() {
    static const QStringList s = {"website", "referral", "social",        "advertising", "content",
                                  "email",   "event",    "cold_outreach", "partner",     "other"};
    return s;
}

// Gathers the errors and throws them together at the end. The result holds only fields that were
// sent, apart from the three required ones when creating.
QJsonObject validated(const QJsonObject& body, bool creating) {
    Validation v(body);
    QJsonObject out;
    // A new lead is checked for all three even if absent. An edit checks those it sends, so a name
    // can be left out but not blanked.
    for (const QString& f :
         {QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("email")})
        if (creating || body.contains(f)) out.insert(f, v.required(f));
    // An empty email has already been reported as missing, so it gets no second error about its
    // format.
    if (out.contains("email") && !out.value("email").toString().isEmpty() &&
        !Validation::isEmail(out.value("email").toString()))
        v.reject("email", "The email must be a valid email address.");
    for (const QString& f : kTexts)
        if (body.contains(f)) out.insert(f, v.text(f));
    if (body.contains("notes")) out.insert("notes", v.text("notes", Validation::kLongText));
    const std::pair<const char*, const QStringList*> choices[] = {
        {"company_size", &kSizes}, {"budget_range", &kBudgets}, {"timeline", &kTimelines}};
    for (const auto& [field, allowed] : choices)
        if (v.has(field)) out.insert(field, v.oneOf(field, *allowed));
    if (v.has("lead_source")) out.insert("lead_source", v.oneOf("lead_source", sources()));
    if (v.has("status")) out.insert("status", v.oneOf("status", stages()));
    // A new lead has no client yet; lead_conversion sets this status together with client_id.
    if (creating && out.value("status").toString() == "converted")
        v.reject("status", "A lead is converted by converting it into a client.");
    if (body.contains("annual_revenue")) {
        const QJsonValue raw = body.value("annual_revenue");
        // Null or blank text stores null, which clears the figure. Other values go through
        // v.money, so 1500.50 is stored as 150050 cents.
        const bool blank = raw.isNull() || (raw.isString() && raw.toString().trimmed().isEmpty());
        const auto m = blank ? std::nullopt : v.money("annual_revenue");
        out.insert("annual_revenue_cents", m ? QJsonValue(m->cents()) : QJsonValue());
    }
    v.check();
    return out;
}

// Columns and values must grow in step, as they are matched by position. A userId of 0 or less
// leaves created_by null.
qint64 insert(qint64 portfolioId, qint64 userId, const QJsonObject& fields) {
    const QString now = clock_text::now();
    QStringList columns{"portfolio_id", "created_by", "scored_at", "created_at", "updated_at"};
    QVariantList values{portfolioId, userId > 0 ? QVariant(userId) : QVariant(), now, now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key(); // from the fixed field list
        values << it.value().toVariant();
    }
    // A lead that starts beyond "new" counts as contacted now; one without a status sets no
    // contact time.
    if (fields.value("status").toString() != "new" && fields.contains("status")) {
        columns << "last_contacted_at";
        values << now;
    }
    // Makes one placeholder per column: the five fixed ones and three fields give eight.
    const qint64 id = sql::insert(QStringLiteral("INSERT INTO leads (%1) VALUES (%2)")
                                      .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                  values);
    // Runs after the insert because it scores the stored row, including columns the form did not
    // set.
    rescore(id);
    return id;
}

// Filters by lead id alone, so the caller must first make sure the lead belongs to the portfolio,
// for example through lock. Without fields it still moves updated_at.
void update(qint64 leadId, const QJsonObject& fields) {
    QStringList sets{"updated_at = ?"};
    QVariantList values{clock_text::now()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?"; // from the fixed field list
        values << it.value().toVariant();
    }
    // Goes last to match the final placeholder, the one in the WHERE.
    values << leadId;
    sql::run("UPDATE leads SET " + sets.join(", ") + " WHERE id = ?", values);
}

void setStage(qint64 leadId, const QString& stage) {
    const QString now = clock_text::now();
    // The stage is bound twice, once to store it and once for the CASE that keeps the old contact
    // time when a lead goes back to "new".
    sql::run("UPDATE leads SET status = ?, updated_at = ?, last_contacted_at = CASE WHEN ? = 'new' THEN "
             "last_contacted_at ELSE ? END WHERE id = ?",
             {stage, now, stage, now, leadId});
}

// The portfolio is used only to check the member, not to find the lead. Without a user the check
// is skipped and assigned_to becomes null.
void assign(qint64 portfolioId, qint64 leadId, std::optional<qint64> userId) {
    if (userId && !sql::one("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?",
                            {portfolioId, *userId}))
        throw validationError(
            {{"assigned_to", QJsonArray{"Leads are assigned to members of the portfolio."}}});
    sql::run("UPDATE leads SET assigned_to = ?, updated_at = ? WHERE id = ?",
             {userId ? QVariant(*userId) : QVariant(), clock_text::now(), leadId});
}

// Leaves the lead's own row untouched, so a note neither counts as contact nor moves updated_at.
void addNote(qint64 leadId, qint64 userId, const QString& note) {
    sql::insert("INSERT INTO lead_notes (lead_id, body, created_by, created_at) VALUES (?, ?, ?, ?)",
                {leadId, note, userId, clock_text::now()});
}

void addEngagement(qint64 leadId, qint64 userId, const QString& kind, const QString& details) {
    // One timestamp for both writes, so the last contact equals the time of the engagement.
    const QString now = clock_text::now();
    sql::insert("INSERT INTO lead_engagements (lead_id, kind, details, created_by, created_at) VALUES (?, ?, "
                "?, ?, ?)",
                {leadId, kind, details, userId, now});
    sql::run("UPDATE leads SET last_contacted_at = ?, updated_at = ? WHERE id = ?", {now, now, leadId});
}

QJsonObject toJson(const QJsonObject& row) {
    QJsonObject out = row;
    out.remove("annual_revenue_cents");
    out.remove("scored_at");
    // Read from row, since out has already lost the column. A missing or null amount goes out as
    // null, not as zero.
    const QJsonValue cents = row.value("annual_revenue_cents");
    out.insert("annual_revenue", cents.isNull() || cents.isUndefined()
                                     ? QJsonValue()
                                     : Money::fromCents(cents.toInteger()).toJson());
    // Parses the text written by store back into an array; empty or unreadable text gives an empty
    // one.
    const QJsonArray reasons =
        QJsonDocument::fromJson(row.value("score_reasons").toString().toUtf8()).array();
    out.insert("score_reasons", reasons);
    out.insert("score_explained", lead_score::explained(reasons));
    return out;
}

namespace {
// Subqueries keep this to one row per lead, and a lead without an assignee is still found, with a
// null name. The lead id is bound before the portfolio id.
const QString kSelect = "SELECT l.*, (SELECT COUNT(*) FROM lead_engagements e WHERE e.lead_id = l.id) AS "
                        "engagement_count, (SELECT u.first_name || ' ' || u.last_name FROM users u WHERE "
                        "u.id = l.assigned_to) AS assigned_to_name FROM leads l WHERE l.id = ? AND "
                        "l.portfolio_id = ?";
}

QJsonObject lead(qint64 portfolioId, qint64 leadId) {
    const auto row = sql::one(kSelect, {leadId, portfolioId});
    if (!row) throw HttpError{404, "Lead not found", {}};
    QJsonObject out = toJson(*row);
    // Added notes go under lead_notes, apart from the lead's own notes field.
    out.insert("lead_notes", sql::all("SELECT n.id, n.body, n.created_at, (SELECT u.first_name || ' ' || "
                                      "u.last_name FROM users u WHERE u.id = n.created_by) AS author FROM "
                                      "lead_notes n WHERE n.lead_id = ? ORDER BY n.id",
                                      {leadId}));
    return out;
}

// The update changes no value; it takes the write lock before the read, so the row cannot change
// between reading and use. It needs an open transaction, or the lock ends with the statement.
QJsonObject lock(qint64 portfolioId, qint64 leadId) {
    sql::run("UPDATE leads SET updated_at = updated_at WHERE id = ? AND portfolio_id = ?",
             {leadId, portfolioId});
    const auto row = sql::one("SELECT * FROM leads WHERE id = ? AND portfolio_id = ?", {leadId, portfolioId});
    if (!row) throw HttpError{404, "Lead not found", {}};
    return *row;
}

void rescore(qint64 leadId, const QDateTime& now) {
    // A lead that no longer exists is passed over without an error.
    if (const auto row = sql::one("SELECT * FROM leads WHERE id = ?", {leadId})) store(leadId, *row, now);
}

void rescoreStale(qint64 portfolioId, const QDateTime& now) {
    // Takes at most 500 leads a call. Those rescored get a new scored_at and drop out of the
    // query, so later calls reach the rest. Both sides of the comparison are texts from
    // clock_text.
    const QJsonArray rows =
        sql::all("SELECT * FROM leads WHERE portfolio_id = ? AND scored_at < ? ORDER BY id LIMIT 500",
                 {portfolioId, clock_text::at(now.addDays(-1))});
    if (rows.isEmpty()) return;
    sql::Transaction tx;
    for (const QJsonValue& r : rows)
        store(r["id"].toInteger(), r.toObject(), now);
    tx.commit();
}

QJsonObject analytics(qint64 portfolioId) {
    // Without GROUP BY this gives one row even for a portfolio without leads, where the sum and
    // average are null and read as 0 below.
    const auto totals =
        sql::one("SELECT COUNT(*) AS total, SUM(CASE WHEN status = 'converted' THEN 1 ELSE 0 END) "
                 "AS conversions, CAST(ROUND(AVG(lead_score) * 10) AS INTEGER) AS average_tenths FROM leads "
                 "WHERE portfolio_id = ?",
                 {portfolioId});
    const qint64 total = totals->value("total").toInteger();
    // Adding half the total before dividing rounds to the nearest tenth: 2 of 3 gives (2000 + 1) /
    // 3 = 667, so 66.7. A total of 0 is caught before the division.
    const qint64 conversions = totals->value("conversions").toInteger();
    // One decimal, worked out in tenths so the figure is the same on both databases.
    const double rate = total ? double((conversions * 1000 + total / 2) / total) / 10.0 : 0.0;
    const double average = double(totals->value("average_tenths").toInteger()) / 10.0;
    // Only statuses and sources that occur get an entry, so a reader must take a missing one as
    // zero.
    QJsonObject byStatus, bySource;
    for (const QJsonValue& r : sql::all(
             "SELECT status, COUNT(*) AS n FROM leads WHERE portfolio_id = ? GROUP BY status", {portfolioId}))
        byStatus.insert(r["status"].toString(), r["n"].toInteger());
    for (const QJsonValue& r :
         sql::all("SELECT lead_source, COUNT(*) AS n FROM leads WHERE portfolio_id = ? GROUP BY lead_source",
                  {portfolioId}))
        bySource.insert(r["lead_source"].toString(), r["n"].toInteger());
    return {{"summary", QJsonObject{{"total_leads", total},
                                    {"conversions", conversions},
                                    {"conversion_rate", rate},
                                    {"average_lead_score", average}}},
            {"by_status", byStatus},
            {"by_source", bySource}};
}
} // namespace lead_records
