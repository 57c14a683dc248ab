// The freeform layout: elements placed by percentages on a page-high canvas.
#include "DocumentText.h"
#include "InvoiceTemplate.h"
#include "RenderParts.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

using document_text::escapeHtml;

namespace render_parts {
namespace {

struct Placed {
    QJsonObject e;
    QString kind;
    double x, y, w, h, z;
};

const QStringList kCards = {"summary", "from", "bill_to", "text", "totals", "notes", "payment_instruction"};

QString safe(QString v) {
    return v.remove('<').remove('>').remove('{').remove('}').remove(';').remove('"');
}

bool setText(const QJsonObject& style, const char* key) {
    return !style.value(key).toString().trimmed().isEmpty();
}

QList<Placed> collect(const Context& c) {
    QList<Placed> out;
    for (const QJsonValue& row : c.tpl.value("grid").toObject().value("rows").toArray())
        for (const QJsonValue& v : row.toObject().value("items").toArray()) {
            const QJsonObject e = v.toObject();
            const QString kind = e.value("component").toString();
            const QRectF d = invoice_template::defaultPlacement(kind);
            auto pick = [&e](const char* key, double fallback) {
                return e.value(key).isDouble() ? e.value(key).toDouble() : fallback;
            };
            out.append({e, kind, pick("x", d.x()), pick("y", d.y()), pick("w", d.width()),
                        pick("h", d.height()), pick("z", double(out.size() + 1))});
        }
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.z < b.z; });
    return out;
}

void shiftToCorner(QList<Placed>& all) {
    if (all.isEmpty()) return;
    double minX = 100, minY = 100;
    for (const Placed& p : all) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    for (Placed& p : all) {
        p.x = std::max(0.0, p.x - minX);
        p.y = std::max(0.0, p.y - minY);
    }
}

// Moves every element at or below a line by delta (negative: up), never above the top.
void moveBelow(QList<Placed>& all, const Placed* pivot, double line, double delta) {
    for (Placed& p : all)
        if (&p != pivot && p.y >= line) p.y = std::max(0.0, p.y + delta);
}

void growNotes(QList<Placed>& all, const QStringList& notes) {
    bool any = false;
    for (const QString& n : notes)
        any = any || !n.trimmed().isEmpty();
    if (!any) return;
    for (Placed& p : all) {
        if (p.kind != "notes") continue;
        const double width = p.e.value("w").isDouble() ? p.w : 40;
        const int perLine = std::max(22, int(std::floor(1.1 * width)));
        int lines = 0;
        for (const QString& n : notes)
            lines += std::max(1, int(std::ceil(double(n.size()) / perLine)));
        lines = std::max(1, lines);
        const double needed = std::max(p.h, 4.8 + 2.15 * lines);
        if (needed - p.h > 0.5) {
            const double line = p.y + p.h - 0.25;
            const double growth = needed - p.h;
            p.h = needed;
            moveBelow(all, &p, line, growth);
        }
        return;
    }
}

// The parties' blocks grow to show every line (name, address, VAT number); what ends on their bottom
// line grows with them (the rules between them) and what lies below moves down.
void growParties(QList<Placed>& all, const InvoiceDocumentData& d) {
    double growth = 0, bottom = 0;
    for (const Placed& p : all) {
        if (p.kind != "from" && p.kind != "bill_to") continue;
        const DocumentParty& party = p.kind == "from" ? d.issuer : d.customer;
        const int perLine = std::max(16, int(std::floor(1.1 * p.w)));
        int lines = 2; // the title and the name
        for (const QString& line : party.lines)
            lines += std::max(1, int(std::ceil(double(line.size()) / perLine)));
        const double needed = 4.8 + 2.15 * lines;
        if (needed - p.h > growth) {
            growth = needed - p.h;
            bottom = p.y + p.h;
        }
    }
    if (growth <= 0.5) return;
    for (Placed& p : all) {
        if (p.y >= bottom - 0.25)
            p.y += growth;
        else if (p.y + p.h >= bottom - 0.25)
            p.h += growth;
    }
}

