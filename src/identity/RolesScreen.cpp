#include "RolesScreen.h"

#include "AuthSession.h"
#include "PermissionsScreen.h"
#include "RoleTemplates.h"
#include "TeamRules.h"
#include "app/Router.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBox>
#include <memory>

namespace {
QStringList keysOf(const QJsonArray& definitions) {
    QStringList keys;
    for (const QJsonValue& v : definitions)
        keys << team_rules::permissionKey(v.toObject());
    return keys;
}

// Grants keys to a role one after another, reporting each step; a failed grant is skipped.
struct Grants : std::enable_shared_from_this<Grants> {
    ServiceClient& service;
    qint64 pid, roleId;
    QStringList keys;
    bool allowed;
    QPointer<QObject> context;
    std::function<void(int done, int total)> progress;
    std::function<void()> finished;
    int done = 0;

    Grants(ServiceClient& s, qint64 p, qint64 r, QStringList k, bool a, QObject* ctx)
        : service(s), pid(p), roleId(r), keys(std::move(k)), allowed(a), context(ctx) {}
    void next() {
        if (progress) progress(done, int(keys.size()));
        if (done == keys.size()) return finished();
        auto self = shared_from_this();
        role_ops::setRolePermission(
            service, pid, roleId, keys.at(done), allowed, context, [self](const ServiceResult& r) {
                if (!r.ok) qWarning("Role permission not changed: %s", qPrintable(self->keys.at(self->done)));
                ++self->done;
                self->next();
            });
    }
};
} // namespace

QSet<QString> RolesScreen::allowedKeys(const QJsonArray& entries) {
    QSet<QString> keys;
    for (const QJsonValue& v : entries) {
        if (v.isString()) {
            keys.insert(v.toString());
            continue;
        }
        const QJsonObject o = v.toObject();
        const QJsonValue a = o.value("allowed");
        if (a == QJsonValue(1) || a == QJsonValue(true) || a == QJsonValue("1") || a == QJsonValue("true"))
            keys.insert(team_rules::permissionKey(o));
    }
    return keys;
}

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
    v->addWidget(tabs, 1);

    // "Roles & Permissions": the roles on the left, the selected role's permissions on the right.
    auto* rolesPage = new QWidget;
    auto* rp = new QHBoxLayout(rolesPage);
    rp->setContentsMargins(0, 12, 0, 0);
    auto* rolesCard = form::card();
    rolesCard->setMinimumWidth(260);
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
    pc->addWidget(permissionsTitle_);
    auto* tools = new QHBoxLayout;
    search_ = form::input("Search permissions…", "permissionSearch");
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &RolesScreen::showPermissions);
    tools->addWidget(search_, 1);
    selectAll_ = form::link("Select All");
    clearAll_ = form::link("Clear All");
    connect(selectAll_, &QPushButton::clicked, this,
            [this] { setAllowed(keysOf(shownDefinitions()), true); });
    connect(clearAll_, &QPushButton::clicked, this,
            [this] { setAllowed(keysOf(shownDefinitions()), false); });
    tools->addWidget(selectAll_);
    tools->addWidget(clearAll_);
    pc->addLayout(tools);
    permissionsState_ = form::text("Pick a role from the left to configure permissions", "muted");
    pc->addWidget(permissionsState_);
    sections_ = new QToolBox;
    sections_->setObjectName("permissionSections");
    sections_->setMinimumHeight(420);
    connect(sections_, &QToolBox::currentChanged, this, [this](int index) {
        if (index >= 0) openSection_ = sections_->widget(index)->objectName();
    });
    pc->addWidget(sections_, 1);
    rp->addWidget(permCard, 5);
    tabs->addTab(rolesPage, form::menuText("Roles & Permissions"));

    // "Assign Roles".
    auto* assignPage = new QWidget;
    auto* ap = new QVBoxLayout(assignPage);
    ap->setContentsMargins(0, 12, 0, 0);
    auto* assignCard = form::card();
    auto* ac = new QVBoxLayout(assignCard);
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
    ap->addWidget(assignCard);
    ap->addStretch();
    tabs->addTab(assignPage, "Assign Roles");
    auto updateAssign = [this] {
        assign_->setEnabled(manager() && assignUser_->currentIndex() >= 0 &&
                            assignRole_->currentIndex() >= 0);
        clearRole_->setEnabled(manager() && assignUser_->currentIndex() >= 0);
    };
    connect(assignUser_, &QComboBox::currentIndexChanged, this, updateAssign);
    connect(assignRole_, &QComboBox::currentIndexChanged, this, updateAssign);
    updateAssign();
    connect(assign_, &QPushButton::clicked, this, [this] {
        role_ops::assignUserRole(*app_.service, pid(), assignUser_->currentData().toLongLong(),
                                 assignRole_->currentData().toLongLong(), this,
                                 [this](const ServiceResult& r) {
                                     if (!failed(Reply::read(r, "Failed to assign role")))
                                         banners_->setSuccess("Role assigned to user successfully");
                                 });
    });
    connect(clearRole_, &QPushButton::clicked, this, [this] {
        role_ops::clearUserRole(*app_.service, pid(), assignUser_->currentData().toLongLong(), this,
                                [this](const ServiceResult& r) {
                                    if (!failed(Reply::read(r, "Failed to clear role")))
                                        banners_->setSuccess("Role cleared for user successfully");
                                });
    });

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        selected_ = 0;
        rolePermissions_.clear();
        load();
    });
    load();
}

