/*
 * Lets a manager create and delete roles, set what each role allows and assign roles to members,
 * on two tabs. load asks for roles, permission definitions and members at the same time, and the
 * answers fill fields from which the show and fill methods redraw the widgets. select reads one
 * role's permissions into a map by role id, and the switches and bulk buttons update that map
 * after the service has answered. selected_ ties the two sides of the first tab together, with 0
 * meaning no role. While bulk_ is set, the permission controls are locked.
 */
#include "RolesScreen.h"

#include "ui/ConfirmDialog.h"

#include "CreateRoleDialog.h"
#include "RoleGrants.h"
#include "RolePermissionSections.h"
#include "TeamRules.h"
#include "nav/Router.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

RolesScreen::RolesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("rolesScreen");
    QVBoxLayout* v = form::scrollPage(this);
    v->addWidget(form::heading("User Roles & Permissions"));
    v->addWidget(form::line("Create roles, configure permissions, and assign roles to users."));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* how = form::card();
    auto* hv = new QVBoxLayout(how);
    hv->setContentsMargins(20, 14, 20, 14);
    auto* hTop = new QHBoxLayout;
    hTop->addWidget(form::text("How it works", "cardTitle"), 1);
    auto* viewAll = form::link("View All Permissions");
    // The router is asked for on the click, and the permissions page replaces nothing in this
    // screen's own state.
    connect(viewAll, &QPushButton::clicked, this, [this] { app_.router->navigate("/settings/permissions"); });
    hTop->addWidget(viewAll);
    hv->addLayout(hTop);
    hv->addLayout(form::numberedSteps(
        {{"Create Roles",
          "Define roles like \"Manager\", \"Editor\", or \"Viewer\" with custom names and descriptions."},
         {"Set Permissions",
          "Choose which actions each role can perform by toggling permissions in different categories."},
         {"Assign to Users", "Assign roles to team members to control their access level and what they can "
                             "do in the system."}}));
    v->addWidget(how);

    auto* tabs = new QTabWidget;
    tabs->setDocumentMode(true);
    tabs->setObjectName("rolesTabs");
    // Qt reads a single "&" in a tab label as a shortcut mark, so this label goes through
    // menuText.
    tabs->addTab(rolesPage(), form::menuText("Roles & Permissions"));
    tabs->addTab(assignPage(), "Assign Roles");
    v->addWidget(tabs, 1);

    // Role ids and their permissions belong to one portfolio. Clearing the choice makes load pick
    // the first role of the new portfolio.
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        selected_ = 0;
        rolePermissions_.clear();
        load();
    });
    // Comes after both pages are built, because load and its answers touch widgets on both of
    // them.
    load();
}

