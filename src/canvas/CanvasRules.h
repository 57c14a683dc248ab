#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A canvas's rules, apart from its widgets: the nine blocks and their titles, how an item is
// named and described, the status texts, and what adding, removing and moving an item does to the
// blocks (the board shows the result at once and saves it whole).
namespace canvas_rules {
struct Block {
    QString key;
    QString title;
};
// The nine blocks in the board's order: the top row's five columns (two of them stacked pairs),
// then the bottom row's two.
const QList<Block>& blocks();
QString blockTitle(const QString& key);
// "customer_segments" → "customer segments", as the add dialog names the section.
QString sectionText(const QString& key);

// The item's shown name: name, else title, else type, else category, else "Item".
QString itemName(const QJsonObject& item);
// The lines under an item's name: its description, pricing, "$1,234 / month", benefit bullets.
QStringList itemDetails(const QJsonObject& item);

// The status values with their labels ("draft" "Draft" …) and the filter's marked labels.
const QList<QPair<QString, QString>>& statuses();
QList<QPair<QString, QString>> statusFilter(); // "" "All Status", then "📝 Draft" …
// The status shown on the board: first letter capitalised, "Draft" when empty.
QString statusBadge(const QString& status);
QString statusTone(const QString& status);

// A canvas read from the service with its defaults: status "draft", version "1.0", empty blocks.
QJsonObject withDefaults(QJsonObject canvas);
// The nine blocks of a canvas, as the board saves them.
QJsonObject blocksOf(const QJsonObject& canvas);
// The blocks after an item is appended to a block.
QJsonObject added(QJsonObject blocks, const QString& block, const QString& name, const QString& description);
// The blocks after the item at a position leaves its block.
QJsonObject removed(QJsonObject blocks, const QString& block, int index);
// The blocks after the item at a position is taken out of its block and appended to the end of
// the target block (its own included).
QJsonObject moved(QJsonObject blocks, const QString& from, int index, const QString& to);
} // namespace canvas_rules
