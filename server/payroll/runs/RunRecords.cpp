#include "RunRecords.h"

#include "Money.h"
#include "bookkeeping/posting/Posting.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace run_records {
namespace {
const QString kSelect = "r.*, TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')) AS "
                        "created_by_name";
const QString kFrom = "payroll_runs r LEFT JOIN users u ON u.id = r.created_by";

QJsonObject shape(QJsonObject row) {
    for (const char* field : {"total_gross", "total_deductions", "total_leave_deductions", "total_net"})
        row.insert(field, Money::fromCents(row.take(QString(field) + "_cents").toInteger()).toJson());
    row.insert("total_employer_contributions",
               Money::fromCents(row.take("total_employer_cents").toInteger()).toJson());
    row.remove("portfolio_id");
    return row;
}

// Moves the run from one of `from` to `to`; 409 naming the status it is in otherwise.
void move(qint64 portfolioId, qint64 runId, const QStringList& from, const QString& to, const QString& action,
          const QString& extraSet = {}, const QVariantList& extraBinds = {}) {
    const QString current = status(portfolioId, runId);
    if (!from.contains(current))
        throw HttpError{409, QStringLiteral("A %1 payroll run cannot be %2.").arg(current, action), {}};
    QVariantList binds{to, clock_text::now()};
    binds << extraBinds << runId << current;
    sql::run("UPDATE payroll_runs SET status = ?, updated_at = ?" + extraSet + " WHERE id = ? AND status = ?",
             binds);
}

void setPayslipStatus(qint64 runId, const QString& status) {
    sql::run("UPDATE payslips SET status = ? WHERE payroll_run_id = ? AND voided_at IS NULL",
             {status, runId});
}
} // namespace

QString status(qint64 portfolioId, qint64 runId) {
    const QVariant s = sql::scalar("SELECT status FROM payroll_runs WHERE id = ? AND portfolio_id = ?",
                                   {runId, portfolioId});
    if (!s.isValid() || s.isNull()) throw HttpError{404, "Payroll run not found", {}};
    return s.toString().trimmed().toLower();
}

QJsonObject run(qint64 portfolioId, qint64 runId) {
    const auto row = sql::one("SELECT " + kSelect +
                                  ", (SELECT COUNT(*) FROM payslips p WHERE p.payroll_run_id = "
                                  "r.id AND p.voided_at IS NULL) AS payslip_count FROM " +
                                  kFrom + " WHERE r.id = ? AND r.portfolio_id = ?",
                              {runId, portfolioId});
    if (!row) throw HttpError{404, "Payroll run not found", {}};
    return shape(*row);
}

QJsonObject list(const Request& request, qint64 portfolioId) {
    ListQuery list(request, ListSpec{kSelect,
                                     kFrom,
                                     {"r.notes", "CAST(r.run_number AS TEXT)"},
                                     {{"payment_date DESC", "r.payment_date DESC, r.id DESC"},
                                      {"payment_date ASC", "r.payment_date ASC, r.id ASC"},
                                      {"run_number DESC", "r.run_number DESC"}},
                                     "payment_date DESC"});
    list.inPortfolio("r.portfolio_id", portfolioId);
    list.oneOf("status", "r.status",
               {"draft", "processing", "pending", "approved", "complete", "paid", "cancelled"});
    const ListQuery::Page page = list.run(shape);
    return {{"items", page.rows}, {"runs", page.rows}, {"pagination", page.pagination()}};
}

