#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

// One line of an invoice or quote as it is being written, and the rules that
// read what was typed into it. No widgets: the editor shows these, the screens
// send them.
struct LineItem {
    QString description;
    Decimal quantity{1, 0};
    Decimal unitPrice{0, 2};    // to four decimals, as typed
    qint64 serviceId = 0;       // the catalogue service the line was taken from
    bool unlinked = false;      // a link was removed: sent as null
    QString serviceDescription; // that service's catalogue description
};

namespace line_items {

// How typed figures are read. New documents take whole quantities of at least 1
// (anything else is 1) and prices of at least 0; a stored invoice's lines take
// quantities with up to four decimals and any amount (unreadable is 0).
enum class Reading { WholeQuantities, DecimalQuantities };
Decimal quantityFrom(const QString& text, Reading reading);
Money priceFrom(const QString& text, Reading reading);
// A unit price with up to four decimals, kept as typed (at least two decimals); at least 0
// for new documents; nothing when unreadable.
std::optional<Decimal> unitPriceFrom(const QString& text, Reading reading);
// A stored unit price; missing or unreadable is 0.
Decimal priceFromJson(const QJsonValue& value);
// A unit price for a field as en-ZA writes it: as many decimals as it holds, at least two
// ("0,125", "12,50"); a quantity likewise ("1,5").
QString priceText(Decimal price);
QString quantityText(Decimal quantity);
// The price rounded half-up to the cent, for what shows amounts in cents.
Money priceInCents(Decimal price);
// A tax rate in percent with up to two decimals, "%" allowed; blank is 0; nothing when
// unreadable or outside 0 to 100.
std::optional<Decimal> rateFrom(const QString& text);

// A line counts when its description is not blank.
bool counts(const LineItem& line);
QList<LineItem> counted(const QList<LineItem>& lines);
// Quantity × unit price, half-up to the cent.
Money total(const LineItem& line);
// Subtotal of the lines that count, tax on it, less the discount.
Totals totals(const QList<LineItem>& lines, Decimal taxRate, Money discount);
// The lines that count as the service takes them: description, quantity, unit price, and the
// link to the catalogue when `links` (service_id, or null once a link was removed).
QJsonArray json(const QList<LineItem>& lines, bool links);

} // namespace line_items
