#pragma once
#include "DialogFrame.h"
#include "FieldSpec.h"

#include <QHash>
#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

// A dialog built from field descriptions, in one or more steps. Each step is
// checked before the next (required, e-mail, amounts, dates, the field's own
// rule) with the error beside the field. "submitted" carries the values; the
// owner calls the service, then accept()s or hands back the service's field
// errors with setFieldErrors().
class StepFormDialog : public DialogFrame {
    Q_OBJECT
public:
    StepFormDialog(const QString& title, QList<FormStep> steps, QWidget* parent = nullptr);

    void setValues(const QJsonObject& values);
    QJsonObject values() const;
    // The service's 422 errors ({"field": ["message", …]}); shows the first step that has one.
    void setFieldErrors(const QJsonObject& errors);
    QString fieldError(const QString& key) const;
    void setBusy(bool busy, const QString& text = "Saving...");
    void setSubmitText(const QString& text);
    QWidget* editor(const QString& key) const;
    int step() const { return step_; }
    // Checks the current step and moves on, or submits on the last one.
    void next();

signals:
    void submitted(const QJsonObject& values);

private:
    struct Field {
        FieldSpec spec;
        QWidget* editor;
        QLabel* error;
        int step;
    };
    QString valueText(const Field& f) const;
    QString problem(const Field& f, const QJsonObject& all) const;
    bool checkStep(int step);
    void showStep(int step);

    QList<Field> fields_;
    QList<FormStep> steps_;
    QStackedWidget* pages_;
    QLabel* stepLabel_;
    QPushButton *back_, *next_, *cancel_;
    QString submitText_ = "Save";
    int step_ = 0;
};
