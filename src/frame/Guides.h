#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The how-to guides and their search.
namespace guides {
struct Guide {
    QString id, title, description, category, duration, opens;
    QStringList tags, points;
    QString videoUrl() const;
};
const QList<Guide>& all();
QStringList categories(); // in order of first appearance
// Matches, ignoring letter case, the title, description, category, a tag or a
// learning point; an empty category means all.
QList<Guide> filter(const QString& search, const QString& category);
} // namespace guides
