#include "QuoteRecords.h"

#include "billing/NumberSeries.h"

#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "identity/Tokens.h"
#include "storage/Database.h"

#include <QUrl>

namespace quote_records {
namespace {

constexpr int kQuantityDecimals = 4;

const QString kClientColumns = QStringLiteral(
    "c.first_name AS c_first_name, c.last_name AS c_last_name, c.company AS c_company, c.email AS c_email, "
    "c.phone AS c_phone");

QString amount(const QJsonValue& cents) {
    return Money::fromCents(cents.toInteger()).plain();
}

// The quote's stored fields as the invoice form reads them, so an update changes only what it names.
QJsonObject formOf(const QJsonObject& q) {
    QJsonArray items;
    for (const QJsonValue& v : q.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        QJsonObject line{{"description", i.value("description")},
                         {"quantity", i.value("quantity")},
                         {"unit_price", i.value("unit_price")}};
        if (i.value("service_id").toInteger() > 0) line.insert("service_id", i.value("service_id"));
        items.append(line);
    }
    return QJsonObject{{"client_id", q.value("client_id")},
                       {"issue_date", q.value("issue_date")},
                       {"due_date", q.value("expiry_date")},
                       {"tax_rate", q.value("tax_rate")},
                       {"discount_amount", q.value("discount_amount")},
                       {"notes", q.value("notes")},
                       {"terms", q.value("terms")},
                       {"currency", q.value("currency")},
                       {"items", items}};
}

void writeItems(qint64 quoteId, const QList<invoice_records::Item>& items) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const invoice_records::Item& item = items[i];
        sql::run("INSERT INTO quote_items (quote_id, sort_order, description, quantity_units, "
                 "unit_price_cents, unit_price_e4, total_cents, "
                 "service_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {quoteId, int(i), item.description, item.quantityUnits, item.unitPrice.cents(),
                  item.unitPriceE4, item.total.cents(),
                  item.serviceId > 0 ? QVariant(item.serviceId) : QVariant()});
    }
}

} // namespace

const QStringList& storedStatuses() {
    static const QStringList statuses = {"draft", "sent", "accepted", "declined"};
    return statuses;
}

bool isAnswered(const QString& status) {
    return status == "accepted" || status == "declined";
}

QString shownStatus(const QString& stored, const QString& expiryDate, const QString& today) {
    if (!isAnswered(stored) && !expiryDate.isEmpty() && expiryDate < today) return "expired";
    return stored;
}

invoice_records::Form readForm(const QJsonObject& body, qint64 portfolioId, const QJsonObject& current) {
    QJsonObject merged = current.isEmpty() ? QJsonObject{{"terms", "Valid for 7 days"}} : formOf(current);
    for (const char* key :
         {"client_id", "issue_date", "tax_rate", "discount_amount", "notes", "terms", "currency", "items"})
        if (body.contains(key)) merged.insert(key, body.value(key));
    if (body.contains("expiry_date")) merged.insert("due_date", body.value("expiry_date"));
    try {
        invoice_records::Form form = invoice_records::readForm(merged, portfolioId);
        form.status.clear(); // a quote's status changes only by sending and answering
        return form;
    } catch (HttpError& e) {
        // the invoice form's due date is the quote's expiry date
        if (e.errors.contains("due_date")) {
            e.errors.insert("expiry_date", QJsonArray{"The expiry date must be a date as YYYY-MM-DD."});
            e.errors.remove("due_date");
        }
        throw;
    }
}

QString listColumns() {
    return "q.*, " + kClientColumns;
}
QString listFrom() {
    return QStringLiteral("quotes q JOIN clients c ON c.id = q.client_id");
}

QJsonObject listJson(const QJsonObject& r, const QString& today) {
    const QString token = r.value("token").toString();
    const QString name =
        (r.value("c_first_name").toString() + ' ' + r.value("c_last_name").toString()).trimmed();
    return QJsonObject{
        {"id", r.value("id")},
        {"quote_id", r.value("id")},
        {"portfolio_id", r.value("portfolio_id")},
        {"client_id", r.value("client_id")},
        {"quote_number", r.value("quote_number")},
        {"status", shownStatus(r.value("status").toString(), r.value("expiry_date").toString(), today)},
        {"issue_date", r.value("issue_date")},
        {"expiry_date", r.value("expiry_date")},
        {"subtotal", amount(r.value("subtotal_cents"))},
        {"tax_rate", Money::fromCents(r.value("tax_rate_bp").toInteger()).plain()},
        {"tax_amount", amount(r.value("tax_cents"))},
        {"discount_amount", amount(r.value("discount_cents"))},
        {"total_amount", amount(r.value("total_cents"))},
        {"currency", r.value("currency")},
        {"notes", r.value("notes")},
        {"terms", r.value("terms")},
        {"template_id", r.value("template_id")},
        {"token", token},
        {"invoice_id", r.value("invoice_id")},
        {"sent_at", r.value("sent_at")},
        {"responded_at", r.value("responded_at")},
        {"created_at", r.value("created_at")},
        {"updated_at", r.value("updated_at")},
        {"client_name", name},
        {"client_company", r.value("c_company")},
        {"client_email", r.value("c_email")},
        {"client_phone", r.value("c_phone")},
        {"links", QJsonObject{{"respond", pageLink(token)}, {"download", pdfLink(token)}}},
    };
}

