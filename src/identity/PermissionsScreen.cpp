#include "PermissionsScreen.h"

#include "TeamRules.h"
#include "core/LocalStore.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

PermissionsScreen::PermissionsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("permissionsScreen");
    bool ok = false;
    QString asked = args.location.queryValue("user");
    if (asked.isEmpty()) asked = app_.store->value("permissions.selectedUserId");
    const qint64 id = asked.toLongLong(&ok);
    wanted_ = ok && id > 0 ? id : 0;
    category_ = args.location.queryValue("tab");
    if (category_.isEmpty()) category_ = app_.store->value("permissions.activeTab");

    QVBoxLayout* v = form::scrollPage(this);
    v->addWidget(form::heading("Permissions Management"));
    v->addWidget(form::line("Configure user permissions and access control"));
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Permission Configuration", "cardTitle"), 1);
    if (!owner()) top->addWidget(form::text("View only (owner required)", "chip"));
    grantAll_ = form::primary("Grant All");
    grantAll_->setObjectName("grantAll");
    grantAll_->setVisible(owner());
    connect(grantAll_, &QPushButton::clicked, this, [this] {
        role_ops::grantAllPermissions(*app_.service, pid(), this, [this](const Reply& r) {
            if (r)
                banners_->setSuccess("All permissions granted successfully");
            else
                banners_->setError(r.error);
        });
    });
    top->addWidget(grantAll_);
    cv->addLayout(top);
    auto* row = new QHBoxLayout;
    auto* userBox = new QVBoxLayout;
    member_ = new QComboBox;
    member_->setObjectName("permissionsUser");
    member_->setPlaceholderText("Loading users…");
    form::addField(userBox, "User", member_);
    auto* emailBox = new QVBoxLayout;
    email_ = form::input({}, "permissionsEmail");
    email_->setReadOnly(true);
    form::addField(emailBox, "Email", email_);
    refresh_ = form::link("Refresh");
    connect(refresh_, &QPushButton::clicked, this,
            [this] { loadEffective("Failed to refresh permissions"); });
    row->addLayout(userBox, 1);
    row->addLayout(emailBox, 1);
    row->addWidget(refresh_, 0, Qt::AlignBottom);
    cv->addLayout(row);
    v->addWidget(card);
    deniedText_ =
        form::text("You do not have permission to view or manage permissions for this portfolio.", "muted");
    deniedText_->hide();
    v->addWidget(deniedText_);
    v->addWidget(form::text("Categories", "cardTitle"));
    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true);
    tabs_->setObjectName("permissionTabs");
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 0) return;
        category_ = tabs_->widget(index)->objectName();
        app_.store->setValue("permissions.activeTab", category_);
    });
    v->addWidget(tabs_, 1);
    connect(member_, &QComboBox::activated, this, &PermissionsScreen::chooseMember);
    connect(app_.session, &AuthSession::portfolioChanged, this, &PermissionsScreen::load);
    load();
}

qint64 PermissionsScreen::pid() const {
    return app_.session->portfolioId();
}
bool PermissionsScreen::owner() const {
    return app_.session->portfolio().value("role").toString() == "owner";
}

bool PermissionsScreen::failed(const Reply& r, const QString& notice) {
    if (r) return false;
    if (r.status == 403 || !r.requiredPermissions.isEmpty() ||
        r.error.toLower().contains("insufficient permissions")) {
        denied_ = true;
        deniedText_->show();
        tabs_->hide();
        grantAll_->setEnabled(false);
        app_.notices->notify("Insufficient permissions", notice);
    } else {
        banners_->setError(r.error);
    }
    return true;
}

void PermissionsScreen::load() {
    role_ops::getPermissionDefinitions(*app_.service, pid(), this, [this](const Reply& r) {
        if (failed(r, "You don't have access to view permission definitions for this portfolio."))
            return markReady();
        definitions_ = r.list({"items"});
        portfolio_ops::getPortfolioUsers(*app_.service, pid(), this, [this](const Reply& users) {
            const Reply u = users.withFallback("Failed to load users");
            if (u)
                members_ = u.list({"users", "items"});
            else
                banners_->setError(u.error);
            member_->clear();
            member_->setPlaceholderText("Select a user");
            int chosen = -1, self = -1;
            for (int i = 0; i < members_.size(); ++i) {
                const QJsonObject m = members_.at(i).toObject();
                member_->addItem(form::menuText(team_rules::memberLabel(m)), m.value("id").toInteger());
                if (m.value("id").toInteger() == wanted_) chosen = i;
                if (m.value("id").toInteger() == app_.session->user().value("id").toInteger()) self = i;
            }
            chooseMember(chosen >= 0 ? chosen : self >= 0 ? self : members_.isEmpty() ? -1 : 0);
        });
    });
}

