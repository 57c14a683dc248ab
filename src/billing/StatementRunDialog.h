#pragma once
#include "ui/DialogFrame.h"

#include <QJsonArray>

struct AppContext;
class DateRangePicker;
class QLabel;
class QPushButton;

// "Send statements": this period's statement of account e-mailed to every client who owes
// something or holds credit, one after another, with the count sent so far; a client the
// service refuses is named and the run goes on.
class StatementRunDialog : public DialogFrame {
    Q_OBJECT
public:
    StatementRunDialog(AppContext& app, QWidget* parent = nullptr);

private:
    void start();
    void sendNext();
    AppContext& app_;
    DateRangePicker* period_;
    QLabel* progress_;
    QPushButton* send_;
    QJsonArray clients_;
    int next_ = 0, sent_ = 0;
    QStringList refused_;
};
