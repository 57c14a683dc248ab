#include "DashboardRules.h"

#include "core/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace dashboard_rules {
namespace {

QJsonObject block(const QJsonObject& summary, const QString& name) {
    return summary.value(name).toObject();
}

// A count that may arrive as a number or as text; absent is nothing.
std::optional<qint64> number(const QJsonValue& v) {
    if (v.isDouble()) return v.toInteger();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString monthName(int month) {
    return QLocale(QLocale::English, QLocale::SouthAfrica).monthName(month, QLocale::ShortFormat);
}

QList<ChartRow> emptyYear(int year) {
    QList<ChartRow> rows;
    for (int m = 1; m <= 12; ++m)
        rows << ChartRow{monthName(m), QStringLiteral("%1-%2").arg(year).arg(m, 2, 10, QChar('0')), {}, {}};
    return rows;
}

} // namespace

QList<ChartRow> chartRows(const QJsonObject& summary, const QDate& today) {
    const QJsonValue byMonth = block(summary, "payments").value("by_month_current_year");
    if (byMonth.isObject()) {
        QList<ChartRow> rows = emptyYear(today.year());
        for (int m = 1; m <= 12; ++m)
            rows[m - 1].revenue = Money::fromJsonOrZero(byMonth.toObject().value(QString::number(m)));
        return rows;
    }
    const QJsonArray revenue = block(summary, "revenue").value("by_month").toArray();
    if (!revenue.isEmpty()) {
        int year = 0;
        for (const QJsonValue& v : revenue)
            year = std::max(year, v.toObject().value("month").toString().left(4).toInt());
        QList<ChartRow> rows = emptyYear(year);
        for (const QJsonValue& v : revenue) {
            const QJsonObject e = v.toObject();
            const QString month = e.value("month").toString();
            const int m = month.mid(5, 2).toInt();
            if (month.left(4).toInt() != year || m < 1 || m > 12) continue;
            const Money value =
                Money::fromJsonOrZero(e.contains("revenue") ? e.value("revenue") : e.value("amount"));
            rows[m - 1].revenue = rows[m - 1].revenue.plus(value).value_or(rows[m - 1].revenue);
        }
        return rows;
    }
    QJsonArray ready = summary.value("revenue_trend").toArray();
    if (ready.isEmpty()) ready = block(summary, "trend").value("revenue").toArray();
    if (!ready.isEmpty()) {
        QList<ChartRow> rows;
        for (const QJsonValue& v : ready) {
            const QJsonObject e = v.toObject();
            ChartRow row{e.value("month").toString(),
                         e.value("month").toString(),
                         Money::fromJsonOrZero(e.value("revenue")),
                         {}};
            if (e.contains("target") && !e.value("target").isNull())
                row.target = Money::fromJsonOrZero(e.value("target"));
            rows << row;
        }
        return rows;
    }
    return emptyYear(today.year());
}

bool hasTargets(const QList<ChartRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) { return r.target.has_value(); });
}

Money amount(const QJsonObject& summary, const QString& name, const QString& field) {
    return Money::fromJsonOrZero(block(summary, name).value(field));
}

InvoiceHealth invoiceHealth(const QJsonObject& summary) {
    const QJsonObject byStatus = block(summary, "invoices").value("by_status").toObject();
    const QJsonObject paidEntry = byStatus.value("paid").toObject(),
                      overdueEntry = byStatus.value("overdue").toObject();
    const QJsonObject financials = block(summary, "financials");
    InvoiceHealth h;
    h.paidCount = number(paidEntry.value("count")).value_or(0);
    h.overdueCount = number(overdueEntry.value("count")).value_or(0);
    const qint64 total =
        number(block(summary, "totals").value("invoices")).value_or(h.paidCount + h.overdueCount);
    h.pendingCount = std::max<qint64>(0, total - h.paidCount - h.overdueCount);

    const auto first = [](const QJsonValue& preferred, const QJsonValue& fallback) {
        return Money::fromJsonOrZero(preferred.isUndefined() || preferred.isNull() ? fallback : preferred);
    };
    h.paid = first(financials.value("paid_total"), paidEntry.value("amount"));
    h.overdue = first(financials.value("overdue_amount"), overdueEntry.value("amount"));
    const Money outstanding = Money::fromJsonOrZero(financials.value("outstanding_total"));
    h.pending = std::max(Money(), outstanding.minus(h.overdue).value_or(Money()));
    const qint64 sum = h.paid.cents() + h.pending.cents() + h.overdue.cents();
    h.paidShare = sum > 0 ? int(std::llround(100.0 * double(h.paid.cents()) / double(sum))) : 0;
    return h;
}

Headline headline(const QJsonObject& summary) {
    const QJsonObject totals = block(summary, "totals"), clients = block(summary, "clients"),
                      tasks = block(summary, "tasks");
    Headline h;
    h.activeClients =
        number(clients.value("active_90d")).value_or(number(totals.value("clients")).value_or(0));
    h.newClients = number(clients.value("new_30d")).value_or(0);
    h.activeProjects = number(block(summary, "projects").value("active"))
                           .value_or(number(totals.value("projects")).value_or(0));
    if (const auto pending = number(tasks.value("pending")))
        h.openTasks = *pending;
    else
        h.openTasks = std::max<qint64>(0, number(tasks.value("total")).value_or(0) -
                                              number(tasks.value("completed")).value_or(0));
    h.overdueTasks = number(tasks.value("overdue")).value_or(0);
    const qint64 billed =
        std::max<qint64>(100, amount(summary, "financials", "billed_total").cents()); // never below R 1
    const qint64 paid = amount(summary, "financials", "paid_total").cents();
    h.paidOfBilled = int(std::clamp<qint64>(std::llround(100.0 * double(paid) / double(billed)), 0, 100));
    return h;
}