QString row(const QString& label, const QString& value, bool stacked, const QString& extraClass = {}) {
    return "<div class=\"kv" + QString(stacked ? " stacked" : "") + extraClass + "\"><span class=\"label\">" +
           escapeHtml(label) + "</span><span class=\"value\">" + escapeHtml(value.isEmpty() ? "-" : value) +
           "</span></div>";
}

QString sectionTitle(const QString& text) {
    return "<div class=\"section-title\">" + escapeHtml(text) + "</div>";
}

QString labelFor(const Context& c, const QString& key, const char* fallback) {
    const QString l = c.group("labels", key.toUtf8().constData());
    return l.isEmpty() ? QString(fallback) : l;
}

QString partyCard(const DocumentParty& p, const QString& title, const QString& badge) {
    QString s =
        sectionTitle(title) + "<p class=\"party-name\"><strong>" + escapeHtml(p.name) + "</strong></p>";
    for (const QString& line : p.lines)
        if (!line.trimmed().isEmpty()) s += "<p>" + escapeHtml(line) + "</p>";
    return s + badge;
}

QString itemsTable(const Context& c) {
    const QJsonArray columns = c.tpl.value("item_columns").toArray();
    QString s = "<table class=\"items\"><colgroup>";
    for (const QJsonValue& v : columns)
        s += "<col style=\"width:" + safe(v.toObject().value("width").toString()) + "\">";
    s += "</colgroup><thead><tr>";
    for (const QJsonValue& v : columns)
        s += "<th style=\"text-align:" + safe(v.toObject().value("align").toString("left")) + "\">" +
             escapeHtml(v.toObject().value("label").toString()) + "</th>";
    s += "</tr></thead><tbody>";
    const bool striped = c.tpl.value("layout").toObject().value("striped_rows").toBool();
    int index = 0;
    for (const DocumentItem& item : c.data->items) {
        ++index;
        s += striped && index % 2 == 0 ? "<tr class=\"alt\">" : "<tr>";
        for (const QJsonValue& v : columns) {
            const QString key = v.toObject().value("key").toString();
            QString cell;
            if (key == "description") {
                cell = "<strong>" + escapeHtml(item.title) + "</strong>";
                if (!item.description.trimmed().isEmpty())
                    cell += "<div class=\"item-desc\">" + escapeHtml(item.description) + "</div>";
            } else if (key == "quantity")
                cell = escapeHtml(item.quantity);
            else if (key == "unit_price")
                cell = escapeHtml(c.money(item.unitPrice));
            else if (key == "total_price")
                cell = escapeHtml(c.money(item.totalPrice));
            else
                cell = "-";
            s += "<td style=\"text-align:" + safe(v.toObject().value("align").toString("left")) + "\">" +
                 cell + "</td>";
        }
        s += "</tr>";
    }
    return s + "</tbody></table>";
}

// The template's total rows, with the VAT row naming the rate used, a discount row when there is a
// discount and a paid row when something was paid, so the printed rows add up.
QString totalsCard(const Context& c) {
    const InvoiceDocumentData& d = *c.data;
    QStringList keys;
    for (const QJsonValue& entry : c.tpl.value("totals").toArray())
        keys << entryKey(entry);
    QString s;
    for (const QJsonValue& entry : c.tpl.value("totals").toArray()) {
        const QString key = entryKey(entry);
        if (key == "balance_due" && !keys.contains("amount_paid") && !d.amountPaid.isZero())
            s += row("Amount paid", c.money(d.amountPaid), false);
        if (key == "amount_paid" && d.amountPaid.isZero()) continue;
        if (key == "discount" && d.discountAmount.isZero()) continue;
        const QString label = key == "tax_amount" && !d.taxLabel.isEmpty() ? d.taxLabel : entryLabel(entry);
        s += row(label, token(c, key, false), false, key == "balance_due" ? " balance" : "");
        if (key == "subtotal" && !keys.contains("discount") && !d.discountAmount.isZero())
            s += row("Discount", token(c, "discount", false), false);
    }
    return s;
}