// "Roles & Permissions": the roles on the left, the selected role's permissions on the right.
QWidget* RolesScreen::rolesPage() {
    auto* page = new QWidget;
    auto* rp = new QHBoxLayout(page);
    rp->setContentsMargins(0, 12, 0, 0);
    auto* rolesCard = form::card();
    rolesCard->setMinimumWidth(240);
    rolesCard->setMaximumWidth(380);
    auto* rc = new QVBoxLayout(rolesCard);
    rc->setContentsMargins(16, 14, 16, 14);
    auto* rcTop = new QHBoxLayout;
    rcTop->addWidget(form::text("Roles", "cardTitle"), 1);
    auto* reload = form::link("Reload");
    reload->setToolTip("Read the roles again");
    connect(reload, &QPushButton::clicked, this, &RolesScreen::load);
    rcTop->addWidget(reload);
    rc->addLayout(rcTop);
    rc->addWidget(form::text("Manage existing roles", "muted"));
    // Starts out without a state of its own; showRoles decides whether it is visible and usable.
    newRole_ = form::primary("New Role");
    newRole_->setObjectName("newRole");
    connect(newRole_, &QPushButton::clicked, this, &RolesScreen::createRole);
    rc->addWidget(newRole_);
    rolesState_ = form::text("Loading roles...", "muted");
    rc->addWidget(rolesState_);
    roleList_ = new QVBoxLayout;
    roleList_->setSpacing(8);
    rc->addLayout(roleList_);
    rc->addStretch();
    rp->addWidget(rolesCard, 2, Qt::AlignTop);

    auto* permCard = form::card();
    auto* pc = new QVBoxLayout(permCard);
    pc->setContentsMargins(16, 14, 16, 14);
    pc->addWidget(form::text("Role Permissions", "cardTitle"));
    permissionsTitle_ = form::text("Select a role to edit its permissions.", "muted");
    // Role names are typed by users, so the title must not be read as rich text.
    permissionsTitle_->setTextFormat(Qt::PlainText);
    pc->addWidget(permissionsTitle_);
    auto* tools = new QHBoxLayout;
    search_ = form::input("Search permissions…", "permissionSearch");
    search_->setClearButtonEnabled(true);
    // Each change to the search refills the sections from the definitions already read, without a
    // request.
    connect(search_, &QLineEdit::textChanged, this, &RolesScreen::showPermissions);
    tools->addWidget(search_, 1);
    selectAll_ = form::link("Select All");
    clearAll_ = form::link("Clear All");
    // The keys are worked out on the click, from the definitions the search lets through. With
    // "invoice" in the search field, the button touches the matching permissions and leaves the
    // others as they are.
    connect(selectAll_, &QPushButton::clicked, this,
            [this] { setAllowed(team_rules::permissionKeys(shownDefinitions()), true); });
    connect(clearAll_, &QPushButton::clicked, this,
            [this] { setAllowed(team_rules::permissionKeys(shownDefinitions()), false); });
    tools->addWidget(selectAll_);
    tools->addWidget(clearAll_);
    pc->addLayout(tools);
    permissionsState_ = form::text("Pick a role from the left to configure permissions", "muted");
    pc->addWidget(permissionsState_);
    sections_ = new RolePermissionSections;
    sections_->setMinimumHeight(420);
    // The sections hold no service; a switch comes back here as a request, and switchPermission
    // settles it after the answer.
    connect(sections_, &RolePermissionSections::switched, this, &RolesScreen::switchPermission);
    connect(sections_, &RolePermissionSections::bulkRequested, this, &RolesScreen::setAllowed);
    pc->addWidget(sections_, 1);
    rp->addWidget(permCard, 5);
    return page;
}

