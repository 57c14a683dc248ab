#include "UsersScreen.h"

#include "AuthSession.h"
#include "TeamRules.h"
#include "core/Formats.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kMemberRoles = {
    {"admin", "Admin"}, {"editor", "Editor"}, {"viewer", "Viewer"}};

QTableWidget* table(const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->verticalHeader()->setDefaultSectionSize(48);
    t->setMinimumHeight(220);
    return t;
}

// A table's single row of text while loading or empty.
void message(QTableWidget* t, const QString& text) {
    t->clearContents();
    t->setRowCount(1);
    t->setSpan(0, 0, 1, t->columnCount());
    t->setItem(0, 0, new QTableWidgetItem(text));
}

QWidget* cell(const QList<QWidget*>& widgets) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(6, 2, 6, 2);
    for (QWidget* x : widgets)
        h->addWidget(x);
    h->addStretch();
    return w;
}

QLabel* chip(const QString& text) {
    auto* c = form::text(text, "chip");
    c->setProperty("role", text.toLower());
    return c;
}

// A card headed by a title, a line and a reload button.
QFrame* section(const QString& title, const QString& line, QPushButton** reload, QVBoxLayout** body) {
    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::text(title, "cardTitle"));
    titles->addWidget(form::text(line, "muted"));
    top->addLayout(titles, 1);
    if (reload) {
        *reload = form::link("Reload");
        top->addWidget(*reload, 0, Qt::AlignTop);
    }
    v->addLayout(top);
    *body = v;
    return card;
}

QJsonArray listFrom(const QJsonObject& reply, const QStringList& paths) {
    for (const QString& path : paths) {
        QJsonValue v = reply;
        for (const QString& part : path.split('.'))
            v = v.toObject().value(part);
        if (v.isArray()) return v.toArray();
    }
    return {};
}

QString memberName(const QJsonObject& m) {
    return (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed();
}
} // namespace

UsersScreen::UsersScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("usersScreen");
    QVBoxLayout* v = form::scrollPage(this);
    v->addWidget(form::heading("Users & Invitations"));
    v->addWidget(form::line("Manage portfolio members and pending invitations."));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QVBoxLayout* how = nullptr;
    v->addWidget(section("How it works", "Three steps to share this portfolio", nullptr, &how));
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
    // Active users
    auto* usersPage = new QWidget;
    auto* up = new QVBoxLayout(usersPage);
    up->setContentsMargins(0, 12, 0, 0);
    QPushButton* reloadUsers = nullptr;
    QVBoxLayout* ub = nullptr;
    up->addWidget(section("Active Users", "Current members of this portfolio", &reloadUsers, &ub));
    users_ = table({"Name", "Email", "Global Role", "Portfolio Role", "Actions"});
    users_->setObjectName("membersTable");
    ub->addWidget(users_);
    connect(reloadUsers, &QPushButton::clicked, this, &UsersScreen::loadUsers);
    up->addStretch();
    tabs_->addTab(usersPage, {});
    // Invitations
    auto* invitesPage = new QWidget;
    auto* ip = new QVBoxLayout(invitesPage);
    ip->setContentsMargins(0, 12, 0, 0);
    QVBoxLayout* sb = nullptr;
    ip->addWidget(section("Send Invitation", "Invite a user by email and assign a role", nullptr, &sb));
    auto* row = new QHBoxLayout;
    auto* emailBox = new QVBoxLayout;
    email_ = form::input("name@company.co.za", "inviteEmail");
    form::addField(emailBox, "Email Address", email_);
    auto* roleBox = new QVBoxLayout;
    inviteRole_ = new QComboBox;
    inviteRole_->setObjectName("inviteRole");
    form::addField(roleBox, "Assigned Role", inviteRole_);
    send_ = form::primary("Send Invite");
    send_->setObjectName("sendInvite");
    row->addLayout(emailBox, 2);
    row->addLayout(roleBox, 1);
    row->addWidget(send_, 0, Qt::AlignBottom);
    sb->addLayout(row);
    connect(email_, &QLineEdit::textChanged, this, &UsersScreen::settle);
    connect(inviteRole_, &QComboBox::currentIndexChanged, this, &UsersScreen::settle);
    connect(send_, &QPushButton::clicked, this, &UsersScreen::sendInvitation);
    QPushButton* reloadInvites = nullptr;
    QVBoxLayout* ib = nullptr;
    ip->addWidget(section("Pending Invitations", "All outstanding invitations", &reloadInvites, &ib));
    invitations_ = table({"Email", "Role", "Status", "Expires", "Created", "Accept Link", "Actions"});
    invitations_->setObjectName("invitationsTable");
    ib->addWidget(invitations_);
    connect(reloadInvites, &QPushButton::clicked, this, &UsersScreen::loadInvitations);
    QPushButton* reloadRoles = nullptr;
    ip->addWidget(section("Available Roles", "Roles defined for this portfolio", &reloadRoles, &rolesBox_));
    connect(reloadRoles, &QPushButton::clicked, this, &UsersScreen::loadRoles);
    ip->addStretch();
    tabs_->addTab(invitesPage, {});
    v->addWidget(tabs_);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &UsersScreen::load);
    load();
}

