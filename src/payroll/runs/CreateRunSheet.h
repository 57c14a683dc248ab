#pragma once
#include "ui/DialogFrame.h"

struct AppContext;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// "Process Earnings + Payslips": a new run's period, payment date and notes. "Process Earnings"
// is enabled once all three dates are set; the end's order is the service's to check.
class CreateRunSheet : public DialogFrame {
    Q_OBJECT
public:
    CreateRunSheet(AppContext& app, QWidget* parent = nullptr);
    QDateEdit *start, *end, *payment;
    QPlainTextEdit* notes;
    QPushButton* submit;

signals:
    void created(const QString& message);

private:
    void save();
    AppContext& app_;
};