qint64 RolesScreen::pid() const {
    return app_.session->portfolio().value("id").toInteger();
}

bool RolesScreen::manager() const {
    QString role = app_.session->portfolio().value("role").toString();
    if (role.isEmpty()) role = app_.session->user().value("portfolio_role").toString();
    role = role.toLower();
    return role == "owner" || role == "admin" || role == "administrator";
}

bool RolesScreen::failed(const Reply& r) {
    if (r) return false;
    banners_->setError(r.error);
    return true;
}

void RolesScreen::load() {
    loadingRoles_ = true;
    showRoles();
    role_ops::getRoles(*app_.service, pid(), this, [this](const ServiceResult& result) {
        const Reply r = Reply::read(result, "Failed to load roles");
        loadingRoles_ = false;
        if (!failed(r)) roles_ = r.list({"roles", "items"});
        if (!selected_ && !roles_.isEmpty()) select(roles_.first().toObject().value("id").toInteger());
        showRoles();
        fillAssignChoices();
        markReady();
    });
    role_ops::getPermissionDefinitions(*app_.service, pid(), this, [this](const ServiceResult& result) {
        const Reply r = Reply::read(result, "Failed to load permission definitions");
        if (!failed(r)) definitions_ = r.list({"items", "definitions"});
        showPermissions();
    });
    portfolio_ops::getPortfolioUsers(*app_.service, pid(), this, [this](const ServiceResult& result) {
        const Reply r = Reply::read(result, "Failed to load users");
        if (!failed(r)) members_ = r.list({"users", "items"});
        fillAssignChoices();
    });
}

void RolesScreen::fillAssignChoices() {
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
    const int u = assignUser_->findData(user), r = assignRole_->findData(role ? role : selected_);
    assignUser_->setCurrentIndex(u >= 0 ? u : assignUser_->count() ? 0 : -1);
    assignRole_->setCurrentIndex(r >= 0 ? r : assignRole_->count() ? 0 : -1);
}

void RolesScreen::showRoles() {
    while (QLayoutItem* item = roleList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    newRole_->setVisible(manager());
    rolesState_->setVisible(loadingRoles_ || roles_.isEmpty());
    if (loadingRoles_) return rolesState_->setText("Loading roles...");
    if (roles_.isEmpty()) {
        rolesState_->setText("No roles yet\nGet started by creating your first role using our quick "
                             "templates or custom options");
        if (manager()) {
            auto* first = form::primary("Create Your First Role");
            connect(first, &QPushButton::clicked, this, &RolesScreen::createRole);
            roleList_->addWidget(first);
        }
        return;
    }
    for (const QJsonValue& v : roles_) {
        const QJsonObject role = v.toObject();
        const qint64 id = role.value("id").toInteger();
        const QString name = role.value("name").toString();
        auto* row = new QFrame;
        row->setObjectName(id == selected_ ? "roleRowSelected" : "roleRow");
        row->setFrameShape(QFrame::StyledPanel);
        auto* rv = new QVBoxLayout(row);
        rv->setContentsMargins(10, 8, 10, 8);
        auto* top = new QHBoxLayout;
        top->addWidget(form::text(name, "fieldLabel"), 1);
        const QJsonValue isDefault = role.value("is_default");
        if (isDefault.toBool() || isDefault.toInt() == 1) top->addWidget(form::text("Default", "chip"));
        rv->addLayout(top);
        if (!role.value("description").toString().isEmpty())
            rv->addWidget(form::text(role.value("description").toString(), "muted"));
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
            connect(remove, &QPushButton::clicked, this, [this, id, name] {
                role_ops::deleteRole(
                    *app_.service, pid(), id, this, [this, id, name](const ServiceResult& result) {
                        if (failed(Reply::read(result, "Failed to delete role"))) return;
                        for (qsizetype i = 0; i < roles_.size(); ++i)
                            if (roles_.at(i).toObject().value("id").toInteger() == id) roles_.removeAt(i--);
                        rolePermissions_.remove(id);
                        if (selected_ == id) selected_ = 0;
                        banners_->setSuccess(QStringLiteral("Role \"%1\" deleted successfully").arg(name));
                        showRoles();
                        showPermissions();
                        fillAssignChoices();
                    });
            });
            buttons->addWidget(remove);
        }
        rv->addLayout(buttons);
        roleList_->addWidget(row);
    }
}

