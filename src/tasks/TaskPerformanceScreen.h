#pragma once
#include "projects/PerformanceScreen.h"

// "/reporting/tasks": task completion and team performance over the chosen period.
class TaskPerformanceScreen : public PerformanceScreen {
    Q_OBJECT
public:
    explicit TaskPerformanceScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& report) override;
};
