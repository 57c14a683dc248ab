#include "UsersScreen.h"

#include "InvitationsPanel.h"
#include "TeamParts.h"
#include "TeamRules.h"
#include "nav/Router.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kMemberRoles = {
    {"admin", "Admin"}, {"editor", "Editor"}, {"viewer", "Viewer"}};

QString memberName(const QJsonObject& m) {
    return (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed();
}
QString globalRole(const QJsonObject& m) {
    const QString global = m.value("global_role").toString();
    return global.isEmpty() ? m.value("role").toString() : global;
}
// The member's role here in lower case: portfolio_role, else role, else "viewer".
QString portfolioRole(const QJsonObject& m) {
    QString role = m.value("portfolio_role").toString();
    if (role.isEmpty()) role = m.value("role").toString();
    return role.isEmpty() ? QStringLiteral("viewer") : role.toLower();
}
bool isOwner(const QJsonObject& m) {
    return globalRole(m).toLower() == "owner" || portfolioRole(m) == "owner";
}
QString capitalised(const QString& s) {
    return s.isEmpty() ? QStringLiteral("—") : s.left(1).toUpper() + s.mid(1);
}

QList<RecordColumn> columns() {
    return {RecordColumn::computed("Name",
                                   [](const QJsonObject& m) {
                                       const QString n = memberName(m);
                                       return n.isEmpty() ? QStringLiteral("—") : n;
                                   }),
            RecordColumn::of("Email", "email"),
            RecordColumn::computed(
                "Global Role", [](const QJsonObject& m) { return capitalised(globalRole(m)); }, 130)
                .toned([](const QJsonObject& m) {
                    return globalRole(m).isEmpty() ? QStringLiteral("muted") : QStringLiteral("info");
                }),
            RecordColumn::computed(
                "Portfolio Role",
                [](const QJsonObject& m) {
                    return isOwner(m) ? QStringLiteral("Owner") : capitalised(portfolioRole(m));
                },
                140)
                .toned([](const QJsonObject& m) {
                    return isOwner(m) ? QStringLiteral("good") : QStringLiteral("info");
                }),
            team_parts::menuColumn()};
}
} // namespace

UsersScreen::UsersScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("usersScreen");
    QVBoxLayout* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Users & Invitations"));
    titles->addWidget(form::line("Manage portfolio members and pending invitations."));
    top->addLayout(titles, 1);
    // Any member but the owner may leave, whatever their role lets them do.
    if (team_rules::currentRole(app_.session->portfolio(), app_.session->user()) != "owner") {
        auto* leave = form::link("Leave Portfolio");
        leave->setObjectName("leavePortfolio");
        connect(leave, &QPushButton::clicked, this, &UsersScreen::confirmLeaving);
        top->addWidget(leave, 0, Qt::AlignTop);
    }
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    QVBoxLayout* how = nullptr;
    v->addWidget(team_parts::section("How it works", "Three steps to share this portfolio", nullptr, &how));
    how->addLayout(form::numberedSteps(
        {{"Send Invitations", "Invite users by email and assign them a role. They'll receive a secure link "
                              "to join your portfolio."},
         {"Track Invitations",
          "Monitor pending invitations, resend if needed, or revoke access before they accept."},
         {"Manage Users",
          "View active members, update their roles anytime, or remove users who no longer need access."}}));
    tabs_ = new QTabWidget;
    tabs_->setObjectName("usersTabs");
    tabs_->setDocumentMode(true);
    tabs_->addTab(membersPage(), {});
    invitations_ = new InvitationsPanel(app_, banners_);
    connect(invitations_, &InvitationsPanel::answered, this, &UsersScreen::answered);
    connect(invitations_, &InvitationsPanel::changed, this, &UsersScreen::countTabs);
    tabs_->addTab(invitations_, {});
    v->addWidget(tabs_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, this, &UsersScreen::load);
    load();
}

QWidget* UsersScreen::membersPage() {
    auto* page = new QWidget;
    auto* up = new QVBoxLayout(page);
    up->setContentsMargins(0, 12, 0, 0);
    QPushButton* reload = nullptr;
    QVBoxLayout* body = nullptr;
    up->addWidget(team_parts::section("Active Users", "Current members of this portfolio", &reload, &body), 0,
                  Qt::AlignTop);
    members_ = new RecordListView(columns());
    members_->setObjectName("membersTable");
    members_->setEmptyText("No users found.");
    members_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            portfolio_ops::getPortfolioUsers(*app_.service, pid(), ctx, [done](const Reply& r) {
                done(r.withFallback("Failed to load users"));
            });
        },
        {"users", "items"}, 0);
    members_->onLoaded([this](const Reply&) { answered(); });
    members_->onFailed([this](const QString& error) {
        banners_->setError(error);
        answered();
    });
    auto open = [this](const QJsonObject& m) { team_parts::popUp(memberMenu(m), members_); };
    connect(members_, &RecordListView::activated, this, open);
    connect(members_, &RecordListView::actionTriggered, this, [open](int, const QJsonObject& m) { open(m); });
    body->addWidget(members_);
    connect(reload, &QPushButton::clicked, members_, &RecordListView::reload);
    up->addStretch();
    return page;
}

