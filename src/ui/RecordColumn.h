#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

// One column of a record list, declared as data: its title, where its text
// comes from (a field, or a function of the record) and how it is shown.
struct RecordColumn {
    enum Kind { Text, Money, Date, Badge, Actions };
    QString title;
    QString field;                                   // the record's field …
    std::function<QString(const QJsonObject&)> text; // … or the text worked out from the record
    Kind kind = Text;
    int width = 0;   // fixed width in pixels; 0 stretches
    QString sortKey; // the service sort a header click asks for ("created_at DESC"); empty: not sortable
    bool emphasis = false; // drawn bold in the link colour: the column that opens the record
    std::function<QString(const QJsonObject&)> tone; // Badge: "good", "alarm", "info", "warn", "muted"
    QStringList actions;                             // Actions: icon names, one button each
    QStringList actionTips;                          // and what each does ("View", "Edit", "Delete")
    std::function<QString(const QJsonObject&)> tip; // a tooltip from the record; Text columns show their text

    static RecordColumn of(const QString& title, const QString& field, int width = 0) {
        RecordColumn c;
        c.title = title;
        c.field = field;
        c.width = width;
        return c;
    }
    static RecordColumn computed(const QString& title, std::function<QString(const QJsonObject&)> text,
                                 int width = 0) {
        RecordColumn c;
        c.title = title;
        c.text = std::move(text);
        c.width = width;
        return c;
    }
    RecordColumn& as(Kind k) {
        kind = k;
        return *this;
    }
    RecordColumn& sortedBy(const QString& key) {
        sortKey = key;
        return *this;
    }
    RecordColumn& emphasised() {
        emphasis = true;
        return *this;
    }
    RecordColumn& tipped(std::function<QString(const QJsonObject&)> t) {
        tip = std::move(t);
        return *this;
    }
    RecordColumn& toned(std::function<QString(const QJsonObject&)> t) {
        kind = Badge;
        tone = std::move(t);
        return *this;
    }
};
