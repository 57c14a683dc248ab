#include "PayrollRunRules.h"

#include <QJsonValue>

namespace payroll_run_rules {
QString statusKey(const QString& status) {
    return status.trimmed().toLower();
}

QString statusLabel(const QString& status) {
    QString t = status.trimmed();
    if (t.isEmpty()) return QStringLiteral("—");
    t.replace('_', ' ').replace('-', ' ');
    QStringList words = t.split(' ', Qt::SkipEmptyParts);
    for (QString& w : words)
        w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(' ');
}

QString statusTone(const QString& status) {
    const QString s = statusKey(status);
    if (s == "processing" || s == "pending") return "warn";
    if (s == "approved" || s == "complete" || s == "paid") return "good";
    if (s == "cancelled") return "alarm";
    return "muted";
}

QStringList actionsFor(const QString& status) {
    const QString s = statusKey(status);
    if (s == "draft") return {"Process", "Cancel"};
    if (s == "processing") return {"Refresh"};
    if (s == "pending") return {"Review Payslips", "Approve", "Cancel"};
    if (s == "approved" || s == "complete") return {"Mark Paid", "Reopen"};
    if (s == "cancelled") return {"Reopen"};
    return {};
}

QString runNumber(const QJsonObject& run) {
    const QString n = run.value("run_number").toVariant().toString();
    return n.isEmpty() ? run.value("id").toVariant().toString() : n;
}

namespace {
QDate dateOf(const QJsonObject& run, std::initializer_list<const char*> fields, bool* unreadable) {
    for (const char* f : fields) {
        const QString text = run.value(f).toString();
        if (text.isEmpty()) continue;
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid()) *unreadable = true;
        return d;
    }
    *unreadable = true;
    return {};
}
} // namespace

bool overlaps(const QJsonObject& run, const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) return true;
    bool unreadable = false;
    const QDate start = dateOf(run, {"pay_period_start", "payment_date", "created_at"}, &unreadable);
    const QDate end = dateOf(run, {"pay_period_end", "payment_date", "created_at"}, &unreadable);
    if (unreadable) return true;
    return start <= to && end >= from;
}

QString pageLine(int page, int pages, qint64 total) {
    return QStringLiteral("Page %1 of %2 • Total %3").arg(page).arg(std::max(1, pages)).arg(total);
}

QString resultCount(qsizetype n) {
    return QStringLiteral("%1 result%2").arg(n).arg(n == 1 ? "" : "s");
}

QString paidOn(const QJsonObject& run, const QDate& today) {
    const QString d = run.value("payment_date").toString();
    return d.isEmpty() ? today.toString(Qt::ISODate) : d.left(10);
}

QJsonArray entriesOf(const QJsonObject& reply, const QString& listKey) {
    QJsonValue payload = reply.value("data");
    if (!payload.isObject() && !payload.isArray()) payload = reply.value("message");
    if (!payload.isObject() && !payload.isArray()) payload = reply;
    if (payload.isArray()) return payload.toArray();
    const QJsonObject o = payload.toObject();
    if (o.value("items").isArray()) return o.value("items").toArray();
    return o.value(listKey).toArray();
}

bool isApproved(const QJsonObject& entry) {
    const QJsonValue a = entry.value("approved");
    return a.toBool() || a.toInt() == 1 || statusKey(entry.value("status").toString()) == "approved";
}

bool isUnapproved(const QJsonObject& entry) {
    const QJsonValue run = entry.value("payroll_run_id");
    return !isApproved(entry) && (run.isNull() || run.isUndefined());
}

bool isActive(const QJsonObject& employee) {
    static const QStringList inactive{"inactive", "terminated", "archived", "deleted"};
    const QString s = statusKey(employee.value("status").toString("active"));
    return !inactive.contains(s.isEmpty() ? QStringLiteral("active") : s);
}

bool missingSalary(const QJsonObject& employee) {
    const QJsonValue v =
        employee.contains("salary") ? employee.value("salary") : employee.value("basic_salary");
    const auto m = amountOf(v);
    return !m || m->cents() <= 0;
}

