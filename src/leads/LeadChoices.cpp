/*
 * Supplies the fixed choices for leads as value and label pairs, the tones for grades and scores,
 * and the JSON body built from a lead's values. Each list is a static inside its function, built
 * at the first call and returned by reference, so callers share one copy. Lookups fall back to the
 * value itself, so an unlisted one still shows as text.
 */
#include "LeadChoices.h"

namespace lead_choices {

// The order is the board's column order and the path Ctrl+Left and Ctrl+Right follow. Values have
// to be unique, as the board keys its columns by them, and "new" has to stay, as setLeads() falls
// back to its column.
const QList<Stage>& stages() {
    static const QList<Stage> s = {
        {"new", "New", "🆕 New", "#3b82f6"},
        {"contacted", "Contacted", "📞 Contacted", "#8b5cf6"},
        {"qualified", "Qualified", "✅ Qualified", "#22c55e"},
        {"proposal", "Proposal", "📋 Proposal", "#eab308"},
        {"negotiation", "Negotiation", "💬 Negotiation", "#f97316"},
        {"converted", "Converted", "🎉 Converted", "#10b981"},
        {"lost", "Lost", "❌ Lost", "#ef4444"},
        {"disqualified", "Disqualified", "⛔ Disqualified", "#6b7280"},
    };
    return s;
}

QString stageLabel(const QString& value) {
    for (const Stage& s : stages())
        if (s.value == value) return s.label;
    return value;
}

const Choices& formSources() {
    static const Choices c = {{"website", "Website"},           {"referral", "Referral"},
                              {"social", "Social Media"},       {"advertising", "Advertising"},
                              {"content", "Content Marketing"}, {"email", "Email Campaign"},
                              {"event", "Event/Webinar"},       {"cold_outreach", "Cold Outreach"},
                              {"partner", "Partner"},           {"other", "Other"}};
    return c;
}
// Each value here is spelled as in formSources(); only the labels differ.
const Choices& filterSources() {
    static const Choices c = {{"website", "🌐 Website"},     {"referral", "👥 Referral"},
                              {"social", "📱 Social Media"}, {"advertising", "📢 Advertising"},
                              {"event", "🎪 Event"},         {"cold_outreach", "📧 Cold Outreach"}};
    return c;
}
// The bands in the labels line up with scoreTone(), where C and D share one tone, so a change to
// one means changing the other.
const Choices& grades() {
    static const Choices c = {{"A", "⭐ A - Hot Leads (80-100)"},
                              {"B", "🔥 B - Warm Leads (60-79)"},
                              {"C", "📊 C - Moderate (40-59)"},
                              {"D", "❄️ D - Cold (20-39)"},
                              {"F", "📉 F - Very Low (0-19)"}};
    return c;
}
const Choices& companySizes() {
    static const Choices c = {{"1-10", "1-10 employees"},         {"11-50", "11-50 employees"},
                              {"51-200", "51-200 employees"},     {"201-500", "201-500 employees"},
                              {"501-1000", "501-1000 employees"}, {"1000+", "1000+ employees"}};
    return c;
}
const Choices& budgetRanges() {
    static const Choices c = {{"under-10k", "Under $10k"},
                              {"10k-25k", "$10k - $25k"},
                              {"25k-50k", "$25k - $50k"},
                              {"50k-100k", "$50k - $100k"},
                              {"100k+", "$100k+"}};
    return c;
}
const Choices& timelines() {
    static const Choices c = {{"immediate", "Immediate"},       {"this_month", "This Month"},
                              {"this_quarter", "This Quarter"}, {"next_quarter", "Next Quarter"},
                              {"this_year", "This Year"},       {"just_browsing", "Just Browsing"}};
    return c;
}

// "25k-50k" among the budget ranges gives "$25k - $50k", while an unlisted "5k" comes back as
// "5k".
QString labelOf(const Choices& choices, const QString& value) {
    for (const auto& [v, label] : choices)
        if (v == value) return label;
    return value;
}

// Compares exactly, so "a" or an empty grade gets "muted".
QString gradeTone(const QString& grade) {
    if (grade == "A") return "good";
    if (grade == "B") return "info";
    if (grade == "C" || grade == "D") return "warn";
    if (grade == "F") return "alarm";
    return "muted";
}

// Tested from the top down, so the first limit reached wins: 64 misses 80, reaches 60 and gives
// "info". Anything below 20 gives "alarm", negative scores included.
QString scoreTone(int score) {
    if (score >= 80) return "good";
    if (score >= 60) return "info";
    if (score >= 20) return "warn";
    return "alarm";
}

// Copies only the listed fields, so other keys in `values` are dropped. A missing or non-string
// field goes in as an empty string and is not left out.
QJsonObject leadBody(const QJsonObject& values) {
    static const QStringList fields = {"first_name",  "last_name",    "email",        "phone",
                                       "company",     "job_title",    "industry",     "company_size",
                                       "lead_source", "budget_range", "timeline",     "country",
                                       "city",        "website",      "linkedin_url", "notes"};
    QJsonObject body;
    for (const QString& f : fields)
        body.insert(f, values.value(f).toString());
    const QJsonValue revenue = values.value("annual_revenue");
    // A number is kept even when it is 0, and so is a string that is not blank, untrimmed and
    // still a string. With anything else the key is left out.
    if (revenue.isDouble() || (revenue.isString() && !revenue.toString().trimmed().isEmpty()))
        body.insert("annual_revenue", revenue);
    return body;
}

// Takes its argument by value, so the caller's string is untouched: "cold_outreach" gives "cold
// outreach".
QString spaced(QString text) {
    return text.replace('_', ' ');
}
} // namespace lead_choices
