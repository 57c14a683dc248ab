#include "BuiltInAnswers.h"

#include "Money.h"
#include "billing/InvoiceFigures.h"
#include "billing/InvoiceRecords.h"
#include "identity/Authorisation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

namespace built_in_answers {
namespace {

struct Figures {
    qint64 portfolioId;
    QString currency;
    QDate today;
};

Money money(const QJsonValue& v) {
    return Money::fromJsonOrZero(v);
}

QString shown(const Money& m, const Figures& f) {
    return m.display(f.currency);
}

QString day(const QString& isoDate) {
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return d.isValid() ? QLocale(QLocale::English).toString(d, "d MMM yyyy") : QStringLiteral("no due date");
}

QString plural(qint64 n, const QString& one, const QString& many) {
    return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

bool tableExists(const QString& table) {
    const QString sql = database::isPostgres() ? "SELECT COUNT(*) FROM information_schema.tables WHERE "
                                                 "table_schema = current_schema() AND table_name = ?"
                                               : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                                 "AND name = ?";
    return sql::scalar(sql, {table}).toLongLong() > 0;
}

QString clients(const Figures& f) {
    const auto r =
        sql::one("SELECT COUNT(*) AS n, COALESCE(SUM(CASE WHEN is_active = 1 THEN 1 ELSE 0 END), 0) "
                 "AS active FROM clients WHERE portfolio_id = ?",
                 {f.portfolioId});
    const qint64 n = r->value("n").toInteger(), active = r->value("active").toInteger();
    return QString("You have %1: %2 active and %3 inactive.")
        .arg(plural(n, "client", "clients"))
        .arg(active)
        .arg(n - active);
}

QString overdueInvoices(const Figures& f) {
    const QJsonObject summary = invoice_figures::portfolioSummary(f.portfolioId);
    const qint64 count =
        summary.value("status_counts").toObject().value("overdue").toObject().value("count").toInteger();
    if (count == 0) return "No invoice is overdue.";
    const Money owed = money(summary.value("figures").toObject().value("overdue"));
    QStringList lines{QString("%1 overdue, with %2 still owed on them.")
                          .arg(plural(count, "invoice is", "invoices are"), shown(owed, f))};
    const QJsonArray rows = sql::all(
        QStringLiteral("SELECT i.invoice_number, i.due_date, i.total_cents - i.paid_cents AS owed, "
                       "c.first_name, c.last_name, c.company FROM invoices i JOIN clients c ON c.id = "
                       "i.client_id WHERE i.portfolio_id = ? AND %1 ORDER BY i.due_date, i.id LIMIT 10")
            .arg(invoice_records::overdueCondition()),
        {f.portfolioId, f.today.toString("yyyy-MM-dd")});
    lines << (count > rows.size() ? QString("The %1 longest overdue:").arg(rows.size()) : QString());
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        QString who = r.value("company").toString();
        if (who.isEmpty()) who = (r.value("first_name").toString() + " " + r.value("last_name").toString());
        lines << QString("- %1, %2: %3 owed, due %4")
                     .arg(r.value("invoice_number").toString(), who.trimmed(),
                          shown(Money::fromCents(r.value("owed").toInteger()), f),
                          day(r.value("due_date").toString()));
    }
    lines.removeAll(QString());
    return lines.join('\n');
}

QString outstanding(const Figures& f) {
    const QJsonObject figures = invoice_figures::portfolioSummary(f.portfolioId).value("figures").toObject();
    return QString("Your clients owe %1 on invoices sent and not yet paid; %2 of that is overdue.")
        .arg(shown(money(figures.value("outstanding")), f), shown(money(figures.value("overdue")), f));
}

QString revenue(const Figures& f) {
    const QJsonObject summary = invoice_figures::portfolioSummary(f.portfolioId);
    const QJsonObject figures = summary.value("figures").toObject();
    const QJsonObject month = summary.value("monthly").toArray().at(f.today.month() - 1).toObject();
    const Money invoiced = money(month.value("paid")).plus(money(month.value("unpaid"))).value_or(Money());
    const QString name = QLocale(QLocale::English).monthName(f.today.month());
    return QString("Revenue in %1 %2:\n- Paid invoices: %3\n- Invoiced (by issue date): %4\n"
                   "- Outstanding across all invoices: %5, of which overdue %6")
        .arg(name)
        .arg(f.today.year())
        .arg(shown(money(figures.value("paid_this_month")), f), shown(invoiced, f),
             shown(money(figures.value("outstanding")), f), shown(money(figures.value("overdue")), f));
}

QString pendingTasks(const Figures& f) {
    if (!tableExists("tasks")) return "Tasks are not kept on this server yet.";
    const auto r = sql::one("SELECT COALESCE(SUM(CASE WHEN status NOT IN ('completed', 'cancelled') THEN 1 "
                            "ELSE 0 END), 0) AS open, "
                            "COALESCE(SUM(CASE WHEN status NOT IN ('completed', 'cancelled') AND due_date IS "
                            "NOT NULL AND due_date <> '' AND "
                            "due_date < ? THEN 1 ELSE 0 END), 0) AS late FROM tasks WHERE portfolio_id = ?",
                            {f.today.toString("yyyy-MM-dd"), f.portfolioId});
    const qint64 open = r->value("open").toInteger(), late = r->value("late").toInteger();
    if (open == 0) return "No task is pending.";
    QStringList lines{QString("%1 not completed, %2 past the due date.")
                          .arg(plural(open, "task is", "tasks are"), QString::number(late))};
    for (const QJsonValue& v :
         sql::all("SELECT title, status, due_date FROM tasks WHERE portfolio_id = ? AND "
                  "status NOT IN ('completed', 'cancelled') ORDER BY CASE WHEN due_date IS NULL OR "
                  "due_date = '' THEN 1 ELSE 0 END, due_date, id LIMIT 10",
                  {f.portfolioId})) {
        const QJsonObject t = v.toObject();
        lines << QString("- %1 (%2, due %3)")
                     .arg(t.value("title").toString(), t.value("status").toString().replace('_', ' '),
                          day(t.value("due_date").toString()));
    }
    return lines.join('\n');
}

QString payroll(const Figures& f) {
    if (!tableExists("payroll_runs")) return "Payroll is not kept on this server yet.";
    const QDate first(f.today.year(), f.today.month(), 1);
    const auto r =
        sql::one("SELECT COUNT(*) AS n, COALESCE(SUM(total_gross_cents), 0) AS gross, "
                 "COALESCE(SUM(total_net_cents), 0) AS net FROM payroll_runs WHERE portfolio_id = "
                 "? AND status <> 'cancelled' AND pay_period_end >= ? AND pay_period_end < ?",
                 {f.portfolioId, first.toString("yyyy-MM-dd"), first.addMonths(1).toString("yyyy-MM-dd")});
    const qint64 n = r->value("n").toInteger();
    const QString month = QLocale(QLocale::English).monthName(f.today.month());
    if (n == 0) return QString("No payroll run ends in %1 %2.").arg(month).arg(f.today.year());
    return QString("This month's payroll (%1 ending in %2): gross %3, net pay %4.")
        .arg(plural(n, "run", "runs"), month, shown(Money::fromCents(r->value("gross").toInteger()), f),
             shown(Money::fromCents(r->value("net").toInteger()), f));
}

struct Topic {
    std::function<bool(const QString&)> asks;
    QString permission; // what the user must hold to be told
    QString area;       // named when they do not
    std::function<QString(const Figures&)> answer;
    QJsonObject link; // the screen that shows more
};

QJsonObject link(const QString& label, const QString& path) {
    return {{"label", label}, {"path", path}};
}

bool has(const QString& q, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (q.contains(QLatin1String(w))) return true;
    return false;
}

const QList<Topic>& topics() {
    static const QList<Topic> list = {
        {[](const QString& q) {
             return has(q, {"overdue", "late invoice", "unpaid invoice"});
         },
         "invoicecontroller.index", "invoices", overdueInvoices, link("Open invoices", "/billing")},
        {[](const QString& q) {
             return has(q, {"outstanding", " owe", "owing", "balance", "debtor"});
         },
         "invoicecontroller.index", "invoices", outstanding, link("Open invoices", "/billing")},
        {[](const QString& q) {
             return has(q, {"revenue", "income", "sales", "turnover"});
         },
         "invoicecontroller.index", "invoices", revenue, link("Open revenue reports", "/reports/invoices")},
        {[](const QString& q) {
             return has(q, {"payroll", "salar", "wages", "payslip"});
         },
         "payrollruncontroller.index", "payroll", payroll, link("Open payroll runs", "/payroll/runs")},
        {[](const QString& q) {
             return has(q, {"task", "to do", "todo"});
         },
         "taskcontroller.index", "tasks", pendingTasks, link("Open tasks", "/tasks")},
        {[](const QString& q) {
             return has(q, {"client", "customer"});
         },
         "clientcontroller.index", "clients", clients, link("Open clients", "/clients")},
    };
    return list;
}

// What a request to change records is about, and the screen that makes the change.
struct Action {
    QStringList nouns;
    QString what;
    QJsonObject create; // where a new one is made
    QJsonObject other;  // where one is changed
};

const QList<Action>& actions() {
    static const QList<Action> list = {
        {{"invoice"},
         "invoices",
         link("Open Create invoice", "/create-invoice"),
         link("Open invoices", "/billing")},
        {{"quote"}, "quotes", link("Open Create quote", "/create-quote"), link("Open quotes", "/quotes")},
        {{"client", "customer"},
         "clients",
         link("Open clients", "/clients"),
         link("Open clients", "/clients")},
        {{"task"}, "tasks", link("Open tasks", "/tasks"), link("Open tasks", "/tasks")},
        {{"project"}, "projects", link("Open projects", "/projects"), link("Open projects", "/projects")},
        {{"employee"},
         "employees",
         link("Open employees", "/payroll/employees"),
         link("Open employees", "/payroll/employees")},
        {{"payroll", "payslip"},
         "payroll",
         link("Open payroll runs", "/payroll/runs"),
         link("Open payroll runs", "/payroll/runs")},
    };
    return list;
}

// A request to make, change or remove a record: explained and linked, never carried out.
std::optional<Answer> action(const QString& q) {
    static const QRegularExpression verb(
        "\\b(create|add|make|delete|remove|update|edit|change|send|mark|assign|convert|run)\\b");
    const QRegularExpressionMatch m = verb.match(q);
    if (!m.hasMatch()) return std::nullopt;
    const QString v = m.captured(1);
    const bool making = v == "create" || v == "add" || v == "make" || v == "run";
    for (const Action& a : actions()) {
        if (std::none_of(a.nouns.begin(), a.nouns.end(), [&](const QString& n) { return q.contains(n); }))
            continue;
        return Answer{
            QString("I only read your records and never change them myself. To %1 %2, use the screen "
                    "below: it shows what will be saved before anything changes.")
                .arg(v, a.what),
            QJsonArray{making ? a.create : a.other}};
    }
    return std::nullopt;
}

} // namespace

QString noModelNote() {
    return "No language model is configured on the server, so I answer from your own figures: how many "
           "clients you have, overdue invoices, what is outstanding, this month's revenue, pending tasks "
           "and this month's payroll. For anything else, ask the person who runs your Norvy server to set "
           "one up.";
}

Answer answer(qint64 portfolioId, qint64 userId, const QString& question, bool firstReply) {
    const QString q = question.toLower();
    std::optional<Answer> out = action(q);
    if (!out) {
        const auto portfolio = sql::one("SELECT currency FROM portfolios WHERE id = ?", {portfolioId});
        const Figures f{portfolioId, portfolio ? portfolio->value("currency").toString("ZAR") : "ZAR",
                        QDate::fromString(invoice_records::today(portfolioId), Qt::ISODate)};
        for (const Topic& t : topics()) {
            if (!t.asks(q)) continue;
            if (!authorisation::holds(portfolioId, userId, t.permission))
                out = Answer{QString("Your role does not let you see the %1, so I cannot answer about them.")
                                 .arg(t.area),
                             {}};
            else
                out = Answer{t.answer(f), QJsonArray{t.link}};
            break;
        }
    }
    if (!out) {
        out = Answer{"I cannot answer that without a language model.", {}};
        firstReply = true; // and says what it can answer
    }
    if (firstReply) out->text += "\n\n" + noModelNote();
    return *out;
}

} // namespace built_in_answers