QString contents(const Context& c, const Placed& p) {
    const QString& k = p.kind;
    const InvoiceDocumentData& d = *c.data;
    if (k == "logo") return c.logoMarkup;
    if (k == "brand") {
        QString s = "<div class=\"stack\"><div class=\"canvas-accent\">" + escapeHtml(c.title) +
                    "</div><div class=\"canvas-heading\">" +
                    escapeHtml(d.brandMark.isEmpty() ? "Plimor" : d.brandMark) + "</div>";
        if (!c.subtitle.isEmpty()) s += "<p class=\"subtitle\">" + escapeHtml(c.subtitle) + "</p>";
        return s + "</div>";
    }
    if (k == "title") {
        QString s = "<div class=\"stack\"><h1 class=\"canvas-title\">" + escapeHtml(c.title) + "</h1>";
        if (!c.subtitle.isEmpty()) s += "<p class=\"subtitle\">" + escapeHtml(c.subtitle) + "</p>";
        return s + "</div>";
    }
    if (k == "summary") {
        QString s;
        for (const QJsonValue& entry : c.tpl.value("summary_fields").toArray())
            s += row(entryLabel(entry), token(c, entryKey(entry), false), false);
        return s;
    }
    if (k == "invoice_meta") {
        QJsonArray fields = p.e.value("fields").toArray();
        if (fields.isEmpty())
            fields.append(QJsonObject{{"key", "invoice_number"}, {"label", "Invoice Number"}});
        const bool stacked = !p.e.value("inline").toBool(true);
        QString s = "<div class=\"stack\">";
        for (const QJsonValue& f : fields) {
            const QString key = entryKey(f);
            QString label = f.toObject().value("label").toString();
            if (label.isEmpty()) label = c.group("labels", key.toUtf8().constData());
            if (label.isEmpty()) label = QString(key).replace('_', ' ');
            s += row(label, token(c, key, false), stacked);
        }
        return s + "</div>";
    }
    if (k == "divider") {
        // A block taller than it is wide holds a vertical rule (the lines between the parties).
        const bool vertical = p.h > p.w;
        return QString("<div class=\"divider%1\" style=\"%2:")
                   .arg(vertical ? " vertical" : "", vertical ? "width" : "height") +
               safe(p.e.value("thickness").toString("1px")) +
               ";background:" + safe(p.e.value("color").toString(c.group("palette", "border"))) + "\"></div>";
    }
    if (k == "spacer") return {};
    if (k == "from") return partyCard(d.issuer, labelFor(c, "from", "From"), c.badgeMarkup);
    if (k == "bill_to") return partyCard(d.customer, labelFor(c, "bill_to", "Bill To"), {});
    if (k == "items") return itemsTable(c);
    if (k == "totals") return totalsCard(c);
    if (k == "notes") return sectionTitle(labelFor(c, "notes", "Notes")) + c.notesMarkup;
    if (k == "payment_instruction")
        return sectionTitle(labelFor(c, "payment_instruction", "Payment Instructions")) + "<p>" +
               escapeHtml(d.footerRight) + "</p><p>" + escapeHtml(c.money(d.totalAmount)) + "</p>";
    if (k == "image") {
        const QString src = p.e.value("text").toString().trimmed();
        if (src.isEmpty()) return "<div class=\"image-placeholder\">Image</div>";
        const QString alt = p.e.value("title").toString();
        return "<img class=\"canvas-image\" src=\"" + escapeHtml(src) + "\" alt=\"" +
               escapeHtml(alt.isEmpty() ? "Invoice image" : alt) + "\">";
    }
    // text
    QString s;
    if (!p.e.value("title").toString().isEmpty()) s += sectionTitle(p.e.value("title").toString());
    return s + "<p class=\"copy\">" + escapeHtml(replaceTokens(c, p.e.value("text").toString())) + "</p>";
}

