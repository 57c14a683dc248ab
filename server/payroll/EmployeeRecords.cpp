#include "EmployeeRecords.h"

#include "EmployeeRules.h"
#include "Money.h"
#include "RowWrite.h"
#include "StructureRecords.h"
#include "core/Clock.h"
#include "core/Sealing.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <limits>

namespace employee_records {
namespace {

// How a field is read and kept. Column is the field's name unless said otherwise.
enum class Kind {
    Text,        // optional text
    Required,    // required text
    Email,       // required e-mail address
    Date,        // optional yyyy-MM-dd
    Whole,       // optional whole number in [0, most]
    Days,        // optional decimal in [0, most], two decimals
    Choice,      // one of `choices`; blank gives the first (or null when `optional`)
    Flag,        // boolean
    Salary,      // required amount, not negative
    Code,        // the employee code
    IdNumber,    // identity or passport number, sealed
    TaxRef,      // income-tax reference
    PayeRef,     // employer's PAYE reference
    UifRef,      // employer's UIF reference
    BankAccount, // sealed, last four kept apart
    BranchCode,  // six digits
    Department,  // a payroll department of the portfolio
    JobTitle,    // a payroll job title of the portfolio
    Manager,     // another employee of the portfolio
};

struct Field {
    QString name;
    Kind kind;
    int most = Validation::kShortText;
    QStringList choices = {};
    bool optional = false; // a Choice that may stay empty
};

const QList<Field>& fields() {
    static const QList<Field> all = {
        {"employee_id", Kind::Code},
        {"first_name", Kind::Required, 100},
        {"last_name", Kind::Required, 100},
        {"email", Kind::Email},
        {"phone", Kind::Required, 40},
        {"address", Kind::Text, 500},
        {"position", Kind::Required},
        {"department", Kind::Required},
        {"department_config_id", Kind::Department},
        {"job_title_config_id", Kind::JobTitle},
        {"hire_date", Kind::Date},
        {"salary", Kind::Salary},
        {"status", Kind::Choice, 0, {"active", "on_leave", "inactive", "terminated"}},
        {"end_date", Kind::Date},
        {"end_reason", Kind::Text, 500},
        {"id_number", Kind::IdNumber},
        {"tax_number", Kind::TaxRef},
        {"paye_number", Kind::PayeRef},
        {"uif_number", Kind::UifRef},
        {"uif_status", Kind::Choice, 0, {"active", "inactive", "pending", "exempt"}},
        {"sdl_applicable", Kind::Flag},
        {"employment_type",
         Kind::Choice,
         0,
         {"permanent", "contract", "temporary", "intern", "freelance", "part_time"}},
        {"probation_period_months", Kind::Whole, 120},
        {"contract_start_date", Kind::Date},
        {"contract_end_date", Kind::Date},
        {"probation_end_date", Kind::Date},
        {"pay_frequency", Kind::Choice, 0, {"monthly", "weekly", "biweekly", "quarterly"}},
        {"salary_type", Kind::Choice, 0, {"basic", "ctc", "hourly", "commission"}},
        {"bank_name", Kind::Text, 100},
        {"bank_account_holder_name", Kind::Text, 150},
        {"bank_account_number", Kind::BankAccount},
        {"bank_branch_code", Kind::BranchCode},
        {"bank_account_type", Kind::Choice, 0, {"cheque", "savings", "transmission"}},
        {"bonus_structure", Kind::Text, 2000},
        {"medical_scheme_members", Kind::Whole, 20},
        {"commission_structure", Kind::Text, 2000},
        {"annual_leave_entitlement", Kind::Days, 366},
        {"sick_leave_entitlement", Kind::Days, 366},
        {"family_responsibility_leave_entitlement", Kind::Days, 366},
        {"working_hours_per_week", Kind::Days, 168},
        {"work_days_per_week", Kind::Whole, 7},
        {"work_schedule", Kind::Text},
        {"work_location", Kind::Choice, 0, {"office", "remote", "hybrid", "field"}},
        {"manager_employee_id", Kind::Manager},
        {"team_name", Kind::Text},
        {"business_unit", Kind::Text},
        {"cost_center", Kind::Text},
        {"citizenship_status", Kind::Text, 100},
        {"nationality", Kind::Text, 100},
        {"work_permit_number", Kind::Text, 50},
        {"work_permit_expiry", Kind::Date},
        {"date_of_birth", Kind::Date},
        {"gender", Kind::Choice, 0, {"male", "female", "non_binary", "prefer_not_to_say"}, true},
        {"marital_status", Kind::Choice, 0, {"single", "married", "divorced", "widowed"}, true},
        {"emergency_contact_name", Kind::Text, 150},
        {"emergency_contact_phone", Kind::Text, 40},
        {"emergency_contact_relationship", Kind::Text, 100},
        {"next_of_kin_name", Kind::Text, 150},
        {"next_of_kin_phone", Kind::Text, 40},
        {"next_of_kin_relationship", Kind::Text, 100},
        {"notes", Kind::Text, Validation::kLongText},
    };
    return all;
}

QList<std::pair<QString, QString>>& keepers() {
    static QList<std::pair<QString, QString>> list;
    return list;
}

QDate today() {
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Johannesburg")).date();
}

// A reference as people type it, blanks dropped and letters upper-cased.
QString reference(Validation& v, const QString& field) {
    return v.text(field, 40).remove(' ').toUpper();
}

// The employee's stored row, or 404.
QJsonObject row(qint64 pid, qint64 id) {
    const auto r = sql::one("SELECT * FROM employees WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!r) throw HttpError{404, "Employee not found", {}};
    return *r;
}

QJsonValue days(const QJsonValue& stored) {
    const auto d = Decimal::parse(stored.toString(), 2);
    return d ? QJsonValue(d->toDouble()) : QJsonValue(QJsonValue::Null);
}

// The row as the program reads it; `open` shows the sealed numbers, else they are masked.
QJsonObject shaped(QJsonObject o, bool open) {
    const QString idSealed = o.take("id_number_sealed").toString();
    const QString accountSealed = o.take("bank_account_number_sealed").toString();
    const QString last4 = o.take("bank_account_last4").toString();
    const QString photo = o.take("photo_version").toString();
    o.insert("salary", Money::fromCents(o.take("salary_cents").toInteger()).toJson());
    o.insert("start_date", o.value("hire_date"));
    o.insert("full_name",
             (o.value("first_name").toString() + ' ' + o.value("last_name").toString()).trimmed());
    o.insert("sdl_applicable", o.value("sdl_applicable").toInteger() != 0);
    for (const char* f : {"annual_leave_entitlement", "sick_leave_entitlement",
                          "family_responsibility_leave_entitlement", "working_hours_per_week"})
        o.insert(f, days(o.value(f)));
    if (open) {
        o.insert("id_number", idSealed.isEmpty() ? QJsonValue() : QJsonValue(sealing::unseal(idSealed)));
        o.insert("bank_account_number",
                 accountSealed.isEmpty() ? QJsonValue() : QJsonValue(sealing::unseal(accountSealed)));
    } else {
        o.insert("id_number", idSealed.isEmpty() ? QJsonValue() : QJsonValue(masked({})));
        o.insert("bank_account_number", last4.isEmpty() ? QJsonValue() : QJsonValue(masked(last4)));
    }
    const QString key = keyOf(o);
    o.insert("employee_key", key);
    o.insert("profile_image_url", photo.isEmpty()
                                      ? QJsonValue()
                                      : QJsonValue(QStringLiteral("/portfolios/%1/employees/%2/"
                                                                  "profile-image?v=%3")
                                                       .arg(o.value("portfolio_id").toInteger())
                                                       .arg(QString::fromUtf8(QUrl::toPercentEncoding(key)))
                                                       .arg(photo)));
    return o;
}

// Where the salary sits in the band of the employee's job title, else of its department.
QJsonObject salaryBand(const QJsonObject& employee) {
    const Money salary = Money::fromJsonOrZero(employee.value("salary"));
    const auto band = structure_records::bandFor(employee.value("portfolio_id").toInteger(),
                                                 employee.value("job_title_config_id").toInteger(),
                                                 employee.value("department_config_id").toInteger());
    if (!band) return {};
    QString position = "within";
    if (band->min && salary < *band->min) position = "below";
    if (band->max && salary > *band->max) position = "above";
    const auto json = [](const std::optional<Money>& m) { return m ? m->toJson() : QJsonValue(); };
    return QJsonObject{{"source", band->source},
                       {"min", json(band->min)},
                       {"mid", json(band->mid)},
                       {"max", json(band->max)},
                       {"position_in_band", position},
                       {"current_salary", salary.toJson()},
                       {"outside_band", position != "within"}};
}

// The code names no other employee, now or before; a numeric code must not be another
// employee's id, which the key would then shadow.
void claimCode(qint64 pid, qint64 id, const QString& code) {
    const QString taken =
        QStringLiteral("The employee code %1 is already in use or was used before.").arg(code);
    const QVariant holder =
        sql::scalar("SELECT employee_row_id FROM employee_codes WHERE portfolio_id = ? AND code_key = ?",
                    {pid, code.toLower()});
    if (holder.isValid() && holder.toLongLong() != id)
        throw HttpError{409, taken, {{"employee_id", QJsonArray{taken}}}};
    static const QRegularExpression digits("^[0-9]+$");
    if (digits.match(code).hasMatch() && code.toLongLong() != id &&
        sql::scalar("SELECT id FROM employees WHERE id = ? AND portfolio_id = ?", {code.toLongLong(), pid})
            .isValid())
        throw validationError(
            {{"employee_id", QJsonArray{"A numeric code may not be another employee's record number."}}});
    if (!holder.isValid())
        sql::run("INSERT INTO employee_codes (portfolio_id, code_key, employee_row_id, created_at) "
                 "VALUES (?, ?, ?, ?)",
                 {pid, code.toLower(), id, clock_text::now()});
}

// Inserts a new employee under an id that no other employee's code spells: that employee's key
// would otherwise open this one's record and files. Such an id is skipped (ids grow, so a later
// one is free).
qint64 insertUnnamed(const RowWrite& row, qint64 pid) {
    for (;;) {
        RowWrite attempt = row;
        const qint64 id = attempt.insert("employees", pid);
        if (!sql::scalar(
                 "SELECT id FROM employees WHERE portfolio_id = ? AND id <> ? AND LOWER(employee_id) = ?",
                 {pid, id, QString::number(id)})
                 .isValid())
            return id;
        sql::run("DELETE FROM employees WHERE id = ? AND portfolio_id = ?", {id, pid});
    }
}

} // namespace

QString masked(const QString& lastDigits) {
    return QStringLiteral("•••• ") + lastDigits;
}

QString keyOf(const QJsonObject& e) {
    const QString code = e.value("employee_id").toString();
    return code.isEmpty() ? QString::number(e.value("id").toInteger()) : code;
}

qint64 resolve(qint64 pid, const QString& key) {
    const QVariant byCode = sql::scalar(
        "SELECT id FROM employees WHERE portfolio_id = ? AND LOWER(employee_id) = ?", {pid, key.toLower()});
    if (byCode.isValid()) return byCode.toLongLong();
    bool numeric = false;
    const qint64 id = key.toLongLong(&numeric);
    if (numeric && id > 0) {
        const QVariant byId =
            sql::scalar("SELECT id FROM employees WHERE id = ? AND portfolio_id = ?", {id, pid});
        if (byId.isValid()) return id;
    }
    throw HttpError{404, "Employee not found", {}};
}

QJsonObject employee(qint64 pid, qint64 id, bool numbersOpen) {
    QJsonObject e = shaped(row(pid, id), numbersOpen);
    e.insert("salary_band", salaryBand(e));
    return e;
}

QByteArray listText(qint64 pid, const QString& status, const QString& search) {
    QString where = "portfolio_id = ?";
    QVariantList binds{pid};
    if (!status.isEmpty()) {
        where += " AND status = ?";
        binds << status;
    }
    if (!search.isEmpty()) {
        where +=
            " AND (LOWER(first_name || ' ' || last_name) LIKE ? OR LOWER(email) LIKE ? OR "
            "LOWER(position) LIKE ? OR LOWER(department) LIKE ? OR LOWER(COALESCE(employee_id, '')) LIKE ?)";
        for (int i = 0; i < 5; ++i)
            binds << ListQuery::likePattern(search);
        where.replace("LIKE ?", "LIKE ? ESCAPE '\\'");
    }
    QJsonArray rows;
    for (const QJsonValue& r : sql::all("SELECT * FROM employees WHERE " + where +
                                            " ORDER BY LOWER(last_name), LOWER(first_name), id",
                                        binds))
        rows.append(shaped(r.toObject(), false));
    return QJsonDocument(QJsonObject{{"employees", rows}, {"total", rows.size()}})
        .toJson(QJsonDocument::Compact);
}

qint64 save(qint64 pid, const QJsonObject& input, qint64 existing) {
    const bool creating = existing == 0;
    QJsonObject body = input;
    if (!body.contains("hire_date") && body.contains("start_date"))
        body.insert("hire_date", body.value("start_date"));
    for (const char* f : {"id_number", "bank_account_number"})
        if (!creating && body.value(f).toString().startsWith(masked({}).left(4))) body.remove(f);
    const QJsonObject current = creating ? QJsonObject{} : row(pid, existing);
    Validation v(body);
    RowWrite row;
    const auto put = [&row](const QString& column, const QVariant& value) { row.put(column, value); };
    QDate idBirthDate;
    for (const Field& f : fields()) {
        const bool sent = body.contains(f.name);
        if (!sent && !creating) continue;
        const bool blank = !v.has(f.name) || v.text(f.name, std::numeric_limits<int>::max()).isEmpty();
        switch (f.kind) {
        case Kind::Required:
            put(f.name, v.required(f.name, f.most));
            break;
        case Kind::Email: {
            const QString email = v.required(f.name, 254);
            if (!email.isEmpty() && !Validation::isEmail(email))
                v.reject(f.name, "The email must be a valid email address.");
            put(f.name, email.toLower());
            break;
        }
        case Kind::Text:
            put(f.name, blank ? QVariant() : QVariant(v.text(f.name, f.most)));
            break;
        case Kind::Date: {
            const auto d = v.date(f.name);
            if (f.name == "hire_date" && !d && !v.hasErrors() && (creating || sent))
                v.reject(f.name, "The start date is required.");
            put(f.name, d ? QVariant(d->toString("yyyy-MM-dd")) : QVariant());
            break;
        }
        case Kind::Whole: {
            const auto n = blank ? std::nullopt : v.integer(f.name, 0, f.most);
            put(f.name, n ? QVariant(*n) : QVariant());
            break;
        }
        case Kind::Days: {
            const auto d = blank ? std::nullopt : v.decimal(f.name, 0, f.most, 2);
            put(f.name, d ? QVariant(d->plain()) : QVariant());
            break;
        }
        case Kind::Choice: {
            const QString chosen = blank ? QString() : v.oneOf(f.name, f.choices);
            put(f.name, !chosen.isEmpty() ? QVariant(chosen)
                        : f.optional      ? QVariant()
                                          : QVariant(f.choices.first()));
            break;
        }
        case Kind::Flag:
            put(f.name, v.boolean(f.name).value_or(true) ? 1 : 0);
            break;
        case Kind::Salary: {
            const auto m = v.money(f.name);
            if (!m && !v.hasErrors()) v.reject(f.name, "The salary field is required.");
            put("salary_cents", m ? m->cents() : 0);
            break;
        }
        case Kind::Code: {
            const QString code = v.text(f.name, 30);
            if (!code.isEmpty() && !employee_rules::isEmployeeCode(code))
                v.reject(
                    f.name,
                    "An employee code is up to 30 letters, digits, dots, dashes, slashes or underscores.");
            put(f.name, code.isEmpty() ? QVariant() : QVariant(code));
            break;
        }
        case Kind::IdNumber: {
            const QString number = reference(v, f.name);
            static const QRegularExpression digits("^[0-9]+$"), passport("^[A-Z0-9]{5,20}$");
            if (number.isEmpty()) {
                put("id_number_sealed", QVariant());
            } else if (employee_rules::looksLikeIdentityNumber(number)) {
                const auto born = employee_rules::identityBirthDate(number, today());
                if (!born)
                    v.reject(f.name,
                             "This is not a valid South African ID number: its date of birth or check "
                             "digit is wrong.");
                else
                    idBirthDate = *born;
                put("id_number_sealed", sealing::seal(number));
            } else if (digits.match(number).hasMatch() && number.size() > 10) {
                v.reject(f.name, "A South African ID number has 13 digits.");
            } else if (!passport.match(number).hasMatch()) {
                v.reject(f.name,
                         "Enter a 13-digit ID number or a passport number of 5 to 20 letters and digits.");
            } else {
                put("id_number_sealed", sealing::seal(number));
            }
            break;
        }
        case Kind::TaxRef:
        case Kind::PayeRef:
        case Kind::UifRef: {
            const QString ref = reference(v, f.name);
            const bool fine =
                ref.isEmpty() || (f.kind == Kind::TaxRef    ? employee_rules::isIncomeTaxReference(ref)
                                  : f.kind == Kind::PayeRef ? employee_rules::isPayeReference(ref)
                                                            : employee_rules::isUifReference(ref));
            if (!fine)
                v.reject(f.name,
                         f.kind == Kind::TaxRef
                             ? "An income tax reference has 10 digits, starts with 0, 1, 2, 3 or 9 and ends "
                               "with its check digit."
                         : f.kind == Kind::PayeRef
                             ? "A PAYE reference has 10 digits, starts with 7 and ends with its check digit."
                             : "A UIF reference is U followed by the nine digits of the PAYE reference, or "
                               "seven digits, a slash and a digit.");
            put(f.name, ref.isEmpty() ? QVariant() : QVariant(ref));
            break;
        }
        case Kind::BankAccount: {
            const QString typed = v.text(f.name, 40);
            const QString digits = employee_rules::bankAccountDigits(typed);
            if (!typed.isEmpty() && digits.isEmpty())
                v.reject(f.name, "A bank account number has 6 to 16 digits.");
            put("bank_account_number_sealed",
                digits.isEmpty() ? QVariant() : QVariant(sealing::seal(digits)));
            put("bank_account_last4", digits.isEmpty() ? QVariant() : QVariant(digits.right(4)));
            break;
        }
        case Kind::BranchCode: {
            const QString code = reference(v, f.name);
            static const QRegularExpression six("^[0-9]{6}$");
            if (!code.isEmpty() && !six.match(code).hasMatch())
                v.reject(f.name, "A branch code has 6 digits.");
            put(f.name, code.isEmpty() ? QVariant() : QVariant(code));
            break;
        }
        case Kind::Department:
        case Kind::JobTitle:
        case Kind::Manager: {
            const auto id = blank ? std::nullopt : v.integer(f.name, 1, std::numeric_limits<qint64>::max());
            const QString table = f.kind == Kind::Department ? "payroll_departments"
                                  : f.kind == Kind::JobTitle ? "payroll_job_titles"
                                                             : "employees";
            if (id && (*id == existing && f.kind == Kind::Manager))
                v.reject(f.name, "An employee cannot be their own manager.");
            else if (id && !sql::scalar("SELECT id FROM " + table + " WHERE id = ? AND portfolio_id = ?",
                                        {*id, pid})
                                .isValid())
                v.reject(f.name, "The selected record does not exist.");
            put(f.name, id ? QVariant(*id) : QVariant());
            break;
        }
        }
    }
    v.check();

    // The date of birth is read from a valid ID number when none is given or kept.
    const auto fill = [&row](const QString& column, bool given, const QVariant& value) {
        if (given) return;
        if (row.has(column))
            row.value(column) = value;
        else
            row.put(column, value);
    };
    if (idBirthDate.isValid())
        fill("date_of_birth",
             row.has("date_of_birth") ? !row.value("date_of_birth").isNull()
                                      : !current.value("date_of_birth").toString().isEmpty(),
             idBirthDate.toString("yyyy-MM-dd"));
    // Ending the employment keeps its day: today unless one is given.
    if (row.has("status") && row.value("status").toString() == "terminated")
        fill("end_date",
             row.has("end_date") ? !row.value("end_date").isNull()
                                 : !current.value("end_date").toString().isEmpty(),
             today().toString("yyyy-MM-dd"));
    if (creating)
        fill("contract_start_date", !row.value("contract_start_date").isNull(), row.value("hire_date"));

    const QString code = row.has("employee_id") ? row.value("employee_id").toString() : QString();
    const HttpError taken{
        409,
        QStringLiteral("The employee code %1 is already in use or was used before.").arg(code),
        {{"employee_id", QJsonArray{"The employee code is already in use or was used before."}}}};
    try {
        sql::Transaction tx;
        qint64 id = existing;
        if (creating)
            id = insertUnnamed(row, pid);
        else
            row.update("employees", id, pid);
        if (!code.isEmpty()) claimCode(pid, id, code);
        tx.commit();
        return id;
    } catch (const DatabaseError& e) {
        if (e.kind == DatabaseError::Duplicate) throw taken; // a twin took the code first
        throw;
    }
}

void keepWhen(const QString& existsStatement, const QString& reason) {
    keepers().append({existsStatement, reason});
}

void remove(qint64 pid, qint64 id) {
    row(pid, id);
    for (const auto& [statement, reason] : keepers())
        if (sql::scalar(statement, {id}).isValid()) throw HttpError{422, reason, {}};
    sql::run("DELETE FROM employees WHERE id = ? AND portfolio_id = ?", {id, pid});
}

} // namespace employee_records