// "Assign Roles": a member and a role.
QWidget* RolesScreen::assignPage() {
    auto* page = new QWidget;
    auto* ap = new QVBoxLayout(page);
    ap->setContentsMargins(0, 12, 0, 0);
    auto* card = form::card();
    auto* ac = new QVBoxLayout(card);
    ac->setContentsMargins(20, 16, 20, 16);
    ac->addWidget(form::text("Assign Role to User", "cardTitle"));
    ac->addWidget(form::text("Select a user and assign them a role with specific permissions", "muted"));
    auto* choices = new QHBoxLayout;
    auto* userBox = new QVBoxLayout;
    assignUser_ = new QComboBox;
    assignUser_->setObjectName("assignUser");
    assignUser_->setPlaceholderText("Loading users…");
    form::addField(userBox, "User", assignUser_);
    auto* roleBox = new QVBoxLayout;
    assignRole_ = new QComboBox;
    assignRole_->setObjectName("assignRole");
    assignRole_->setPlaceholderText("Loading roles…");
    form::addField(roleBox, "Role", assignRole_);
    choices->addLayout(userBox, 1);
    choices->addLayout(roleBox, 1);
    ac->addLayout(choices);
    auto* actions = new QHBoxLayout;
    assign_ = form::primary("Assign");
    clearRole_ = form::link("Clear role");
    actions->addWidget(assign_);
    actions->addWidget(clearRole_);
    actions->addStretch();
    ac->addLayout(actions);
    ap->addWidget(card);
    ap->addStretch();
    // Assigning needs a member and a role, clearing needs just a member, and both need a manager.
    // The lambda uses both buttons, so they have to exist before it first runs.
    auto updateAssign = [this] {
        assign_->setEnabled(manager() && assignUser_->currentIndex() >= 0 &&
                            assignRole_->currentIndex() >= 0);
        clearRole_->setEnabled(manager() && assignUser_->currentIndex() >= 0);
    };
    connect(assignUser_, &QComboBox::currentIndexChanged, this, updateAssign);
    connect(assignRole_, &QComboBox::currentIndexChanged, this, updateAssign);
    // Run once by hand, as no index has changed yet and the buttons would otherwise start enabled.
    updateAssign();
    connect(assign_, &QPushButton::clicked, this, [this] {
        // The ids are read from the boxes on the click, where fillAssignChoices stored them as
        // item data.
        role_ops::assignUserRole(*app_.service, pid(), assignUser_->currentData().toLongLong(),
                                 assignRole_->currentData().toLongLong(), this, [this](const Reply& r) {
                                     if (!failed(r))
                                         banners_->setSuccess("Role assigned to user successfully");
                                 });
    });
    connect(clearRole_, &QPushButton::clicked, this, [this] {
        role_ops::clearUserRole(*app_.service, pid(), assignUser_->currentData().toLongLong(), this,
                                [this](const Reply& r) {
                                    if (!failed(r))
                                        banners_->setSuccess("Role cleared for user successfully");
                                });
    });
    return page;
}

// Read from the session on each call, so requests made after a switch go to the new portfolio.
qint64 RolesScreen::pid() const {
    return app_.session->portfolioId();
}

// The role in the session's portfolio comes first; the user's portfolio_role is used when that one
// is empty. It decides which controls are offered.
bool RolesScreen::manager() const {
    QString role = app_.session->portfolio().value("role").toString();
    if (role.isEmpty()) role = app_.session->user().value("portfolio_role").toString();
    return team_rules::canManage(role);
}

// Shows the error and returns true when the reply failed, so callers put their success path under
// !failed(r).
bool RolesScreen::failed(const Reply& r) {
    if (r) return false;
    banners_->setError(r.error);
    return true;
}

// The screen is ready once roles, definitions and members have answered. A
// new role waits for the definitions, which its template's grants come from.
void RolesScreen::load() {
    loadingRoles_ = true;
    definitionsRead_ = false;
    // One for each request below. A failed answer counts down too, so an error does not keep the
    // screen from becoming ready.
    pending_ = 3;
    showRoles();
    auto answered = [this] {
        if (--pending_ == 0) markReady();
    };
    role_ops::getRoles(*app_.service, pid(), this, [this, answered](const Reply& r) {
        loadingRoles_ = false;
        if (!failed(r)) roles_ = r.list({"roles", "items"});
        // Picks the first role when none is chosen; a role already chosen stays selected through a
        // reload. roles_ has to be set before this, because select redraws the list from it.
        if (!selected_ && !roles_.isEmpty()) select(roles_.first().toObject().value("id").toInteger());
        showRoles();
        fillAssignChoices();
        answered();
    });
    role_ops::getPermissionDefinitions(*app_.service, pid(), this, [this, answered](const Reply& r) {
        if (!failed(r)) definitions_ = r.list({"items", "definitions"});
        // Set after a failure too, since it means that the request has ended; showRoles then
        // enables the buttons for a new role.
        definitionsRead_ = true;
        showRoles();
        showPermissions();
        answered();
    });
    portfolio_ops::getPortfolioUsers(*app_.service, pid(), this, [this, answered](const Reply& result) {
        const Reply r = result.withFallback("Failed to load users");
        if (!failed(r)) members_ = r.list({"users", "items"});
        // Called from the roles answer as well, because the two can arrive in either order and
        // each fills its own box.
        fillAssignChoices();
        answered();
    });
}

