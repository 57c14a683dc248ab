#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// "/payroll/automation": the automatic monthly payroll's schedule (on or off, the day, the member
// it acts as, whether it approves what it made), what the service resolved of it, and the log of
// its latest executions.
class PayrollAutomationScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollAutomationScreen(const ScreenArgs& args);
    QCheckBox* enabled() const { return enabled_; }
    QLineEdit* day() const { return day_; }
    QComboBox* actor() const { return actor_; }
    QPushButton* save() const { return save_; }
    QLabel* dayError() const { return dayError_; }
    QLineEdit* payDay() const { return payDay_; }
    QLineEdit* payeReference() const { return paye_; }
    QLabel* nextRun() const { return nextRun_; }
    QVBoxLayout* logRows() const { return logRows_; }
    void reload();

private:
    void loadSettings();
    void loadUsers();
    void loadLogs();
    void showSettings();
    void updateForm();
    void store();
    AppContext& app_;
    QJsonObject settings_;
    qint64 chosenActor_ = 0;
    QCheckBox *enabled_, *approve_;
    QLineEdit *day_, *payDay_, *paye_, *uif_, *sdl_;
    QComboBox* actor_;
    QPushButton *save_, *refresh_;
    QLabel *loading_, *ordinal_, *dayError_, *nextRun_, *resolved_, *actorName_, *actorBadge_, *actorEmail_,
        *mode_, *dayShown_, *logState_;
    QVBoxLayout* logRows_;
    int pending_ = 0;
};
