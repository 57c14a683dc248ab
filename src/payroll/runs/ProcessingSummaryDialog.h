#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;

// "Payroll Processing Summary": what processing made (payslips, totals), the payslip e-mails and
// the payment alert's outcome, from the processing result.
class ProcessingSummaryDialog : public DialogFrame {
    Q_OBJECT
public:
    ProcessingSummaryDialog(AppContext& app, const QJsonObject& run, const QJsonObject& result,
                            bool attachPdf, QWidget* parent = nullptr);
};
