#include "EmployeeRules.h"

#include "Money.h"
#include "core/Formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace employee_rules {
namespace {
QString textOf(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? "true" : "false";
    return {};
}
} // namespace

QString key(const QJsonObject& e, const QString& fallback) {
    const QString code = textOf(e.value("employee_id")).trimmed();
    if (!code.isEmpty()) return code;
    const QString id = textOf(e.value("id"));
    return id.isEmpty() ? fallback : id;
}

QString pickerKey(const QJsonObject& e) {
    for (const char* f : {"employee_id", "employee_number", "id"})
        if (const QString t = textOf(e.value(f)).trimmed(); !t.isEmpty()) return t;
    return {};
}

QString fullName(const QJsonObject& e) {
    return (e.value("first_name").toString().trimmed() + ' ' + e.value("last_name").toString().trimmed())
        .trimmed();
}

QString initials(const QJsonObject& e) {
    const QString first = e.value("first_name").toString().trimmed(),
                  last = e.value("last_name").toString().trimmed();
    if (first.isEmpty() && last.isEmpty()) return "UN";
    return (first.left(1) + last.left(1)).toUpper();
}

QString photoPath(const QJsonObject& e) {
    for (const QJsonObject& o : {e, e.value("user").toObject()})
        for (const char* f : {"profile_image_url", "profile_image", "avatar_url"})
            if (const QString p = o.value(f).toString(); !p.isEmpty()) return p;
    return {};
}

QString statusLabel(const QString& status) {
    for (const auto& [value, label] : statuses(true))
        if (value == status) return label;
    return status;
}

QString statusTone(const QString& status) {
    if (status == "active") return "good";
    if (status == "on_leave") return "warn";
    if (status == "terminated") return "alarm";
    return "muted";
}

QString titleCase(const QString& k) {
    QStringList words = QString(k).replace('_', ' ').split(' ', Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(' ');
}

QString hireDate(const QJsonObject& e) {
    QString stored;
    for (const char* f : {"start_date", "hire_date", "employment_date"})
        if (stored = e.value(f).toString(); !stored.isEmpty()) break;
    if (stored.isEmpty()) return "—";
    const QString shown = formats::shortDate(stored);
    return shown.isEmpty() ? stored : shown;
}

QString longDate(const QString& text) {
    if (text.isEmpty()) return "N/A";
    QDate d = QDate::fromString(text.left(10), "yyyy-MM-dd");
    if (text.size() > 10 && text.at(10) == 'T')
        d = QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime().date();
    if (!d.isValid()) return "N/A";
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(d, "d MMMM yyyy");
}

QString money(const QJsonValue& v) {
    const auto m = Money::fromJson(v);
    if ((v.isString() && v.toString().trimmed().isEmpty()) || v.isNull() || v.isUndefined() || !m)
        return "N/A";
    return m->display();
}

bool matches(const QJsonObject& e, const QString& search, const QStringList& checked) {
    if (!checked.contains(e.value("status").toString())) return false;
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) return true;
    for (const QString& hay : {fullName(e), e.value("email").toString(), e.value("position").toString(),
                               e.value("department").toString()})
        if (hay.toLower().contains(needle)) return true;
    return false;
}

