#include "InvoiceRecords.h"

#include "billing/NumberSeries.h"
#include "bookkeeping/posting/Posting.h"

#include "CreditNoteRecords.h"
#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrl>

namespace invoice_records {
namespace {

constexpr int kQuantityDecimals = 4;
constexpr int kMaxItems = 500;
const qint64 kMaxQuantityUnits = 1'000'000'000LL * 10'000; // a billion of anything

const QString kColumns = QStringLiteral(
    "i.*, c.first_name AS c_first_name, c.last_name AS c_last_name, c.company AS c_company, c.email AS "
    "c_email, "
    "c.phone AS c_phone, c.address AS c_address, c.city AS c_city, c.state AS c_state, c.zip_code AS c_zip, "
    "c.country AS c_country");
const QString kFrom = QStringLiteral("invoices i JOIN clients c ON c.id = i.client_id");

QString amount(const QJsonValue& cents) {
    return Money::fromCents(cents.toInteger()).plain();
}

// "1.5" → "1.50": quantities (and unit prices) show at least two decimals, as the edit form types them.
QString quantityText(qint64 units) {
    QString text = Decimal{units, kQuantityDecimals}.plain();
    const qsizetype dot = text.indexOf('.');
    if (dot < 0) return text + ".00";
    while (text.size() - dot - 1 < 2)
        text += '0';
    return text;
}

QString rateText(qint64 bp) {
    return Money::fromCents(bp).plain();
} // hundredths, shown like an amount: "15.00"

// Scales an exact decimal to `decimals` places; nothing when it has more.
std::optional<qint64> scaled(const Decimal& d, int decimals) {
    if (d.decimals > decimals) return std::nullopt;
    qint64 units = d.units;
    for (int i = d.decimals; i < decimals; ++i)
        units *= 10;
    return units;
}

QList<Item> storedItems(qint64 invoiceId) {
    QList<Item> items;
    for (const QJsonValue& v : sql::all("SELECT description, quantity_units, unit_price_cents, "
                                        "unit_price_e4, total_cents, service_id FROM "
                                        "invoice_items WHERE invoice_id = ? ORDER BY sort_order, id",
                                        {invoiceId})) {
        const QJsonObject r = v.toObject();
        items.append(Item{r.value("description").toString(), r.value("quantity_units").toInteger(),
                          unitPriceE4(r), Money::fromCents(r.value("unit_price_cents").toInteger()),
                          Money::fromCents(r.value("total_cents").toInteger()),
                          r.value("service_id").toInteger()});
    }
    return items;
}

// A line's figures for the invoice arithmetic: the price counted in ten-thousandths as "cents", the
// quantity two decimals further, so quantity × price comes out in cents, rounded half-up.
Line priced(const Item& item) {
    return Line{Decimal{item.quantityUnits, kQuantityDecimals + 2}, Money::fromCents(item.unitPriceE4)};
}

QList<Item> readItems(Validation& v, const QJsonArray& list) {
    QList<Item> items;
    if (list.size() > kMaxItems) {
        v.reject("items", QStringLiteral("An invoice holds at most %1 lines.").arg(kMaxItems));
        return items;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject line = list.at(i).toObject();
        const QString key = QStringLiteral("items.%1.").arg(i);
        const QString description = line.value("description").toString().trimmed();
        if (description.isEmpty()) continue; // a line without a description neither counts nor is kept
        Item item;
        item.description = description.left(1000);
        const QJsonValue q = line.value("quantity");
        const auto quantity = q.isUndefined() || q.isNull() ? std::optional<Decimal>(Decimal{1, 0})
                                                            : Decimal::fromJson(q, kQuantityDecimals);
        const auto units = quantity ? scaled(*quantity, kQuantityDecimals) : std::nullopt;
        if (!units || *units > kMaxQuantityUnits || *units < -kMaxQuantityUnits)
            v.reject(key + "quantity", "The quantity must be a number with at most four decimals.");
        else if (*units < 0)
            v.reject(key + "quantity", "The quantity cannot be negative.");
        else
            item.quantityUnits = *units;
        const QJsonValue p = line.value("unit_price");
        const auto price = p.isUndefined() || p.isNull() ? std::optional<Decimal>(Decimal{})
                                                         : Decimal::fromJson(p, kQuantityDecimals);
        const auto e4 = price ? scaled(*price, kQuantityDecimals) : std::nullopt;
        if (!e4 || *e4 > Money::kMaxCents * 100 || *e4 < -Money::kMaxCents * 100)
            v.reject(key + "unit_price", "The unit price must be an amount with at most four decimals.");
        else if (*e4 < 0)
            v.reject(key + "unit_price", "The unit price cannot be negative.");
        else {
            item.unitPriceE4 = *e4;
            item.unitPrice = *Money::fromCents(*e4).times(1, 2);
        }
        const QJsonValue service = line.value("service_id");
        if (service.isDouble() && service.toInteger() > 0) item.serviceId = service.toInteger();
        items.append(item);
    }
    return items;
}

} // namespace

qint64 unitPriceE4(const QJsonObject& row) {
    const QJsonValue e4 = row.value("unit_price_e4");
    return e4.isNull() || e4.isUndefined() ? row.value("unit_price_cents").toInteger() * 100 : e4.toInteger();
}

QString unitPriceText(qint64 e4) {
    return quantityText(e4); // both are ten-thousandths shown with at least two decimals
}

const QStringList& storedStatuses() {
    static const QStringList statuses = {"draft", "sent", "pending", "paid"};
    return statuses;
}

QDateTime localNow(qint64 portfolioId) {
    const QByteArray zone =
        sql::scalar("SELECT timezone FROM portfolios WHERE id = ?", {portfolioId}).toString().toUtf8();
    const QTimeZone tz = QTimeZone::isTimeZoneIdAvailable(zone) ? QTimeZone(zone) : QTimeZone::utc();
    return QDateTime::currentDateTimeUtc().toTimeZone(tz);
}

QString today(qint64 portfolioId) {
    return localNow(portfolioId).date().toString("yyyy-MM-dd");
}

QString overdueCondition() {
    return QStringLiteral(
        "(i.status NOT IN ('paid', 'draft') AND (i.due_date IS NULL OR i.due_date = '' OR i.due_date < ?))");
}

Form readForm(const QJsonObject& body, qint64 portfolioId, const QJsonObject& current) {
    const bool creating = current.isEmpty();
    Validation v(body);
    Form f;

    f.clientId = current.value("client_id").toInteger();
    if (const auto id = v.integer("client_id", 1, std::numeric_limits<qint64>::max())) {
        if (!sql::scalar("SELECT id FROM clients WHERE id = ? AND portfolio_id = ?", {*id, portfolioId})
                 .isValid())
            v.reject("client_id", "The selected client does not exist.");
        f.clientId = *id;
    } else if (creating && !v.hasErrors()) {
        v.reject("client_id", "The client_id field is required.");
    }

    f.status = current.value("status").toString("draft");
    if (v.has("status")) {
        const QString s = v.text("status").toLower();
        if (s == "overdue")
            v.reject("status", "Overdue follows from the due date; choose Draft, Sent, Pending or Paid.");
        else if (!storedStatuses().contains(s))
            v.reject("status", "The status must be draft, sent, pending or paid.");
        else
            f.status = s;
    }

    const auto issue = v.date("issue_date");
    const auto due = v.date("due_date");
    f.issueDate =
        issue ? issue->toString("yyyy-MM-dd") : current.value("issue_date").toString(today(portfolioId));
    f.dueDate = due ? due->toString("yyyy-MM-dd") : current.value("due_date").toString();
    // A due date that is missing or before the issue date becomes a week after it.
    if (f.dueDate.isEmpty() || f.dueDate < f.issueDate)
        f.dueDate = QDate::fromString(f.issueDate, "yyyy-MM-dd").addDays(7).toString("yyyy-MM-dd");

    const Decimal rate =
        v.decimal("tax_rate", 0, 100, 2).value_or(Decimal{current.value("tax_rate_bp").toInteger(), 2});
    f.taxRateBp = int(scaled(rate, 2).value_or(0));
    const Money discount =
        v.money("discount_amount").value_or(Money::fromCents(current.value("discount_cents").toInteger()));

    if (body.contains("items")) {
        if (!body.value("items").isArray())
            v.reject("items", "The items must be a list of lines.");
        else
            f.items = readItems(v, body.value("items").toArray());
    } else if (!creating) {
        f.items = storedItems(current.value("id").toInteger());
    }

    f.currency = current.value("currency").toString();
    if (const QString code = v.text("currency").toUpper(); !code.isEmpty()) {
        if (code.size() != 3 ||
            !std::all_of(code.begin(), code.end(), [](QChar ch) { return ch >= 'A' && ch <= 'Z'; }))
            v.reject("currency", "The currency must be a three-letter code such as ZAR.");
        f.currency = code;
    }
    if (f.currency.isEmpty())
        f.currency = sql::scalar("SELECT currency FROM portfolios WHERE id = ?", {portfolioId}).toString();
    f.notes = v.has("notes") ? v.text("notes", Validation::kLongText) : current.value("notes").toString();
    f.terms =
        v.has("terms") ? v.text("terms") : current.value("terms").toString(creating ? "Net 7 days" : "");
    v.check();

    QList<Line> lines;
    for (const Item& item : f.items)
        lines.append(priced(item));
    const auto totals = documentTotals(lines, rate, discount);
    if (!totals) throw validationError({{"items", QJsonArray{"The amounts are too large for one invoice."}}});
    f.totals = *totals;
    for (Item& item : f.items)
        item.total = *lineTotal(priced(item));
    return f;
}

QJsonObject row(qint64 portfolioId, qint64 invoiceId) {
    const auto r =
        sql::one("SELECT * FROM invoices WHERE id = ? AND portfolio_id = ?", {invoiceId, portfolioId});
    if (!r) throw HttpError{404, "Invoice not found", {}};
    return *r;
}

QJsonObject listJson(const QJsonObject& r) {
    const qint64 total = r.value("total_cents").toInteger(), paid = r.value("paid_cents").toInteger();
    QStringList address;
    for (const char* part : {"c_address", "c_city", "c_state", "c_zip", "c_country"})
        if (!r.value(part).toString().trimmed().isEmpty()) address << r.value(part).toString().trimmed();
    return QJsonObject{
        {"id", r.value("id")},
        {"portfolio_id", r.value("portfolio_id")},
        {"client_id", r.value("client_id")},
        {"invoice_number", r.value("invoice_number")},
        {"status", r.value("status")},
        {"issue_date", r.value("issue_date")},
        {"due_date", r.value("due_date")},
        {"subtotal", amount(r.value("subtotal_cents"))},
        {"tax_rate", rateText(r.value("tax_rate_bp").toInteger())},
        {"tax_amount", amount(r.value("tax_cents"))},
        {"discount_amount", amount(r.value("discount_cents"))},
        {"total_amount", amount(r.value("total_cents"))},
        {"amount_paid", amount(r.value("paid_cents"))},
        {"balance_due", Money::fromCents(std::max<qint64>(0, total - paid)).plain()},
        {"currency", r.value("currency")},
        {"notes", r.value("notes")},
        {"terms", r.value("terms")},
        {"paid_at", r.value("paid_at")},
        {"sent_at", r.value("sent_at")},
        {"created_at", r.value("created_at")},
        {"updated_at", r.value("updated_at")},
        {"client_name",
         (r.value("c_first_name").toString() + ' ' + r.value("c_last_name").toString()).trimmed()},
        {"client_company", r.value("c_company")},
        {"client_email", r.value("c_email")},
        {"client_phone", r.value("c_phone")},
        {"client_address", address.join(", ")},
    };
}

QJsonObject invoice(qint64 portfolioId, qint64 invoiceId) {
    const auto r =
        sql::one("SELECT " + kColumns + " FROM " + kFrom + " WHERE i.id = ? AND i.portfolio_id = ?",
                 {invoiceId, portfolioId});
    if (!r) throw HttpError{404, "Invoice not found", {}};
    QJsonObject inv = listJson(*r);
    QJsonArray items;
    for (const QJsonValue& v :
         sql::all("SELECT id, sort_order, description, quantity_units, unit_price_cents, unit_price_e4, "
                  "total_cents, service_id FROM invoice_items WHERE invoice_id = ? ORDER BY sort_order, id",
                  {invoiceId})) {
        const QJsonObject i = v.toObject();
        items.append(QJsonObject{{"id", i.value("id")},
                                 {"sort_order", i.value("sort_order")},
                                 {"description", i.value("description")},
                                 {"quantity", quantityText(i.value("quantity_units").toInteger())},
                                 {"unit_price", unitPriceText(unitPriceE4(i))},
                                 {"total_price", amount(i.value("total_cents"))},
                                 {"service_id", i.value("service_id")}});
    }
    inv.insert("items", items);
    const QJsonArray notes = credit_note_records::ofInvoice(portfolioId, invoiceId);
    Money credited;
    for (const QJsonValue& n : notes)
        credited =
            credited.plus(Money::fromJsonOrZero(n.toObject().value("total_amount"))).value_or(credited);
    inv.insert("credit_notes", notes);
    inv.insert("credited_amount", credited.plain());
    inv.insert("reminders",
               sql::all("SELECT reminder_day, kind, recipient FROM invoice_reminders WHERE invoice_id = ? "
                        "ORDER BY reminder_day",
                        {invoiceId}));
    return inv;
}

QJsonObject paymentJson(const QJsonObject& r) {
    QJsonObject p{{"id", r.value("id")},
                  {"invoice_id", r.value("invoice_id")},
                  {"transaction_ref", r.value("transaction_ref")},
                  {"reference", r.value("transaction_ref")},
                  {"status", r.value("status")},
                  {"payment_method", r.value("payment_method")},
                  {"payment_date", r.value("payment_date")},
                  {"paid_at", r.value("paid_at")},
                  {"amount", amount(r.value("amount_cents"))},
                  {"currency", r.value("currency")},
                  {"gateway_reference", r.value("gateway_reference")},
                  {"notes", r.value("notes")},
                  {"created_at", r.value("created_at")}};
    if (r.contains("invoice_number")) {
        p.insert("invoice_number", r.value("invoice_number"));
        p.insert("description",
                 (r.value("payment_method").toString() == "credit" ? "Credit applied to invoice "
                                                                   : "Payment for invoice ") +
                     r.value("invoice_number").toString());
    }
    return p;
}

QJsonArray listJson(const QJsonArray& rows) {
    QStringList marks;
    QVariantList ids;
    for (const QJsonValue& r : rows) {
        marks << "?";
        ids << r.toObject().value("client_id").toInteger();
    }
    QHash<qint64, QJsonObject> clients;
    if (!ids.isEmpty())
        for (const QJsonValue& v : sql::all("SELECT c.id, " + kColumns.section("i.*, ", 1) +
                                                " FROM clients c WHERE c.id IN (" + marks.join(", ") + ")",
                                            ids))
            clients.insert(v.toObject().value("id").toInteger(), v.toObject());
    QJsonArray out;
    for (const QJsonValue& r : rows) {
        QJsonObject row = r.toObject();
        const QJsonObject client = clients.value(row.value("client_id").toInteger());
        for (auto it = client.begin(); it != client.end(); ++it)
            if (it.key().startsWith("c_")) row.insert(it.key(), it.value());
        out.append(listJson(row));
    }
    return out;
}

QJsonObject lock(qint64 portfolioId, qint64 invoiceId) {
    // The write comes first: SQLite then holds the write lock before anything is read,
    // and PostgreSQL the row lock, so what is read next stays true until commit.
    if (sql::run("UPDATE invoices SET updated_at = updated_at WHERE id = ? AND portfolio_id = ?",
                 {invoiceId, portfolioId})
            .numRowsAffected() != 1)
        throw HttpError{404, "Invoice not found", {}};
    return row(portfolioId, invoiceId);
}

QString settle(Form& f, qint64 paidCents, const QString& paidAt, const QString& currency) {
    const Money paid = Money::fromCents(paidCents), total = f.totals.total;
    if (paidCents > 0 && paid > total)
        throw validationError(
            {{"total_amount",
              QJsonArray{QStringLiteral("%1 has been paid on this invoice; its total cannot be less.")
                             .arg(paid.display(currency))}}});
    if (paidCents > 0 && paid == total)
        f.status = "paid"; // payments reach the total: paid, whatever was asked
    if (f.status == "paid" && paid < total)
        throw validationError(
            {{"status", QJsonArray{QStringLiteral("Payments of %1 do not cover the total of %2: record the "
                                                  "remaining %3 as a payment.")
                                       .arg(paid.display(currency), total.display(currency),
                                            total.minus(paid)->display(currency))}}});
    if (f.status != "paid") return {};
    return paidAt.isEmpty() ? clock_text::now() : paidAt;
}

namespace {
void writeItems(qint64 invoiceId, const QList<Item>& items) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        sql::run("INSERT INTO invoice_items (invoice_id, sort_order, description, quantity_units, "
                 "unit_price_cents, unit_price_e4, "
                 "total_cents, service_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {invoiceId, int(i), item.description, item.quantityUnits, item.unitPrice.cents(),
                  item.unitPriceE4, item.total.cents(),
                  item.serviceId > 0 ? QVariant(item.serviceId) : QVariant()});
    }
}

} // namespace

