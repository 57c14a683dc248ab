#include "CanvasRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QSet>

namespace canvas_records {
namespace {
constexpr int kItemsPerBlock = 200;
constexpr int kBenefitsPerItem = 50;
// What an item may carry; anything else a caller sends is left out.
const QStringList kItemTexts = {"name", "title", "type", "category", "description", "pricing", "frequency"};

QString itemName(const QJsonObject& item) {
    for (const char* key : {"name", "title", "type", "category"})
        if (const QString text = item.value(key).toString().trimmed(); !text.isEmpty()) return text;
    return QStringLiteral("Item");
}

QJsonObject checkedItem(Validation& v, const QString& path, const QJsonValue& value) {
    if (!value.isObject()) {
        v.reject(path, "Each item is an object with a name.");
        return {};
    }
    const QJsonObject in = value.toObject();
    Validation part = v.part(in, path);
    QJsonObject item;
    for (const QString& key : kItemTexts) {
        const QString text =
            part.text(key, key == "description" ? Validation::kLongText : Validation::kShortText);
        if (!text.isEmpty()) item.insert(key, text);
    }
    if (in.contains("amount") && !in.value("amount").isNull()) {
        if (const auto amount = part.decimal("amount", -1e12, 1e12, 2))
            item.insert("amount", amount->toDouble());
    }
    if (in.contains("benefits")) {
        const QJsonArray benefits = in.value("benefits").toArray();
        if (!in.value("benefits").isArray() || benefits.size() > kBenefitsPerItem) {
            part.reject("benefits", "Benefits are a list of at most 50 texts.");
        } else {
            QJsonArray kept;
            for (const QJsonValue& b : benefits)
                if (const QString text = b.toString().trimmed().left(Validation::kShortText); !text.isEmpty())
                    kept.append(text);
            item.insert("benefits", kept);
        }
    }
    return item;
}

QJsonObject storedBlocks(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QJsonObject toJson(const QJsonObject& row) {
    QJsonObject out{{"id", row.value("id")},
                    {"portfolio_id", row.value("portfolio_id")},
                    {"name", row.value("name")},
                    {"description", row.value("description")},
                    {"notes", row.value("notes")},
                    {"version", row.value("version")},
                    {"status", row.value("status")},
                    {"revision", row.value("revision")},
                    {"created_at", row.value("created_at")},
                    {"updated_at", row.value("updated_at")},
                    {"created_by", row.value("created_by")},
                    {"created_by_name", row.value("created_by_name").toString().trimmed()},
                    {"updated_by_name", row.value("updated_by_name").toString().trimmed()}};
    const QJsonObject blocks = storedBlocks(row.value("blocks").toString());
    for (const QString& key : blockKeys())
        out.insert(key, blocks.value(key).toArray());
    return out;
}

const QString kSelect = QStringLiteral(
    "SELECT c.*, (SELECT u.first_name || ' ' || u.last_name FROM users u WHERE u.id = c.created_by) AS "
    "created_by_name, (SELECT u.first_name || ' ' || u.last_name FROM users u WHERE u.id = c.updated_by) AS "
    "updated_by_name FROM canvases c ");

void keepRevision(qint64 canvasId, qint64 userId, const QString& now) {
    const auto row = sql::one("SELECT * FROM canvases WHERE id = ?", {canvasId});
    if (!row) return;
    const QJsonObject snapshot = toJson(*row);
    sql::run(
        "INSERT INTO canvas_revisions (canvas_id, revision, snapshot, saved_by, saved_at) VALUES (?, ?, ?, "
        "?, ?)",
        {canvasId, row->value("revision").toInteger(),
         QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact)), userId, now});
}
} // namespace

const QStringList& blockKeys() {
    static const QStringList keys = {"key_partners",       "key_activities",         "key_resources",
                                     "value_propositions", "customer_relationships", "channels",
                                     "customer_segments",  "cost_structure",         "revenue_streams"};
    return keys;
}

const QStringList& statuses() {
    static const QStringList values = {"draft", "active", "archived", "template"};
    return values;
}

