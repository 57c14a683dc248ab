#pragma once
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// The pipeline's stages and the lead form's choices as the screen shows them, and the rules the
// screen applies to a lead's figures.
namespace lead_choices {
struct Stage {
    QString value;
    QString label;
    QString filterLabel; // with its emoji
    QString colour;      // the stage's own colour, as data
};
const QList<Stage>& stages();
QString stageLabel(const QString& value);
using Choices = QList<QPair<QString, QString>>; // value, label
const Choices& formSources();
const Choices& filterSources();
const Choices& grades(); // "A" … "F" with their filter labels
const Choices& companySizes();
const Choices& budgetRanges();
const Choices& timelines();
QString labelOf(const Choices& choices, const QString& value);
// The badge tone of a grade (A good, B info, C and D warn, F alarm) and the tone of a score
// (80 good, 60 info, 40 and 20 warn, below alarm).
QString gradeTone(const QString& grade);
QString scoreTone(int score);
// The lead body from the form's values: annual_revenue left out when empty.
QJsonObject leadBody(const QJsonObject& values);
// "this_quarter" → "this quarter".
QString spaced(QString text);
} // namespace lead_choices
