#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QLabel;
class QPushButton;
class QTextBrowser;

// "Payslip Details" of a row of an employee's payslips: the payslip loaded whole and shown as the
// printable payslip, with "Print" (its PDF) and "Close". Without a row: "No payslip selected.".
class PayslipDetailsDialog : public DialogFrame {
    Q_OBJECT
public:
    PayslipDetailsDialog(AppContext& app, const QJsonObject& row, const QString& employeeKey,
                         QWidget* parent = nullptr);
    QTextBrowser* document() const { return document_; }
    QLabel* state() const { return state_; }
    QPushButton* printButton() const { return print_; }

private:
    AppContext& app_;
    QJsonObject payslip_;
    QString key_;
    QTextBrowser* document_;
    QLabel* state_;
    QPushButton* print_;
};