// The box's style: the element style's members that are set, over the kind's defaults.
QString boxStyle(const Context& c, const Placed& p) {
    const QJsonObject st = c.tpl.value("component_styles").toObject().value(p.kind).toObject();
    const QJsonObject layout = c.tpl.value("layout").toObject();
    const bool card = kCards.contains(p.kind);
    const bool table = p.kind == "items";
    QString background, padding, radius, width;
    if (card) {
        background = c.group("palette", layout.value("card_background").toBool() ? "surface" : "background");
        padding = c.group("spacing", "card_padding");
        radius = c.group("borders", "card_radius");
        if (radius.isEmpty()) radius = layout.value("card_radius").toString();
        width = c.group("borders", "width");
    } else if (table) {
        background = c.group("palette", "table_row_bg");
        radius = c.group("borders", "table_radius");
        if (radius.isEmpty()) radius = layout.value("table_radius").toString();
    }
    auto value = [&st](const char* key, const QString& fallback) {
        return setText(st, key) ? st.value(key).toString().trimmed() : fallback;
    };
    QString s;
    auto add = [&s](const char* property, const QString& v) {
        if (!v.isEmpty()) s += QString(property) + ":" + safe(v) + ";";
    };
    add("--b-text", value("text_color", {}));
    add("color", value("text_color", {}));
    add("--b-label", value("label_color", value("text_color", {})));
    add("--b-accent", value("accent_color", value("text_color", {})));
    add("--b-title-size", value("title_font_size", {}));
    add("--b-label-size", value("label_font_size", {}));
    add("--b-line-height", value("line_height", {}));
    add("--b-weight", value("font_weight", {}));
    add("--b-letter-spacing", value("letter_spacing", {}));
    add("background", value("background_color", background));
    add("padding", value("padding", padding));
    add("border-radius", value("border_radius", radius));
    const QString borderWidth = value("border_width", width);
    if (!borderWidth.isEmpty() && borderWidth != "0" && borderWidth != "0px")
        s += "border:" + safe(borderWidth) + " solid " +
             safe(value("border_color", c.group("palette", "border"))) + ";";
    else if (card || table)
        s += "border:0;";
    if (st.value("shadow").toBool()) s += "box-shadow:0 18px 45px rgba(19, 35, 47, 0.12);";
    add("font-family", value("font_family", {}));
    add("font-size", value("font_size", {}));
    add("font-weight", value("font_weight", {}));
    add("font-style", value("font_style", {}));
    add("line-height", value("line_height", {}));
    add("letter-spacing", value("letter_spacing", {}));
    add("text-transform", value("text_transform", {}));
    add("text-align", value("text_align", {}));
    add("opacity", value("opacity", {}));
    if (p.kind == "logo") {
        // The mark or image sits on the side the element is aligned to, inside a box that may be wider.
        const QString side = value("text_align", p.e.value("align").toString());
        if (side == "right") s += "justify-content:flex-end;";
        if (side == "center") s += "justify-content:center;";
    }
    if (p.kind == "logo" || p.kind == "spacer") {
        add("width", value("width", {}));
        add("height", value("height", {}));
    }
    return s;
}

QString boxClass(const Placed& p) {
    if (p.kind == "logo") return "box canvas-logo";
    if (kCards.contains(p.kind)) return "box card";
    if (p.kind == "items") return "box table-box";
    return "box";
}

// One placed element inside a band that starts at `top` and is `height` high (page percentages).
QString block(const Context& c, const Placed& p, double top, double height) {
    QString place = "left:" + num(p.x) + "%;top:" + num((p.y - top) / height * 100) + "%;width:" + num(p.w) +
                    "%;height:" + num(p.h / height * 100) + "%;z-index:" + num(p.z) + ";";
    const QString align = p.e.value("align").toString();
    if (!align.isEmpty()) place += "text-align:" + safe(align) + ";";
    return "<div class=\"canvas-block " + p.kind + "\" style=\"" + place + "\"><div class=\"" + boxClass(p) +
           "\" style=\"" + boxStyle(c, p) + "\">" + contents(c, p) + "</div></div>\n";
}

