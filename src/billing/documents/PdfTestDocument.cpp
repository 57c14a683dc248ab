/*
 * Builds the sample invoice by laying the caller's fields and a colour preset over the PDF test
 * template, then filling the document data with fixed parties and three items and rendering both
 * together. Amounts flow upward: each item prices its own line, the line totals make the subtotal,
 * and tax and total are derived from that. The two address functions are independent of the
 * document and work only on the endpoint text. No state is kept between calls apart from the
 * constant preset list.
 */
#include "PdfTestDocument.h"

#include "InvoiceDocumentData.h"
#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>

namespace pdf_test_document {
namespace {

// An unknown name falls back to the first preset, "editorial". The reference points into the
// static list, so it stays valid after the call.
const Preset& presetNamed(const QString& name) {
    for (const Preset& p : presets())
        if (p.name == name) return p;
    return presets().first();
}

// The unit price comes in whole rand and is turned into cents here: quantity 2 at 375 gives a unit
// price of 37500 cents and a line total of 75000 cents.
DocumentItem item(const QString& title, const QString& description, int quantity, qint64 unitRand) {
    return {title, description, QString::number(quantity), Money::fromCents(unitRand * 100),
            Money::fromCents(unitRand * 100 * quantity)};
}

} // namespace

// The list must never be empty, because presetNamed() falls back to its first entry. The values
// follow the field order of Preset, so a new colour has to be added at the same position in each
// row.
const QList<Preset>& presets() {
    static const QList<Preset> list = {
        {"editorial", "#01847e", "#f0742e", "#ffbc33", "#f3f7f8", "#ffffff", "#13232f", "#5f6b76", "#d7dee5"},
        {"midnight", "#163a5f", "#36a2a2", "#9bd1ff", "#edf4f9", "#ffffff", "#102033", "#5d6b7a", "#d4e0ea"},
        {"amber", "#7c4f18", "#d3a33b", "#f0d66b", "#fff7ea", "#fffdf8", "#2c2116", "#75614d", "#eadcc6"}};
    return list;
}

// These two texts have no in-class default because they are read from the template at
// construction. html() writes them as they are, so a caller that clears one gets an empty text,
// not the template's.
Fields::Fields()
    : subtitle(invoice_template::pdfTest().value("subtitle").toString()),
      footerNote(invoice_template::pdfTest().value("footer_note").toString()) {}

QString html(const Fields& f) {
    const Preset& preset = presetNamed(f.preset);
    QJsonObject tpl = invoice_template::pdfTest();
    // QJsonObject::value() returns a copy, so each nested object is changed and then inserted
    // back; without the second insert the change would be lost. Keys that are not overwritten keep
    // the template's values.
    QJsonObject grid = tpl.value("grid").toObject();
    grid.insert("rows", QJsonArray()); // the structured arrangement
    tpl.insert("grid", grid);
    QJsonObject palette = tpl.value("palette").toObject();
    // Primary and accent come from the fields, not from the preset. Setting only the preset name
    // therefore changes the other colours and leaves these two.
    palette.insert("primary", f.primary);
    palette.insert("accent", f.accent);
    palette.insert("link", f.primary);
    palette.insert("table_header_bg", f.primary);
    palette.insert("status_paid", preset.highlight);
    palette.insert("status_pending", preset.highlight);
    palette.insert("surface", preset.surface);
    palette.insert("background", preset.paper);
    palette.insert("text", preset.text);
    palette.insert("card_text", preset.text);
    palette.insert("muted", preset.muted);
    palette.insert("border", preset.line);
    tpl.insert("palette", palette);
    tpl.insert("title", f.title);
    tpl.insert("subtitle", f.subtitle);
    tpl.insert("footer_note", f.footerNote);
    // The request prints with 10 mm margins: the page's own padding makes up the rest of the edge.
    QJsonObject page = tpl.value("page").toObject();
    page.insert("content_padding", "8mm 10mm");
    tpl.insert("page", page);

    InvoiceDocumentData d;
    d.title = f.title;
    d.subtitle = f.subtitle;
    d.invoiceNumber = f.invoiceNumber;
    d.issueDate = f.issueDate;
    d.dueDate = f.dueDate;
    d.brandMark = "Plimor PDF";
    d.customer = {"Bill To",
                  "Plimor Cloud Events",
                  {"Accounts Department", "12 Festival Street", "Cape Town, 8001", "South Africa"},
                  {}};
    d.issuer = {"From",
                "Hapt Hosting",
                {"Billing Operations", "billing@hapt-hosting.example", "www.hapt-hosting.example"},
                f.showStatusBadge ? f.paymentInstructions : QString()};
    d.items = {
        item("Event Ticket Bundle", "Festival weekend passes with seat allocation and e-ticket delivery.", 1,
             1250),
        item("Custom Layout Support", "Two rounds of layout changes to the ticket and invoice designs.", 2,
             375),
        item("Priority Rendering Queue", "Same-day document rendering during the event week.", 1, 420)};
    d.notes = {
        "This file is intended for manual QA of PDF rendering.",
        "It includes gradients, cards, tables, spacing, and print styles to help verify browser parity.",
        f.footerNote};
    // Instructions of spaces alone add no note.
    if (f.showPaymentInstructions && !f.paymentInstructions.trimmed().isEmpty())
        d.notes << "Payment instructions: " + f.paymentInstructions.trimmed();
    // The sum is kept in whole cents: 125000 + 75000 + 42000 = 242000. Tax at 15% is 36300, so the
    // total is 278300. If the tax cannot be computed it counts as zero and the total equals the
    // subtotal.
    qint64 subtotal = 0;
    for (const DocumentItem& i : d.items)
        subtotal += i.totalPrice.cents();
    d.subtotal = Money::fromCents(subtotal);
    d.taxAmount = Money::fromCents(subtotal).percent(15, 0).value_or(Money{});
    d.totalAmount = Money::fromCents(subtotal + d.taxAmount.cents());
    d.footerLeft = "Generated for PDF service testing";
    d.footerRight = "Reference: plimor-pdf-invoice-test";
    return invoice_renderer::render(tpl, d);
}

QString healthAddress(const QString& endpoint) {
    const QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty())
        return {};
    static const QRegularExpression generate("/generate-pdf/?$");
    return endpoint.trimmed().replace(generate, "/health");
}

// Items already in the endpoint's query are kept and the two new ones go after them. The time is
// passed in, so the same arguments give the same address.
QUrl requestAddress(const QString& endpoint, qint64 msSinceEpoch) {
    QUrl url(endpoint.trimmed());
    QUrlQuery query(url);
    query.addQueryItem("debug_source", "invoice-pdf-test");
    query.addQueryItem("_ts", QString::number(msSinceEpoch));
    url.setQuery(query);
    return url;
}

} // namespace pdf_test_document
