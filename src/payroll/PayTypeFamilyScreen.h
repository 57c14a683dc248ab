#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLineEdit;
class QTimer;
class RecordListView;
class StatusBanners;
class StepFormDialog;

// One family of payroll types on a screen of its own: "/payroll/deductions",
// "/payroll/allowances/types" and, paged with a search, "/payroll/employer-contributions".
class PayTypeFamilyScreen : public Screen {
    Q_OBJECT
public:
    // `family`: "deductions", "allowances" or "employer-contributions".
    PayTypeFamilyScreen(const ScreenArgs& args, const QString& family);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    QLineEdit* search() const { return search_; }
    StepFormDialog* openSheet(const QJsonObject& record = {});
    void remove(const QJsonObject& record, const std::function<void(const QString&)>& answered = {});

private:
    AppContext& app_;
    QString family_;
    bool paged_;
    RecordListView* list_;
    QLineEdit* search_ = nullptr;
    QTimer* debounce_ = nullptr;
    StatusBanners* banners_;
};
