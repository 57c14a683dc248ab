#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The rules of the template studio, without widgets: the gallery of built-in and saved templates,
// which entry is selected, the sample invoice every preview and download is drawn with, and the
// page a preview is sized to.
namespace template_studio {

struct Entry {
    QString id, sourceId, name, description;
    bool isBuiltIn = false;
    QJsonObject tpl; // normalised
    QJsonObject raw; // as stored: its grid mode says how it was laid out
};

// A saved template record as a gallery entry ("Saved invoice template" without a description).
Entry fromSaved(const QJsonObject& record);
// The built-in entry first, then the saved ones; an entry with an id already present replaces it in place.
QList<Entry> gallery(const QJsonArray& saved);
void add(QList<Entry>& entries, const Entry& entry);
// The route's template id, else `sourceTemplate`, when present; else the current one if still there;
// else the first entry (-1 when the gallery is empty).
int selection(const QList<Entry>& entries, const QString& routeId, const QString& sourceTemplate,
              const QString& current);
bool isBuiltInId(const QString& id);

// The sample invoice for template `tpl` and the current portfolio.
InvoiceDocumentData sample(const QJsonObject& tpl, const QJsonObject& portfolio);
// The portfolio's logo address with its version mark `v` (milliseconds since 1970 when the version
// reads as a date); "" without a logo.
QString logoAddress(const QJsonObject& portfolio);

// "A4 / portrait"
QString pageText(const QJsonObject& tpl);
// "Freeform" or "Structured grid", from the template as stored
QString modeText(const QJsonObject& raw);
// "{name}.pdf", the name trimmed, else "invoice-template.pdf".
QString fileName(const Entry& entry);

// "Edit a copy": what the copy's form starts from (name "Copy of …", title, labels, colours, footer
// note and which sections show), and the template with what was typed applied to it.
QJsonObject copyValues(const Entry& entry);
QJsonObject copyWith(const QJsonObject& tpl, const QJsonObject& values);
// The sections a copy may show or hide: visibility key and label.
const QList<QPair<QString, QString>>& copySections();

} // namespace template_studio
