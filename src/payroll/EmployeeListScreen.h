/*
 * Declares the employee screen, which keeps its widgets as members so that load callbacks, filters
 * and outside callers work on the same objects. The accessors hand out those widgets without
 * giving up ownership.
 */
#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

class EmployeeAddSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RecordListView;
class StatCard;
class StatusBanners;

// "/payroll" and "/payroll/employees": the portfolio's employees with their figures, a search,
// the status filter, the guide card and the table.
class EmployeeListScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeeListScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    QString figure(const QString& name) const;
    QWidget* guide() const { return guide_; }
    QToolButton* statusFilter() const { return filter_; }
    QLineEdit* search() const { return search_; }
    void setStatusChecked(const QString& status, bool checked);
    EmployeeAddSheet* openAdd();
    void openEdit(const QJsonObject& employee);

private:
    void loaded();
    void refilter();
    QWidget* buildGuide();

    AppContext& app_;
    // Filled once in the constructor, keyed by card name.
    QHash<QString, StatCard*> figures_;
    // The ticked statuses, without duplicates. It starts with "active", so other employees stay
    // hidden until their status is ticked.
    QStringList checked_{"active"};
    QLineEdit* search_;
    QToolButton* filter_;
    RecordListView* list_;
    StatusBanners* banners_;
    QWidget* guide_;
    QLabel *guideHeading_, *guideLine_;
    QPushButton* guideAdd_;
    // Null until openAdd() first runs, then kept for reuse.
    EmployeeAddSheet* sheet_ = nullptr;
};
