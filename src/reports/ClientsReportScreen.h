#pragma once
#include "ReportScreen.h"

// The clients report: the client base and its overdue share, the top clients by revenue.
class ClientsReportScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit ClientsReportScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& sections) override;
};
