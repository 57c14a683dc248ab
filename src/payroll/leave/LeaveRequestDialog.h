#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "New Leave Request": start, end, unit, the total (blank: the days from start to end) and the
// leave type from the portfolio's types; submits for one employee and says `submitted` with the
// service's text.
class LeaveRequestDialog : public DialogFrame {
    Q_OBJECT
public:
    LeaveRequestDialog(AppContext& app, QString employeeKey, QJsonArray types, QWidget* parent = nullptr);

    QDateEdit* startEdit() const { return start_; }
    QDateEdit* endEdit() const { return end_; }
    QComboBox* unitBox() const { return unit_; }
    QLineEdit* totalEdit() const { return total_; }
    QComboBox* typeBox() const { return type_; }
    QPushButton* submitButton() const { return submit_; }
    void submit();

signals:
    void submitted(const QString& message);

private:
    void loadTypes();
    void showTypes();

    AppContext& app_;
    QString key_;
    QJsonArray types_;
    QDateEdit *start_, *end_;
    QComboBox *unit_, *type_;
    QLineEdit* total_;
    QLabel *totalLabel_, *typeNote_;
    QPushButton *submit_, *refreshTypes_;
};