qint64 insert(qint64 portfolioId, qint64 userId, const Form& f, const QString& number,
              const QString& paidAt) {
    // Numbers are given out one at a time per portfolio: the portfolio's row is
    // locked first (SQLite's write lock), so the free number read next stays free.
    sql::run("UPDATE portfolios SET updated_at = updated_at WHERE id = ?", {portfolioId});
    if (!number.isEmpty() &&
        sql::scalar("SELECT id FROM invoices WHERE portfolio_id = ? AND invoice_number = ?",
                    {portfolioId, number})
            .isValid()) {
        const QString message = "The invoice number " + number + " is already in use.";
        throw validationError({{"invoice_number", QJsonArray{message}}}, message);
    }
    const QString given =
        number.isEmpty() ? number_series::take(portfolioId, number_series::invoices()) : number;
    if (!number.isEmpty()) number_series::passed(portfolioId, number_series::invoices(), number);
    const QString now = clock_text::now();
    const qint64 id = sql::insert(
        "INSERT INTO invoices (portfolio_id, client_id, invoice_number, status, issue_date, "
        "due_date, subtotal_cents, "
        "tax_rate_bp, tax_cents, discount_cents, total_cents, currency, notes, terms, paid_at, "
        "created_by, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {portfolioId, f.clientId, given, f.status, f.issueDate, f.dueDate, f.totals.subtotal.cents(),
         f.taxRateBp, f.totals.tax.cents(), f.totals.discount.cents(), f.totals.total.cents(), f.currency,
         f.notes, f.terms, paidAt.isEmpty() ? QVariant() : QVariant(paidAt),
         userId > 0 ? QVariant(userId) : QVariant(), now, now});
    writeItems(id, f.items);
    posting::invoice(portfolioId, id);
    return id;
}