// Refills both boxes and puts the earlier choices back by id, since positions can shift when a
// role or member is added or removed.
void RolesScreen::fillAssignChoices() {
    // Must be read before clear(), which drops the item data. With nothing chosen, the value is 0.
    const qint64 user = assignUser_->currentData().toLongLong(),
                 role = assignRole_->currentData().toLongLong();
    assignUser_->clear();
    for (const QJsonValue& v : members_)
        assignUser_->addItem(form::menuText(team_rules::memberLabel(v.toObject())),
                             v.toObject().value("id").toInteger());
    assignUser_->setPlaceholderText("Select user");
    assignRole_->clear();
    for (const QJsonValue& v : roles_)
        assignRole_->addItem(form::menuText(v.toObject().value("name").toString()),
                             v.toObject().value("id").toInteger());
    if (!loadingRoles_) assignRole_->setPlaceholderText("Select role");
    // With no role chosen in the box yet, the role selected on the first tab is used.
    const int u = assignUser_->findData(user), r = assignRole_->findData(role ? role : selected_);
    // The earlier choice if it is still there, else the first entry, else none. If member 12 has
    // left and two others remain, index 0 is taken; an empty box gets -1.
    assignUser_->setCurrentIndex(u >= 0 ? u : assignUser_->count() ? 0 : -1);
    assignRole_->setCurrentIndex(r >= 0 ? r : assignRole_->count() ? 0 : -1);
}

