#pragma once
#include <QString>
#include <QStringList>

// Permission patterns: a pattern matches a key when, both in lower case, the key
// equals it or begins with it followed by ".".
namespace role_templates {
bool matches(const QString& pattern, const QString& key);
bool matchesAny(const QStringList& patterns, const QString& key);
// What a member holds through the portfolio role alone ("admin", "editor", "viewer").
const QStringList& baseline(const QString& memberRole);
const QStringList& administrator();
} // namespace role_templates
