#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

class CatalogueFigures;
class CategoryDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QVBoxLayout;
class RecordListView;
class ServiceDialog;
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
    // The "All" tab's sections, one per group with services shown (collapsed at first); the
    // ungrouped services follow in the list under "Ungrouped".
    QList<RecordListView*> sections() const { return sectionLists_; }
    void toggleSection(qint64 groupId);
    StatusBanners* banners() const { return banners_; }
    QLineEdit* search() const { return search_; }
    QString figure(const QString& card) const;
    QString subtitle() const;
    const QJsonArray& services() const;
    const QJsonArray& groups() const { return groups_; }

private:
    void reloadAll();
    void loadGroups();
    void settle();
    void refresh();
    // The loaded page changed here (a service added, flipped or removed); `added` moves the total.
    void changeLoaded(const std::function<void(QJsonArray&)>& change, qint64 added);
    bool matchesFilters(const QJsonObject& service) const;
    bool shown(const QJsonObject& service) const; // the filters and the chosen group tab
    bool filtering() const;
    void showMenu(const QJsonObject& service);
    void askDelete(const QJsonObject& service);
    void askDeleteGroup(const QJsonObject& group);
    QWidget* buildFilters();
    QWidget* buildGroupCard();
    void showSections(const QJsonArray& rows);

    AppContext& app_;
    QJsonArray groups_;
    int pending_ = 0; // groups and the first page: the screen is ready when both came
    bool servicesIn_ = false;
    QLabel* subtitle_;
    CatalogueFigures* figures_;
    QLineEdit* search_;
    QComboBox *status_, *billing_;
    QPushButton* clear_;
    QTabBar* tabs_;
    QWidget* groupCard_;
    QLabel *groupTitle_, *groupText_;
    RecordListView* list_;
    QWidget* sections_;
    QVBoxLayout* sectionsBox_;
    QLabel* ungroupedTitle_;
    QList<RecordListView*> sectionLists_;
    QSet<qint64> opened_;
    StatusBanners* banners_;
};
