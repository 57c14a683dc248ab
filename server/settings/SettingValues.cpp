#include "SettingValues.h"

#include "SettingRegistry.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace settings {
namespace {

QString encoded(const QJsonValue& v) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}
QJsonValue decoded(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).array().at(0);
}

// The value as the setting keeps it, or the reason it is refused.
QJsonValue checked(const Setting& s, const QJsonValue& v, QString* refusal) {
    switch (s.type) {
    case Type::Boolean:
        if (v.isBool()) return v;
        if (v.toString() == "true" || v.toString() == "false") return v.toString() == "true";
        *refusal = "Must be true or false.";
        return {};
    case Type::Integer: {
        const double d = v.toDouble();
        if (!v.isDouble() || d != double(qint64(d))) {
            *refusal = "Must be a whole number.";
            return {};
        }
        if (qint64(d) < s.minimum || qint64(d) > s.maximum) {
            *refusal = QStringLiteral("Must be from %1 to %2.").arg(s.minimum).arg(s.maximum);
            return {};
        }
        return qint64(d);
    }
    case Type::Choice:
        if (!v.isString() || !s.choices.contains(v.toString())) {
            *refusal = "Must be one of: " + s.choices.join(", ") + ".";
            return {};
        }
        return v;
    case Type::Text: {
        if (!v.isString()) {
            *refusal = "Must be text.";
            return {};
        }
        const QString t = v.toString().trimmed();
        if (t.size() > s.maxLength || t.contains(QChar(0))) {
            *refusal = QStringLiteral("At most %1 characters.").arg(s.maxLength);
            return {};
        }
        if (!s.pattern.isEmpty() &&
            !QRegularExpression(QRegularExpression::anchoredPattern(s.pattern)).match(t).hasMatch()) {
            *refusal = "Must be " + s.patternHint + ".";
            return {};
        }
        return t;
    }
    }
    return {};
}

struct Change {
    const Setting* setting;
    QJsonValue value;
};

// Checks a set of values, gathering refusals under prefix + key; unknown keys are refused too.
QList<Change> changes(qint64 pid, const QString& category, const QJsonObject& values, const QString& prefix,
                      QJsonObject& refused) {
    QList<Change> out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Setting* s = find(it.key());
        if (!s || (!category.isEmpty() && s->category != category)) {
            refused.insert(prefix + it.key(), QJsonArray{"No such setting."});
            continue;
        }
        if (s->readOnly) continue; // computed by the service: what a client sends back is ignored
        QString refusal;
        const QJsonValue v = checked(*s, it.value(), &refusal);
        if (refusal.isEmpty() && s->fits) refusal = s->fits(pid, v);
        if (!refusal.isEmpty())
            refused.insert(prefix + it.key(), QJsonArray{refusal});
        else
            out.push_back({s, v});
    }
    return out;
}

void apply(qint64 pid, const QList<Change>& list) {
    const QString now = clock_text::now();
    for (const Change& c : list) {
        if (c.setting->store) {
            c.setting->store->write(pid, c.value);
            continue;
        }
        sql::run("DELETE FROM portfolio_settings WHERE portfolio_id = ? AND setting_key = ?",
                 {pid, c.setting->key});
        sql::run("INSERT INTO portfolio_settings (portfolio_id, category, setting_key, value, updated_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {pid, c.setting->category, c.setting->key, encoded(c.value), now});
    }
}
} // namespace

QJsonValue value(qint64 pid, const QString& key) {
    const Setting* s = find(key);
    if (!s) return {};
    if (s->store) return s->store->read(pid);
    const auto row = sql::one(
        "SELECT value FROM portfolio_settings WHERE portfolio_id = ? AND setting_key = ?", {pid, key});
    return row ? decoded(row->value("value").toString()) : s->fallback;
}

QJsonObject read(qint64 pid, const QString& cat) {
    QJsonObject out;
    for (const Setting* s : of(cat))
        out.insert(s->key, s->store ? s->store->read(pid) : s->fallback);
    for (const QJsonValue& row :
         sql::all("SELECT setting_key, value FROM portfolio_settings WHERE portfolio_id = ? AND category = ?",
                  {pid, cat})) {
        const QString key = row.toObject().value("setting_key").toString();
        const Setting* s = find(key);
        if (s && s->category == cat && !s->store)
            out.insert(key, decoded(row.toObject().value("value").toString()));
    }
    return out;
}

QJsonObject exportAll(qint64 pid) {
    QJsonObject out;
    for (const Category& c : categories())
        out.insert(c.key, read(pid, c.key));
    return out;
}

int write(qint64 pid, const QString& cat, const QJsonObject& values) {
    QJsonObject refused;
    const QList<Change> list = changes(pid, cat, values, {}, refused);
    if (!refused.isEmpty()) throw validationError(refused, "Nothing was saved: some values were refused");
    sql::Transaction tx;
    apply(pid, list);
    tx.commit();
    return int(list.size());
}

int importAll(qint64 pid, const QJsonObject& document) {
    const QJsonValue body = document.value("settings");
    if (!body.isObject())
        throw validationError({{"file", QJsonArray{"Not a settings file: it has no settings."}}},
                              "Nothing was imported");
    QJsonObject refused;
    QList<Change> list;
    const QJsonObject groups = body.toObject();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (!category(it.key()) || !it.value().isObject()) {
            refused.insert(it.key(), QJsonArray{"No such settings category."});
            continue;
        }
        list += changes(pid, it.key(), it.value().toObject(), it.key() + ".", refused);
    }
    if (!refused.isEmpty())
        throw validationError(
            refused, QStringLiteral("Nothing was imported: %1 value(s) were refused").arg(refused.size()));
    sql::Transaction tx;
    apply(pid, list);
    tx.commit();
    return int(list.size());
}

void reset(qint64 pid, const QString& cat) {
    sql::Transaction tx;
    for (const Setting& s : all()) {
        if (!cat.isEmpty() && s.category != cat) continue;
        if (s.store && !s.readOnly) s.store->write(pid, s.fallback);
    }
    if (cat.isEmpty())
        sql::run("DELETE FROM portfolio_settings WHERE portfolio_id = ?", {pid});
    else
        sql::run("DELETE FROM portfolio_settings WHERE portfolio_id = ? AND category = ?", {pid, cat});
    tx.commit();
}

} // namespace settings