qint64 UsersScreen::pid() const {
    return app_.session->portfolioId();
}

bool UsersScreen::manager() const {
    return team_rules::canManage(team_rules::currentRole(app_.session->portfolio(), app_.session->user()));
}

void UsersScreen::load() {
    pending_ = 3;
    members_->restart();
    invitations_->load();
}

void UsersScreen::answered() {
    if (pending_ > 0) --pending_;
    countTabs();
    if (pending_ == 0) markReady();
}

// A list that could not load counts "—", never 0.
void UsersScreen::countTabs() {
    auto count = [](RecordListView* list) {
        return list->hasFailed() ? QStringLiteral("—") : QString::number(list->records().size());
    };
    tabs_->setTabText(0, QStringLiteral("Active Users (%1)").arg(count(members_)));
    tabs_->setTabText(1, QStringLiteral("Invitations (%1)").arg(count(invitations_->list())));
}

QMenu* UsersScreen::memberMenu(const QJsonObject& member) {
    auto* menu = new QMenu(this);
    menu->setObjectName("memberMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isOwner(member)) {
        menu->addAction("Owner: this role cannot be changed here")->setEnabled(false);
        return menu;
    }
    const QString current = portfolioRole(member);
    for (const auto& [value, label] : kMemberRoles) {
        QAction* a = menu->addAction(label);
        a->setCheckable(true);
        a->setChecked(value == current);
        a->setEnabled(manager());
        connect(a, &QAction::triggered, this, [this, member, value] {
            if (value != portfolioRole(member)) changeRole(member, value);
        });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction("Remove user");
    remove->setEnabled(manager());
    connect(remove, &QAction::triggered, this, [this, member] { confirmRemoval(member); });
    return menu;
}

void UsersScreen::changeRole(const QJsonObject& member, const QString& role) {
    portfolio_ops::updatePortfolioUserRole(*app_.service, pid(), member.value("id").toInteger(), role, this,
                                           [this](const Reply& result) {
                                               const Reply r = result.withFallback("Failed to update role");
                                               if (r)
                                                   banners_->setSuccess("Role updated successfully");
                                               else
                                                   banners_->setError(r.error);
                                               members_->reload();
                                           });
}

void UsersScreen::confirmLeaving() {
    auto* dialog = ConfirmDialog::ask(
        this, "Leave Portfolio",
        "You are about to leave this portfolio. You will lose access to its data until someone invites you "
        "again.",
        "Leave", [this](ConfirmDialog::Done done) {
            portfolio_ops::leavePortfolio(*app_.service, pid(), this, [this, done](const Reply& result) {
                const Reply r = result.withFallback("Failed to leave the portfolio");
                done(r ? QString() : r.error);
                if (r) app_.router->replace("/portfolios");
            });
        });
    dialog->setObjectName("leavePortfolioDialog");
    dialog->confirmButton()->setObjectName("confirmLeave");
}

// Only "DELETE", typed exactly, lets the removal go ahead.
void UsersScreen::confirmRemoval(const QJsonObject& member) {
    const QString name = memberName(member).isEmpty() ? member.value("email").toString() : memberName(member);
    auto* dialog = ConfirmDialog::ask(
        this, "Remove User", QStringLiteral("You are about to remove %1 from this portfolio.").arg(name),
        "Remove User", [this, id = member.value("id").toInteger()](ConfirmDialog::Done done) {
            portfolio_ops::removePortfolioUser(
                *app_.service, pid(), id, this, [this, done](const Reply& result) {
                    const Reply r = result.withFallback("Failed to remove user");
                    done(r ? QString() : r.error);
                    if (!r) return;
                    banners_->setSuccess("User removed successfully");
                    members_->reload();
                });
        });
    dialog->setObjectName("removeUserDialog");
    dialog->setBusyText("Removing…");
    dialog->confirmButton()->setObjectName("removeUser");
    dialog->confirmButton()->setEnabled(false);
    dialog->addNote("This action cannot be undone. The user will lose access to all portfolio data.");
    auto* label = form::text("Type <b>DELETE</b> to confirm");
    label->setTextFormat(Qt::RichText);
    dialog->body()->addWidget(label);
    auto* typed = form::input("Type DELETE", "removeConfirm");
    dialog->body()->addWidget(typed);
    connect(typed, &QLineEdit::textChanged, dialog, [dialog](const QString& t) {
        dialog->confirmButton()->setEnabled(team_rules::removalConfirmed(t));
    });
}
