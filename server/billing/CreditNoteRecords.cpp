#include "CreditNoteRecords.h"

#include "bookkeeping/posting/Posting.h"

#include "NumberSeries.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace credit_note_records {
namespace {

constexpr int kQuantityDecimals = 4;

QString amount(const QJsonValue& cents) {
    return Money::fromCents(cents.toInteger()).plain();
}

Money cents(const QJsonObject& row, const char* column) {
    return Money::fromCents(row.value(column).toInteger());
}

// The VAT inside an amount that includes it at `bp` hundredths of a percent, half-up.
Money taxInside(Money total, qint64 bp) {
    const qint64 num = total.cents() * bp * 2, den = (10000 + bp) * 2;
    return Money::fromCents((num + den / 2) / den);
}

// What earlier credit notes already took off the invoice.
Money credited(qint64 invoiceId) {
    return Money::fromCents(
        sql::scalar("SELECT COALESCE(SUM(total_cents), 0) FROM credit_notes WHERE invoice_id = ?",
                    {invoiceId})
            .toLongLong());
}

void requirePositive(Validation& v, const QString& field, std::optional<Money> m) {
    if (!v.rejected(field) && (!m || m->cents() <= 0)) v.reject(field, "The amount must be more than zero.");
}

// Chosen lines of the invoice, each up to the quantity it was billed for.
QList<Line> chosenLines(Validation& v, const QJsonArray& chosen, qint64 invoiceId) {
    QList<Line> lines;
    for (int i = 0; i < chosen.size(); ++i) {
        const QJsonObject c = chosen.at(i).toObject();
        Validation part = v.part(c, QStringLiteral("lines.%1").arg(i));
        const auto itemId = part.integer("item_id", 1, std::numeric_limits<qint64>::max());
        const auto quantity = part.decimal("quantity", 0.0001, 1e9, kQuantityDecimals);
        if (!itemId || !quantity) continue;
        const auto item = sql::one("SELECT description, quantity_units, unit_price_cents FROM invoice_items "
                                   "WHERE id = ? AND invoice_id = ?",
                                   {*itemId, invoiceId});
        if (!item) {
            part.reject("item_id", "This line is not on the invoice.");
            continue;
        }
        qint64 units = quantity->units;
        for (int d = quantity->decimals; d < kQuantityDecimals; ++d)
            units *= 10;
        if (units > item->value("quantity_units").toInteger()) {
            part.reject("quantity", "More than the invoice billed for this line.");
            continue;
        }
        const Money price = cents(*item, "unit_price_cents");
        lines.append({item->value("description").toString(), units, price,
                      price.times(units, kQuantityDecimals).value_or(Money())});
    }
    return lines;
}

} // namespace

Draft read(const QJsonObject& body, const QJsonObject& inv, const QString& today) {
    const qint64 iid = inv.value("id").toInteger(), bp = inv.value("tax_rate_bp").toInteger();
    const QString number = inv.value("invoice_number").toString();
    if (inv.value("status").toString() == "draft")
        throw HttpError{
            422, "Invoice " + number + " is still a draft: change or delete it instead of crediting it.", {}};
    Validation v(body);
    Draft d;
    d.reason = v.required("reason", 1000);
    const auto date = v.date("issue_date");
    d.issueDate = date ? date->toString("yyyy-MM-dd") : today;
    const Money creditable = cents(inv, "total_cents").minus(credited(iid)).value_or(Money());
    const QJsonArray chosen = body.value("lines").toArray();
    if (!chosen.isEmpty()) {
        d.lines = chosenLines(v, chosen, iid);
        for (const Line& l : d.lines)
            d.subtotal = d.subtotal.plus(l.total).value_or(d.subtotal);
        d.tax = d.subtotal.percent(bp, 2).value_or(Money());
        d.total = d.subtotal.plus(d.tax).value_or(Money());
    } else if (v.has("amount")) {
        const auto asked = v.money("amount");
        requirePositive(v, "amount", asked);
        if (asked && asked->cents() > 0) {
            d.total = *asked;
            d.tax = taxInside(d.total, bp);
            d.subtotal = d.total.minus(d.tax).value_or(Money());
            d.lines = {{"Credit against invoice " + number, 10000, d.subtotal, d.subtotal}};
        }
    } else if (credited(iid).isZero()) { // the whole invoice, line by line
        for (const QJsonValue& val :
             sql::all("SELECT description, quantity_units, unit_price_cents, total_cents FROM invoice_items "
                      "WHERE invoice_id = ? ORDER BY sort_order, id",
                      {iid})) {
            const QJsonObject i = val.toObject();
            d.lines.append({i.value("description").toString(), i.value("quantity_units").toInteger(),
                            cents(i, "unit_price_cents"), cents(i, "total_cents")});
        }
        if (const Money discount = cents(inv, "discount_cents"); discount.cents() > 0)
            d.lines.append({"Discount", 10000, Money::fromCents(-discount.cents()),
                            Money::fromCents(-discount.cents())});
        d.tax = cents(inv, "tax_cents");
        d.total = cents(inv, "total_cents");
        d.subtotal = d.total.minus(d.tax).value_or(Money());
    } else { // what earlier credit notes left of it
        d.total = creditable;
        d.tax = taxInside(d.total, bp);
        d.subtotal = d.total.minus(d.tax).value_or(Money());
        d.lines = {{"Balance of invoice " + number, 10000, d.subtotal, d.subtotal}};
    }
    if (!v.hasErrors() && d.total.cents() <= 0)
        v.reject(chosen.isEmpty() ? "amount" : "lines",
                 "Nothing is left to credit on invoice " + number + ".");
    if (!v.hasErrors() && d.total > creditable)
        v.reject(chosen.isEmpty() ? "amount" : "lines",
                 QStringLiteral("At most %1 of invoice %2 is left to credit.")
                     .arg(creditable.display(inv.value("currency").toString()), number));
    v.check();
    return d;
}

