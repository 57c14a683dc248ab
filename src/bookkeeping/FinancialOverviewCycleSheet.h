#pragma once
#include "nav/AppContext.h"

#include <QDialog>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The sheet that creates or updates the portfolio's financial cycle: a name, the month and day it
// starts and ends, the dates that gives this year, and for a stored period its dates and when it
// was made. Emits saved() once the service took it.
class FinancialOverviewCycleSheet : public QDialog {
    Q_OBJECT
public:
    // `period` empty: a new cycle, its fields taken from `cycleStart` and `cycleEnd`.
    FinancialOverviewCycleSheet(AppContext& app, const QJsonObject& period, const QDate& cycleStart,
                                const QDate& cycleEnd, QWidget* parent = nullptr);
    void setCycle(int startMonth, int startDay, int endMonth, int endDay);
    void setName(const QString& name);
    QString payloadLine() const;
    QString error() const;
    void save();

signals:
    void saved();

private:
    void refresh();

    AppContext& app_;
    QJsonObject period_;
    QLineEdit* name_;
    QComboBox *startMonth_, *endMonth_;
    QSpinBox *startDay_, *endDay_;
    QLabel *payload_, *error_;
    QPushButton* save_;
};
