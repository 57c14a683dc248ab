#pragma once
#include "PerformanceScreen.h"

// "/reporting/projects": project health, budget and progress over the chosen period.
class ProjectPerformanceScreen : public PerformanceScreen {
    Q_OBJECT
public:
    explicit ProjectPerformanceScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& report) override;
};