QJsonObject merged(const QJsonObject& row, const QJsonObject& detail) {
    QJsonObject out = row;
    for (auto it = detail.begin(); it != detail.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

const Choices& statuses(bool withTerminated) {
    static const Choices add = {{"active", "Active"}, {"on_leave", "On Leave"}, {"inactive", "Inactive"}};
    static const Choices all = add + Choices{{"terminated", "Terminated"}};
    return withTerminated ? all : add;
}

const Choices& employmentTypes(bool withPartTime) {
    static const Choices some = {{"permanent", "Permanent"},
                                 {"contract", "Contract"},
                                 {"temporary", "Temporary"},
                                 {"intern", "Intern"},
                                 {"freelance", "Freelance"}};
    static const Choices all = some + Choices{{"part_time", "Part Time"}};
    return withPartTime ? all : some;
}

const Choices& vocabulary(const QString& field) {
    static const QHash<QString, Choices> lists = {
        {"uif_status",
         {{"active", "Active"}, {"inactive", "Inactive"}, {"pending", "Pending"}, {"exempt", "Exempt"}}},
        {"pay_frequency",
         {{"weekly", "Weekly"},
          {"biweekly", "Biweekly"},
          {"monthly", "Monthly"},
          {"quarterly", "Quarterly"}}},
        {"salary_type",
         {{"basic", "Basic"}, {"ctc", "CTC"}, {"hourly", "Hourly"}, {"commission", "Commission"}}},
        {"bank_account_type",
         {{"cheque", "Cheque"}, {"savings", "Savings"}, {"transmission", "Transmission"}}},
        {"work_location",
         {{"office", "Office"}, {"remote", "Remote"}, {"hybrid", "Hybrid"}, {"field", "Field"}}},
        {"gender",
         {{"male", "Male"},
          {"female", "Female"},
          {"non_binary", "Non-binary"},
          {"prefer_not_to_say", "Prefer not to say"}}},
        {"marital_status",
         {{"single", "Single"}, {"married", "Married"}, {"divorced", "Divorced"}, {"widowed", "Widowed"}}},
    };
    static const Choices none;
    const auto it = lists.find(field);
    return it == lists.end() ? none : *it;
}

const QStringList& requiredTexts() {
    static const QStringList f = {"first_name", "last_name", "email", "phone", "position", "department"};
    return f;
}

const QStringList& optionalTexts() {
    static const QStringList f = {"employee_id",
                                  "address",
                                  "notes",
                                  "id_number",
                                  "tax_number",
                                  "paye_number",
                                  "uif_number",
                                  "uif_status",
                                  "employment_type",
                                  "contract_end_date",
                                  "probation_end_date",
                                  "pay_frequency",
                                  "salary_type",
                                  "bank_name",
                                  "bank_account_holder_name",
                                  "bank_account_number",
                                  "bank_account_type",
                                  "bank_branch_code",
                                  "bonus_structure",
                                  "commission_structure",
                                  "work_schedule",
                                  "work_location",
                                  "team_name",
                                  "business_unit",
                                  "cost_center",
                                  "citizenship_status",
                                  "nationality",
                                  "work_permit_number",
                                  "work_permit_expiry",
                                  "date_of_birth",
                                  "gender",
                                  "marital_status",
                                  "emergency_contact_name",
                                  "emergency_contact_phone",
                                  "emergency_contact_relationship",
                                  "next_of_kin_name",
                                  "next_of_kin_phone",
                                  "next_of_kin_relationship"};
    return f;
}

const QStringList& optionalNumbers() {
    static const QStringList f = {"probation_period_months", "annual_leave_entitlement",
                                  "sick_leave_entitlement",  "family_responsibility_leave_entitlement",
                                  "working_hours_per_week",  "manager_employee_id",
                                  "medical_scheme_members",  "work_days_per_week"};
    return f;
}

namespace {
std::optional<double> number(const QString& text) {
    bool ok = false;
    const double n = QString(text).replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}
} // namespace

bool isMasked(const QString& text) {
    return text.startsWith(QStringLiteral("••••"));
}

QJsonObject body(const QJsonObject& values, qint64 departmentId, qint64 jobTitleId) {
    QJsonObject b;
    for (const QString& f : requiredTexts())
        b.insert(f, textOf(values.value(f)).trimmed());
    for (const QString& f : optionalTexts())
        if (const QString t = textOf(values.value(f)).trimmed(); !t.isEmpty() && !isMasked(t)) b.insert(f, t);
    for (const QString& f : optionalNumbers())
        if (const auto n = number(textOf(values.value(f)).trimmed());
            n && !textOf(values.value(f)).trimmed().isEmpty())
            b.insert(f, *n);
    const auto salary = Money::parse(textOf(values.value("salary")));
    b.insert("salary", salary ? salary->toJson() : QJsonValue(0));
    b.insert("status", textOf(values.value("status")).isEmpty() ? "active" : textOf(values.value("status")));
    b.insert("sdl_applicable", values.value("sdl_applicable").isBool()
                                   ? values.value("sdl_applicable").toBool()
                                   : textOf(values.value("sdl_applicable")) != "false");
    const QString start = textOf(values.value("hire_date")).trimmed();
    b.insert("hire_date", start);
    b.insert("start_date", start);
    const QString contract = textOf(values.value("contract_start_date")).trimmed();
    b.insert("contract_start_date", contract.isEmpty() ? start : contract);
    if (departmentId > 0) b.insert("department_config_id", departmentId);
    if (jobTitleId > 0) b.insert("job_title_config_id", jobTitleId);
    return b;
}

namespace {
bool blank(const QJsonObject& values, const char* f) {
    return textOf(values.value(f)).trimmed().isEmpty();
}
} // namespace

QString addProblem(const QJsonObject& values, bool firstStep) {
    if (blank(values, "first_name") || blank(values, "last_name")) return "First and Last name are required";
    if (blank(values, "email")) return "Email is required";
    if (blank(values, "phone")) return "Phone is required";
    if (blank(values, "position")) return "Position is required";
    if (blank(values, "department")) return "Department is required";
    if (firstStep) return {};
    if (blank(values, "hire_date")) return "Start date is required";
    const auto salary = Money::parse(textOf(values.value("salary")));
    if (!salary || salary->isNegative()) return "Salary must be a valid non-negative number";
    return {};
}

QString editProblem(const QJsonObject& values, int step) {
    const auto missing = [&](std::initializer_list<const char*> fields) {
        for (const char* f : fields)
            if (blank(values, f)) return true;
        return false;
    };
    const bool wrong = step == 1   ? missing({"first_name", "last_name", "email", "phone"})
                       : step == 2 ? missing({"position", "department", "employment_type"})
                       : step == 3 ? missing({"hire_date", "salary"})
                                   : false;
    return wrong ? "Please fill in all required fields" : QString();
}

QJsonObject formDefaults() {
    QJsonObject d;
    for (const QString& f : requiredTexts() + optionalTexts() + optionalNumbers())
        d.insert(f, "");
    d.insert("hire_date", "");
    d.insert("contract_start_date", "");
    d.insert("salary", "");
    d.insert("status", "active");
    d.insert("uif_status", "active");
    d.insert("sdl_applicable", true);
    d.insert("employment_type", "permanent");
    d.insert("pay_frequency", "monthly");
    d.insert("salary_type", "basic");
    d.insert("bank_account_type", "cheque");
    d.insert("work_location", "office");
    return d;
}

QJsonObject formValues(const QJsonObject& e) {
    QJsonObject v = formDefaults();
    for (auto it = v.begin(); it != v.end(); ++it) {
        const QJsonValue stored = e.value(it.key());
        if (it.key() == "sdl_applicable") {
            if (stored.isBool()) it.value() = stored.toBool();
            continue;
        }
        if (it.key() == "salary") {
            if (const auto m = Money::fromJson(stored)) it.value() = m->plain();
            continue;
        }
        if (const QString t = textOf(stored); !t.isEmpty()) it.value() = t;
    }
    if (textOf(v.value("hire_date")).isEmpty()) v.insert("hire_date", textOf(e.value("start_date")));
    if (textOf(v.value("contract_start_date")).isEmpty())
        v.insert("contract_start_date", v.value("hire_date"));
    if (e.value("manager_employee_id").isNull() && e.value("manager_id").isDouble())
        v.insert("manager_employee_id", textOf(e.value("manager_id")));
    return v;
}

} // namespace employee_rules
