#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Role templates: named sets of permission patterns that a new role can start
// from. A pattern matches a permission key when, both in lower case, the key
// equals it or begins with it followed by ".".
namespace role_templates {
struct Template {
    QString id;
    QString name;
    QString description;
    QStringList patterns;
};

// The six templates, in the order they are offered.
const QList<Template>& all();
// The template with this id ("admin" for the Administrator role every portfolio starts with).
const Template& byId(const QString& id);

bool matches(const QString& pattern, const QString& key);
bool matchesAny(const QStringList& patterns, const QString& key);
// The keys a template grants, pattern by pattern in the template's order and key by key in
// the order given, each once.
QStringList keysFor(const Template& t, const QStringList& keys);
} // namespace role_templates
