#pragma once
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>

// The invoice template: a JSON object fixing the look and layout of an invoice
// document. Templates are values: nothing here changes its input.
namespace invoice_template {

// The built-in template (id "__kivo_minimal_theme__"): the only built-in entry and the
// default every template is completed from.
const QJsonObject& builtIn();
// The PDF test template: the default of the custom invoice PDF and the base of the structured layout.
const QJsonObject& pdfTest();

// Every element kind a layout may hold, in a fixed order.
const QStringList& kinds();
bool isKind(const QString& kind);
// The kind's default width in grid columns and its default freeform placement (x, y, w, h in %).
int defaultSpan(const QString& kind);
QRectF defaultPlacement(const QString& kind);

// Completes a template from the built-in one (visibility, sections, rows, styles
// and groups overlaid member by member); the result is always freeform.
QJsonObject normalize(const QJsonObject& input);

} // namespace invoice_template