qint64 UsersScreen::pid() const {
    return app_.session->portfolio().value("id").toInteger();
}

bool UsersScreen::manager() const {
    return team_rules::canManage(team_rules::currentRole(app_.session->portfolio(), app_.session->user()));
}

void UsersScreen::load() {
    pending_ = 3;
    loadUsers();
    loadInvitations();
    loadRoles();
}

// Marks the screen ready once the three first reads have answered.
void UsersScreen::settle() {
    tabs_->setTabText(0, QStringLiteral("Active Users (%1)").arg(userList_.size()));
    tabs_->setTabText(1, QStringLiteral("Invitations (%1)").arg(invitationList_.size()));
    send_->setText("Send Invite");
    send_->setEnabled(manager() && !email_->text().trimmed().isEmpty() &&
                      inviteRole_->currentData().isValid());
    if (pending_ == 0) markReady();
}

void UsersScreen::loadUsers() {
    usersLoading_ = true;
    showUsers();
    portfolio_ops::getPortfolioUsers(*app_.service, pid(), this, [this](const ServiceResult& r) {
        usersLoading_ = false;
        userList_ = {};
        if (!r.ok)
            banners_->setFailure(r.error);
        else if (!envelope::replyFailed(
                     r.envelope(), [this](const QString& t) { banners_->setError(t); },
                     "Failed to load users"))
            userList_ = listFrom(r.envelope(), {"data.users", "message.users", "users", "data.items",
                                                "message.items", "items"});
        showUsers();
        if (pending_ > 0) --pending_;
        settle();
    });
}

void UsersScreen::loadInvitations() {
    invitationsLoading_ = true;
    showInvitations();
    portfolio_ops::getPortfolioInvitations(*app_.service, pid(), this, [this](const ServiceResult& r) {
        invitationsLoading_ = false;
        if (!r.ok)
            banners_->setFailure(r.error);
        else if (!envelope::replyFailed(
                     r.envelope(), [this](const QString& t) { banners_->setError(t); },
                     "Failed to load invitations") &&
                 r.envelope().value("success").toBool()) {
            const QJsonObject reply = r.envelope();
            invitationList_ =
                reply.value("data").isArray()
                    ? reply.value("data").toArray()
                    : listFrom(reply, {"message.data", "message", "invitations", "message.invitations"});
        }
        showInvitations();
        if (pending_ > 0) --pending_;
        settle();
    });
}

void UsersScreen::loadRoles() {
    rolesLoading_ = true;
    showRoles();
    role_ops::getRoles(*app_.service, pid(), this, [this](const ServiceResult& r) {
        rolesLoading_ = false;
        if (r.ok)
            roleList_ =
                listFrom(r.envelope(), {"data.items", "message.items", "data.roles", "roles", "items"});
        const QVariant chosen = inviteRole_->currentData();
        inviteRole_->clear();
        for (const QJsonValue& v : roleList_)
            inviteRole_->addItem(v.toObject().value("name").toString(), v.toObject().value("id").toInteger());
        const int keep = inviteRole_->findData(chosen);
        inviteRole_->setCurrentIndex(keep >= 0 ? keep : roleList_.isEmpty() ? -1 : 0);
        inviteRole_->setPlaceholderText(rolesLoading_ ? "Loading roles…" : "Select role");
        showRoles();
        if (pending_ > 0) --pending_;
        settle();
    });
}