// A band of placed elements, `height` page percentages high.
QString band(const Context& c, const QList<Placed>& parts, double top, double height, const char* name) {
    QString s = QString("<div class=\"band %1\" style=\"height:calc(var(--page-h) * %2)\">\n")
                    .arg(name, num(height / 100));
    for (const Placed& p : parts)
        s += block(c, p, top, height);
    return s + "</div>\n";
}

} // namespace

// Without an item table the elements share one page-high canvas. With one, the page is three bands:
// what sits above the table, the table itself in the flow of the page (so it runs over as many pages as
// its lines need, its header repeated), and what sits below it, kept together after the last line.
Layout freeform(const Context& c) {
    QList<Placed> all = collect(c);
    shiftToCorner(all);
    growParties(all, *c.data);
    growNotes(all, c.data->notes);

    const auto items =
        std::find_if(all.begin(), all.end(), [](const Placed& p) { return p.kind == "items"; });
    QString body;
    if (items == all.end()) {
        body = "<div class=\"canvas\">\n";
        for (const Placed& p : all)
            body += block(c, p, 0, 100);
        body += "</div>\n";
    } else {
        const Placed table = *items;
        const double tableBottom = table.y + table.h;
        QList<Placed> above, below;
        double aboveHeight = table.y, belowHeight = 0;
        for (const Placed& p : all) {
            if (p.kind == "items") continue;
            if (p.y < table.y) {
                above.append(p);
            } else {
                Placed moved = p;
                moved.y = std::max(0.0, p.y - tableBottom);
                belowHeight = std::max(belowHeight, moved.y + moved.h);
                below.append(moved);
            }
        }
        if (aboveHeight > 0) body += band(c, above, 0, aboveHeight, "band-above");
        body += "<div class=\"flow-items\" style=\"margin-left:" + num(table.x) + "%;width:" + num(table.w) +
                "%\"><div class=\"" + boxClass(table) + "\" style=\"" + boxStyle(c, table) + "\">" +
                itemsTable(c) + "</div></div>\n";
        if (belowHeight > 0) body += band(c, below, 0, belowHeight, "band-below");
    }

    const QJsonObject type = c.tpl.value("typography").toObject();
    const bool upper = type.value("uppercase_labels").toBool();
    const QString labelSize = safe(type.value("label_font_size").toString());
    const QString heading = safe(type.value("heading_weight").toString("700"));
    const QString base = safe(type.value("base_font_size").toString());
    const bool tableBorders = c.tpl.value("layout").toObject().value("table_borders").toBool();
    const QString bw = safe(c.group("borders", "width"));
    QString css;
    css += ".canvas,.band{position:relative;width:100%;}\n";
    css += ".band-below{break-inside:avoid;page-break-inside:avoid;}\n";
    css += ".canvas-block{position:absolute;overflow:hidden;color:var(--ink);}\n";
    css += "table.items thead{display:table-header-group;}\ntable.items tr{break-inside:avoid;}\n";
    css += ".box{color:var(--b-text,var(--ink));}\n";
    css += ".card{height:100%;padding:" + safe(c.group("spacing", "card_padding")) + ";border:" + bw +
           " solid var(--line);border-radius:" + safe(c.group("borders", "card_radius")) + ";}\n";
    css += ".canvas-logo{display:inline-flex;align-items:center;max-width:100%;max-height:100%;}\n";
    css += ".canvas-logo .brand-logo{max-width:100%;max-height:100%;object-fit:" +
           safe(c.group("logo", "fit").isEmpty() ? "contain" : c.group("logo", "fit")) + ";}\n";
    css += ".stack{display:flex;flex-direction:column;gap:8px;}\n";
    css += ".kv{display:flex;justify-content:space-between;align-items:baseline;gap:12px;}\n";
    css += ".kv.stacked{flex-direction:column;align-items:flex-start;gap:3px;}\n";
    css += ".kv.stacked .value{text-align:left;}\n";
    css += ".label,.section-title{font-size:var(--b-label-size," + labelSize +
           ");letter-spacing:" + safe(c.group("spacing", "section_label_spacing")) + ";" +
           (upper ? "text-transform:uppercase;" : "") + "}\n";
    css += ".label{color:var(--b-label,var(--muted));}\n";
    css +=
        ".section-title{margin:0 0 10px;color:var(--b-accent,var(--brand));font-weight:" + heading + ";}\n";
    css += ".value{text-align:right;font-weight:var(--b-weight," + heading + ");}\n";
    css +=
        ".kv.balance{color:var(--b-accent,var(--accent));border-top:1px solid var(--b-accent,var(--accent));"
        "padding-top:8px;margin-top:6px;}\n";
    css += ".canvas-title{margin:0;font-size:var(--b-title-size," +
           safe(type.value("title_font_size").toString()) +
           ");line-height:var(--b-line-height,1.02);font-weight:var(--b-weight," + heading +
           ");letter-spacing:var(--b-letter-spacing,normal);color:var(--b-accent,var(--ink));}\n";
    css += ".canvas-accent{color:var(--b-accent,var(--accent));font-size:var(--b-label-size," + labelSize +
           ");font-weight:" + heading + ";" + (upper ? "text-transform:uppercase;" : "") + "}\n";
    css += ".canvas-heading{font-size:var(--b-title-size," + safe(type.value("title_font_size").toString()) +
           ");font-weight:" + heading + ";line-height:1.05;}\n";
    css += ".subtitle{color:var(--muted);font-size:" + safe(type.value("subtitle_font_size").toString()) +
           ";}\n";
    css += "p{margin:0;font-size:" + base + ";line-height:var(--b-line-height," +
           safe(type.value("line_height").toString()) + ");}\n";
    // A text element (footer lines, the number under the title) keeps its line breaks and wraps within
    // its width rather than running under its neighbour, and shows all its lines rather than clipping them.
    css += ".copy{white-space:pre-wrap;overflow-wrap:break-word;}\n.canvas-block.text{overflow:visible;}\n";
    css += ".party-name{color:var(--b-accent,var(--ink));font-size:var(--b-title-size," + base + ");}\n";
    css += "table.items{width:100%;border-collapse:collapse;table-layout:fixed;}\n";
    css += "table.items th{padding:" + safe(c.group("spacing", "table_cell_padding")) +
           ";background:" + safe(c.group("palette", "table_header_bg")) +
           ";color:" + safe(c.group("palette", "table_header_text")) + ";font-size:var(--b-label-size," +
           labelSize + ");font-weight:" + heading +
           ";letter-spacing:" + safe(c.group("spacing", "section_label_spacing")) + ";" +
           (upper ? "text-transform:uppercase;" : "") + "}\n";
    css += "table.items td{padding:" + safe(c.group("spacing", "table_cell_padding")) +
           ";vertical-align:top;}\n";
    if (tableBorders) css += "table.items tbody tr + tr td{border-top:" + bw + " solid var(--line);}\n";
    css += "table.items tr.alt td{background:" + safe(c.group("palette", "table_alt_row_bg")) + ";}\n";
    css += ".item-desc{color:var(--muted);font-size:calc(" + base + " - 1px);}\n";
    css +=
        ".divider{width:100%;}\n.canvas-block.divider>.box{height:100%;}\n.divider.vertical{height:100%;}\n";
    css += ".canvas-image{width:100%;height:100%;object-fit:cover;}\n";
    css += ".image-placeholder{height:100%;border:1px dashed var(--line);display:flex;align-items:center;"
           "justify-content:center;color:var(--muted);}\n";
    css += ".brand-mark{display:inline-block;background:linear-gradient(135deg," +
           safe(c.group("palette", "primary")) +
           ",#0aa39b);color:#ffffff;font-weight:700;text-transform:uppercase;letter-spacing:0.08em;padding:"
           "10px 14px;"
           "border-radius:" +
           safe(c.group("borders", "pill_radius")) + ";}\n";
    css +=
        ".pill{display:inline-block;margin-top:8px;text-transform:uppercase;font-weight:700;font-size:12px;"
        "color:#755100;background:rgba(255,188,51,0.22);padding:8px 12px;border-radius:" +
        safe(c.group("borders", "pill_radius")) + ";}\n";
    return {css, body};
}

} // namespace render_parts