Fields validated(const QJsonObject& body, bool creating) {
    Validation v(body);
    Fields out;
    if (creating || body.contains("name")) out.columns.insert("name", v.required("name"));
    for (const char* key : {"description", "notes"})
        if (creating || body.contains(key)) out.columns.insert(key, v.text(key, Validation::kLongText));
    if (creating || body.contains("version")) {
        const QString version = v.text("version", 32);
        out.columns.insert("version", version.isEmpty() ? QStringLiteral("1.0") : version);
    }
    if (creating || body.contains("status")) {
        const QString status = body.value("status").toString().trimmed().isEmpty()
                                   ? QStringLiteral("draft")
                                   : v.oneOf("status", statuses());
        out.columns.insert("status", status);
    }
    bool anyBlock = false;
    QJsonObject blocks;
    for (const QString& key : blockKeys()) {
        const QJsonValue value = body.value(key);
        if (value.isUndefined() || value.isNull()) {
            if (creating) blocks.insert(key, QJsonArray{}); // a save leaves a block it does not name as it is
            continue;
        }
        anyBlock = true;
        if (!value.isArray() || value.toArray().size() > kItemsPerBlock) {
            v.reject(key, QStringLiteral("A block is a list of at most %1 items.").arg(kItemsPerBlock));
            continue;
        }
        QJsonArray items;
        const QJsonArray in = value.toArray();
        for (int i = 0; i < in.size(); ++i)
            items.append(checkedItem(v, QStringLiteral("%1.%2").arg(key).arg(i), in.at(i)));
        blocks.insert(key, items);
    }
    if (creating || anyBlock) out.blocks = blocks;
    if (body.contains("revision") && !body.value("revision").isNull())
        out.revision = v.integer("revision", 1, std::numeric_limits<int>::max());
    v.check();
    return out;
}

QJsonArray list(qint64 portfolioId, const QString& status, const QString& search) {
    QString where = "WHERE c.portfolio_id = ?";
    QVariantList binds{portfolioId};
    if (!status.isEmpty()) {
        where += " AND c.status = ?";
        binds << status;
    }
    if (!search.isEmpty()) {
        where += " AND (LOWER(c.name) LIKE ? ESCAPE '\\' OR LOWER(c.description) LIKE ? ESCAPE '\\')";
        binds << ListQuery::likePattern(search) << ListQuery::likePattern(search);
    }
    QJsonArray out;
    for (const QJsonValue& row : sql::all(kSelect + where + " ORDER BY c.created_at DESC, c.id DESC", binds))
        out.append(toJson(row.toObject()));
    return out;
}

QJsonObject canvas(qint64 portfolioId, qint64 canvasId) {
    const auto row = sql::one(kSelect + "WHERE c.id = ? AND c.portfolio_id = ?", {canvasId, portfolioId});
    if (!row) throw HttpError{404, "Canvas not found", {}};
    return toJson(*row);
}

qint64 insert(qint64 portfolioId, qint64 userId, const Fields& fields) {
    const QString now = clock_text::now();
    const QJsonObject& c = fields.columns;
    const QString blocks = QString::fromUtf8(QJsonDocument(*fields.blocks).toJson(QJsonDocument::Compact));
    sql::Transaction tx;
    const qint64 id = sql::insert(
        "INSERT INTO canvases (portfolio_id, name, description, notes, version, status, blocks, revision, "
        "created_by, updated_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
        {portfolioId, c.value("name").toString(), c.value("description").toString(),
         c.value("notes").toString(), c.value("version").toString(), c.value("status").toString(), blocks,
         userId, userId, now, now});
    keepRevision(id, userId, now);
    tx.commit();
    return id;
}

