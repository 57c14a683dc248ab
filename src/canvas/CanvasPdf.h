#pragma once
#include <QByteArray>
#include <QJsonObject>

// A canvas on one landscape A4 page: its name, version and status over the nine blocks laid out
// as on the board, each item's name with its first detail line. Text that does not fit a block
// is drawn smaller, then cut with "… and N more", so the page is always one page.
namespace canvas_pdf {
QByteArray draw(const QJsonObject& canvas);
}
