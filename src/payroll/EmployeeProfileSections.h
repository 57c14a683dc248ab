#pragma once
#include "ui/FieldSpec.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>

class QToolButton;

// The employee's profile in five collapsible sections (compliance, payroll and banking, leave
// and work, organisation and identity, emergency contact and notes); the first opens at first.
// Shared by the add sheet, the add page and the edit wizard.
class EmployeeProfileSections : public QWidget {
    Q_OBJECT
public:
    // `compact` lays the fields out one to a row, for a sheet.
    explicit EmployeeProfileSections(bool compact, QWidget* parent = nullptr);
    void setValues(const QJsonObject& values);
    QJsonObject values() const; // every field as text, sdl_applicable a boolean
    QWidget* editor(const QString& key) const { return inputs_.value(key); }
    QToolButton* header(int section) const { return headers_.value(section); }
    bool isOpen(int section) const;

private:
    QHash<QString, QWidget*> inputs_;
    QList<QToolButton*> headers_;
    QList<QWidget*> bodies_;
};
