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

static Decimal toCents(Decimal price) {
    while (price.decimals < 2) {
        price.units *= 10;
        ++price.decimals;
    }
    return price;
}

std::optional<Decimal> unitPriceFrom(const QString& text, Reading reading) {
    const auto price = Decimal::parse(text.trimmed(), 4);
    if (!price || (reading == Reading::WholeQuantities && price->units < 0)) return std::nullopt;
    return toCents(*price);
}

Decimal priceFromJson(const QJsonValue& value) {
    return toCents(Decimal::fromJson(value, 4).value_or(Decimal{}));
}

QString priceText(Decimal price) {
    QString plain = price.plain();
    const qsizetype point = plain.indexOf('.');
    if (point < 0) return plain + ",00";
    plain[point] = ','; // en-ZA writes decimals after a comma
    return plain.size() - point - 1 < 2 ? plain + '0' : plain;
}

QString quantityText(Decimal quantity) {
    return quantity.plain().replace('.', ',');
}

Money priceInCents(Decimal price) {
    return Money::fromCents(price.units).times(1, price.decimals - 2).value_or(Money());
}

std::optional<Decimal> rateFrom(const QString& text) {
    if (text.trimmed().isEmpty()) return Decimal{};
    return number_text::rate(text);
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

// The price's hundredths taken as cents, times the quantity, scaled back and rounded half-up.
Money total(const LineItem& line) {
    const Decimal& p = line.unitPrice;
    return Money::fromCents(p.units)
        .times(line.quantity.units, line.quantity.decimals + p.decimals - 2)
        .value_or(Money());
}

Totals totals(const QList<LineItem>& lines, Decimal taxRate, Money discount) {
    QList<Line> figures;
    for (const LineItem& l : counted(lines))
        figures << Line{Decimal{1, 0}, total(l)};
    return documentTotals(figures, taxRate, discount).value_or(Totals{});
}

QJsonArray json(const QList<LineItem>& lines, bool links) {
    QJsonArray items;
    for (const LineItem& l : counted(lines)) {
        QJsonObject item{{"description", l.description.trimmed()},
                         {"quantity", l.quantity.decimals == 0 ? QJsonValue(l.quantity.units)
                                                               : QJsonValue(l.quantity.plain())},
                         {"unit_price", l.unitPrice.plain()}};
        if (links && l.serviceId > 0)
            item.insert("service_id", l.serviceId);
        else if (links && l.unlinked)
            item.insert("service_id", QJsonValue::Null);
        items.append(item);
    }
    return items;
}

} // namespace line_items