qint64 issue(const QJsonObject& inv, const Draft& d, qint64 userId) {
    const qint64 pid = inv.value("portfolio_id").toInteger(), iid = inv.value("id").toInteger();
    const qint64 cid = inv.value("client_id").toInteger();
    const qint64 owed =
        std::max<qint64>(0, inv.value("total_cents").toInteger() - inv.value("paid_cents").toInteger());
    const qint64 allocated = std::min(owed, d.total.cents()), toCredit = d.total.cents() - allocated;
    const QString now = clock_text::now();
    const QString number = number_series::take(pid, number_series::creditNotes());
    const qint64 id =
        sql::insert("INSERT INTO credit_notes (portfolio_id, invoice_id, client_id, credit_note_number, "
                    "issue_date, reason, "
                    "subtotal_cents, tax_rate_bp, tax_cents, total_cents, allocated_cents, currency, "
                    "created_by, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {pid, iid, cid, number, d.issueDate, d.reason, d.subtotal.cents(),
                     inv.value("tax_rate_bp").toInteger(), d.tax.cents(), d.total.cents(), allocated,
                     inv.value("currency").toString(), userId > 0 ? QVariant(userId) : QVariant(), now});
    for (int i = 0; i < d.lines.size(); ++i)
        sql::run("INSERT INTO credit_note_items (credit_note_id, sort_order, description, quantity_units, "
                 "unit_price_cents, total_cents) VALUES (?, ?, ?, ?, ?, ?)",
                 {id, i, d.lines[i].description, d.lines[i].quantityUnits, d.lines[i].unitPrice.cents(),
                  d.lines[i].total.cents()});
    if (allocated > 0) {
        const bool settled = allocated == owed;
        sql::run("UPDATE invoices SET paid_cents = paid_cents + ?, credited_cents = credited_cents + ?, "
                 "status = CASE WHEN ? = 1 THEN 'paid' ELSE status END, "
                 "paid_at = CASE WHEN ? = 1 THEN ? ELSE paid_at END, updated_at = ? WHERE id = ?",
                 {allocated, allocated, settled ? 1 : 0, settled ? 1 : 0, now, now, iid});
    }
    if (toCredit > 0) {
        sql::run("UPDATE clients SET credit_balance_cents = credit_balance_cents + ? WHERE id = ?",
                 {toCredit, cid});
        sql::run(
            "INSERT INTO client_credit_entries (client_id, type, amount_cents, balance_after_cents, notes, "
            "created_by, created_at) SELECT id, 'credit_note', ?, credit_balance_cents, ?, ?, ? FROM clients "
            "WHERE id = ?",
            {toCredit, "Credit note " + number + " on invoice " + inv.value("invoice_number").toString(),
             userId > 0 ? QVariant(userId) : QVariant(), now, cid});
    }
    posting::creditNote(pid, {id, number, d.issueDate, d.subtotal.cents(), d.tax.cents(), toCredit, false});
    return id;
}

QJsonObject json(const QJsonObject& r) {
    const qint64 total = r.value("total_cents").toInteger(),
                 allocated = r.value("allocated_cents").toInteger();
    return QJsonObject{{"id", r.value("id")},
                       {"credit_note_number", r.value("credit_note_number")},
                       {"invoice_id", r.value("invoice_id")},
                       {"invoice_number", r.value("invoice_number")},
                       {"invoice_issue_date", r.value("invoice_issue_date")},
                       {"client_id", r.value("client_id")},
                       {"issue_date", r.value("issue_date")},
                       {"reason", r.value("reason")},
                       {"subtotal", amount(r.value("subtotal_cents"))},
                       {"tax_rate", Money::fromCents(r.value("tax_rate_bp").toInteger()).plain()},
                       {"tax_amount", amount(r.value("tax_cents"))},
                       {"total_amount", amount(r.value("total_cents"))},
                       {"allocated_amount", Money::fromCents(allocated).plain()},
                       {"client_credit_amount", Money::fromCents(total - allocated).plain()},
                       {"currency", r.value("currency")},
                       {"created_at", r.value("created_at")}};
}

namespace {
const QString kSelect =
    QStringLiteral("SELECT n.*, i.invoice_number, i.issue_date AS invoice_issue_date FROM credit_notes n "
                   "JOIN invoices i ON i.id = n.invoice_id ");
}

QJsonObject find(qint64 portfolioId, qint64 creditNoteId) {
    const auto r = sql::one(kSelect + "WHERE n.id = ? AND n.portfolio_id = ?", {creditNoteId, portfolioId});
    if (!r) throw HttpError{404, "Credit note not found", {}};
    QJsonObject note = json(*r);
    QJsonArray items;
    for (const QJsonValue& v :
         sql::all("SELECT description, quantity_units, unit_price_cents, total_cents FROM "
                  "credit_note_items WHERE credit_note_id = ? ORDER BY sort_order",
                  {creditNoteId})) {
        const QJsonObject i = v.toObject();
        items.append(QJsonObject{
            {"description", i.value("description")},
            {"quantity", Decimal{i.value("quantity_units").toInteger(), kQuantityDecimals}.plain()},
            {"unit_price", amount(i.value("unit_price_cents"))},
            {"total_price", amount(i.value("total_cents"))}});
    }
    note.insert("items", items);
    return note;
}

QJsonArray ofInvoice(qint64 portfolioId, qint64 invoiceId) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all(kSelect + "WHERE n.invoice_id = ? AND n.portfolio_id = ? ORDER BY n.id",
                  {invoiceId, portfolioId}))
        out.append(json(v.toObject()));
    return out;
}

} // namespace credit_note_records