void keepIssued(const QJsonObject& current, const Form& f) {
    const QString status = current.value("status").toString();
    if (status == "draft") return;
    const QList<Item> stored = storedItems(current.value("id").toInteger());
    bool same = stored.size() == f.items.size() && f.clientId == current.value("client_id").toInteger() &&
                f.issueDate == current.value("issue_date").toString() &&
                f.currency == current.value("currency").toString() &&
                f.taxRateBp == current.value("tax_rate_bp").toInteger() &&
                f.totals.discount.cents() == current.value("discount_cents").toInteger() &&
                f.totals.total.cents() == current.value("total_cents").toInteger();
    for (qsizetype i = 0; same && i < stored.size(); ++i)
        same = stored[i].description == f.items[i].description &&
               stored[i].quantityUnits == f.items[i].quantityUnits &&
               stored[i].unitPriceE4 == f.items[i].unitPriceE4;
    const QString number = current.value("invoice_number").toString();
    if (!same)
        throw HttpError{
            422,
            "Invoice " + number +
                " has been issued: what it bills can no longer be changed. Correct it with a credit "
                "note.",
            {}};
    if (f.status == "draft")
        throw validationError({{"status", QJsonArray{"An issued invoice cannot become a draft again."}}},
                              "Invoice " + number + " has been issued and cannot become a draft again.");
}

