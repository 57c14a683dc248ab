#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordListView;
class StatCard;
class StatusBanners;
class StepFormDialog;

// "/payroll/structure": payroll departments and job titles with their salary bands, headcount
// targets and recommendations, beside the employees' texts no configured record covers.
class PayrollStructureScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollStructureScreen(const ScreenArgs& args);
    RecordListView* departments() const { return departmentList_; }
    RecordListView* titles() const { return titleList_; }
    QTabWidget* tabs() const { return tabs_; }
    StatusBanners* banners() const { return banners_; }
    QString figure(const QString& name) const;
    QString unconfiguredText() const;
    QLineEdit* search() const { return search_; }
    // The sheets; `record` empty for a new one.
    StepFormDialog* openDepartment(const QJsonObject& record = {});
    StepFormDialog* openTitle(const QJsonObject& record = {});
    void remove(bool department, const QJsonObject& record,
                const std::function<void(const QString&)>& answered = {});
    void load();

private:
    void show();
    // What a sheet's save does with the answer: the success text, or the error in the sheet.
    ReplyCallback saved(StepFormDialog* dialog, const QString& what, bool editing);
    AppContext& app_;
    QJsonArray departments_, titles_, unconfiguredDepartments_, unconfiguredTitles_;
    int pending_ = 0;
    bool failed_ = false;
    QHash<QString, StatCard*> figures_;
    QLineEdit* search_;
    QLabel *unconfiguredDepartmentsText_, *unconfiguredTitlesText_;
    QTabWidget* tabs_;
    QPushButton* add_;
    RecordListView *departmentList_, *titleList_;
    StatusBanners* banners_;
};