void PermissionsScreen::chooseMember(int index) {
    member_->setCurrentIndex(index);
    if (index < 0) {
        showCategories();
        return markReady();
    }
    const QJsonObject m = members_.at(index).toObject();
    email_->setText(m.value("email").toString());
    wanted_ = m.value("id").toInteger();
    app_.store->setValue("permissions.selectedUserId", QString::number(wanted_));
    loadEffective();
}

void PermissionsScreen::loadEffective(const QString& fallback) {
    if (!wanted_) return;
    role_ops::getEffectivePermissions(
        *app_.service, pid(), wanted_, this,
        [this](const Reply& r) {
            if (!failed(r, "You don't have access to view effective permissions for this user.")) {
                effective_.clear();
                for (const QJsonValue& k : r.list({"permissions"}))
                    effective_.insert(k.toString());
            }
            showCategories();
            markReady();
        },
        fallback);
}

void PermissionsScreen::showCategories() {
    const QString keep = category_;
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count())
        delete tabs_->widget(0);
    const auto all = team_rules::permissionGroups(definitions_);
    int current = 0;
    for (int g = 0; g < all.size(); ++g) {
        const auto& [name, defs] = all[g];
        tabs_->addTab(
            category(name, defs),
            form::menuText(QStringLiteral("%1 (%2)").arg(team_rules::groupLabel(name)).arg(defs.size())));
        if (name == keep) current = g;
    }
    tabs_->setCurrentIndex(current);
    if (tabs_->count()) {
        category_ = tabs_->widget(current)->objectName();
        app_.store->setValue("permissions.activeTab", category_);
    }
}

// One category: its definitions with the member's status, the member's switch and the default buttons.
QWidget* PermissionsScreen::category(const QString& name, const QJsonArray& defs) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* pv = new QVBoxLayout(page);
    const int n = int(defs.size());
    pv->addWidget(form::text(team_rules::groupLabel(name) + " Permissions", "cardTitle"));
    pv->addWidget(form::text(
        QStringLiteral("%1 %2 in this category").arg(n).arg(n == 1 ? "permission" : "permissions"), "muted"));
    auto* table = new QTableWidget(n ? n : 1, 3);
    table->setHorizontalHeaderLabels({"Description", "Status", "Actions"});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(44);
    if (!n) table->setItem(0, 0, new QTableWidgetItem("No permissions in this category."));
    for (int row = 0; row < n; ++row) {
        const QJsonObject d = defs.at(row).toObject();
        const QString key = team_rules::permissionKey(d), description = d.value("description").toString();
        auto* item = new QTableWidgetItem(description.isEmpty() ? "-" : description);
        item->setToolTip(key);
        table->setItem(row, 0, item);
        const bool held = effective_.contains(key);
        table->setItem(row, 1, new QTableWidgetItem(held ? "Allowed" : "Not Allowed"));
        auto* actions = new QWidget;
        auto* h = new QHBoxLayout(actions);
        h->setContentsMargins(6, 2, 6, 2);
        auto* sw = new QCheckBox;
        sw->setObjectName("allow:" + key);
        sw->setAccessibleName(description.isEmpty() ? key : description);
        sw->setChecked(held);
        sw->setEnabled(owner());
        // The table may be rebuilt before the answer comes: its pieces are held weakly.
        connect(
            sw, &QCheckBox::clicked, this,
            [this, key, row, sw = QPointer<QCheckBox>(sw), table = QPointer<QTableWidget>(table)](bool on) {
                sw->setEnabled(false);
                role_ops::grantUserPermission(
                    *app_.service, pid(), wanted_, key, on, this,
                    [this, key, on, row, sw, table](const Reply& r) {
                        if (r) {
                            if (on)
                                effective_.insert(key);
                            else
                                effective_.remove(key);
                            banners_->setSuccess(
                                QStringLiteral("Permission %1 successfully").arg(on ? "granted" : "revoked"));
                        } else {
                            banners_->setError(r.error);
                        }
                        const bool held = effective_.contains(key);
                        if (sw) {
                            sw->setEnabled(true);
                            sw->setChecked(held);
                        }
                        if (table) table->item(row, 1)->setText(held ? "Allowed" : "Not Allowed");
                    });
            });
        h->addWidget(sw);
        for (const bool allow : {true, false}) {
            auto* b = form::link(allow ? "Allow Default" : "Revoke Default");
            b->setEnabled(owner());
            connect(b, &QPushButton::clicked, this, [this, key, allow, b = QPointer<QPushButton>(b)] {
                b->setEnabled(false);
                role_ops::grantPermission(
                    *app_.service, pid(), key, allow, this, [this, allow, b](const Reply& r) {
                        if (b) b->setEnabled(true);
                        if (!r) return banners_->setError(r.error);
                        banners_->setSuccess(QStringLiteral("Default permission %1 successfully")
                                                 .arg(allow ? "granted" : "revoked"));
                    });
            });
            h->addWidget(b);
        }
        h->addStretch();
        table->setCellWidget(row, 2, actions);
    }
    table->setMinimumHeight(320);
    pv->addWidget(table);
    return page;
}