qint64 create(qint64 portfolioId, qint64 userId, const QJsonObject& body) {
    Validation v(body);
    const auto start = v.date("pay_period_start");
    const auto end = v.date("pay_period_end");
    const auto payment = v.date("payment_date");
    const QString notes = v.text("notes", Validation::kLongText);
    // A blank date is a missing one: the payment date decides the tax year.
    if (!start && !v.rejected("pay_period_start"))
        v.reject("pay_period_start", "The pay period start is required.");
    if (!end && !v.rejected("pay_period_end")) v.reject("pay_period_end", "The pay period end is required.");
    if (!payment && !v.rejected("payment_date")) v.reject("payment_date", "The payment date is required.");
    if (start && end && *end < *start) v.reject("pay_period_end", "Pay period end must be after start");
    if (start && end && start->daysTo(*end) > 92)
        v.reject("pay_period_end", "A pay period is at most a quarter long.");
    v.check();
    sql::Transaction tx;
    const qint64 number =
        sql::scalar("SELECT COALESCE(MAX(run_number), 0) + 1 FROM payroll_runs WHERE portfolio_id = ?",
                    {portfolioId})
            .toLongLong();
    const QString now = clock_text::now();
    const qint64 id =
        sql::insert("INSERT INTO payroll_runs (portfolio_id, run_number, pay_period_start, "
                    "pay_period_end, payment_date, status, notes, created_by, created_at, updated_at) "
                    "VALUES (?, ?, ?, ?, ?, 'draft', ?, ?, ?, ?)",
                    {portfolioId, number, start->toString(Qt::ISODate), end->toString(Qt::ISODate),
                     payment->toString(Qt::ISODate), notes, userId, now, now});
    tx.commit();
    return id;
}

void voidPayslips(qint64 runId) {
    const QString now = clock_text::now();
    sql::run(
        "UPDATE payslips SET voided_at = ?, status = 'void' WHERE payroll_run_id = ? AND voided_at IS NULL",
        {now, runId});
    sql::run("UPDATE payroll_overtime SET payroll_run_id = NULL, updated_at = ? WHERE payroll_run_id = ?",
             {now, runId});
    sql::run("UPDATE payroll_commissions SET payroll_run_id = NULL, updated_at = ? WHERE payroll_run_id = ?",
             {now, runId});
    sql::run(
        "UPDATE payroll_runs SET total_gross_cents = 0, total_deductions_cents = 0, total_net_cents = 0, "
        "total_leave_deductions_cents = 0, total_employer_cents = 0 WHERE id = ?",
        {runId});
}

void approve(qint64 portfolioId, qint64 runId, qint64 userId) {
    sql::Transaction tx;
    move(portfolioId, runId, {"pending"}, "approved", "approved", ", approved_by = ?, approved_at = ?",
         {userId, clock_text::now()});
    setPayslipStatus(runId, "approved");
    posting::payrollRun(portfolioId, runId);
    tx.commit();
}

void markPaid(qint64 portfolioId, qint64 runId, const QJsonObject& body) {
    Validation v(body);
    const auto paidOn = v.date("payment_date");
    v.check();
    sql::Transaction tx;
    QString extra = ", paid_at = ?";
    QVariantList binds{clock_text::now()};
    if (paidOn) {
        extra += ", payment_date = ?";
        binds << paidOn->toString(Qt::ISODate);
    }
    move(portfolioId, runId, {"approved", "complete"}, "paid", "marked paid", extra, binds);
    setPayslipStatus(runId, "paid");
    sql::run("UPDATE payroll_overtime SET paid = 1 WHERE payroll_run_id = ?", {runId});
    sql::run("UPDATE payroll_commissions SET paid = 1 WHERE payroll_run_id = ?", {runId});
    posting::payrollRun(portfolioId, runId);
    tx.commit();
}

void cancel(qint64 portfolioId, qint64 runId) {
    sql::Transaction tx;
    move(portfolioId, runId, {"draft", "pending"}, "cancelled", "cancelled");
    voidPayslips(runId);
    tx.commit();
}

void reopen(qint64 portfolioId, qint64 runId) {
    sql::Transaction tx;
    move(portfolioId, runId, {"approved", "complete", "cancelled"}, "draft", "reopened",
         ", approved_by = NULL, approved_at = NULL");
    voidPayslips(runId);
    posting::payrollRun(portfolioId, runId);
    tx.commit();
}
} // namespace run_records
