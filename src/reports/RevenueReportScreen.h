#pragma once
#include "ReportScreen.h"

// The revenue report: collection and exposure, the billed amount split into paid, outstanding and
// overdue, the monthly trend and the invoice statuses.
class RevenueReportScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit RevenueReportScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& sections) override;
};