// Rebuilds the list from roles_, selected_ and the two loading flags, so call it after changing
// any of them. Loading shows a text alone, and an empty list shows a hint, with a create button
// for managers.
void RolesScreen::showRoles() {
    // takeAt returns null once the layout is empty. The layout item does not own its widget, so
    // both have to be deleted.
    while (QLayoutItem* item = roleList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    newRole_->setVisible(manager());
    newRole_->setEnabled(definitionsRead_);
    rolesState_->setVisible(loadingRoles_ || roles_.isEmpty());
    if (loadingRoles_) return rolesState_->setText("Loading roles...");
    if (roles_.isEmpty()) {
        rolesState_->setText("No roles yet\nGet started by creating your first role using our quick "
                             "templates or custom options");
        if (manager()) {
            auto* first = form::primary("Create Your First Role");
            first->setEnabled(definitionsRead_);
            connect(first, &QPushButton::clicked, this, &RolesScreen::createRole);
            roleList_->addWidget(first);
        }
        return;
    }
    for (const QJsonValue& v : roles_)
        roleList_->addWidget(roleRow(v.toObject()));
}

// Builds one row as it stands now; the selected look and the disabled "Selected" button change
// when showRoles builds the rows again.
QWidget* RolesScreen::roleRow(const QJsonObject& role) {
    const qint64 id = role.value("id").toInteger();
    const QString name = role.value("name").toString();
    auto* row = new QFrame;
    row->setObjectName(id == selected_ ? "roleRowSelected" : "roleRow");
    row->setFrameShape(QFrame::StyledPanel);
    auto* rv = new QVBoxLayout(row);
    rv->setContentsMargins(10, 8, 10, 8);
    auto* top = new QHBoxLayout;
    auto* title = form::text(name, "fieldLabel");
    // Keeps a name such as "<b>Editor</b>" as typed instead of showing it in bold.
    title->setTextFormat(Qt::PlainText);
    top->addWidget(title, 1);
    const QJsonValue isDefault = role.value("is_default");
    // The flag is accepted as a boolean or as the number 1.
    if (isDefault.toBool() || isDefault.toInt() == 1) top->addWidget(form::text("Default", "chip"));
    rv->addLayout(top);
    if (!role.value("description").toString().isEmpty()) {
        auto* description = form::text(role.value("description").toString(), "muted");
        description->setTextFormat(Qt::PlainText);
        rv->addWidget(description);
    }
    auto* buttons = new QHBoxLayout;
    auto* pick = form::link(id == selected_ ? "Selected" : "Select");
    pick->setObjectName("selectRole:" + name);
    pick->setEnabled(id != selected_);
    connect(pick, &QPushButton::clicked, this, [this, id] { select(id); });
    buttons->addWidget(pick);
    buttons->addStretch();
    if (manager()) {
        auto* remove = form::link("Delete role");
        remove->setObjectName("deleteRole:" + name);
        // this-> is needed because the local button is also named remove and would hide the
        // method.
        connect(remove, &QPushButton::clicked, this, [this, id, name] { this->remove(id, name); });
        buttons->addWidget(remove);
    }
    rv->addLayout(buttons);
    return row;
}

// Asked first, saying where the role's members go; the service's answer names how many moved.
void RolesScreen::remove(qint64 id, const QString& name) {
    ConfirmDialog::ask(
        this, "Delete Role",
        QStringLiteral(
            "Delete the role \"%1\"? Members who hold it move to the portfolio's default role, or to "
            "the viewer member role when there is none.")
            .arg(name),
        "Delete", [this, id, name](ConfirmDialog::Done done) {
            // The dialog stays the one to show a refusal: the error goes to done, and the lists
            // are left as they were.
            role_ops::deleteRole(*app_.service, pid(), id, this, [this, id, name, done](const Reply& r) {
                if (!r) return done(r.error);
                // i-- makes up for the shift after a removal. With ids 4, 7 and 9 and 7 removed at
                // index 1, the loop looks at index 1 again, which now holds 9.
                for (qsizetype i = 0; i < roles_.size(); ++i)
                    if (roles_.at(i).toObject().value("id").toInteger() == id) roles_.removeAt(i--);
                rolePermissions_.remove(id);
                // No other role is selected in its place, so the right side goes back to asking
                // for one.
                if (selected_ == id) selected_ = 0;
                const QString said = r.raw.value("message").toString();
                // mid(12) starts at the colon, so "Role deleted: 2 members moved" becomes: Role
                // "Editor" deleted: 2 members moved. Both values go into one arg call, so a "%2"
                // inside a role name is not replaced.
                banners_->setSuccess(said.startsWith("Role deleted:")
                                         ? QStringLiteral("Role \"%1\" deleted%2").arg(name, said.mid(12))
                                         : QStringLiteral("Role \"%1\" deleted successfully").arg(name));
                showRoles();
                showPermissions();
                fillAssignChoices();
                done({});
            });
        });
}

// Makes the role current and redraws at once with the loading text, then reads its permissions.
// The answer redraws the right side again.
void RolesScreen::select(qint64 roleId) {
    selected_ = roleId;
    loadingPermissions_ = true;
    showRoles();
    showPermissions();
    role_ops::getRolePermissions(*app_.service, pid(), roleId, this, [this, roleId](const Reply& r) {
        // Stored under the role it was asked for, even if the user has moved on.
        if (r) rolePermissions_[roleId] = team_rules::allowedKeys(r.list({"items", "permissions"}));
        // A late answer must not end the loading state of another role. If role 4 and then role 7
        // are picked, the answer for 4 is stored and the text stays until the one for 7 arrives.
        if (roleId != selected_) return;
        loadingPermissions_ = false;
        showPermissions();
    });
}

// The definitions whose key or description contains the search text, ignoring letter case and
// outer blanks. An empty search lets them all through. The bulk buttons use the same result, so
// they act on what is shown.
QJsonArray RolesScreen::shownDefinitions() const {
    const QString needle = search_->text().trimmed().toLower();
    QJsonArray out;
    for (const QJsonValue& v : definitions_) {
        const QJsonObject d = v.toObject();
        if (needle.isEmpty() || team_rules::permissionKey(d).toLower().contains(needle) ||
            d.value("description").toString().toLower().contains(needle))
            out.append(d);
    }
    return out;
}

// Redraws the right side from the selection, the loading flag, the definitions, the search and the
// role's stored keys. Call it whenever one of them changes.
void RolesScreen::showPermissions() {
    QString roleName;
    for (const QJsonValue& v : roles_)
        if (v.toObject().value("id").toInteger() == selected_)
            roleName = v.toObject().value("name").toString();
    permissionsTitle_->setText(selected_ ? "Configure permissions for " + roleName
                                         : "Select a role to edit its permissions.");
    selectAll_->setEnabled(selected_ && !bulk_ && manager());
    clearAll_->setEnabled(selected_ && !bulk_ && manager());
    // The first case that holds wins, so with no role chosen the hint appears even while a request
    // is running. An empty text means the sections can be shown.
    const QString state = !selected_               ? "Pick a role from the left to configure permissions"
                          : loadingPermissions_    ? " Loading permissions…"
                          : definitions_.isEmpty() ? "No permission definitions found."
                                                   : QString();
    permissionsState_->setText(state);
    permissionsState_->setVisible(!state.isEmpty());
    sections_->setVisible(state.isEmpty());
    // With a state text showing, the sections are emptied too, so no switches of the previous role
    // stay behind.
    sections_->fill(state.isEmpty() ? shownDefinitions() : QJsonArray(), rolePermissions_.value(selected_),
                    manager() && !bulk_);
}

void RolesScreen::switchPermission(const QString& key, bool on) {
    // Kept because the selection can change before the answer, and the change belongs to the role
    // it was made for.
    const qint64 role = selected_;
    role_ops::setRolePermission(
        *app_.service, pid(), role, key, on, this, [this, key, on, role](const Reply& r) {
            if (!failed(r)) {
                if (on)
                    rolePermissions_[role].insert(key);
                else
                    rolePermissions_[role].remove(key);
            }
            // The switch is set from the stored keys and not from the click: after a refusal they
            // are unchanged, so it goes back to its earlier position. For a role no longer shown
            // there is no switch to settle.
            if (role == selected_)
                sections_->settle(key, rolePermissions_.value(role).contains(key), manager() && !bulk_);
        });
}

// Serves Select All, Clear All and the section buttons. It does nothing without keys or a selected
// role, or while another bulk change is running.
void RolesScreen::setAllowed(const QStringList& keys, bool allowed) {
    if (keys.isEmpty() || !selected_ || bulk_) return;
    bulk_ = true;
    // Redrawn after bulk_ is set and before the first request, so switches and buttons are locked
    // while the keys are sent one by one.
    showPermissions();
    const qint64 role = selected_;
    role_grants::inTurn(*app_.service, pid(), role, keys, allowed, this, {}, [this, keys, allowed, role] {
        // Has to be cleared before showPermissions below, or the controls would be drawn locked
        // again.
        bulk_ = false;
        for (const QString& k : keys) {
            if (allowed)
                rolePermissions_[role].insert(k);
            else
                rolePermissions_[role].remove(k);
        }
        banners_->setSuccess(QStringLiteral("%1 %2 permissions successfully")
                                 .arg(allowed ? "Selected" : "Cleared")
                                 .arg(keys.size()));
        showPermissions();
    });
}

// Gives the dialog the full set of permission keys, regardless of the search, along with the
// existing roles.
void RolesScreen::createRole() {
    auto* dialog = new CreateRoleDialog(app_, team_rules::permissionKeys(definitions_), roles_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CreateRoleDialog::created, this, [this](qint64 id, const QString& name) {
        // Set before load, so that its roles answer keeps the new role instead of picking the
        // first one. If id is 0, nothing is selected here and load falls back to the first role.
        selected_ = id;
        load();
        if (id) select(id);
        banners_->setSuccess(QStringLiteral("Role \"%1\" created successfully!").arg(name));
    });
    dialog->open();
}