void RolesScreen::select(qint64 roleId) {
    selected_ = roleId;
    loadingPermissions_ = true;
    showRoles();
    showPermissions();
    role_ops::getRolePermissions(
        *app_.service, pid(), roleId, this, [this, roleId](const ServiceResult& result) {
            const Reply r = Reply::read(result, {});
            if (r) rolePermissions_[roleId] = allowedKeys(r.list({"items", "permissions"}));
            if (roleId != selected_) return;
            loadingPermissions_ = false;
            showPermissions();
        });
}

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

void RolesScreen::showPermissions() {
    QString roleName;
    for (const QJsonValue& v : roles_)
        if (v.toObject().value("id").toInteger() == selected_)
            roleName = v.toObject().value("name").toString();
    permissionsTitle_->setText(selected_ ? "Configure permissions for " + roleName
                                         : "Select a role to edit its permissions.");
    selectAll_->setEnabled(selected_ && !bulk_ && manager());
    clearAll_->setEnabled(selected_ && !bulk_ && manager());
    const QString keep = openSection_;
    sections_->blockSignals(true);
    while (sections_->count()) {
        QWidget* page = sections_->widget(0);
        sections_->removeItem(0);
        delete page;
    }
    sections_->blockSignals(false);
    const QString state = !selected_               ? "Pick a role from the left to configure permissions"
                          : loadingPermissions_    ? " Loading permissions…"
                          : definitions_.isEmpty() ? "No permission definitions found."
                                                   : QString();
    permissionsState_->setText(state);
    permissionsState_->setVisible(!state.isEmpty());
    sections_->setVisible(state.isEmpty());
    if (!state.isEmpty()) return;

    const QSet<QString> allowed = rolePermissions_.value(selected_);
    const auto groups = PermissionsScreen::groups(shownDefinitions());
    int open = -1, auth = -1;
    sections_->blockSignals(true);
    for (const auto& [group, defs] : groups) {
        auto* page = new QWidget;
        page->setObjectName(group);
        auto* pv = new QVBoxLayout(page);
        pv->setContentsMargins(4, 4, 4, 4);
        auto* bulkRow = new QHBoxLayout;
        auto* all = form::link("Select All in Section");
        auto* none = form::link("Clear Section");
        all->setEnabled(manager() && !bulk_);
        none->setEnabled(manager() && !bulk_);
        connect(all, &QPushButton::clicked, this, [this, defs] { setAllowed(keysOf(defs), true); });
        connect(none, &QPushButton::clicked, this, [this, defs] { setAllowed(keysOf(defs), false); });
        bulkRow->addWidget(all);
        bulkRow->addWidget(none);
        bulkRow->addStretch();
        pv->addLayout(bulkRow);
        auto* table = new QTableWidget(int(defs.size()), 2);
        table->setHorizontalHeaderLabels({"Description", "Allow"});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        table->verticalHeader()->setDefaultSectionSize(36);
        for (int row = 0; row < defs.size(); ++row) {
            const QJsonObject d = defs.at(row).toObject();
            const QString key = team_rules::permissionKey(d), description = d.value("description").toString();
            auto* item = new QTableWidgetItem(description.isEmpty() ? key : description);
            item->setToolTip(key);
            table->setItem(row, 0, item);
            auto* sw = new QCheckBox;
            sw->setObjectName("rolePermission:" + key);
            sw->setChecked(allowed.contains(key));
            sw->setEnabled(manager() && !bulk_);
            connect(sw, &QCheckBox::clicked, this, [this, key, sw](bool on) {
                const qint64 role = selected_;
                sw->setEnabled(false);
                role_ops::setRolePermission(
                    *app_.service, pid(), role, key, on, this,
                    [this, key, on, role, sw](const ServiceResult& r) {
                        if (!failed(Reply::read(r, "Failed to update role permission"))) {
                            if (on)
                                rolePermissions_[role].insert(key);
                            else
                                rolePermissions_[role].remove(key);
                        }
                        sw->setChecked(rolePermissions_.value(role).contains(key));
                        sw->setEnabled(manager() && !bulk_);
                    });
            });
            auto* cell = new QWidget;
            auto* ch = new QHBoxLayout(cell);
            ch->setContentsMargins(8, 0, 8, 0);
            ch->addWidget(sw);
            table->setCellWidget(row, 1, cell);
        }
        table->setMinimumHeight(qMin(420, 40 + 36 * int(defs.size())));
        pv->addWidget(table);
        const int index = sections_->addItem(
            page,
            QStringLiteral("%1 · %2 permissions").arg(PermissionsScreen::label(group)).arg(defs.size()));
        if (group == keep) open = index;
        if (auth < 0 && group.toLower().contains("auth")) auth = index;
    }
    sections_->setCurrentIndex(open >= 0 ? open : auth >= 0 ? auth : 0);
    sections_->blockSignals(false);
    if (sections_->count()) openSection_ = sections_->currentWidget()->objectName();
}

