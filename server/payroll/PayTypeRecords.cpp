#include "PayTypeRecords.h"

#include "RowWrite.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace pay_type_records {
namespace {

// The statutory types and where their figures come from. The rates are the payroll run's to
// apply (the tax engine): UIF 1 % of remuneration each for employee and employer up to the
// earnings ceiling (Unemployment Insurance Contributions Act 4 of 2002, s 6); SDL 1 % of the
// leviable amount (Skills Development Levies Act 9 of 1999, s 3); PAYE by the SARS tables.
struct Statutory {
    const char* key;
    Family family;
    const char* name;
    const char* description;
    const char* basis;
    qint64 percentHundredths; // shown as its rate; 0 for PAYE, worked from the tax tables
};
const QList<Statutory>& statutory() {
    static const QList<Statutory> all = {
        {"paye", Family::Deduction, "PAYE", "Employees' tax withheld by the SARS tax tables", "gross", 0},
        {"uif_employee", Family::Deduction, "UIF (employee)",
         "1% of remuneration up to the UIF earnings ceiling", "gross", 100},
        {"uif_employer", Family::EmployerContribution, "UIF (employer)",
         "1% of remuneration up to the UIF earnings ceiling", "gross", 100},
        {"sdl", Family::EmployerContribution, "SDL", "Skills development levy: 1% of the leviable amount",
         "all", 100},
    };
    return all;
}

const QStringList kMeanings = {
    "pension",           "retirement_annuity",  "provident_fund",       "medical_aid",
    "loan_repayment",    "garnishee",           "union_fees",           "travel_allowance",
    "housing_allowance", "cellphone_allowance", "subsistence_allowance"};

QList<QString>& keepers() {
    static QList<QString> list;
    return list;
}

QStringList bases(Family family) {
    return family == Family::EmployerContribution
               ? QStringList{"basic", "gross", "allowances", "commissions", "all"}
               : QStringList{"basic", "gross"};
}

// 12.5 → 1250 hundredths; refused beyond two decimals, below 0 or above 100.
std::optional<qint64> percentHundredths(Validation& v, const QString& field) {
    const auto d = v.decimal(field, 0, 100, 2);
    if (!d) return std::nullopt;
    qint64 units = d->units;
    for (int i = d->decimals; i < 2; ++i)
        units *= 10;
    return units;
}

QJsonObject shaped(QJsonObject r) {
    const QString calculation = r.value("calculation").toString();
    QJsonValue value = QJsonValue::Null;
    if (calculation == "fixed") value = Money::fromCents(r.value("amount_cents").toInteger()).toJson();
    if (calculation == "percent") value = r.value("percent_hundredths").toInteger() / 100.0;
    r.insert("type", calculation == "computed" ? "percent" : calculation);
    r.insert("calculation", calculation);
    r.insert("value", value);
    const QJsonValue share = r.take("taxable_share_hundredths");
    r.insert("taxable_share_percent", share.isNull() ? QJsonValue() : QJsonValue(share.toInteger() / 100.0));
    r.remove("amount_cents");
    r.remove("percent_hundredths");
    for (const char* f : {"is_active", "is_system", "taxable", "before_tax"})
        r.insert(f, r.value(f).toInteger() != 0);
    r.insert("assigned_count", r.value("assigned_count").toInteger());
    return r;
}

const QString kSelect = "SELECT t.*, (SELECT COUNT(*) FROM employee_pay_lines l WHERE l.type_id = t.id) AS "
                        "assigned_count FROM payroll_types t";

} // namespace

QString familyName(Family f) {
    return f == Family::Deduction   ? "deduction"
           : f == Family::Allowance ? "allowance"
                                    : "employer_contribution";
}

void ensureStatutory(qint64 pid) {
    if (sql::scalar("SELECT COUNT(*) FROM payroll_types WHERE portfolio_id = ? AND is_system = 1", {pid})
            .toInt() == statutory().size())
        return;
    const QString now = clock_text::now();
    for (const Statutory& s : statutory())
        sql::run(
            "INSERT INTO payroll_types (portfolio_id, family, name, description, calculation, "
            "percent_hundredths, "
            "basis, taxable, before_tax, statutory, is_system, is_active, created_at, updated_at) VALUES (?, "
            "?, ?, "
            "?, ?, ?, ?, 0, 0, ?, 1, 1, ?, ?) ON CONFLICT DO NOTHING",
            {pid, familyName(s.family), s.name, s.description, s.percentHundredths ? "percent" : "computed",
             s.percentHundredths ? QVariant(s.percentHundredths) : QVariant(), s.basis, s.key, now, now});
}

QJsonArray list(qint64 pid, Family family, const QString& search) {
    ensureStatutory(pid);
    QString where = " WHERE t.portfolio_id = ? AND t.family = ? AND t.deleted_at IS NULL";
    QVariantList binds{pid, familyName(family)};
    if (!search.isEmpty()) {
        where += " AND LOWER(t.name) LIKE ? ESCAPE '\\'";
        binds << ListQuery::likePattern(search);
    }
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all(kSelect + where + " ORDER BY t.is_system DESC, LOWER(t.name), t.id", binds))
        out.append(shaped(r.toObject()));
    return out;
}

