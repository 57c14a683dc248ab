#include "LineItems.h"

#include "NumberText.h"

#include <QJsonObject>

namespace line_items {

Decimal quantityFrom(const QString& text, Reading reading) {
    if (reading == Reading::DecimalQuantities) return Decimal::parse(text.trimmed()).value_or(Decimal{});
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return Decimal{ok && n >= 1 ? n : 1, 0};
}

Money priceFrom(const QString& text, Reading reading) {
    const auto m = Money::parse(text);
    if (!m) return Money();
    return reading == Reading::WholeQuantities && m->isNegative() ? Money() : *m;
}

Decimal rateFrom(const QString& text) {
    return number_text::rate(text).value_or(Decimal{});
}

bool counts(const LineItem& line) {
    return !line.description.trimmed().isEmpty();
}

QList<LineItem> counted(const QList<LineItem>& lines) {
    QList<LineItem> out;
    for (const LineItem& l : lines)
        if (counts(l)) out << l;
    return out;
}

Money total(const LineItem& line) {
    return lineTotal(Line{line.quantity, line.unitPrice}).value_or(Money());
}

Totals totals(const QList<LineItem>& lines, Decimal taxRate, Money discount) {
    QList<Line> figures;
    for (const LineItem& l : counted(lines))
        figures << Line{l.quantity, l.unitPrice};
    return documentTotals(figures, taxRate, discount).value_or(Totals{});
}

QJsonArray json(const QList<LineItem>& lines, bool links) {
    QJsonArray items;
    for (const LineItem& l : counted(lines)) {
        QJsonObject item{{"description", l.description.trimmed()},
                         {"quantity", l.quantity.decimals == 0 ? QJsonValue(l.quantity.units)
                                                               : QJsonValue(l.quantity.plain())},
                         {"unit_price", l.unitPrice.toJson()}};
        if (links && l.serviceId > 0)
            item.insert("service_id", l.serviceId);
        else if (links && l.unlinked)
            item.insert("service_id", QJsonValue::Null);
        items.append(item);
    }
    return items;
}

} // namespace line_items
