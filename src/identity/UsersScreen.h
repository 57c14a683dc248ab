#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class StatusBanners;

// "/settings/users": the portfolio's members with their roles, the
// invitations with their states, sending, resending and revoking them.
class UsersScreen : public Screen {
    Q_OBJECT
public:
    explicit UsersScreen(const ScreenArgs& args);

private:
    void load();
    void loadUsers();
    void loadInvitations();
    void loadRoles();
    void showUsers();
    void showInvitations();
    void showRoles();
    void changeRole(const QJsonObject& member, const QString& role);
    void confirmRemoval(const QJsonObject& member);
    void sendInvitation();
    void invitationAction(const QJsonObject& invitation, bool resend);
    void settle();
    qint64 pid() const;
    bool manager() const;

    AppContext& app_;
    StatusBanners* banners_;
    QTabWidget* tabs_;
    QTableWidget *users_, *invitations_;
    QVBoxLayout* rolesBox_;
    QLineEdit* email_;
    QComboBox* inviteRole_;
    QPushButton* send_;
    QJsonArray userList_, invitationList_, roleList_;
    bool usersLoading_ = true, invitationsLoading_ = true, rolesLoading_ = true;
    int pending_ = 0;
};
