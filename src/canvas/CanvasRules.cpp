#include "CanvasRules.h"

#include <QLocale>

namespace canvas_rules {

const QList<Block>& blocks() {
    static const QList<Block> list = {
        {"key_partners", "Key Partners"},
        {"key_activities", "Key Activities"},
        {"key_resources", "Key Resources"},
        {"value_propositions", "Value Propositions"},
        {"customer_relationships", "Customer Relationships"},
        {"channels", "Channels"},
        {"customer_segments", "Customer Segments"},
        {"cost_structure", "Cost Structure"},
        {"revenue_streams", "Revenue Streams"},
    };
    return list;
}

QString blockTitle(const QString& key) {
    for (const Block& b : blocks())
        if (b.key == key) return b.title;
    return key;
}

QString sectionText(const QString& key) {
    return QString(key).replace('_', ' ');
}

QString itemName(const QJsonObject& item) {
    for (const char* key : {"name", "title", "type", "category"})
        if (const QString text = item.value(key).toString().trimmed(); !text.isEmpty()) return text;
    return QStringLiteral("Item");
}

QStringList itemDetails(const QJsonObject& item) {
    QStringList lines;
    if (const QString d = item.value("description").toString().trimmed(); !d.isEmpty()) lines << d;
    if (const QString p = item.value("pricing").toString().trimmed(); !p.isEmpty()) lines << p;
    if (item.contains("amount") && !item.value("amount").isNull()) {
        // Digit grouping as the Part shows it ("$1,234"), whatever the machine's language.
        const QString amount =
            QLocale(QLocale::English, QLocale::UnitedStates)
                .toString(item.value("amount").toDouble(), 'f',
                          item.value("amount").toDouble() == qint64(item.value("amount").toDouble()) ? 0 : 2);
        lines << "$" + amount + " / " + item.value("frequency").toString();
    }
    for (const QJsonValue& b : item.value("benefits").toArray())
        if (!b.toString().trimmed().isEmpty()) lines << "• " + b.toString().trimmed();
    return lines;
}

const QList<QPair<QString, QString>>& statuses() {
    static const QList<QPair<QString, QString>> list = {
        {"draft", "Draft"}, {"active", "Active"}, {"archived", "Archived"}, {"template", "Template"}};
    return list;
}

QList<QPair<QString, QString>> statusFilter() {
    return {{"", "All Status"},
            {"draft", "📝 Draft"},
            {"active", "✅ Active"},
            {"archived", "📦 Archived"},
            {"template", "📋 Template"}};
}

QString statusBadge(const QString& status) {
    const QString s = status.trimmed();
    if (s.isEmpty()) return QStringLiteral("Draft");
    return s.left(1).toUpper() + s.mid(1);
}

QString statusTone(const QString& status) {
    if (status == "active") return "good";
    if (status == "archived") return "muted";
    if (status == "template") return "info";
    return "warn";
}

QJsonObject withDefaults(QJsonObject canvas) {
    if (canvas.value("status").toString().trimmed().isEmpty()) canvas.insert("status", "draft");
    if (canvas.value("version").toString().trimmed().isEmpty()) canvas.insert("version", "1.0");
    for (const Block& b : blocks())
        if (!canvas.value(b.key).isArray()) canvas.insert(b.key, QJsonArray{});
    return canvas;
}

QJsonObject blocksOf(const QJsonObject& canvas) {
    QJsonObject out;
    for (const Block& b : blocks())
        out.insert(b.key, canvas.value(b.key).toArray());
    return out;
}

QJsonObject added(QJsonObject blocks, const QString& block, const QString& name, const QString& description) {
    QJsonObject item{{"name", name.trimmed()}};
    if (!description.trimmed().isEmpty()) item.insert("description", description.trimmed());
    QJsonArray items = blocks.value(block).toArray();
    items.append(item);
    blocks.insert(block, items);
    return blocks;
}

QJsonObject removed(QJsonObject blocks, const QString& block, int index) {
    QJsonArray items = blocks.value(block).toArray();
    if (index >= 0 && index < items.size()) items.removeAt(index);
    blocks.insert(block, items);
    return blocks;
}

QJsonObject moved(QJsonObject blocks, const QString& from, int index, const QString& to) {
    QJsonArray source = blocks.value(from).toArray();
    if (index < 0 || index >= source.size() || !blocks.contains(to)) return blocks;
    const QJsonValue item = source.at(index);
    source.removeAt(index);
    blocks.insert(from, source);
    QJsonArray target = blocks.value(to).toArray();
    target.append(item);
    blocks.insert(to, target);
    return blocks;
}
} // namespace canvas_rules
