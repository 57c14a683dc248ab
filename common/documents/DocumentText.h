#pragma once
#include "Money.h"

#include <QSizeF>
#include <QString>

// Text rules every HTML document of the system uses.
namespace document_text {

// "&" first, then < > " and ': safe in element text and in attribute values.
QString escapeHtml(const QString& text);

// Currency style with two decimals: "R 1 234,50" for ZAR (en-ZA), "$1,234.50" for USD,
// "£1,234.50" for GBP, "1.234,50 €" for EUR; any other code reads "XYZ 1234.50".
QString formatDocumentMoney(Money amount, const QString& currency = "ZAR");

// One of "A4", "A3", "A5", "Letter", "Legal", "Tabloid"; anything else is "A4".
QString pageSize(const QString& size);
// Width and height of a page size in millimetres, turned for "landscape".
QSizeF pageSizeMm(const QString& size, const QString& orientation);

// A CSS-like margin of one to four blank-separated lengths; a side left empty is "10mm".
struct Sides {
    QString top, right, bottom, left;
};
Sides marginSides(const QString& text);

// A logo address for a document: escaped slashes undone, absolute http(s) and data:
// addresses kept, "/public/…" paths appended to the API base, other paths to the
// public base; a text that still is not absolute gives no address.
QString assetAddress(const QString& text, const QString& apiBaseUrl, const QString& publicApiBaseUrl);

} // namespace document_text