QString employeeName(const QJsonObject& e) {
    const QString name = (e.value("first_name").toString() + ' ' + e.value("last_name").toString()).trimmed();
    if (!name.isEmpty()) return name;
    if (!e.value("employee_id").toString().isEmpty()) return e.value("employee_id").toString();
    if (e.contains("id")) return e.value("id").toVariant().toString();
    return "Employee";
}

QString employeeKey(const QJsonObject& e) {
    const QString code = e.value("employee_id").toString();
    return code.isEmpty() ? e.value("id").toVariant().toString() : code;
}

QString alertBadge(const QJsonObject& alert) {
    if (alert.isEmpty()) return "No alert details";
    if (alert.value("created").toBool())
        return alert.value("email_sent").toBool() ? "Payment Alert Sent" : "Payment Alert Queued";
    return "Payment Alert Not Created";
}

std::optional<Money> amountOf(const QJsonValue& value) {
    if (value.isDouble() || value.isString()) return Money::fromJson(value);
    return std::nullopt;
}

namespace {
Money sum(std::initializer_list<std::optional<Money>> parts) {
    qint64 cents = 0;
    for (const auto& p : parts)
        cents += p ? p->cents() : 0;
    return Money::fromCents(cents);
}
} // namespace

PayslipFigures payslipFigures(const QJsonObject& p) {
    PayslipFigures f;
    f.basic = amountOf(p.value("basic_salary")).value_or(Money());
    const auto totalsGross = amountOf(p.value("totals").toObject().value("gross"));
    const auto grossSalary = amountOf(p.value("gross_salary"));
    if (totalsGross)
        f.gross = *totalsGross;
    else if (grossSalary && !grossSalary->isZero())
        f.gross = *grossSalary;
    else
        f.gross = sum({f.basic, amountOf(p.value("total_allowances")), amountOf(p.value("overtime_amount"))});

    QJsonArray lines;
    for (const char* key : {"deductions", "deduction_items", "taxes"})
        if (!p.value(key).toArray().isEmpty()) {
            lines = p.value(key).toArray();
            break;
        }
    qint64 lineTotal = 0;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        PayslipFigures::Line line;
        line.name = l.value("name").toString(l.value("title").toString(l.value("code").toString()));
        line.percent = l.value("type").toString() == "percent";
        const QString basis = l.value("basis").toString();
        line.grossBasis = basis == "gross" || basis == "gross_salary" || basis == "net_salary";
        const QJsonValue value = l.contains("value") ? l.value("value") : l.value("amount");
        const auto d = value.isDouble() || value.isString() ? Decimal::fromJson(value) : std::nullopt;
        line.value = d ? d->plain() : QString();
        if (d && line.percent)
            line.amount =
                (line.grossBasis ? f.gross : f.basic).percent(d->units, d->decimals).value_or(Money());
        else if (d)
            line.amount = Money::fromJson(value).value_or(Money());
        lineTotal += line.amount.cents();
        f.deductions.append(line);
    }
    if (!lines.isEmpty())
        f.totalDeductions = Money::fromCents(lineTotal);
    else if (const auto t = amountOf(p.value("totals").toObject().value("deductions")))
        f.totalDeductions = *t;
    else if (const auto t = amountOf(p.value("total_deductions")))
        f.totalDeductions = *t;
    else
        f.totalDeductions =
            sum({amountOf(p.value("tax_deduction")), amountOf(p.value("uif_deduction")),
                 amountOf(p.value("medical_aid_deduction")), amountOf(p.value("pension_deduction")),
                 amountOf(p.value("other_deductions"))});
    const auto net = amountOf(p.value("totals").toObject().value("net"));
    f.net = net ? *net : Money::fromCents(f.gross.cents() - f.totalDeductions.cents());
    return f;
}

QString periodText(const QString& start, const QString& end) {
    const QDate s = QDate::fromString(start.left(10), Qt::ISODate),
                e = QDate::fromString(end.left(10), Qt::ISODate);
    if (!s.isValid() || !e.isValid())
        return start.isEmpty() && end.isEmpty() ? QString() : start + " — " + end;
    if (s.year() == e.year() && s.month() == e.month())
        return s.toString("dd") + "–" + e.toString("dd") + " " + s.toString("MMM yyyy");
    return s.toString("dd MMM yyyy") + " — " + e.toString("dd MMM yyyy");
}
} // namespace payroll_run_rules
