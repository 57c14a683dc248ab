#include "InvoiceTemplate.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <optional>

namespace invoice_template {
namespace {

QJsonObject load(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct KindInfo {
    int span;
    QRectF placement;
};

const QHash<QString, KindInfo>& kindTable() {
    static const QHash<QString, KindInfo> table = {
        {"logo", {3, {6, 5, 26, 11}}},          {"title", {4, {58, 6, 30, 12}}},
        {"brand", {4, {32, 6, 24, 12}}},        {"summary", {5, {62, 22, 26, 18}}},
        {"invoice_meta", {4, {58, 6, 30, 14}}}, {"divider", {12, {6, 18, 82, 2}}},
        {"spacer", {12, {6, 20, 82, 4}}},       {"from", {6, {6, 24, 38, 18}}},
        {"bill_to", {6, {50, 24, 38, 18}}},     {"text", {12, {6, 74, 82, 16}}},
        {"items", {12, {6, 46, 82, 24}}},       {"totals", {12, {58, 74, 30, 18}}},
        {"notes", {12, {6, 74, 48, 18}}},       {"payment_instruction", {12, {6, 74, 82, 14}}},
        {"image", {12, {6, 24, 82, 22}}}};
    return table;
}

// The members an element style may set; all text except shadow.
const QStringList& styleMembers() {
    static const QStringList members = {"text_color",
                                        "label_color",
                                        "label_background",
                                        "label_font_weight",
                                        "label_letter_spacing",
                                        "accent_color",
                                        "background_color",
                                        "border_color",
                                        "font_family",
                                        "font_size",
                                        "label_font_size",
                                        "title_font_size",
                                        "font_weight",
                                        "font_style",
                                        "text_transform",
                                        "text_align",
                                        "letter_spacing",
                                        "line_height",
                                        "border_radius",
                                        "border_width",
                                        "padding",
                                        "opacity",
                                        "width",
                                        "height"};
    return members;
}

QJsonObject emptyStyle() {
    QJsonObject s;
    for (const QString& m : styleMembers())
        s.insert(m, "");
    s.insert("scale", "1");
    s.insert("shadow", false);
    return s;
}

QJsonObject overlay(QJsonObject base, const QJsonObject& over) {
    for (auto it = over.begin(); it != over.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A number from a JSON number or numeric text; nothing otherwise.
std::optional<double> number(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

bool isVisible(const QString& kind, const QJsonObject& visibility) {
    static const QHash<QString, QString> switches = {{"logo", "logo"},
                                                     {"from", "from_section"},
                                                     {"bill_to", "bill_to_section"},
                                                     {"notes", "notes"},
                                                     {"payment_instruction", "payment_instruction"}};
    const QString key = switches.value(kind);
    return key.isEmpty() || visibility.value(key).toBool(true);
}

QStringList sectionsOrder(const QJsonValue& input, const QJsonArray& fallback) {
    const QJsonArray list = input.isArray() && !input.toArray().isEmpty() ? input.toArray() : fallback;
    QStringList out;
    auto add = [&out](const QString& kind) {
        if (isKind(kind) && !out.contains(kind)) out << kind;
    };
    for (const QJsonValue& v : list) {
        const QString name = v.toString();
        if (name == "header")
            for (const char* k : {"logo", "brand", "summary"})
                add(k);
        else if (name == "parties")
            for (const char* k : {"from", "bill_to"})
                add(k);
        else
            add(name);
    }
    if (out.isEmpty())
        for (const QJsonValue& v : fallback)
            out << v.toString();
    return out;
}

QJsonObject cleanElement(QJsonObject e, int columns) {
    const QString kind = e.value("component").toString();
    const int start = int(number(e.value("start")).value_or(1));
    const int span = int(number(e.value("span")).value_or(defaultSpan(kind)));
    e.insert("start", std::clamp(start, 1, columns));
    e.insert("span", std::clamp(span, 1, columns));
    auto clampNumber = [&e](const char* key, double low, double high) {
        if (e.value(key).isDouble()) e.insert(key, std::clamp(e.value(key).toDouble(), low, high));
    };
    clampNumber("x", 0, 100);
    clampNumber("y", 0, 100);
    clampNumber("w", 8, 100);
    clampNumber("h", 6, 100);
    if (e.value("z").isDouble()) e.insert("z", std::max(1.0, e.value("z").toDouble()));
    return e;
}

QJsonArray rowsFromSections(const QStringList& order, const QJsonObject& visibility) {
    QStringList visible;
    for (const QString& k : order)
        if (isVisible(k, visibility)) visible << k;
    QJsonArray rows;
    auto element = [](const QString& kind, int start) {
        return QJsonObject{{"component", kind}, {"start", start}, {"span", defaultSpan(kind)}};
    };
    QJsonArray header;
    int start = 1;
    for (const char* k : {"logo", "title", "brand", "summary"})
        if (visible.contains(k)) {
            header.append(element(k, start));
            start += defaultSpan(k);
        }
    if (!header.isEmpty()) rows.append(QJsonObject{{"items", header}});
    QJsonArray parties;
    start = 1;
    for (const char* k : {"from", "bill_to"})
        if (visible.contains(k)) {
            parties.append(element(k, start));
            start += defaultSpan(k);
        }
    if (!parties.isEmpty()) rows.append(QJsonObject{{"items", parties}});
    for (const QString& k : visible) {
        if (QStringList{"logo", "title", "brand", "summary", "from", "bill_to"}.contains(k)) continue;
        QJsonObject e = element(k, 1);
        if (k == "totals") e.insert("align", "right");
        if (k == "text")
            e.insert("text", "Add a custom note, legal copy, payment reminder, or promotional message here.");
        rows.append(QJsonObject{{"items", QJsonArray{e}}});
    }
    return rows;
}

} // namespace

const QJsonObject& builtIn() {
    static const QJsonObject t = load(":/templates/norvy-minimal.json");
    return t;
}

const QJsonObject& pdfTest() {
    static const QJsonObject t = load(":/templates/pdf-test.json");
    return t;
}

const QStringList& kinds() {
    static const QStringList list = {
        "logo", "title", "brand",  "summary", "invoice_meta",        "divider", "spacer", "from", "bill_to",
        "text", "items", "totals", "notes",   "payment_instruction", "image"};
    return list;
}

bool isKind(const QString& kind) {
    return kindTable().contains(kind);
}

int defaultSpan(const QString& kind) {
    return kindTable().value(kind, kindTable().value("text")).span;
}

QRectF defaultPlacement(const QString& kind) {
    return kindTable().value(kind, kindTable().value("text")).placement;
}

QJsonObject normalize(const QJsonObject& input) {
    const QJsonObject& d = builtIn();
    if (input.isEmpty()) return d;
    QJsonObject out = overlay(d, input); // every other top-level member: the input's, else the built-in's

    for (const char* group :
         {"visibility", "page", "palette", "typography", "logo", "layout", "spacing", "borders", "labels"})
        out.insert(group, overlay(d.value(group).toObject(), input.value(group).toObject()));
    for (const char* list : {"summary_fields", "item_columns", "totals"})
        out.insert(list, input.value(list).isArray() ? input.value(list) : d.value(list));

    const QStringList order =
        sectionsOrder(input.value("sections_order"), d.value("sections_order").toArray());
    out.insert("sections_order", QJsonArray::fromStringList(order));

    const QJsonObject inGrid = input.value("grid").toObject();
    QJsonObject grid = overlay(d.value("grid").toObject(), inGrid);
    const auto columnsRead = number(inGrid.value("columns"));
    const int columns = columnsRead && int(*columnsRead) != 0 ? std::max(1, int(*columnsRead)) : 12;
    grid.insert("columns", columns);
    QJsonArray rows;
    if (!inGrid.value("rows").toArray().isEmpty()) {
        for (const QJsonValue& row : inGrid.value("rows").toArray()) {
            QJsonArray items;
            for (const QJsonValue& e : row.toObject().value("items").toArray())
                if (isKind(e.toObject().value("component").toString()))
                    items.append(cleanElement(e.toObject(), columns));
            if (!items.isEmpty()) rows.append(QJsonObject{{"items", items}});
        }
    } else {
        rows = rowsFromSections(order, out.value("visibility").toObject());
        if (rows.isEmpty()) rows = d.value("grid").toObject().value("rows").toArray();
    }
    grid.insert("rows", rows);
    grid.insert("mode", "freeform");
    out.insert("grid", grid);

    QJsonObject styles;
    const QJsonObject dStyles = d.value("component_styles").toObject();
    const QJsonObject inStyles = input.value("component_styles").toObject();
    QStringList named = dStyles.keys() + inStyles.keys();
    for (const QString& kind : named)
        styles.insert(kind, overlay(overlay(emptyStyle(), dStyles.value(kind).toObject()),
                                    inStyles.value(kind).toObject()));
    out.insert("component_styles", styles);
    return out;
}

} // namespace invoice_template
