#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class CategoryDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class RecordListView;
class ServiceDialog;
class StatCard;
class StatusBanners;

// "/services": the portfolio's services and products by group, with figures,
// filters over the loaded page, and the service, group and plan dialogs.
class CatalogueScreen : public Screen {
    Q_OBJECT
public:
    explicit CatalogueScreen(const ScreenArgs& args);

    ServiceDialog* openAddService();
    ServiceDialog* openEditService(const QJsonObject& service);
    CategoryDialog* openAddCategory();
    CategoryDialog* openEditCategory(const QJsonObject& group);
    // Archive or restore; `answered` runs with the error text ("" when done).
    void toggleActive(const QJsonObject& service, const std::function<void(const QString&)>& answered = {});

    RecordListView* list() const { return list_; }
    QTabBar* tabs() const { return tabs_; }
    StatusBanners* banners() const { return banners_; }
    QLineEdit* search() const { return search_; }
    QString figure(const QString& card) const;
    QString subtitle() const;
    const QJsonArray& services() const { return services_; }
    const QJsonArray& groups() const { return groups_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeCards(int across);
    void reloadAll();
    void loadGroups();
    void loadPage(int page);
    void loaded();
    void refresh();
    QJsonArray filtered() const;
    bool filtering() const;
    void showMenu(const QJsonObject& service);
    void askDelete(const QJsonObject& service);
    void askDeleteGroup(const QJsonObject& group);
    QWidget* buildFilters();
    QWidget* buildGroupCard();

    AppContext& app_;
    QJsonArray services_, groups_;
    int page_ = 1, pages_ = 1, pending_ = 0;
    qint64 total_ = 0;
    bool failed_ = false;
    QLabel* subtitle_;
    QHash<QString, StatCard*> figures_;
    class QGridLayout* cards_;
    int across_ = 0;
    QLineEdit* search_;
    QComboBox *status_, *billing_;
    QPushButton* clear_;
    QTabBar* tabs_;
    QWidget* groupCard_;
    QLabel *groupTitle_, *groupText_;
    RecordListView* list_;
    QWidget* pager_;
    QLabel* pageLabel_;
    QPushButton *prev_, *next_;
    StatusBanners* banners_;
};
