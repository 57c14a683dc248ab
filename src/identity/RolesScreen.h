#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RolePermissionSections;
class StatusBanners;
struct Reply;

// "/settings/roles": the portfolio's roles, the permissions each allows (by
// category, searchable, in bulk), new roles from templates, and assigning a
// role to a member.
class RolesScreen : public Screen {
    Q_OBJECT
public:
    explicit RolesScreen(const ScreenArgs& args);

private:
    QWidget* rolesPage();
    QWidget* assignPage();
    void load();
    void showRoles();
    QWidget* roleRow(const QJsonObject& role);
    void select(qint64 roleId);
    void remove(qint64 roleId, const QString& name);
    void showPermissions();
    void switchPermission(const QString& key, bool on);
    void setAllowed(const QStringList& keys, bool allowed);
    void createRole();
    void fillAssignChoices();
    bool manager() const;
    qint64 pid() const;
    bool failed(const Reply& r);
    QJsonArray shownDefinitions() const; // the definitions that pass the search

    AppContext& app_;
    StatusBanners* banners_;
    QVBoxLayout* roleList_;
    QLabel *rolesState_, *permissionsTitle_, *permissionsState_;
    QLineEdit* search_;
    QPushButton *selectAll_, *clearAll_, *newRole_;
    RolePermissionSections* sections_;
    QComboBox *assignUser_, *assignRole_;
    QPushButton *assign_, *clearRole_;
    QJsonArray roles_, definitions_, members_;
    QHash<qint64, QSet<QString>> rolePermissions_;
    qint64 selected_ = 0;
    bool loadingRoles_ = true, loadingPermissions_ = false, bulk_ = false, definitionsRead_ = false;
    int pending_ = 0; // first reads still to answer
};