void update(qint64 portfolioId, qint64 canvasId, qint64 userId, const Fields& fields) {
    const QString now = clock_text::now();
    QStringList sets{"revision = revision + 1", "updated_by = ?", "updated_at = ?"};
    QVariantList binds{userId, now};
    for (auto it = fields.columns.begin(); it != fields.columns.end(); ++it) {
        sets << it.key() + " = ?"; // keys are validated()'s own column names
        binds << it.value().toString();
    }
    sql::Transaction tx;
    if (fields.blocks) {
        const auto current = sql::one("SELECT blocks FROM canvases WHERE id = ? AND portfolio_id = ?",
                                      {canvasId, portfolioId});
        QJsonObject blocks = current ? storedBlocks(current->value("blocks").toString()) : QJsonObject{};
        for (auto it = fields.blocks->begin(); it != fields.blocks->end(); ++it)
            blocks.insert(it.key(), it.value());
        sets << "blocks = ?";
        binds << QString::fromUtf8(QJsonDocument(blocks).toJson(QJsonDocument::Compact));
    }
    QString where = " WHERE id = ? AND portfolio_id = ?";
    binds << canvasId << portfolioId;
    if (fields.revision) {
        where += " AND revision = ?";
        binds << *fields.revision;
    }
    if (sql::run("UPDATE canvases SET " + sets.join(", ") + where, binds).numRowsAffected() != 1) {
        const auto current = sql::one("SELECT revision FROM canvases WHERE id = ? AND portfolio_id = ?",
                                      {canvasId, portfolioId});
        if (!current) throw HttpError{404, "Canvas not found", {}};
        throw HttpError{
            409,
            "Someone else saved this canvas since you opened it. Reload to see their change, then "
            "make yours again.",
            {{"revision", QJsonArray{QStringLiteral("The canvas is now at revision %1.")
                                         .arg(current->value("revision").toInteger())}}}};
    }
    keepRevision(canvasId, userId, now);
    tx.commit();
}

void remove(qint64 portfolioId, qint64 canvasId) {
    sql::Transaction tx;
    if (!sql::one("SELECT id FROM canvases WHERE id = ? AND portfolio_id = ?", {canvasId, portfolioId}))
        throw HttpError{404, "Canvas not found", {}};
    sql::run("DELETE FROM canvas_revisions WHERE canvas_id = ?", {canvasId});
    sql::run("DELETE FROM canvases WHERE id = ? AND portfolio_id = ?", {canvasId, portfolioId});
    tx.commit();
}

QJsonArray revisions(qint64 portfolioId, qint64 canvasId) {
    canvas(portfolioId, canvasId); // 404 for another portfolio's canvas
    QJsonArray out;
    for (const QJsonValue& v : sql::all(
             "SELECT r.revision, r.saved_at, (SELECT u.first_name || ' ' || u.last_name FROM users u WHERE "
             "u.id = r.saved_by) AS saved_by_name FROM canvas_revisions r WHERE r.canvas_id = ? ORDER BY "
             "r.revision DESC",
             {canvasId})) {
        QJsonObject row = v.toObject();
        row.insert("saved_by_name", row.value("saved_by_name").toString().trimmed());
        out.append(row);
    }
    return out;
}

QJsonObject compare(const QJsonObject& first, const QJsonObject& second) {
    QJsonObject blocks;
    int differences = 0;
    for (const QString& key : blockKeys()) {
        QStringList a, b;
        for (const QJsonValue& item : first.value(key).toArray())
            a << itemName(item.toObject());
        for (const QJsonValue& item : second.value(key).toArray())
            b << itemName(item.toObject());
        const QSet<QString> inA(a.begin(), a.end()), inB(b.begin(), b.end());
        QJsonArray onlyFirst, onlySecond, both;
        for (const QString& name : a)
            (inB.contains(name) ? both : onlyFirst).append(name);
        for (const QString& name : b)
            if (!inA.contains(name)) onlySecond.append(name);
        differences += int(onlyFirst.size() + onlySecond.size());
        blocks.insert(
            key,
            QJsonObject{{"only_in_first", onlyFirst}, {"only_in_second", onlySecond}, {"in_both", both}});
    }
    return {{"first", QJsonObject{{"id", first.value("id")}, {"name", first.value("name")}}},
            {"second", QJsonObject{{"id", second.value("id")}, {"name", second.value("name")}}},
            {"blocks", blocks},
            {"differences", differences}};
}
} // namespace canvas_records
