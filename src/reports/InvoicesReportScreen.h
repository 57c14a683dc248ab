#pragma once
#include "ReportScreen.h"

// The invoices report: counts and amounts by status, the monthly trend and what is past due.
class InvoicesReportScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit InvoicesReportScreen(const ScreenArgs& args);

protected:
    void fill(QVBoxLayout* page, const QJsonObject& sections) override;
};
