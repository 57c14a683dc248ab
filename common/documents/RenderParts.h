#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonObject>
#include <QString>

// Pieces both invoice layouts share (internal to the renderer).
namespace render_parts {

struct Context {
    QJsonObject tpl; // the template overlaid on the PDF test template
    const InvoiceDocumentData* data = nullptr;
    QString currency;
    QString logoMarkup, badgeMarkup, notesMarkup;
    QString title, subtitle;

    QString group(const char* name, const char* key) const {
        return tpl.value(name).toObject().value(key).toString();
    }
    QString money(Money amount) const;
};

// A token's text for summary, meta and totals rows (textOnly false) or for text elements (true);
// an unknown token is empty.
QString token(const Context& c, const QString& name, bool textOnly);
// Replaces {{ name }} tokens (any case, blanks allowed inside the braces); unknown ones vanish.
QString replaceTokens(const Context& c, const QString& text);
// A row label: an entry given as a name reads it with "_" as blanks; an object its label, else its key.
QString entryLabel(const QJsonValue& entry);
QString entryKey(const QJsonValue& entry);
// A number for CSS: at most four decimals, no trailing zeros.
QString num(double value);

// A layout's own style rules and the contents of the page.
struct Layout {
    QString css, body;
};
Layout freeform(const Context& c);
Layout structured(const Context& c);

} // namespace render_parts
