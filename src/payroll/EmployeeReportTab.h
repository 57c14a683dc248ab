#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// "Report": the employee's payroll report for a date range, loaded the first time the tab opens:
// the payroll configuration and salary band with its notes, the recurring set-up valued, and the
// employer-side monthly estimate. Figures the service does not answer show "—".
class EmployeeReportTab : public DetailTab {
    Q_OBJECT
public:
    EmployeeReportTab(AppContext& app, QWidget* parent = nullptr);
    void setEmployee(const QString& key, const QJsonObject& employee);
    void load() override;
    void setRange(const QString& start, const QString& end);
    void apply();
    void reset();
    QString text() const; // everything the report shows, for tests
    QString stateText() const;

private:
    void show(const QJsonObject& report);
    AppContext& app_;
    QString key_;
    QJsonObject employee_;
    QLineEdit *start_, *end_;
    QPushButton *apply_, *reset_, *refresh_;
    QLabel* state_;
    QWidget* body_ = nullptr;
    QVBoxLayout* layout_;
};
