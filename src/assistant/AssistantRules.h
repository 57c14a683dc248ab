#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

// The assistant panel's rules, without widgets: which questions take a snapshot of the business
// data, the screen name sent with a question, the fixed texts, the panel's placement and the
// history list's ages.
namespace assistant_rules {
constexpr int kMargin = 8;
constexpr QSize kUnmeasured{480, 600};
inline const QString kPositionKey = QStringLiteral("assistantWidgetPos");
inline const QString kApology = QStringLiteral("I apologize, but I encountered an error. Please try again.");
inline const QString kNoConnection =
    QStringLiteral("Unable to connect to AI service. Please check your connection and try again.");

QString greeting();
// Whether the question asks for analysis, and so takes the business data snapshot.
bool asksForAnalysis(const QString& question);
// The screen's name from its path ("/invoices/12" is "invoices"); the path itself when unknown.
QString screenName(const QString& path);
QJsonObject capabilities();
// The title a new conversation takes: the question's first 50 characters.
QString titleOf(const QString& question);

// The snapshot of the lists that could be read (a list not read is an undefined value): the
// portfolio, the summary counts and the first 10 of each list read.
QJsonObject snapshot(const QJsonObject& portfolio, const QJsonValue& invoices, const QJsonValue& clients,
                     const QJsonValue& tasks, const QDateTime& now);

// Keeps a panel of `panel` size kMargin inside a window of `window` size.
QPoint clamp(QPoint position, QSize panel, QSize window);
// 24 from the right edge and 96 from the bottom, clamped.
QPoint defaultPosition(QSize panel, QSize window);

// "Just now", "5m ago", "3h ago", "2d ago", else "Jan 5".
QString age(const QDateTime& created, const QDateTime& now);
// "gpt-5-nano" is shown as "GPT-5 Nano"; others as they are.
QString modelLabel(const QString& model);
} // namespace assistant_rules
