#pragma once
#include "FieldSpec.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class QLabel;
class QVBoxLayout;
class QWidget;

// The fields of a form, built from their descriptions: each editor under its
// label with its help and error lines, values read and written as the service
// reads them, and the checks every form makes (required, e-mail, web address,
// amounts, numbers, dates, colours, length, the field's own rule). Fields are
// built in groups (a dialog's steps, a form's tabs). Drop-downs take the wheel
// only when focused.
class FormFields : public QObject {
    Q_OBJECT
public:
    // owner: the widget the colour picker opens over.
    explicit FormFields(QWidget* owner);

    // Lays the fields out on the layout, side by side where asked, as group `group`.
    void build(int group, const QList<FieldSpec>& specs, QVBoxLayout* layout);

    QJsonObject values() const;
    void setValues(const QJsonObject& values);
    // One field as typed (a choice's value), as a user would enter it.
    void setField(const QString& key, const QString& text);
    QString field(const QString& key) const;
    QWidget* editor(const QString& key) const;
    int groupOf(const QString& key) const; // -1 when no such field

    // Whether the group's required fields all have a value.
    bool filled(int group) const;
    // Shows each of the group's problems beside its field and focuses the first;
    // true when there is none.
    bool check(int group);
    // The service's 422 errors ({"field": ["message", …]}); the lowest group with one, -1 when none.
    int setFieldErrors(const QJsonObject& errors);
    QString fieldError(const QString& key) const;
    bool hasErrors(int group) const;
    void clearErrors();

signals:
    // A field was changed by the user or the program; its error is already cleared.
    void edited(const QString& key);

private:
    struct Field {
        FieldSpec spec;
        QWidget* input; // the widget holding the value
        QLabel* error;
        int group;
    };
    const Field* find(const QString& key) const;
    QString valueText(const Field& f) const;
    QString problem(const Field& f, const QJsonObject& all) const;
    void tidy(const Field& f); // a web address gets its "https://"
    void showProblem(const Field& f, const QString& text);
    QWidget* makeInput(const FieldSpec& spec, QWidget** placed);
    void watch(const Field& f);

    QWidget* owner_;
    QList<Field> fields_;
};
