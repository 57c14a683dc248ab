#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class InvitationsPanel;
class QMenu;
class QTabWidget;
class RecordListView;
class StatusBanners;

// "/settings/users": the portfolio's members with their roles, changing and
// removing them; the invitations are a panel of their own.
class UsersScreen : public Screen {
    Q_OBJECT
public:
    explicit UsersScreen(const ScreenArgs& args);
    RecordListView* members() const { return members_; }
    InvitationsPanel* invitations() const { return invitations_; }
    // A member's choices, as its "⋯" button or Enter opens them: the member
    // roles (none for an owner) and "Remove user".
    QMenu* memberMenu(const QJsonObject& member);

private:
    QWidget* membersPage();
    void load();
    void changeRole(const QJsonObject& member, const QString& role);
    void confirmRemoval(const QJsonObject& member);
    void confirmLeaving();
    void countTabs();
    void answered(); // one of the first three reads
    qint64 pid() const;
    bool manager() const;

    AppContext& app_;
    StatusBanners* banners_;
    QTabWidget* tabs_;
    RecordListView* members_;
    InvitationsPanel* invitations_;
    int pending_ = 0;
};
