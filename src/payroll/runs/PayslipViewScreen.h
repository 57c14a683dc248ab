#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QTextBrowser;

// "/payroll/payslip/:employeeId/:runId" (the payslip view) and
// "/payroll/payslip/details/:employeeId/:payslipId" (its details): one payslip as a document
// with "Back" and "Print" (its PDF opened in the system viewer). A run segment that is not a number is looked
// up among the employee's payslips, then the portfolio's, by run or payslip number.
class PayslipViewScreen : public Screen {
    Q_OBJECT
public:
    explicit PayslipViewScreen(const ScreenArgs& args);

    QTextBrowser* document() const { return document_; }
    QLabel* state() const { return state_; }
    QJsonObject payslip() const { return payslip_; }
    // The page the view shows and prints: every inserted value escaped.
    // The details add the summary, what the employer pays on top, and the closing text with the
    // two signature lines.
    static QString html(const QJsonObject& payslip, const QJsonObject& portfolio, const QString& currency,
                        bool details = false);

private:
    void resolve(const QString& runOrNumber);
    void load(qint64 id);
    void show(const QJsonObject& payslip);
    void fail(const QString& text);
    void print();

    AppContext& app_;
    bool details_;
    QString employee_;
    QJsonObject payslip_;
    QLabel* state_;
    QTextBrowser* document_;
    QPushButton* print_;
};
