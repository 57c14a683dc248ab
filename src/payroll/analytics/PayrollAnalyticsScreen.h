#pragma once
#include "nav/AppContext.h"
#include "ui/RecordColumn.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <QList>
#include <functional>

class ChartView;
class EmployeePicker;
class EmployeeReportTab;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class RecordListView;
class StatCard;
class StatusBanners;

// "/reports/payroll": the service's payroll analytics of one payroll month or a date range in six
// tabs (employees, deductions, allowances, leave, contributions, payslips), and one employee's
// payroll report for the same range. Only a complete, successful load replaces what is shown.
class PayrollAnalyticsScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollAnalyticsScreen(const ScreenArgs& args);
    QComboBox* year() const { return year_; }
    QComboBox* month() const { return month_; }
    QLineEdit* startDate() const { return start_; }
    QLineEdit* endDate() const { return end_; }
    QPushButton* applyButton() const { return apply_; }
    QTabWidget* tabs() const { return tabs_; }
    StatusBanners* banners() const { return banners_; }
    QLabel* periodBadge() const { return badge_; }
    // The card of that title on the screen, its value as shown.
    QString figure(const QString& tab, const QString& title) const;
    RecordListView* table(const QString& name) const;
    QString appliedQuery() const { return applied_; }
    void load();

private:
    struct Chart {
        ChartView* view;
        QLabel* empty;
    };
    QWidget* tab(const QString& name, const QString& label);
    QList<StatCard*> cards(QVBoxLayout* into, const QString& tab, const QStringList& titles);
    Chart chart(QVBoxLayout* into, const QString& title, const QString& badge, const QString& empty);
    RecordListView* tableCard(QVBoxLayout* into, const QString& name, const QString& title,
                              QList<RecordColumn> columns, const QString& empty);
    void applyFilter();
    void resetFilter();
    void loadReport();
    void updateButtons();
    void show();
    void showBars(const Chart& c, const QJsonArray& rows, const QStringList& categoryKeys,
                  const QList<QPair<QString, std::function<double(const QJsonObject&)>>>& sets,
                  const QList<QColor>& colours);
    void showRing(const Chart& c, const QList<std::tuple<QString, double, QColor>>& slices);
    AppContext& app_;
    QString currency_, applied_;
    QHash<QString, QJsonObject> payloads_;
    QHash<QString, QList<StatCard*>> cards_;
    QHash<QString, RecordListView*> tables_;
    QHash<QString, Chart> charts_;
    QComboBox *year_, *month_;
    QLineEdit *start_, *end_;
    QPushButton *apply_, *reset_, *refresh_, *loadReport_;
    QLabel *badge_, *loading_, *reportNote_, *statusTiles_;
    StatusBanners* banners_;
    QTabWidget* tabs_;
    EmployeePicker* picker_;
    EmployeeReportTab* report_;
    int loadsAsked_ = 0;
    bool loading = false;
};
