// The structured layout: a fixed arrangement in which only colours, fonts, labels,
// logo sizes and radii follow the template.
#include "DocumentText.h"
#include "RenderParts.h"

using document_text::escapeHtml;

namespace render_parts {
namespace {

QString safe(QString v) {
    return v.remove('<').remove('>').remove('{').remove('}').remove(';').remove('"');
}

QString party(const DocumentParty& p, const QString& badge) {
    QString s = "<section class=\"s-card\"><div class=\"s-label\">" + escapeHtml(p.title) +
                "</div><p class=\"s-name\">" + escapeHtml(p.name) + "</p>";
    for (const QString& line : p.lines)
        if (!line.trimmed().isEmpty()) s += "<p>" + escapeHtml(line) + "</p>";
    return s + badge + "</section>";
}

QString metaRow(const QString& label, const QString& value) {
    return "<div class=\"s-meta-row\"><span class=\"s-label\">" + escapeHtml(label) + "</span><strong>" +
           escapeHtml(value) + "</strong></div>";
}

} // namespace

Layout structured(const Context& c) {
    const InvoiceDocumentData& d = *c.data;
    QString body = "<header class=\"s-header\"><div class=\"s-brand\">" + c.logoMarkup + "<h1>" +
                   escapeHtml(c.title) + "</h1>";
    if (!c.subtitle.isEmpty()) body += "<p class=\"s-subtitle\">" + escapeHtml(c.subtitle) + "</p>";
    body += "</div><div class=\"s-meta\">" +
            metaRow(c.group("labels", "invoice_number").isEmpty() ? QStringLiteral("Invoice Number")
                                                                  : c.group("labels", "invoice_number"),
                    d.invoiceNumber) +
            metaRow("Issue Date", d.issueDate) + metaRow("Due Date", d.dueDate) +
            "</div></header>\n<div class=\"s-rule\"></div>\n";
    body += "<div class=\"s-parties\">" + party(d.customer, {}) + party(d.issuer, c.badgeMarkup) + "</div>\n";
    body += "<table class=\"s-items\"><colgroup><col style=\"width:48%\"><col style=\"width:12%\"><col "
            "style=\"width:20%\">"
            "<col style=\"width:20%\"></colgroup><thead><tr><th>Description</th><th class=\"num\">Qty</th>"
            "<th class=\"num\">Unit Price</th><th class=\"num\">Line Total</th></tr></thead><tbody>";
    for (const DocumentItem& item : d.items) {
        body += "<tr><td><strong>" + escapeHtml(item.title) + "</strong>";
        if (!item.description.trimmed().isEmpty())
            body += "<div class=\"s-desc\">" + escapeHtml(item.description) + "</div>";
        body += "</td><td class=\"num\">" + escapeHtml(item.quantity) + "</td><td class=\"num\">" +
                escapeHtml(c.money(item.unitPrice)) + "</td><td class=\"num\">" +
                escapeHtml(c.money(item.totalPrice)) + "</td></tr>";
    }
    body += "</tbody></table>\n";
    const QString notesTitle = c.group("labels", "notes").isEmpty() ? "Notes" : c.group("labels", "notes");
    body += "<div class=\"s-footer\"><section class=\"s-card s-notes\"><div class=\"s-label\">" +
            escapeHtml(notesTitle) + "</div>" + c.notesMarkup +
            "</section><section class=\"s-card\"><div class=\"s-label\">Summary</div>" +
            metaRow("Subtotal", c.money(d.subtotal)) +
            (d.discountAmount.isZero() ? QString() : metaRow("Discount", token(c, "discount", false))) +
            metaRow(d.taxLabel.isEmpty() ? QStringLiteral("VAT") : d.taxLabel, c.money(d.taxAmount)) +
            "<div class=\"s-meta-row s-total\"><span>Total</span><strong>" +
            escapeHtml(c.money(d.totalAmount)) + "</strong></div>" +
            (d.amountPaid.isZero() ? QString()
                                   : metaRow("Amount paid", c.money(d.amountPaid)) +
                                         metaRow("Amount due", c.money(d.amountDue()))) +
            "</section></div>\n";
    body += "<div class=\"s-bottom\"><span>" + escapeHtml(d.footerLeft) + "</span><span>" +
            escapeHtml(d.footerRight) + "</span></div>\n";

    const QString primary = safe(c.group("palette", "primary"));
    QString headerBg = safe(c.group("palette", "table_header_bg"));
    QString headerText = safe(c.group("palette", "table_header_text"));
    const QString radius = safe(c.group("borders", "card_radius"));
    const QString pill = safe(c.group("borders", "pill_radius"));
    const QString label = safe(c.group("typography", "label_font_size"));
    QString css;
    css += ".s-header{display:flex;justify-content:space-between;gap:24px;align-items:flex-start;}\n";
    css += ".s-brand h1{margin:12px 0 4px;font-size:" + safe(c.group("typography", "title_font_size")) +
           ";color:var(--ink);}\n";
    css += ".s-subtitle{margin:0;color:var(--muted);font-size:" +
           safe(c.group("typography", "subtitle_font_size")) + ";}\n";
    css += ".brand-logo{width:" + safe(c.group("logo", "width")) +
           ";height:" + safe(c.group("logo", "height")) + ";max-width:" + safe(c.group("logo", "max_width")) +
           ";max-height:" + safe(c.group("logo", "max_height")) + ";object-fit:contain;}\n";
    css += ".brand-mark{display:inline-block;background:linear-gradient(135deg," + primary +
           ",#0aa39b);color:#ffffff;font-weight:700;text-transform:uppercase;letter-spacing:0.08em;padding:"
           "10px 14px;"
           "border-radius:" +
           pill + ";}\n";
    css += ".s-meta{text-align:right;min-width:36%;}\n";
    css += ".s-meta-row{display:flex;justify-content:space-between;gap:12px;padding:3px 0;}\n";
    // An invoice number or a date reads on one line, never broken at its hyphens.
    css += ".s-meta-row strong{white-space:nowrap;}\n";
    css += ".s-label{color:var(--muted);font-size:" + label +
           ";text-transform:uppercase;letter-spacing:0.08em;}\n";
    css += ".s-rule{height:2px;background:var(--brand);margin:20px 0;}\n";
    css += ".s-parties{display:flex;gap:16px;margin-bottom:20px;}\n.s-parties .s-card{flex:1;}\n";
    css += ".s-card{border:1px solid var(--line);border-radius:" + radius +
           ";padding:16px;background:var(--surface);}\n";
    css += ".s-card p{margin:2px 0;}\n.s-name{font-weight:700;}\n";
    css +=
        ".pill{display:inline-block;margin-top:8px;text-transform:uppercase;font-weight:700;font-size:12px;"
        "color:#755100;background:rgba(255,188,51,0.22);padding:8px 12px;border-radius:" +
        pill + ";}\n";
    css += ".s-items{width:100%;border-collapse:collapse;table-layout:fixed;margin-bottom:20px;}\n";
    css += ".s-items th{background:" + (headerBg.isEmpty() ? primary : headerBg) +
           ";color:" + (headerText.isEmpty() ? QString("#ffffff") : headerText) +
           ";text-align:left;padding:10px;font-size:" + label + ";}\n";
    css += ".s-items td{padding:10px;border-bottom:1px solid var(--line);vertical-align:top;}\n";
    // Over several pages the table's header repeats, no line is split and the totals stay together.
    css += ".s-items thead{display:table-header-group;}\n.s-items tr{break-inside:avoid;}\n";
    css += ".s-footer,.s-bottom{break-inside:avoid;page-break-inside:avoid;}\n";
    css += ".s-items tbody tr:nth-child(even) td{background:#fbfcfd;}\n.s-items .num{text-align:right;}\n";
    css += ".s-desc{color:var(--muted);font-size:0.92em;}\n";
    css += ".s-footer{display:grid;grid-template-columns:1.2fr 0.8fr;gap:16px;}\n";
    css +=
        ".s-total{border-top:2px solid "
        "var(--brand);margin-top:8px;padding-top:8px;font-size:1.2em;font-weight:700;color:var(--brand);}\n";
    css +=
        ".s-bottom{display:flex;justify-content:space-between;margin-top:24px;color:var(--muted);font-size:" +
        label + ";}\n";
    return {css, body};
}

} // namespace render_parts
