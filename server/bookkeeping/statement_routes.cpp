// The financial statements of a portfolio, read from its ledger: as figures, as
// a PDF, and e-mailed as a PDF attachment.
#include "StatementDocument.h"
#include "StatementRecords.h"
#include "billing/PdfService.h"
#include "core/Outbox.h"
#include "core/Uploads.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

using statement_document::Kind;

// A request's values: the query of a read, the body of an e-mail.
using Values = std::function<QString(const QString&)>;

QDate dateValue(const Values& values, const QString& key, const QDate& fallback) {
    const QString text = values(key).trimmed();
    if (text.isEmpty()) return fallback;
    const QDate d = QDate::fromString(text.left(10), "yyyy-MM-dd");
    if (!d.isValid() || d.year() < 1900)
        throw validationError({{key, QJsonArray{"The date must be written YYYY-MM-DD."}}});
    return d;
}

// The range an e-mail's period key names, from today; the financial year when there is none.
std::pair<QDate, QDate> periodRange(qint64 pid, const QString& period) {
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    if (period == "current_month") return {monthStart, monthStart.addMonths(1).addDays(-1)};
    if (period == "last_month") return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    if (period == "this_year") return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (period == "last_year") return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    if (period == "current_quarter") {
        const QDate start(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {start, start.addMonths(3).addDays(-1)};
    }
    if (!period.isEmpty())
        throw validationError({{"period", QJsonArray{"The period must be current_month, last_month, "
                                                     "this_year, last_year or current_quarter."}}});
    const QDate start = statement_records::yearStart(pid, today);
    return {start, start.addYears(1).addDays(-1)};
}

QJsonObject compute(Kind kind, qint64 pid, const Values& values) {
    if (kind == Kind::TrialBalance)
        return statement_records::trialBalance(pid, dateValue(values, "as_of_date", QDate::currentDate()));
    if (kind == Kind::BalanceSheet)
        return statement_records::balanceSheet(pid, dateValue(values, "as_of_date", QDate::currentDate()));
    const auto [start, end] =
        periodRange(pid, values("start_date").isEmpty() ? values("period").trimmed() : QString());
    const QDate from = dateValue(values, "start_date", start);
    const QDate to =
        dateValue(values, "end_date", values("start_date").isEmpty() ? end : from.addYears(1).addDays(-1));
    if (to < from)
        throw validationError({{"end_date", QJsonArray{"The end date must not be before the start date."}}});
    if (from.addYears(10) < to)
        throw validationError({{"end_date", QJsonArray{"A statement covers at most ten years."}}});
    return statement_records::profitLoss(pid, from, to);
}

Values queryValues(const Request& req) {
    return [&req](const QString& key) { return req.queryValue(key); };
}

// The portfolio's stored logo ("/logos/<name>.png") as a data address, since the PDF
// service reaches no file of ours; empty when there is none.
QString storedLogo(const QString& path) {
    const auto file = uploads::read(path.section('/', 1, 1), path.section('/', 2));
    if (!file) return {};
    return "data:" + QString::fromLatin1(file->second) + ";base64," +
           QString::fromLatin1(file->first.toBase64());
}

// The statement printed through the PDF service, with the name it is saved or sent under.
std::pair<QByteArray, QString> printed(Request& req, Kind kind, const Values& values) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject statement = compute(kind, pid, values);
    const bool monthly = kind == Kind::ProfitLoss && values("breakdown").trimmed().toLower() == "monthly";
    QJsonObject portfolio = sql::one("SELECT * FROM portfolios WHERE id = ?", {pid}).value_or(QJsonObject{});
    portfolio.insert("role", req.membership.role);
    portfolio.insert("logo_url", storedLogo(portfolio.value("logo_url").toString()));
    const QString name = statement_document::fileName(kind, pid, statement, monthly);
    const QString html = statement_document::html(kind, statement, statement_document::business(portfolio),
                                                  QDateTime::currentDateTime(), monthly);
    const pdf_service::Printed pdf = pdf_service::print(html, name.chopped(4));
    if (pdf.pdf.isEmpty()) throw HttpError{502, pdf.message, {}};
    return {pdf.pdf, name};
}

Handler read(Kind kind) {
    return [kind](Request& req) {
        return envelope::ok(compute(kind, req.membership.portfolioId, queryValues(req)));
    };
}

Handler pdf(Kind kind) {
    return [kind](Request& req) {
        const auto [bytes, name] = printed(req, kind, queryValues(req));
        Reply reply;
        reply.file = bytes;
        reply.contentType = "application/pdf";
        const bool inline_ = req.queryValue("inline") == "1";
        reply.headers = {{"Content-Disposition", (inline_ ? "inline" : "attachment") +
                                                     QByteArray("; filename=\"") + name.toLatin1() + "\""}};
        return reply;
    };
}

Handler email(Kind kind, const QString& title) {
    return [kind, title](Request& req) {
        Validation v(req.body);
        const QString to = v.required("to_email");
        if (!to.isEmpty() && !Validation::isEmail(to))
            v.reject("to_email", "The to_email must be a valid email address.");
        const QString toName = v.text("to_name", 120);
        v.check();
        const Values values = [&req](const QString& key) {
            const QJsonValue value = req.body.value(key);
            return value.isString() ? value.toString() : QString();
        };
        const auto [bytes, name] = printed(req, kind, values);
        const QString business =
            sql::scalar("SELECT COALESCE(NULLIF(trading_name, ''), name) FROM portfolios WHERE id = ?",
                        {req.membership.portfolioId})
                .toString();
        const outbox::Delivery delivery =
            outbox::put(req.membership.portfolioId, to, QStringLiteral("%1 from %2").arg(title, business),
                        QStringLiteral("%1,\n\nPlease find the %2 of %3 attached as a PDF (%4).\n\n%3\n")
                            .arg(toName.isEmpty() ? "Hello" : "Dear " + toName, title, business, name),
                        {outbox::Attachment{name, "application/pdf", bytes}});
        return envelope::ok(QJsonObject{{"to_email", to}, {"file_name", name}, {"email", delivery.json(to)}},
                            title + ": " + delivery.text(to));
    };
}

} // namespace

void registerStatementRoutes(Router& router) {
    const QString base = "/portfolios/:pid/bookkeeping";
    const struct {
        QString path, permission, title;
        Kind kind;
    } statements[] = {
        {"/trial-balance", "bookkeepingcontroller.trialbalance", "Trial Balance", Kind::TrialBalance},
        {"/balance-sheet", "bookkeepingcontroller.balancesheet", "Balance Sheet", Kind::BalanceSheet},
        {"/profit-loss", "bookkeepingcontroller.profitloss", "Profit & Loss", Kind::ProfitLoss}};
    for (const auto& s : statements) {
        router.add("GET", base + s.path, Access::portfolio(s.permission), read(s.kind));
        router.add("GET", base + s.path + "/pdf", Access::portfolio(s.permission), pdf(s.kind));
        router.add("POST", base + s.path + "/email",
                   Access::portfolio("bookkeepingcontroller.emailstatement"), email(s.kind, s.title));
    }
}
