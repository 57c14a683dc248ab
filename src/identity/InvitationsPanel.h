#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QSet>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class RecordListView;
class StatusBanners;

// The invitations tab of "Users & Invitations": sending an invitation with a
// role, the invitations with their states and links, resending and revoking,
// and the portfolio's roles.
class InvitationsPanel : public QWidget {
    Q_OBJECT
public:
    InvitationsPanel(AppContext& app, StatusBanners* banners, QWidget* parent = nullptr);
    void load();
    RecordListView* list() const { return list_; }
    // An invitation's choices, as its "⋯" button or Enter opens them.
    QMenu* invitationMenu(const QJsonObject& invitation);

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void answered(); // a read of the invitations or the roles has answered
    void changed();  // the invitations shown have changed

private:
    void loadRoles();
    void showRoles();
    void send();
    void act(const QJsonObject& invitation, bool resend);
    // Copies the invitation's link ("accept_url") or its code ("token").
    void copyLink(const QJsonObject& invitation, const QString& field);
    void refreshSend();
    qint64 pid() const;
    bool manager() const;

    AppContext& app_;
    StatusBanners* banners_;
    RecordListView* list_;
    QVBoxLayout* rolesBox_;
    QLineEdit* email_;
    QComboBox* role_;
    QPushButton* send_;
    QJsonArray roles_;
    QString copied_;     // the invitation whose link was just copied
    QSet<QString> busy_; // invitations with an action under way
    bool rolesLoading_ = true;
};
