#pragma once
#include <QJsonArray>
#include <QWidget>

struct AppContext;
class EmployeePicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// "Bonuses" of a draft run: the bonuses entered, each with "Remove", and a form to give one
// employee a bonus (an amount as people type it, "1 234,50"; a description). Processing pays them
// as irregular pay, taxed in full in the run.
class RunBonusesPanel : public QWidget {
    Q_OBJECT
public:
    RunBonusesPanel(AppContext& app, qint64 runId, QWidget* parent = nullptr);
    EmployeePicker* employee() const { return employee_; }
    QLineEdit* amount() const { return amount_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* error() const { return error_; }
    const QJsonArray& bonuses() const { return bonuses_; }
    void load();

signals:
    void changed();

private:
    void store(const QString& key, const QString& amount, const QString& description);
    void showBonuses(const QJsonArray& bonuses);
    AppContext& app_;
    qint64 runId_;
    QJsonArray bonuses_;
    QVBoxLayout* rows_;
    EmployeePicker* employee_;
    QLineEdit *amount_, *description_;
    QPushButton* save_;
    QLabel *state_, *error_;
};