void RolesScreen::setAllowed(const QStringList& keys, bool allowed) {
    if (keys.isEmpty() || !selected_ || bulk_) return;
    bulk_ = true;
    showPermissions();
    auto run = std::make_shared<Grants>(*app_.service, pid(), selected_, keys, allowed, this);
    run->finished = [this, keys, allowed, role = selected_] {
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
    };
    run->next();
}

void RolesScreen::createRole() {
    auto* dialog = new DialogFrame("Create New Role", this);
    dialog->setObjectName("createRoleDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* stack = new QStackedWidget;
    dialog->body()->addWidget(stack);
    auto chosen = std::make_shared<int>(-1); // the template's index, -1 for a custom role
    const QStringList keys = keysOf(definitions_);

    // Step 1: a template or a custom role.
    auto* first = new QWidget;
    auto* fv = new QVBoxLayout(first);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(form::text("Choose Your Starting Point", "cardTitle"));
    fv->addWidget(form::text("Select a template or start from scratch", "muted"));
    auto* picked = form::text({}, "muted");
    picked->hide();
    // Step 2: the role's details.
    auto* second = new QWidget;
    auto* sv = new QVBoxLayout(second);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(form::text("Role Details", "cardTitle"));
    auto* name = form::input("e.g., Manager, Editor, Viewer", "roleName");
    form::addField(sv, "Role Name", name, true);
    auto* description =
        form::input("Describe what this role can do and who should have it...", "roleDescription");
    form::addField(sv, "Description", description);
    sv->addWidget(form::text("Help your team understand what this role is for", "muted"));
    auto* isDefault = new QCheckBox("Set as default role");
    isDefault->setObjectName("roleIsDefault");
    sv->addWidget(isDefault);
    sv->addWidget(form::text("New users will automatically be assigned this role when they join", "muted"));
    auto* ready = form::text({}, "muted");
    sv->addWidget(ready);
    auto* progress = form::text({}, "muted");
    progress->hide();
    sv->addWidget(progress);
    sv->addStretch();

    auto* cancel = dialog->addButton("Cancel");
    auto* back = dialog->addButton("Back");
    auto* create = dialog->addButton("Create Role", "primary");
    auto showStep = [dialog, stack, back, create, cancel](int step) {
        stack->setCurrentIndex(step);
        dialog->setSubtitle(step == 0 ? "Step 1 of 2: Choose Template" : "Step 2 of 2: Configure Details");
        back->setVisible(step == 1);
        create->setVisible(step == 1);
        cancel->setVisible(step == 0);
    };
    auto choose = [=](int index) {
        *chosen = index;
        if (index < 0) {
            name->clear();
            description->clear();
            ready->hide();
            picked->hide();
        } else {
            const auto& t = role_templates::all().at(index);
            const qsizetype n = role_templates::keysFor(t, keys).size();
            name->setText(t.name);
            description->setText(t.description);
            picked->setText(
                QStringLiteral(
                    "Template selected: %1 with %2 pre-configured permissions. Moving to next step...")
                    .arg(t.name)
                    .arg(n));
            picked->show();
            ready->setText(QStringLiteral("Ready to create: %1 role with %2 pre-configured permissions. You "
                                          "can customize permissions after creation.")
                               .arg(t.name)
                               .arg(n));
            ready->show();
        }
        QTimer::singleShot(300, dialog, [showStep] { showStep(1); });
    };
    auto addChoice = [&](const QString& title, const QString& text, const QString& badge, int index) {
        auto* b = new QPushButton;
        b->setObjectName(index < 0 ? "template:custom" : "template:" + role_templates::all().at(index).id);
        b->setProperty("templateCard", true);
        b->setMinimumHeight(56);
        b->setText(title + (badge.isEmpty() ? QString() : "   ·   " + badge) + "\n" + text);
        b->setStyleSheet("text-align: left; padding: 8px 12px;");
        QObject::connect(b, &QPushButton::clicked, dialog, [choose, index] { choose(index); });
        fv->addWidget(b);
    };
    addChoice("Custom Role", "Start from scratch and configure everything yourself", {}, -1);
    for (int i = 0; i < role_templates::all().size(); ++i) {
        const auto& t = role_templates::all().at(i);
        const qsizetype n = role_templates::keysFor(t, keys).size();
        addChoice(t.name, t.description, n ? QStringLiteral("%1 permissions").arg(n) : QString(), i);
    }
    fv->addWidget(picked);
    fv->addStretch();
    stack->addWidget(first);
    stack->addWidget(second);
    showStep(0);
    auto enableCreate = [create, name] { create->setEnabled(!name->text().trimmed().isEmpty()); };
    connect(name, &QLineEdit::textChanged, dialog, enableCreate);
    enableCreate();
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(back, &QPushButton::clicked, dialog, [showStep] { showStep(0); });
    connect(create, &QPushButton::clicked, dialog, [=, this] {
        const QString roleName = name->text().trimmed();
        const QJsonArray listed = roles_;
        create->setEnabled(false);
        create->setText("Creating...");
        dialog->setError({});
        const QPointer<DialogFrame> guard(dialog);
        role_ops::createRole(
            *app_.service, pid(),
            {{"name", roleName},
             {"description", description->text().trimmed()},
             {"is_default", isDefault->isChecked()}},
            this, [=, this](const ServiceResult& result) {
                const Reply r = Reply::read(result, "Failed to create role");
                if (!r) {
                    if (guard) {
                        guard->setError(r.error);
                        create->setText("Create Role");
                        create->setEnabled(true);
                    }
                    return;
                }
                qint64 id = r.payload.value("role").toObject().value("id").toInteger();
                if (!id) id = r.payload.value("id").toInteger();
                for (const QJsonValue& v : listed)
                    if (!id &&
                        v.toObject().value("name").toString().compare(roleName, Qt::CaseInsensitive) == 0)
                        id = v.toObject().value("id").toInteger();
                auto done = [this, id, roleName, guard] {
                    selected_ = id;
                    load();
                    if (id) select(id);
                    banners_->setSuccess(QStringLiteral("Role \"%1\" created successfully!").arg(roleName));
                    if (guard) guard->accept();
                };
                if (*chosen < 0 || !id) return done();
                const QStringList grants = role_templates::keysFor(role_templates::all().at(*chosen), keys);
                if (guard) {
                    progress->setText(
                        QStringLiteral(
                            "Creating role and configuring permissions...\nPreparing %1 permissions...")
                            .arg(grants.size()));
                    progress->show();
                }
                auto run = std::make_shared<Grants>(*app_.service, pid(), id, grants, true, this);
                run->progress = [progress, guard](int n, int total) {
                    if (guard && n > 0)
                        progress->setText(QStringLiteral("Creating role and configuring permissions...\n%1 "
                                                         "of %2 permissions configured")
                                              .arg(n)
                                              .arg(total));
                };
                run->finished = done;
                run->next();
            });
    });
    dialog->open();
}
