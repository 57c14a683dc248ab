#pragma once
#include "ui/DialogFrame.h"

struct AppContext;
class DateRangePicker;
class QLabel;

// "Statement of account": the client's statement for a period (this month unless chosen), saved
// as its PDF or e-mailed to the client; what happened shows in the dialog.
class ClientStatementDialog : public DialogFrame {
    Q_OBJECT
public:
    ClientStatementDialog(AppContext& app, qint64 clientId, QWidget* parent = nullptr);

private:
    void download();
    void email();
    AppContext& app_;
    qint64 clientId_;
    DateRangePicker* period_;
    QLabel* done_;
};