QDateTime readTime(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return {};
    static const QRegularExpression spaced(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) (\\d{2}:\\d{2}:\\d{2})"));
    text.replace(spaced, QStringLiteral("\\1T\\2"));
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid() && text.size() == 10) t = QDateTime(QDate::fromString(text, "yyyy-MM-dd"), QTime(0, 0));
    return t;
}

QString shownTime(const QString& raw) {
    const QDateTime t = readTime(raw);
    return t.isValid() ? QLocale(QLocale::English, QLocale::SouthAfrica)
                             .toString(t.toLocalTime(), "d MMM yyyy, HH:mm")
                       : QStringLiteral("—");
}

QList<Activity> activity(const QJsonObject& summary, const QString& currency) {
    const QJsonObject recent = block(summary, "recent");
    QList<Activity> out;
    const auto add = [&](const QString& text, const QString& tone, const QString& time) {
        out << Activity{text.trimmed(), tone, time, readTime(time)};
    };
    const auto text = [](const QJsonObject& o, const char* key) {
        return o.value(key).toVariant().toString();
    };
    for (const QJsonValue& v : recent.value("invoices").toArray()) {
        const QJsonObject i = v.toObject();
        const QString status = text(i, "status");
        add(QStringLiteral("Invoice %1 %2").arg(text(i, "invoice_number"), status),
            status == "paid"      ? "good"
            : status == "overdue" ? "warn"
                                  : "info",
            text(i, "created_at"));
    }
    for (const QJsonValue& v : recent.value("payments").toArray()) {
        const QJsonObject p = v.toObject();
        const QString when =
            text(p, "payment_date").isEmpty() ? text(p, "created_at") : text(p, "payment_date");
        add(QStringLiteral("Payment %1 for %2")
                .arg(Money::fromJsonOrZero(p.value("amount")).displayWhole(currency),
                     text(p, "invoice_number")),
            "good", when);
    }
    for (const QJsonValue& v : recent.value("tasks").toArray()) {
        const QJsonObject t = v.toObject();
        const QString status = text(t, "status");
        add(QStringLiteral("Task %1 %2").arg(text(t, "title"), status),
            status == "completed" ? "good" : "info",
            text(t, "created_at").isEmpty() ? text(t, "due_date") : text(t, "created_at"));
    }
    for (const QJsonValue& v : recent.value("clients").toArray()) {
        const QJsonObject c = v.toObject();
        add(QStringLiteral("New client %1 %2").arg(text(c, "first_name"), text(c, "last_name")), "info",
            text(c, "created_at"));
    }
    std::stable_sort(out.begin(), out.end(), [](const Activity& a, const Activity& b) {
        if (a.at.isValid() != b.at.isValid()) return a.at.isValid();
        return a.at > b.at;
    });
    if (out.size() > 6) out.resize(6);
    return out;
}

QString compactRand(const Money& amount) {
    const qint64 rand = std::llround(double(amount.cents()) / 100.0);
    const qint64 size = rand < 0 ? -rand : rand;
    const QString sign = rand < 0 ? "-" : "";
    if (size < 1000) return QStringLiteral("%1R %2").arg(sign).arg(size);
    const QList<std::pair<double, const char*>> steps = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (const auto& [unit, suffix] : steps) {
        if (double(size) < unit) continue;
        // at most one decimal, written with a comma; "12,0" is "12"
        QString value = QString::number(std::round(double(size) / unit * 10.0) / 10.0, 'f', 1);
        if (value.endsWith(".0")) value.chop(2);
        return QStringLiteral("%1R %2%3").arg(sign, value.replace('.', ','), suffix);
    }
    return {};
}

Completeness completeness(const QJsonObject& portfolio) {
    static const QList<std::pair<const char*, const char*>> fields = {
        {"trading_name", "Trading Name"},
        {"industry", "Industry"},
        {"email", "Email"},
        {"company_type", "Company Type"},
        {"registration_number", "Registration Number"},
        {"tax_number", "Tax Number"},
        {"registration_date", "Registration Date"},
        {"phone_number", "Phone Number"},
        {"website_url", "Website"},
        {"address_street", "Street Address"},
        {"address_city", "City"},
        {"address_province", "Province"},
        {"address_postal_code", "Postal Code"},
        {"address_country", "Country"},
        {"timezone", "Timezone"},
        {"logo_url", "Logo"},
        {"color_primary", "Primary Color"},
        {"color_secondary", "Secondary Color"},
        {"color_tertiary", "Tertiary Color"}};
    Completeness c;
    c.total = int(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const QJsonValue v = portfolio.value(fields[i].first);
        const bool empty =
            v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty());
        if (!empty) {
            ++c.completed;
            continue;
        }
        c.missing << fields[i].second;
        if (i < 3) c.essentialMissing = true;
    }
    c.progress = int(std::llround(100.0 * c.completed / c.total));
    return c;
}

} // namespace dashboard_rules
