#pragma once
#include <QFrame>

struct AppContext;
class QLabel;

// "Auto Payroll Schedule" on the runs screen: whether the automatic monthly run is on, its next
// day, run day and actor, and the latest execution's outcome, with a way to its settings.
class AutoPayrollCard : public QFrame {
    Q_OBJECT
public:
    explicit AutoPayrollCard(AppContext& app, QWidget* parent = nullptr);
    QString text() const; // every figure as shown, for tests
    void load();

private:
    AppContext& app_;
    QLabel *mode_, *next_, *day_, *actor_, *outcome_, *summary_, *started_;
};