QJsonObject type(qint64 pid, Family family, qint64 id) {
    ensureStatutory(pid);
    const auto r =
        sql::one(kSelect + " WHERE t.id = ? AND t.portfolio_id = ? AND t.family = ? AND t.deleted_at IS NULL",
                 {id, pid, familyName(family)});
    if (!r) throw HttpError{404, "Payroll type not found", {}};
    return shaped(*r);
}

qint64 save(qint64 pid, Family family, const QJsonObject& body, qint64 id) {
    const bool creating = id == 0;
    const QJsonObject current = creating ? QJsonObject{} : type(pid, family, id);
    const bool system = current.value("is_system").toBool();
    Validation v(body);
    RowWrite row;
    const auto put = [&row](const QString& c, const QVariant& value) { row.put(c, value); };
    const auto sent = [&](const QString& f) { return creating || body.contains(f); };
    if (system)
        for (const char* f : {"type", "value", "basis", "name"})
            if (body.contains(f) && body.value(f) != current.value(f))
                v.reject(
                    f, "A statutory type is computed by the payroll run: its name, calculation and value are "
                       "fixed by law.");
    if (!system) {
        if (sent("name")) put("name", v.required("name"));
        QString calculation = current.value("calculation").toString();
        if (sent("type")) {
            calculation = v.oneOf("type", {"fixed", "percent"});
            if (calculation.isEmpty() && !v.hasErrors())
                v.reject("type", "The type must be fixed or percent.");
            put("calculation", calculation);
        }
        if (sent("value") || sent("type")) {
            const bool blank = !v.has("value") || v.text("value").isEmpty();
            if (calculation == "fixed") {
                const auto amount = blank ? std::optional<Money>(Money()) : v.money("value");
                put("amount_cents", amount ? QVariant(amount->cents()) : QVariant());
                put("percent_hundredths", QVariant());
            } else if (calculation == "percent") {
                const auto rate = blank ? std::optional<qint64>(0) : percentHundredths(v, "value");
                if (!rate && !v.hasErrors()) v.reject("value", "Percent must be between 0 and 100");
                put("percent_hundredths", rate ? QVariant(*rate) : QVariant());
                put("amount_cents", QVariant());
            }
        }
        if (sent("basis")) {
            const QString basis = v.has("basis") ? v.oneOf("basis", bases(family)) : QString("basic");
            put("basis", basis.isEmpty() ? "basic" : basis);
        }
        if (sent("statutory")) {
            const QString meaning = v.has("statutory") && !v.text("statutory").isEmpty()
                                        ? v.oneOf("statutory", kMeanings)
                                        : QString();
            put("statutory", meaning.isEmpty() ? QVariant() : QVariant(meaning));
        }
        if (sent("taxable"))
            put("taxable", v.boolean("taxable").value_or(family == Family::Allowance) ? 1 : 0);
        if (sent("before_tax")) put("before_tax", v.boolean("before_tax").value_or(false) ? 1 : 0);
        if (sent("taxable_share_percent")) {
            const auto share = v.has("taxable_share_percent") && !v.text("taxable_share_percent").isEmpty()
                                   ? percentHundredths(v, "taxable_share_percent")
                                   : std::nullopt;
            put("taxable_share_hundredths", share ? QVariant(*share) : QVariant());
        }
    }
    if (sent("description")) put("description", v.text("description", Validation::kLongText));
    if (sent("is_active")) put("is_active", v.boolean("is_active").value_or(true) ? 1 : 0);
    v.check();
    if (creating) {
        put("family", familyName(family));
        return row.insert("payroll_types", pid);
    }
    row.update("payroll_types", id, pid);
    return id;
}

void keepWhen(const QString& existsStatement) {
    keepers().append(existsStatement);
}

bool remove(qint64 pid, Family family, qint64 id) {
    const QJsonObject t = type(pid, family, id);
    if (t.value("is_system").toBool())
        throw HttpError{
            422, "A statutory type cannot be deleted: the payroll run computes it for every employee.", {}};
    bool used = t.value("assigned_count").toInteger() > 0;
    for (const QString& statement : keepers())
        used = used || sql::scalar(statement, {id}).isValid();
    if (used) {
        sql::run("UPDATE payroll_types SET is_active = 0, updated_at = ? WHERE id = ?",
                 {clock_text::now(), id});
        return false;
    }
    sql::run("DELETE FROM payroll_types WHERE id = ? AND portfolio_id = ?", {id, pid});
    return true;
}

std::optional<Money> value(const Valuation& line, const Bases& bases) {
    if (line.calculation == "fixed") return line.amount.value_or(Money());
    if (line.calculation != "percent" || !line.percentHundredths) return std::nullopt;
    const std::optional<Money> base = line.basis == "gross" || line.basis == "all" ? bases.gross
                                      : line.basis == "allowances"                 ? bases.allowances
                                      : line.basis == "commissions"                ? std::optional<Money>()
                                                                                   : bases.basic;
    if (!base) return std::nullopt;
    return base->percent(*line.percentHundredths, 2);
}

} // namespace pay_type_records