QJsonObject quote(qint64 portfolioId, qint64 quoteId) {
    const auto r =
        sql::one("SELECT " + listColumns() + " FROM " + listFrom() + " WHERE q.id = ? AND q.portfolio_id = ?",
                 {quoteId, portfolioId});
    if (!r) throw HttpError{404, "Quote not found", {}};
    QJsonObject q = listJson(*r, invoice_records::today(portfolioId));
    QJsonArray items;
    for (const QJsonValue& v :
         sql::all("SELECT id, sort_order, description, quantity_units, unit_price_cents, unit_price_e4, "
                  "total_cents, service_id FROM quote_items WHERE quote_id = ? ORDER BY sort_order, id",
                  {quoteId})) {
        const QJsonObject i = v.toObject();
        items.append(QJsonObject{
            {"id", i.value("id")},
            {"sort_order", i.value("sort_order")},
            {"description", i.value("description")},
            {"quantity", Decimal{i.value("quantity_units").toInteger(), kQuantityDecimals}.plain()},
            {"unit_price", invoice_records::unitPriceText(invoice_records::unitPriceE4(i))},
            {"total_price", amount(i.value("total_cents"))},
            {"service_id", i.value("service_id")}});
    }
    q.insert("items", items);
    return q;
}

QJsonObject lock(qint64 portfolioId, qint64 quoteId) {
    // The write comes first, so what is read next stays true until commit (see invoice_records::lock).
    if (sql::run("UPDATE quotes SET updated_at = updated_at WHERE id = ? AND portfolio_id = ?",
                 {quoteId, portfolioId})
            .numRowsAffected() != 1)
        throw HttpError{404, "Quote not found", {}};
    return quote(portfolioId, quoteId);
}

QString nextNumber(qint64 portfolioId) {
    return number_series::peek(portfolioId, number_series::quotes());
}

qint64 insert(qint64 portfolioId, qint64 userId, const invoice_records::Form& f, qint64 templateId) {
    // Numbers are given out one at a time per portfolio: its row is locked first.
    sql::run("UPDATE portfolios SET updated_at = updated_at WHERE id = ?", {portfolioId});
    const QString now = clock_text::now();
    const qint64 id = sql::insert(
        "INSERT INTO quotes (portfolio_id, client_id, quote_number, status, issue_date, expiry_date, "
        "subtotal_cents, "
        "tax_rate_bp, tax_cents, discount_cents, total_cents, currency, notes, terms, template_id, token, "
        "created_by, "
        "created_at, updated_at) VALUES (?, ?, ?, 'draft', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {portfolioId, f.clientId, number_series::take(portfolioId, number_series::quotes()), f.issueDate,
         f.dueDate, f.totals.subtotal.cents(), f.taxRateBp, f.totals.tax.cents(), f.totals.discount.cents(),
         f.totals.total.cents(), f.currency, f.notes, f.terms,
         templateId > 0 ? QVariant(templateId) : QVariant(), tokens::randomToken(),
         userId > 0 ? QVariant(userId) : QVariant(), now, now});
    writeItems(id, f.items);
    return id;
}

void replace(qint64 quoteId, const invoice_records::Form& f) {
    sql::run("UPDATE quotes SET client_id = ?, issue_date = ?, expiry_date = ?, subtotal_cents = ?, "
             "tax_rate_bp = ?, "
             "tax_cents = ?, discount_cents = ?, total_cents = ?, currency = ?, notes = ?, terms = ?, "
             "updated_at = ? "
             "WHERE id = ?",
             {f.clientId, f.issueDate, f.dueDate, f.totals.subtotal.cents(), f.taxRateBp,
              f.totals.tax.cents(), f.totals.discount.cents(), f.totals.total.cents(), f.currency, f.notes,
              f.terms, clock_text::now(), quoteId});
    sql::run("DELETE FROM quote_items WHERE quote_id = ?", {quoteId});
    writeItems(quoteId, f.items);
}

std::optional<Target> forToken(const QString& token) {
    if (token.size() < 32 || token.size() > 64) return std::nullopt;
    const auto r = sql::one("SELECT id, portfolio_id FROM quotes WHERE token = ?", {token});
    if (!r) return std::nullopt;
    return Target{r->value("id").toInteger(), r->value("portfolio_id").toInteger()};
}

QString pageLink(const QString& token) {
    return ServerConfig::current().serviceLinkBase + "/v1/public/quotes/" +
           QString::fromLatin1(QUrl::toPercentEncoding(token));
}

QString pdfLink(const QString& token) {
    return pageLink(token) + "/pdf";
}

} // namespace quote_records
