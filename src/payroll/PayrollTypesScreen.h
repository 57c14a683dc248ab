#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QPushButton;
class QTabWidget;
class RecordListView;
class StatusBanners;
class StepFormDialog;

// "/payroll/types": deduction, allowance, leave and employer-contribution types in four tabs,
// each created and changed in a sheet, with the help panel on how configuration works.
class PayrollTypesScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollTypesScreen(const ScreenArgs& args);
    QTabWidget* tabs() const { return tabs_; }
    // The tab's list by its family: "deductions", "allowances", "leave", "employer-contributions".
    RecordListView* list(const QString& family) const;
    StatusBanners* banners() const { return banners_; }
    // The sheet for the open tab; `record` empty for a new type.
    StepFormDialog* openSheet(const QJsonObject& record = {});
    void remove(const QString& family, const QJsonObject& record,
                const std::function<void(const QString&)>& answered = {});
    QString family() const; // the open tab's

private:
    void load(const QString& family);
    AppContext& app_;
    QTabWidget* tabs_;
    QList<RecordListView*> lists_;
    QPushButton* add_;
    StatusBanners* banners_;
};
