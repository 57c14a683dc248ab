#pragma once
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// One field of a form, declared as data: what it holds, how it is entered and
// checked. Values travel as the service reads them: text, numbers of rand for
// money (parsed exactly from "1 234,50"), "YYYY-MM-DD" for dates, booleans.
struct FieldSpec {
    enum Kind { Text, LongText, Email, Phone, Money, Number, Date, Choice, Check };
    QString key;
    QString label;
    Kind kind = Text;
    bool required = false;
    QString placeholder;
    QString help;
    QList<QPair<QString, QString>> choices; // Choice: value, text
    int maxLength = 255;
    // A further rule on the whole form: the error text, or "" when the value is right.
    std::function<QString(const QJsonObject& values)> check;

    static FieldSpec of(const QString& key, const QString& label, Kind kind = Text, bool required = false) {
        FieldSpec f;
        f.key = key;
        f.label = label;
        f.kind = kind;
        f.required = required;
        return f;
    }
};

// A step of a form: its title and fields.
struct FormStep {
    QString title;
    QList<FieldSpec> fields;
};
