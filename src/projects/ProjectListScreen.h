#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class QTabBar;
class QLabel;
class RecordListView;
class StatCard;
class StatusBanners;
class ProjectDialog;

// "/projects": the count cards, the status tabs and the table of the portfolio's projects, with
// creating, editing, the client report and cancelling from each row.
class ProjectListScreen : public Screen {
    Q_OBJECT
public:
    explicit ProjectListScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    QString subtitle() const;
    QString tabText(const QString& tab) const;
    QString figure(const QString& card) const;
    void selectTab(const QString& tab);
    ProjectDialog* openCreate();
    ProjectDialog* openEdit(const QJsonObject& project);
    void openReport(const QJsonObject& project);
    void askCancel(const QJsonObject& project);

private:
    void reload();
    void showCounts();
    void rowMenu(const QJsonObject& project);

    AppContext& app_;
    QJsonArray projects_;
    QString tab_ = "active";
    QLabel* subtitle_;
    QHash<QString, StatCard*> cards_;
    QTabBar* tabs_;
    RecordListView* list_;
    StatusBanners* banners_;
};
