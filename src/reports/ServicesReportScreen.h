#pragma once
#include "ReportScreen.h"

// The services report: the catalogue by rate and category, the services that earned most, and a
// summary of every other section of the portfolio's report.
class ServicesReportScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit ServicesReportScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& sections) override;
};
