/*
 * Declares the registration screen as one object that owns the widgets of both steps, so
 * formValues() can read the whole form from the fields held here, whichever step is showing.
 */
#pragma once
#include "RegistrationRules.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

class AuthFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace form {
class PasswordField;
}

// "/signup": registration in two steps, with referral capture.
class SignupScreen : public Screen {
    Q_OBJECT
public:
    explicit SignupScreen(const ScreenArgs& args);
    registration::Form formValues() const;
    static QString detectedCountryCode();

private:
    void next();
    void submit();
    void captureReferral(const Location& location);
    void showStep(int step);

    // A reference, not a copy: the context has to outlive the screen.
    AppContext& app_;
    AuthFrame* frame_;
    QList<QWidget*> steps_; // one shown at a time
    QLabel* stepLabel_;
    QLineEdit *first_, *last_, *email_, *phone_;
    QComboBox* country_;
    form::PasswordField *password_, *confirm_;
    QCheckBox* agree_;
    QPushButton* create_;
};
