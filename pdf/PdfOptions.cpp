/*
 * Turns the options object of a print request into a page layout in millimetres. The four margins
 * are read separately, and one unreadable margin makes the whole result empty, so the caller can
 * refuse the request. An unknown format instead falls back to A4.
 */
#include "PdfOptions.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// A CSS length in millimetres; nothing when unreadable, negative or beyond a page.
std::optional<double> millimetres(const QJsonValue& value) {
    // A missing margin is zero, not an error.
    if (value.isUndefined() || value.isNull()) return 0.0;
    // A bare JSON number counts as CSS pixels at 96 to the inch, so 96 gives 25.4 mm.
    if (value.isDouble())
        return value.toDouble() >= 0 && value.toDouble() <= 200 ? std::optional(value.toDouble() * 25.4 / 96)
                                                                : std::nullopt;
    static const QRegularExpression length("^\\s*([0-9]*\\.?[0-9]+)\\s*(mm|cm|in|px|pt)?\\s*$");
    const auto m = length.match(value.toString());
    if (!m.hasMatch()) return std::nullopt;
    const double n = m.captured(1).toDouble();
    static const QHash<QString, double> perUnit = {
        {"mm", 1}, {"cm", 10}, {"in", 25.4}, {"px", 25.4 / 96}, {"pt", 25.4 / 72}};
    const QString unit = m.captured(2);
    // Only zero may stand without a unit: "0" passes, "10" is refused.
    if (unit.isEmpty() && n != 0) return std::nullopt;
    const double mm = n * perUnit.value(unit, 1);
    // Checked after conversion, so "8in" (203.2 mm) is refused and "7in" (177.8 mm) passes.
    if (mm > 200) return std::nullopt;
    return mm;
}

} // namespace

std::optional<QPageLayout> pageLayoutFromOptions(const QJsonObject& options) {
    static const QHash<QString, QPageSize::PageSizeId> sizes = {
        {"A4", QPageSize::A4},         {"A3", QPageSize::A3},       {"A5", QPageSize::A5},
        {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}, {"Tabloid", QPageSize::Tabloid}};
    // Names match by exact case, so "letter" gives A4.
    const QPageSize size(sizes.value(options.value("format").toString(), QPageSize::A4));
    const QJsonObject margin = options.value("margin").toObject();
    const auto top = millimetres(margin.value("top")), right = millimetres(margin.value("right")),
               bottom = millimetres(margin.value("bottom")), left = millimetres(margin.value("left"));
    if (!top || !right || !bottom || !left) return std::nullopt;
    QPageLayout layout(size,
                       options.value("landscape").toBool() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(*left, *top, *right, *bottom), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}
