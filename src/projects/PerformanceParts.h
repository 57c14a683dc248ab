#pragma once
#include <QString>

class QLabel;
class Router;
class QVBoxLayout;
class QWidget;

// The pieces the performance report screens are made of: figure cards and titled sections.
namespace performance_parts {
// A card with a title, an optional badge, a value and a caption, added to `row`.
QWidget* figure(const QString& title, const QString& value, const QString& caption,
                const QString& badge = {});
// A card with a title and a muted subtitle; its layout, for the section's rows.
QVBoxLayout* section(QVBoxLayout* page, const QString& title, const QString& subtitle);
// A row of text in a section; `tone` names an emphasis ("alarm", "warn", "good", "muted").
QLabel* row(QVBoxLayout* section, const QString& text, const QString& tone = {});
// A link in a section that opens `path` through the router.
void link(QVBoxLayout* section, const QString& text, const QString& path, Router* router);
// "{n} {word}{s}": the word with "s" unless n is 1.
QString count(qint64 n, const QString& word);
// One decimal: "12.5".
QString oneDecimal(double v);
} // namespace performance_parts
