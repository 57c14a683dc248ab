#pragma once
#include "FieldSpec.h"
#include "service/Reply.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class FormFields;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// One tab of a form: its title and fields.
struct FormTab {
    QString title;
    QList<FieldSpec> fields;
    QString line; // an optional sentence over the fields
};

// A record's form in tabs (an employee, the settings) with one "Save" for all
// of them. Saving checks every tab (the first tab with a problem comes to the
// front, each problem beside its field) and then emits saved() with the
// values; the owner calls the service, then setSaved() or showRefusal() (its
// text beside the button, the field errors beside their fields). A tab with an error
// shows it in its title. Drop-downs take the wheel only when focused.
class TabbedForm : public QWidget {
    Q_OBJECT
public:
    TabbedForm(QList<FormTab> tabs, QWidget* parent = nullptr);

    void setValues(const QJsonObject& values);
    QJsonObject values() const;
    void setField(const QString& key, const QString& text);
    QString field(const QString& key) const;
    QWidget* editor(const QString& key) const;
    // A screen's own piece at the end of a tab, counting from 0.
    void addToTab(int tab, QWidget* widget);

    // The service's 422 errors ({"field": ["message", …]}): beside their fields,
    // the first tab with one brought to the front.
    void setFieldErrors(const QJsonObject& errors);
    QString fieldError(const QString& key) const;
    // A refused save: its text beside the button (else the fallback), each field's message beside it.
    void showRefusal(const Reply& refusal, const QString& fallback = {});
    // A failure beside the save button (plain text); "" clears it.
    void setError(const QString& text);
    QString error() const;
    // The save went through: "Saved" beside the button until the next edit.
    void setSaved();
    bool isSaved() const;

    void save(); // checks every tab, then emits saved()
    void setBusy(bool busy, const QString& text = "Saving...");
    bool isBusy() const { return busy_; }
    void setSaveText(const QString& text);

    int currentTab() const;
    void setCurrentTab(int tab);
    QString tabTitle(int tab) const; // as shown, with its error mark
    int tabCount() const { return int(tabs_.size()); }
    QPushButton* saveButton() const { return save_; }

signals:
    void saved(const QJsonObject& values);

private:
    void markTabs();
    void edited();

    QList<FormTab> tabs_;
    FormFields* fields_;
    QTabWidget* tabWidget_;
    QList<QVBoxLayout*> tabLayouts_;
    QLabel *status_, *saved_;
    QPushButton* save_;
    QString saveText_ = "Save";
    bool busy_ = false;
};