void UsersScreen::showUsers() {
    users_->clearSpans();
    if (usersLoading_) return message(users_, "Loading users…");
    if (userList_.isEmpty()) return message(users_, "No users found.");
    users_->clearContents();
    users_->setRowCount(int(userList_.size()));
    for (int row = 0; row < userList_.size(); ++row) {
        const QJsonObject m = userList_.at(row).toObject();
        const QString name = memberName(m);
        users_->setItem(row, 0, new QTableWidgetItem(name.isEmpty() ? "—" : name));
        users_->setItem(row, 1, new QTableWidgetItem(m.value("email").toString()));
        const QString global = m.value("global_role").toString().isEmpty()
                                   ? m.value("role").toString()
                                   : m.value("global_role").toString();
        users_->setCellWidget(row, 2, global.isEmpty() ? cell({form::text("—")}) : cell({chip(global)}));
        QString role = m.value("portfolio_role").toString();
        if (role.isEmpty()) role = m.value("role").toString();
        if (role.isEmpty()) role = "viewer";
        role = role.toLower();
        if (global.toLower() == "owner" || role == "owner") {
            users_->setCellWidget(row, 3, cell({chip("owner")}));
        } else {
            auto* choice = new QComboBox;
            for (const auto& [value, label] : kMemberRoles)
                choice->addItem(label, value);
            choice->setCurrentIndex(std::max(0, choice->findData(role)));
            choice->setEnabled(manager());
            connect(choice, &QComboBox::activated, this,
                    [this, m, choice] { changeRole(m, choice->currentData().toString()); });
            users_->setCellWidget(row, 3, cell({choice}));
            auto* remove = form::link("Remove user");
            remove->setEnabled(manager());
            connect(remove, &QPushButton::clicked, this, [this, m] { confirmRemoval(m); });
            users_->setCellWidget(row, 4, cell({remove}));
        }
    }
}

void UsersScreen::changeRole(const QJsonObject& member, const QString& role) {
    portfolio_ops::updatePortfolioUserRole(
        *app_.service, pid(), member.value("id").toInteger(), role, this, [this](const ServiceResult& r) {
            if (!r.ok)
                banners_->setFailure(r.error);
            else if (!envelope::replyFailed(
                         r.envelope(), [this](const QString& t) { banners_->setError(t); },
                         "Failed to update role"))
                banners_->setSuccess("Role updated successfully");
            loadUsers();
        });
}

void UsersScreen::confirmRemoval(const QJsonObject& member) {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("removeUserDialog");
    dialog->setWindowTitle("Remove User");
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(form::text("Remove User", "cardTitle"));
    const QString name = memberName(member).isEmpty() ? member.value("email").toString() : memberName(member);
    auto* who = form::text(
        QStringLiteral("You are about to remove <b>%1</b> from this portfolio.").arg(name.toHtmlEscaped()));
    who->setTextFormat(Qt::RichText);
    v->addWidget(who);
    v->addWidget(form::text("This action cannot be undone. The user will lose access to all portfolio data.",
                            "muted"));
    auto* label = form::text("Type <b>DELETE</b> to confirm");
    label->setTextFormat(Qt::RichText);
    v->addWidget(label);
    auto* typed = form::input("Type DELETE", "removeConfirm");
    v->addWidget(typed);
    auto* buttons = new QDialogButtonBox;
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    auto* remove = buttons->addButton("Remove User", QDialogButtonBox::AcceptRole);
    remove->setObjectName("removeUser");
    remove->setEnabled(false);
    connect(typed, &QLineEdit::textChanged, remove,
            [remove](const QString& t) { remove->setEnabled(team_rules::removalConfirmed(t)); });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this, dialog, member] {
        dialog->accept();
        portfolio_ops::removePortfolioUser(
            *app_.service, pid(), member.value("id").toInteger(), this, [this](const ServiceResult& r) {
                if (!r.ok) return banners_->setFailure(r.error);
                if (envelope::replyFailed(
                        r.envelope(), [this](const QString& t) { banners_->setError(t); },
                        "Failed to remove user"))
                    return;
                banners_->setSuccess("User removed successfully");
                loadUsers();
            });
    });
    v->addWidget(buttons);
    dialog->open();
}

