#include "SettingRegistry.h"

#include "ModuleStores.h"

#include <QJsonArray>

namespace settings {
namespace {

Setting text(const char* cat, const char* key, const char* label, const char* fallback, int maxLength = 255) {
    Setting s{cat, key, label, Type::Text, QString(fallback)};
    s.maxLength = maxLength;
    return s;
}
Setting pattern(Setting s, const char* regex, const char* hint) {
    s.pattern = regex;
    s.patternHint = hint;
    return s;
}
Setting integer(const char* cat, const char* key, const char* label, qint64 fallback, qint64 min,
                qint64 max) {
    Setting s{cat, key, label, Type::Integer, fallback};
    s.minimum = min;
    s.maximum = max;
    return s;
}
Setting boolean(const char* cat, const char* key, const char* label, bool fallback) {
    return {cat, key, label, Type::Boolean, fallback};
}
Setting choice(const char* cat, const char* key, const char* label, const char* fallback,
               QStringList choices) {
    Setting s{cat, key, label, Type::Choice, QString(fallback)};
    s.choices = std::move(choices);
    return s;
}
Setting kept(Setting s, Store store) {
    s.store = std::move(store);
    return s;
}
Setting fitting(Setting s, QString (*fits)(qint64, const QJsonValue&)) {
    s.fits = fits;
    return s;
}
Setting computed(Setting s) {
    s.readOnly = true;
    return s;
}

const QStringList kDelivery{"off", "program", "program_and_email"};

QList<Setting> build() {
    return {
        // company: banking details and what documents carry by default
        text("company", "bank_name", "Bank name", ""),
        text("company", "bank_account_holder", "Account holder", ""),
        pattern(text("company", "bank_account_number", "Account number", "", 20), "([0-9]{6,16})?",
                "6 to 16 digits"),
        pattern(text("company", "bank_branch_code", "Branch code", "", 10), "([0-9]{6})?", "6 digits"),
        choice("company", "bank_account_type", "Account type", "cheque",
               {"cheque", "savings", "transmission"}),
        text("company", "document_footer", "Footer on documents", "", 500),

        // invoice: numbering, terms, notes and reminders
        pattern(text("invoice", "invoice_prefix", "Invoice number prefix", "INV", 10), "[A-Za-z0-9-]{1,10}",
                "letters, digits or dashes"),
        pattern(text("invoice", "quote_prefix", "Quote number prefix", "Q", 10), "[A-Za-z0-9-]{1,10}",
                "letters, digits or dashes"),
        integer("invoice", "number_padding", "Digits in a document number", 5, 1, 10),
        integer("invoice", "payment_terms_days", "Payment terms (days)", 30, 0, 365),
        integer("invoice", "quote_valid_days", "Quotes valid for (days)", 30, 1, 365),
        text("invoice", "default_terms", "Default terms", "", 5000),
        text("invoice", "default_notes", "Default notes", "", 5000),
        boolean("invoice", "reminders_enabled", "Payment reminders", false),
        integer("invoice", "reminder_days_before_due", "Remind before due (days)", 3, 0, 60),
        integer("invoice", "reminder_days_after_due", "Remind after due (days)", 7, 0, 90),

        // tax: VAT registration and period
        boolean("tax", "vat_registered", "VAT registered", false),
        kept(pattern(text("tax", "vat_number", "VAT number", "", 10), "(4[0-9]{9})?",
                     "10 digits starting with 4"),
             module_stores::portfolioVatNumber()),
        choice("tax", "vat_period", "VAT period", "two_monthly",
               {"monthly", "two_monthly", "four_monthly", "six_monthly", "twelve_monthly"}),
        choice("tax", "vat_basis", "VAT accounting basis", "invoice", {"invoice", "payments"}),

        // notification: what reaches the members by default; each member may choose otherwise
        choice("notification", "notify_quote_answered", "A client answered a quote", "program_and_email",
               kDelivery),
        choice("notification", "notify_payment_received", "An online payment arrived", "program_and_email",
               kDelivery),
        choice("notification", "notify_document_acknowledged", "A document was acknowledged or signed",
               "program", kDelivery),
        choice("notification", "notify_leave_requested", "A leave request waits", "program_and_email",
               kDelivery),
        choice("notification", "notify_payroll_processed", "A payroll run was processed automatically",
               "program", kDelivery),
        choice("notification", "notify_import_failed", "An import failed", "program_and_email", kDelivery),
        choice("notification", "email_schedule", "E-mail notifications", "immediately",
               {"immediately", "daily_digest"}),

        // payroll
        // Kept by payroll (its automatic run reads them); served under /settings/payroll by payroll.
        kept(integer("payroll", "payroll_pay_day", "Pay day of the month", 25, 1, 31),
             module_stores::payrollColumn("pay_day", 25)),
        kept(boolean("payroll", "sdl_liable", "Liable for SDL", false), module_stores::payrollSdl()),
        kept(pattern(text("payroll", "paye_reference_number", "PAYE reference number", "", 10),
                     "(7[0-9]{9})?", "10 digits starting with 7"),
             module_stores::payrollColumn("paye_reference", "")),
        kept(pattern(text("payroll", "uif_reference_number", "UIF reference number", "", 10), "(U[0-9]{9})?",
                     "U and 9 digits"),
             module_stores::payrollColumn("uif_reference", "")),
        kept(pattern(text("payroll", "sdl_reference_number", "SDL reference number", "", 10), "(L[0-9]{9})?",
                     "L and 9 digits"),
             module_stores::payrollColumn("sdl_reference", "")),
        kept(boolean("payroll", "payroll_auto_run_enabled", "Automatic payroll run", false),
             module_stores::payrollColumn("auto_run_enabled", false)),
        kept(integer("payroll", "payroll_auto_run_day_of_month", "Automatic run day of the month", 25, 1, 31),
             module_stores::payrollColumn("auto_run_day", 25)),
        kept(fitting(integer("payroll", "payroll_auto_run_user_id", "Run on behalf of (user id)", 0, 0,
                             9007199254740991),
                     module_stores::ownerOrAdmin),
             module_stores::payrollColumn("auto_run_user_id", 0)),
        kept(computed(text("payroll", "payroll_auto_run_actor", "Runs as", "")),
             module_stores::autoRunActor()),
        kept(computed(text("payroll", "payroll_auto_run_next_run_date", "Next automatic run", "")),
             module_stores::autoRunNextDate()),

        // security
        integer("security", "session_timeout_minutes", "Sign out after idle (minutes)", 60, 5, 1440),
        boolean("security", "require_two_factor", "Members need two-factor sign-in", false),

        // integration: connected services; keys stay with the modules that use them, never here
        boolean("integration", "assistant_enabled", "Assistant", true),
        boolean("integration", "assistant_uses_figures", "Assistant may read the portfolio's figures", true),
    };
}
} // namespace

const QList<Category>& categories() {
    static const QList<Category> list{
        {"company", "Company", "Basic company profile & defaults."},
        {"invoice", "Invoice", "Numbering, templates & automation."},
        {"tax", "Tax", "Rates and registration details."},
        {"notification", "Notifications", "Email / SMS & reminder toggles."},
        {"payroll", "Payroll", "Automation, actors, and scheduled payroll runs."},
        {"security", "Security", "Session, 2FA & restrictions."},
        {"integration", "Integrations", "Connected services & API keys."},
    };
    return list;
}

const Category* category(const QString& key) {
    for (const Category& c : categories())
        if (c.key == key) return &c;
    return nullptr;
}

const QList<Setting>& all() {
    static const QList<Setting> list = build();
    return list;
}

const Setting* find(const QString& key) {
    for (const Setting& s : all())
        if (s.key == key) return &s;
    return nullptr;
}

QList<const Setting*> of(const QString& cat) {
    QList<const Setting*> out;
    for (const Setting& s : all())
        if (s.category == cat) out << &s;
    return out;
}

QJsonObject describe(const Setting& s) {
    static const char* names[] = {"text", "integer", "boolean", "choice"};
    QJsonObject d{{"key", s.key}, {"label", s.label}, {"type", names[int(s.type)]}, {"default", s.fallback}};
    if (s.type == Type::Integer) {
        d.insert("minimum", s.minimum);
        d.insert("maximum", s.maximum);
    }
    if (s.type == Type::Text) d.insert("max_length", s.maxLength);
    if (!s.patternHint.isEmpty()) d.insert("format", s.patternHint);
    if (s.type == Type::Choice) d.insert("choices", QJsonArray::fromStringList(s.choices));
    if (s.readOnly) d.insert("read_only", true);
    return d;
}

} // namespace settings
