#include "InvoiceRenderer.h"

#include "DocumentText.h"
#include "InvoiceTemplate.h"
#include "RenderParts.h"

#include <QHash>
#include <QJsonArray>

using document_text::escapeHtml;
using render_parts::Context;

namespace invoice_renderer {
namespace {

QJsonObject overlayGroups(const QJsonObject& tpl) {
    QJsonObject out = invoice_template::pdfTest();
    for (auto it = tpl.begin(); it != tpl.end(); ++it) {
        static const QStringList merged = {"palette", "typography", "visibility",
                                           "spacing", "borders",    "labels"};
        if (merged.contains(it.key())) {
            QJsonObject group = out.value(it.key()).toObject();
            const QJsonObject over = it.value().toObject();
            for (auto m = over.begin(); m != over.end(); ++m)
                group.insert(m.key(), m.value());
            out.insert(it.key(), group);
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

bool hasElements(const QJsonObject& tpl) {
    for (const QJsonValue& row : tpl.value("grid").toObject().value("rows").toArray())
        if (!row.toObject().value("items").toArray().isEmpty()) return true;
    return false;
}

// The web-font request of a family in the document font list; none for system families.
QString fontRequest(const QString& family) {
    static const QHash<QString, QString> requests = {
        {"Inter", "Inter:wght@400;500;600;700;800"},
        {"Poppins", "Poppins:wght@400;500;600;700;800"},
        {"Manrope", "Manrope:wght@400;500;600;700;800"},
        {"DM Sans", "DM+Sans:wght@400;500;700"},
        {"Plus Jakarta Sans", "Plus+Jakarta+Sans:wght@400;500;600;700;800"},
        {"Outfit", "Outfit:wght@400;500;600;700;800"},
        {"Space Grotesk", "Space+Grotesk:wght@400;500;700"},
        {"Montserrat", "Montserrat:wght@400;500;600;700;800"},
        {"Merriweather", "Merriweather:wght@400;700;900"},
        {"Playfair Display", "Playfair+Display:wght@400;500;600;700;800"},
        {"Lora", "Lora:wght@400;500;600;700"},
        {"Libre Baskerville", "Libre+Baskerville:wght@400;700"},
        {"Source Sans 3", "Source+Sans+3:wght@400;500;600;700"},
        {"IBM Plex Sans", "IBM+Plex+Sans:wght@400;500;600;700"}};
    QString first = family.section(',', 0, 0).trimmed();
    first.remove('"').remove('\'');
    return requests.value(first);
}

QString fontLinks(const QString& family) {
    QString links =
        "<link rel=\"preconnect\" href=\"https://fonts.googleapis.com\">\n"
        "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\" crossorigin>\n"
        "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=Google+Sans:ital,opsz,wght@"
        "0,17..18,400..700;1,17..18,400..700&amp;display=swap\">\n";
    const QString request = fontRequest(family);
    if (!request.isEmpty())
        links += "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=" +
                 escapeHtml(request) + "&amp;display=swap\">\n";
    return links;
}

// A length for calc(), where a bare 0 is not valid.
QString calcLength(const QString& length) {
    return length.trimmed() == "0" ? QStringLiteral("0px") : length;
}

// Style sheet text must not close its element early.
QString css(const QString& value) {
    QString v = value;
    return v.remove('<').remove('>').remove('{').remove('}').remove(';');
}

} // namespace

QString render(const QJsonObject& invoiceTemplate, const InvoiceDocumentData& data) {
    Context c;
    c.tpl = overlayGroups(invoiceTemplate);
    c.data = &data;
    c.currency = data.currency.isEmpty() ? QStringLiteral("ZAR") : data.currency;
    // A title of the template's own wins; the default one gives way to the document's ("Tax Invoice").
    const QString ownTitle = c.tpl.value("title").toString().trimmed();
    const bool defaultTitle = ownTitle.isEmpty() || ownTitle.compare("invoice", Qt::CaseInsensitive) == 0;
    c.title = defaultTitle && !data.title.isEmpty() ? data.title : ownTitle;
    c.subtitle = !data.subtitle.isEmpty() ? data.subtitle : c.tpl.value("subtitle").toString();

    const QJsonObject page = c.tpl.value("page").toObject();
    const QString size = document_text::pageSize(page.value("size").toString());
    const QString orientation =
        page.value("orientation").toString() == "landscape" ? "landscape" : "portrait";
    const QString marginText =
        page.value("margin").toString().trimmed().isEmpty() ? "0 0 0 0" : page.value("margin").toString();
    const auto margin = document_text::marginSides(marginText);
    const QString paddingText = page.value("content_padding").toString().trimmed().isEmpty()
                                    ? "18mm"
                                    : page.value("content_padding").toString();
    const auto padding = document_text::marginSides(paddingText);
    const QSizeF mm = document_text::pageSizeMm(size, orientation);

    const QString logoAddress = data.logoUrl.trimmed();
    const QString lowerLogo = logoAddress.toLower();
    const bool logoUsable =
        lowerLogo.startsWith("http://") || lowerLogo.startsWith("https://") || lowerLogo.startsWith("data:");
    if (c.tpl.value("visibility").toObject().value("logo").toBool(true) && logoUsable)
        c.logoMarkup = "<img class=\"brand-logo\" src=\"" + escapeHtml(logoAddress) + "\" alt=\"Logo\">";
    else
        c.logoMarkup = "<div class=\"brand-mark\">" +
                       escapeHtml(data.brandMark.isEmpty() ? QStringLiteral("Plimor PDF") : data.brandMark) +
                       "</div>";
    if (!data.issuer.badge.trimmed().isEmpty())
        c.badgeMarkup = "<span class=\"pill\">" + escapeHtml(data.issuer.badge) + "</span>";
    for (const QString& note : data.notes)
        if (!note.trimmed().isEmpty()) c.notesMarkup += "<p>" + escapeHtml(note) + "</p>";

    const QJsonObject palette = c.tpl.value("palette").toObject();
    const QJsonObject type = c.tpl.value("typography").toObject();
    auto colour = [&palette](const char* key) { return css(palette.value(key).toString()); };
    const QString family = css(type.value("font_family").toString());
    const QString sideText = margin.top + " " + margin.right + " " + margin.bottom + " " + margin.left;

    QString style;
    style += ":root{--brand:" + colour("primary") + ";--accent:" + colour("accent") +
             ";--ink:" + colour("text") + ";--muted:" + colour("muted") + ";--line:" + colour("border") +
             ";--paper:" + colour("background") + ";--surface:" + colour("surface") + ";}\n";
    style += "*{box-sizing:border-box;}\n";
    style += "html,body{margin:0;padding:0;background:var(--paper);color:var(--ink);font-family:" + family +
             ";font-size:" + css(type.value("base_font_size").toString()) +
             ";line-height:" + css(type.value("line_height").toString()) +
             ";font-weight:" + css(type.value("body_weight").toString()) +
             ";-webkit-print-color-adjust:exact;print-color-adjust:exact;}\n";
    style += ".page{width:100%;min-height:297mm;padding:" +
             css(padding.top + " " + padding.right + " " + padding.bottom + " " + padding.left) +
             ";background:var(--paper);color:var(--ink);font-family:" + family + ";}\n";
    style += "@page{size:" + size + " " + orientation + ";margin:" + css(sideText) + ";}\n";
    // The canvas is one printed page high: the page less its printed margins and the content padding.
    style += ".page{--page-h:calc(" + render_parts::num(mm.height()) + "mm - " + css(calcLength(margin.top)) +
             " - " + css(calcLength(margin.bottom)) + " - " + css(calcLength(padding.top)) + " - " +
             css(calcLength(padding.bottom)) + " - 0.5mm);}\n.canvas{height:var(--page-h);}\n";
    style += "@media print{.page{min-height:0;}body{background:#ffffff;}}\n";

    const auto layout =
        hasElements(c.tpl) && c.tpl.value("grid").toObject().value("mode").toString() == "freeform"
            ? render_parts::freeform(c)
            : render_parts::structured(c);
    style += layout.css;

    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escapeHtml(c.title) + "</title>\n" + fontLinks(type.value("font_family").toString()) +
           "<style>\n" + style + "</style>\n</head>\n<body>\n<main id=\"pdf-ready\" class=\"page\">\n" +
           layout.body + "</main>\n</body>\n</html>\n";
}

QString previewStyle(const QJsonObject& invoiceTemplate, double scale) {
    const QJsonObject palette = overlayGroups(invoiceTemplate).value("palette").toObject();
    const QString surround =
        palette.value("surface").toString(palette.value("background").toString("#ffffff"));
    const QJsonObject page = overlayGroups(invoiceTemplate).value("page").toObject();
    const QSizeF mm =
        document_text::pageSizeMm(page.value("size").toString(), page.value("orientation").toString());
    return "<style>html,body{margin:0;background:" + css(surround) +
           ";}.page{margin:0 auto;box-shadow:none;zoom:" + render_parts::num(scale) +
           ";width:" + render_parts::num(mm.width()) + "mm;min-height:" + render_parts::num(mm.height()) +
           "mm;}</style>";
}

} // namespace invoice_renderer
