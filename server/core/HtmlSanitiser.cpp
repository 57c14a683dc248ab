#include "HtmlSanitiser.h"

#include <QRegularExpression>
#include <QSet>
#include <gumbo.h>

namespace html_sanitiser {
namespace {

const QSet<QString>& keptElements() {
    static const QSet<QString> kept{
        "p",     "br", "hr", "h1",  "h2",   "h3",  "h4", "h5",  "h6",         "strong", "b",     "em",
        "i",     "u",  "s",  "sub", "sup",  "ul",  "ol", "li",  "blockquote", "table",  "thead", "tbody",
        "tfoot", "tr", "th", "td",  "span", "div", "a",  "img", "pre",        "code"};
    return kept;
}

// Elements whose content is not text for the reader: dropped whole.
const QSet<QString>& droppedElements() {
    static const QSet<QString> dropped{"script",   "style",  "iframe", "frame",    "frameset", "object",
                                       "embed",    "applet", "form",   "input",    "button",   "select",
                                       "textarea", "svg",    "math",   "template", "noscript", "link",
                                       "meta",     "base",   "title",  "head",     "audio",    "video"};
    return dropped;
}

const QSet<QString>& emptyElements() {
    static const QSet<QString> empty{"br", "hr", "img"};
    return empty;
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

bool safeLink(const QString& href) {
    static const QRegularExpression scheme("^(https?://|mailto:)", QRegularExpression::CaseInsensitiveOption);
    return scheme.match(href.trimmed()).hasMatch();
}

bool embeddedPicture(const QString& src) {
    static const QRegularExpression data("^data:image/(png|jpeg);base64,[A-Za-z0-9+/=\\s]+$",
                                         QRegularExpression::CaseInsensitiveOption);
    return data.match(src.trimmed()).hasMatch();
}

QString alignment(const QString& style) {
    static const QRegularExpression align("^\\s*text-align\\s*:\\s*(left|center|right|justify)\\s*;?\\s*$",
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = align.match(style);
    return m.hasMatch() ? "text-align: " + m.captured(1).toLower() : QString();
}

// The emphasis a style gives a span (as Qt's rich-text editor writes bold, italic and underline),
// kept as the elements that say it.
QStringList emphasis(const QString& style) {
    static const QRegularExpression bold("font-weight\\s*:\\s*(bold|[6-9]00)",
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression italic("font-style\\s*:\\s*italic",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression underline("text-decoration[a-z-]*\\s*:[^;]*underline",
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    if (bold.match(style).hasMatch()) out << "strong";
    if (italic.match(style).hasMatch()) out << "em";
    if (underline.match(style).hasMatch()) out << "u";
    return out;
}

QString attribute(const GumboElement& e, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

void write(const GumboNode* node, QString& out);

void writeChildren(const GumboVector& children, QString& out) {
    for (unsigned i = 0; i < children.length; ++i)
        write(static_cast<const GumboNode*>(children.data[i]), out);
}

void writeElement(const GumboElement& e, QString& out) {
    const QString tag =
        e.tag == GUMBO_TAG_UNKNOWN ? QString() : QString::fromUtf8(gumbo_normalized_tagname(e.tag));
    if (droppedElements().contains(tag)) return;
    if (!keptElements().contains(tag)) {
        writeChildren(e.children, out);
        return;
    }
    QString attrs;
    if (tag == "a") {
        const QString href = attribute(e, "href");
        if (safeLink(href)) attrs += " href=\"" + escaped(href.trimmed()) + "\"";
    } else if (tag == "img") {
        const QString src = attribute(e, "src");
        if (!embeddedPicture(src)) return;
        attrs += " src=\"" + escaped(src.trimmed()) + "\"";
        if (const QString alt = attribute(e, "alt"); !alt.isEmpty()) attrs += " alt=\"" + escaped(alt) + "\"";
    }
    QString align = alignment(attribute(e, "style"));
    if (align.isEmpty())
        align = alignment("text-align: " + attribute(e, "align")); // Qt writes align="center"
    if (!align.isEmpty()) attrs += " style=\"" + align + "\"";
    for (const char* span : {"colspan", "rowspan"})
        if (const QString n = attribute(e, span); !n.isEmpty() && n.toInt() > 0 && n.toInt() < 100)
            attrs += QStringLiteral(" %1=\"%2\"").arg(span).arg(n.toInt());
    const QStringList wrappers = tag == "span" ? emphasis(attribute(e, "style")) : QStringList();
    out += "<" + tag + attrs + ">";
    if (emptyElements().contains(tag)) return;
    for (const QString& w : wrappers)
        out += "<" + w + ">";
    writeChildren(e.children, out);
    for (auto w = wrappers.crbegin(); w != wrappers.crend(); ++w)
        out += "</" + *w + ">";
    out += "</" + tag + ">";
}

void write(const GumboNode* node, QString& out) {
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        out += escaped(QString::fromUtf8(node->v.text.text));
        break;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        writeElement(node->v.element, out);
        break;
    default:
        break; // comments and the document node carry nothing to show
    }
}

} // namespace

QString clean(const QString& html) {
    const QByteArray utf8 = html.toUtf8();
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), utf8.size());
    QString out;
    // The fragment lands in the parsed document's body; what a head would hold is not kept.
    const GumboVector& top = parsed->root->v.element.children;
    for (unsigned i = 0; i < top.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(top.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            writeChildren(child->v.element.children, out);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    return out.trimmed();
}

} // namespace html_sanitiser