void UsersScreen::showInvitations() {
    invitations_->clearSpans();
    if (invitationsLoading_) return message(invitations_, "Loading invitations…");
    if (invitationList_.isEmpty()) return message(invitations_, "No invitations found.");
    invitations_->clearContents();
    invitations_->setRowCount(int(invitationList_.size()));
    for (int row = 0; row < invitationList_.size(); ++row) {
        const QJsonObject i = invitationList_.at(row).toObject();
        invitations_->setItem(row, 0, new QTableWidgetItem(i.value("email").toString()));
        QString role = i.value("role_name").toString();
        if (role.isEmpty()) role = i.value("role").toString();
        invitations_->setItem(row, 1, new QTableWidgetItem(role.isEmpty() ? "—" : role));
        const QString status = team_rules::invitationStatus(i);
        auto* statusChip = chip(status);
        statusChip->setObjectName("invitationStatus");
        invitations_->setCellWidget(row, 2, cell({statusChip}));
        const QString expires = i.value("expires_at").toString();
        invitations_->setItem(row, 3,
                              new QTableWidgetItem(expires.isEmpty() ? "—" : formats::dateTime(expires)));
        invitations_->setItem(row, 4,
                              new QTableWidgetItem(formats::dateTime(i.value("created_at").toString())));
        const QString url = i.value("accept_url").toString();
        if (url.isEmpty()) {
            invitations_->setItem(row, 5, new QTableWidgetItem("—"));
        } else {
            auto* open = form::link("Open");
            connect(open, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(QUrl(url)); });
            auto* copy = form::link("Copy link");
            connect(copy, &QPushButton::clicked, this, [url, copy] {
                QApplication::clipboard()->setText(url);
                copy->setText("Copied ✓");
                QTimer::singleShot(1500, copy, [copy] { copy->setText("Copy link"); });
            });
            invitations_->setCellWidget(row, 5, cell({open, copy}));
        }
        if (status != "Revoked" && status != "Accepted") {
            auto* resend = form::link("Resend Invitation");
            auto* revoke = form::link("Revoke Invitation");
            for (QPushButton* b : {resend, revoke})
                b->setEnabled(manager());
            connect(resend, &QPushButton::clicked, this, [this, i] { invitationAction(i, true); });
            connect(revoke, &QPushButton::clicked, this, [this, i] { invitationAction(i, false); });
            invitations_->setCellWidget(row, 6, cell({resend, revoke}));
        }
    }
}

void UsersScreen::invitationAction(const QJsonObject& invitation, bool resend) {
    int row = -1;
    for (int i = 0; i < invitationList_.size() && row < 0; ++i)
        if (invitationList_.at(i).toObject() == invitation) row = i;
    if (QWidget* actions = invitations_->cellWidget(row, 6)) actions->setEnabled(false);
    auto done = [this, invitation, resend, row](const ServiceResult& r) {
        QTimer::singleShot(300, this, [this, row] {
            if (QWidget* actions = invitations_->cellWidget(row, 6)) actions->setEnabled(true);
        });
        if (!r.ok) return banners_->setFailure(r.error);
        if (envelope::replyFailed(
                r.envelope(), [this](const QString& t) { banners_->setError(t); },
                resend ? "Failed to resend invitation" : "Failed to revoke invitation"))
            return;
        if (resend) return banners_->setSuccess("Invitation resent successfully");
        QJsonObject changed = invitation;
        changed.insert("revoked_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        if (row >= 0) invitationList_.replace(row, changed);
        showInvitations();
        banners_->setSuccess("Invitation revoked successfully");
    };
    const QString token = invitation.value("token").toString();
    if (resend)
        portfolio_ops::resendInvitation(*app_.service, token, this, done);
    else
        portfolio_ops::revokeInvitation(*app_.service, token, this, done);
}

void UsersScreen::sendInvitation() {
    send_->setEnabled(false);
    send_->setText("Sending…");
    const QJsonObject body{{"email", email_->text().trimmed()},
                           {"role_id", inviteRole_->currentData().toLongLong()}};
    portfolio_ops::inviteUserToPortfolio(*app_.service, pid(), body, this, [this](const ServiceResult& r) {
        if (!r.ok)
            banners_->setFailure(r.error);
        else if (!envelope::replyFailed(
                     r.envelope(), [this](const QString& t) { banners_->setError(t); },
                     "Failed to send invitation")) {
            banners_->setSuccess("Invitation sent successfully");
            email_->clear();
            loadInvitations();
        }
        settle();
    });
}

void UsersScreen::showRoles() {
    while (QLayoutItem* item = rolesBox_->count() > 1 ? rolesBox_->takeAt(1) : nullptr) {
        delete item->widget();
        delete item;
    }
    if (rolesLoading_) return rolesBox_->addWidget(form::text(" Loading roles…", "muted"));
    if (roleList_.isEmpty()) return rolesBox_->addWidget(form::text("No roles found.", "muted"));
    for (const QJsonValue& v : roleList_) {
        const QJsonObject role = v.toObject();
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(form::text(role.value("name").toString(), "fieldLabel"));
        if (role.value("is_default").toBool() || role.value("is_default").toInt() == 1)
            h->addWidget(chip("Default"));
        h->addWidget(form::text(role.value("description").toString(), "muted"), 1);
        rolesBox_->addWidget(line);
    }
}
