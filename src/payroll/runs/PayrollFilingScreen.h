#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QComboBox;
class QLabel;
class QSpinBox;
class RecordListView;
class StatusBanners;

// "/payroll/filing": what the employer files with SARS, from the processed payslips: the EMP201
// figures of a month with their due date, and each employee's tax-year certificate figures by
// source code; each offered as CSV.
class PayrollFilingScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollFilingScreen(const ScreenArgs& args);
    QLabel* emp201() const { return emp201_; }
    RecordListView* certificates() const { return certificates_; }
    QSpinBox* year() const { return year_; }
    QComboBox* month() const { return month_; }
    QSpinBox* taxYear() const { return taxYear_; }
    void loadMonth();

private:
    void saveCsv(const QString& pathAndQuery, const QString& fileName);
    AppContext& app_;
    StatusBanners* banners_;
    QSpinBox *year_, *taxYear_;
    QComboBox* month_;
    QLabel* emp201_;
    RecordListView* certificates_;
    int monthAsked_ = 0;
};
