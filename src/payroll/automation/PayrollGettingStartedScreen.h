#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QFrame;
class QLabel;
class QPushButton;

// "/payroll/getting-started": the service's live set-up check (what is missing before a first
// run), the three steps of a payroll month with their screens, quick links and three reminders.
class PayrollGettingStartedScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollGettingStartedScreen(const ScreenArgs& args);
    QLabel* badge() const { return badge_; }
    QLabel* summary() const { return summary_; }
    QWidget* items() const { return items_; }
    void check();

private:
    AppContext& app_;
    QFrame* health_;
    QLabel *badge_, *summary_, *fallback_;
    QWidget* items_;
    QPushButton* refresh_;
};
