#pragma once
#include "DialogFrame.h"
#include "FieldSpec.h"
#include "FormFields.h"

#include <QJsonObject>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// A dialog built from field descriptions, in one or more steps that scroll
// while the buttons stay in view. "Next" (and the final button) is enabled
// once the step's required fields are filled; moving on checks the step
// (e-mail, web address, amounts, dates, colours, the field's own rule) with
// the error beside the field. "submitted" carries the values; the owner calls
// the service, then accept()s, setError()s or hands back the service's field
// errors with setFieldErrors(). Any edit clears the dialog's error.
class StepFormDialog : public DialogFrame {
    Q_OBJECT
public:
    StepFormDialog(const QString& title, QList<FormStep> steps, QWidget* parent = nullptr);

    void setValues(const QJsonObject& values);
    QJsonObject values() const;
    // One field as typed (a choice's value), as a user would enter it.
    void setField(const QString& key, const QString& text);
    QString field(const QString& key) const;
    // The service's 422 errors ({"field": ["message", …]}); shows the first step that has one.
    void setFieldErrors(const QJsonObject& errors) override;
    QString fieldError(const QString& key) const override;
    QWidget* editor(const QString& key) const;
    // A screen's own piece (a logo picker…) at the end of a step, counting from 1.
    void addToStep(int step, QWidget* widget);

    int step() const { return step_ + 1; } // 1 to stepCount()
    int stepCount() const { return int(steps_.size()); }
    bool canGoOn() const; // the current step's required fields are filled
    void next();          // checks the step and moves on; nothing on the last step
    void back();
    void submit();  // checks every step, then emits submitted()
    void restart(); // back to step 1 with no errors (after setValues with the defaults)

    void setBusy(bool busy, const QString& text = "Saving...");
    bool isBusy() const { return busy_; }
    void setSubmitText(const QString& text);
    void setNextText(const QString& text);

signals:
    void submitted(const QJsonObject& values);

private:
    void showStep(int step);
    void refreshButtons();

    QList<FormStep> steps_;
    FormFields* fields_;
    QList<QVBoxLayout*> pageLayouts_;
    QStackedWidget* pages_;
    QLabel *stepLabel_, *hint_;
    QProgressBar* progress_;
    QPushButton *back_, *next_, *cancel_;
    QString submitText_ = "Save", nextText_ = "Next", busyText_;
    int step_ = 0;
    bool busy_ = false;
};
