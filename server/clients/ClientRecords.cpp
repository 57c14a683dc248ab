#include "ClientRecords.h"

#include "PortfolioOptions.h"
#include "Rules.h"

#include "billing/ClientBilling.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace client_records {
namespace {
const QStringList kText = {"first_name", "last_name", "email",   "phone", "company",    "address",   "city",
                           "state",      "zip_code",  "country", "notes", "tax_number", "vat_number"};
// A one-person customer needs no company: the name is enough.
const QStringList kRequired = {"first_name", "last_name", "email", "address", "city", "state", "zip_code"};
const QList<int> kTerms = {15, 30, 45, 60, 90};
} // namespace

namespace {
// How a client's column is shown: the credit balance is kept back (it has its own ledger), the
// company is shown twice (older callers read company_name), is_active is true or false.
FieldPlan::How shown(const QString& column) {
    if (column == "credit_balance_cents") return FieldPlan::Left;
    if (column == "is_active") return FieldPlan::YesNo;
    if (column == "company") return FieldPlan::Twice;
    return FieldPlan::AsStored;
}
} // namespace

QJsonObject toJson(const QJsonObject& row) {
    QJsonObject c;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        switch (shown(it.key())) {
        case FieldPlan::Left:
            break;
        case FieldPlan::YesNo:
            c.insert(it.key(), it.value().toInteger() != 0);
            break;
        case FieldPlan::Twice:
            c.insert("company_name", it.value());
            c.insert(it.key(), it.value());
            break;
        case FieldPlan::AsStored:
            c.insert(it.key(), it.value());
        }
    }
    return c;
}

FieldPlan fieldPlan(const sql::RowShape& shape, const QStringList& skip) {
    FieldPlan plan;
    for (const QString& name : shape.names)
        plan.how << (skip.contains(name) ? FieldPlan::Left : shown(name));
    return plan;
}

void writeFields(JsonText& out, const sql::Row& row, const sql::RowShape& shape, const FieldPlan& plan) {
    static const QByteArray companyName = JsonText::keyText(u"company_name");
    for (qsizetype i = 0; i < plan.how.size(); ++i) {
        const FieldPlan::How how = plan.how[i];
        if (how == FieldPlan::Left) continue;
        const int column = shape.columns[i];
        out.writtenKey(shape.keyTexts[i]);
        if (how == FieldPlan::YesNo) {
            out.boolean(row.value(column).toLongLong() != 0);
            continue;
        }
        row.write(column, out);
        if (how == FieldPlan::Twice) row.write(column, out.writtenKey(companyName));
    }
}

void number(qint64 clientId) {
    sql::run("UPDATE clients SET client_number = ? WHERE id = ?",
             {QStringLiteral("CL-%1").arg(clientId, 5, 10, QChar('0')), clientId});
}

QJsonObject client(qint64 portfolioId, qint64 clientId) {
    const auto row =
        sql::one("SELECT * FROM clients WHERE id = ? AND portfolio_id = ?", {clientId, portfolioId});
    if (!row) throw HttpError{404, "Client not found", {}};
    return toJson(*row);
}

QJsonObject validated(const QJsonObject& body, bool creating) {
    Validation v(body);
    QJsonObject out;
    for (const QString& f : kText)
        if (body.contains(f))
            out.insert(f, v.text(f, f == "notes" ? Validation::kLongText : Validation::kShortText));
    if (!body.contains("company") && body.contains("company_name"))
        out.insert("company", v.text("company_name"));
    for (const QString& f : kRequired)
        if ((creating || out.contains(f)) && out.value(f).toString().isEmpty())
            v.reject(f, QStringLiteral("The %1 field is required.").arg(f));
    if (creating && out.value("country").toString().isEmpty()) out.insert("country", "South Africa");
    const bool southAfrican =
        out.value("country").toString().compare("South Africa", Qt::CaseInsensitive) == 0;
    // South African addresses: one of the nine provinces and a four-digit postal code.
    if (southAfrican && !out.value("state").toString().isEmpty() &&
        !portfolio_options::provinces().contains(out.value("state").toString()))
        v.reject("state", "The province must be one of South Africa's nine provinces.");
    if (southAfrican && !out.value("zip_code").toString().isEmpty() &&
        !rules::isPostalCode(out.value("zip_code").toString()))
        v.reject("zip_code", "A South African postal code has four digits, such as 8001.");
    if (const QString vat = out.value("vat_number").toString(); !vat.isEmpty()) {
        if (const auto digits = rules::vatNumber(vat))
            out.insert("vat_number", *digits);
        else
            v.reject("vat_number", rules::vatNumberMessage());
    }
    if (out.contains("email") && !out.value("email").toString().isEmpty() &&
        !Validation::isEmail(out.value("email").toString()))
        v.reject("email", "Please enter a valid email address");
    if (body.contains("payment_terms")) {
        const int terms = body.value("payment_terms").isString()
                              ? body.value("payment_terms").toString().toInt()
                              : body.value("payment_terms").toInt();
        if (!kTerms.contains(terms))
            v.reject("payment_terms", "The payment terms must be 15, 30, 45, 60 or 90 days.");
        out.insert("payment_terms", terms);
    }
    if (body.contains("is_active")) {
        const QJsonValue a = body.value("is_active");
        out.insert("is_active", (a.isBool() ? a.toBool() : a.toInt() != 0 || a.toString() == "true") ? 1 : 0);
    }
    v.check();
    return out;
}

QJsonObject details(qint64 portfolioId, qint64 clientId) {
    return QJsonObject{{"client", client(portfolioId, clientId)},
                       {"invoices", client_billing::invoices(portfolioId, clientId)},
                       {"financial_summary", client_billing::summary(portfolioId, clientId)},
                       {"services", QJsonArray{}}};
}

} // namespace client_records
