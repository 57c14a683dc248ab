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
    // Url: a web address, stored with "https://" in front when typed bare.
    // Colour: "#" and six hex digits, with a swatch that opens a colour picker.
    enum Kind { Text, LongText, Email, Phone, Url, Money, Number, Date, Choice, Check, Colour };
    QString key;
    QString label;
    Kind kind = Text;
    bool required = false;
    QString placeholder;                    // Choice: the first, empty entry ("Select province")
    QString help;                           // a muted line under the field
    QList<QPair<QString, QString>> choices; // Choice: value, text
    int maxLength = 255;
    bool readOnly = false;
    bool beside = false; // shares a row with the field before it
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
    FieldSpec& hint(const QString& text) {
        placeholder = text;
        return *this;
    }
    FieldSpec& note(const QString& text) {
        help = text;
        return *this;
    }
    FieldSpec& options(QList<QPair<QString, QString>> values) {
        choices = std::move(values);
        return *this;
    }
    FieldSpec& besidePrevious() {
        beside = true;
        return *this;
    }
    FieldSpec& maxLengthOf(int characters) {
        maxLength = characters;
        return *this;
    }
    FieldSpec& locked() {
        readOnly = true;
        return *this;
    }
};

// A step of a form: its short title (the step line), an optional heading and
// sentence over its fields, and the fields.
struct FormStep {
    QString title;
    QList<FieldSpec> fields;
    QString heading;
    QString line;
};