void replace(qint64 invoiceId, const Form& f, const QString& paidAt) {
    sql::run(
        "UPDATE invoices SET client_id = ?, status = ?, issue_date = ?, due_date = ?, subtotal_cents = ?, "
        "tax_rate_bp = ?, tax_cents = ?, discount_cents = ?, total_cents = ?, currency = ?, notes = ?, terms "
        "= ?, "
        "paid_at = ?, updated_at = ? WHERE id = ?",
        {f.clientId, f.status, f.issueDate, f.dueDate, f.totals.subtotal.cents(), f.taxRateBp,
         f.totals.tax.cents(), f.totals.discount.cents(), f.totals.total.cents(), f.currency, f.notes,
         f.terms, paidAt.isEmpty() ? QVariant() : QVariant(paidAt), clock_text::now(), invoiceId});
    sql::run("DELETE FROM invoice_items WHERE invoice_id = ?", {invoiceId});
    writeItems(invoiceId, f.items);
}

QString payToken(qint64 invoiceId) {
    // Two first uses at once: the first write wins and both read it back.
    sql::run("UPDATE invoices SET pay_token = ? WHERE id = ? AND pay_token IS NULL",
             {tokens::randomToken(), invoiceId});
    return sql::scalar("SELECT pay_token FROM invoices WHERE id = ?", {invoiceId}).toString();
}

std::optional<PayTarget> invoiceForPayToken(const QString& token) {
    if (token.size() < 32 || token.size() > 64) return std::nullopt;
    const auto r = sql::one("SELECT id, portfolio_id FROM invoices WHERE pay_token = ?", {token});
    if (!r) return std::nullopt;
    return PayTarget{r->value("id").toInteger(), r->value("portfolio_id").toInteger()};
}

QString payLink(const QString& token) {
    return ServerConfig::current().serviceLinkBase + "/v1/public/invoice/" +
           QString::fromLatin1(QUrl::toPercentEncoding(token)) + "/pay";
}

} // namespace invoice_records
