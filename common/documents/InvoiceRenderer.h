#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonObject>
#include <QString>

// Turns a template and one invoice's data into a complete HTML page: the freeform
// layout when the template places elements, else the structured layout.
namespace invoice_renderer {

QString render(const QJsonObject& invoiceTemplate, const InvoiceDocumentData& data);

// The style a preview frame adds: no body margins, the page centred without shadow
// on the template's surface colour, sized to its page in millimetres (landscape turned) and
// zoomed by `scale` from its top centre (a zoom shrinks the page's layout too, so the page stays
// centred in a frame narrower than the page, where a transform would overflow it).
QString previewStyle(const QJsonObject& invoiceTemplate, double scale);

} // namespace invoice_renderer
