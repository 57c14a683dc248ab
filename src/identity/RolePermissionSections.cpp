/*
 * Builds a tool box page per permission group, with two bulk buttons and a table of check boxes.
 * fill() discards the pages and builds them again, while open_ remembers the group in view across
 * the rebuild. Clicks leave as signals; the owner reports a single switch's outcome back through
 * settle(), which finds the check box by its object name.
 */
#include "RolePermissionSections.h"

#include "TeamRules.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RolePermissionSections::RolePermissionSections(QWidget* parent) : QToolBox(parent) {
    setObjectName("permissionSections");
    // The open page is remembered by group name, since its index can shift when a search changes
    // the groups. An index of -1 means that no page is left.
    connect(this, &QToolBox::currentChanged, this, [this](int index) {
        if (index >= 0) open_ = widget(index)->objectName();
    });
}

void RolePermissionSections::clear() {
    // Removing pages moves the current index, and without the blocker those moves would overwrite
    // open_.
    const QSignalBlocker quiet(this);
    while (count()) {
        QWidget* page = widget(0);
        // removeItem() only takes the page out of the tool box; the widget itself still has to be
        // deleted.
        removeItem(0);
        delete page;
    }
}

void RolePermissionSections::fill(const QJsonArray& definitions, const QSet<QString>& allowed,
                                  bool editable) {
    const QString keep = open_;
    clear();
    const QSignalBlocker quiet(this);
    int open = -1, auth = -1;
    for (const auto& [group, defs] : team_rules::permissionGroups(definitions)) {
        QWidget* page = section(defs, allowed, editable);
        page->setObjectName(group);
        const int index = addItem(
            page, QStringLiteral("%1 · %2 permissions").arg(team_rules::groupLabel(group)).arg(defs.size()));
        if (group == keep) open = index;
        if (auth < 0 && group.toLower().contains("auth")) auth = index;
    }
    // Preference order: the group open before, the first "auth" group, the first page. With groups
    // Assets, Auth, Users and nothing remembered, index 1 opens.
    setCurrentIndex(open >= 0 ? open : auth >= 0 ? auth : 0);
    // The blocked signal did not update open_, so it is done by hand. An empty fill leaves open_
    // alone, and the next full one can open the same group.
    if (count()) open_ = currentWidget()->objectName();
}

QWidget* RolePermissionSections::section(const QJsonArray& defs, const QSet<QString>& allowed,
                                         bool editable) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    auto* bulk = new QHBoxLayout;
    const QStringList keys = team_rules::permissionKeys(defs);
    for (const bool allow : {true, false}) {
        auto* b = form::link(allow ? "Select All in Section" : "Clear Section");
        b->setEnabled(editable);
        connect(b, &QPushButton::clicked, this, [this, keys, allow] { emit bulkRequested(keys, allow); });
        bulk->addWidget(b);
    }
    bulk->addStretch();
    v->addLayout(bulk);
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
        sw->setAccessibleName(description.isEmpty() ? key : description);
        sw->setChecked(allowed.contains(key));
        sw->setEnabled(editable);
        // clicked fires for the user's action but not for setChecked(), so filling and settling
        // emit no request. The switch stays disabled until settle() or a new fill().
        connect(sw, &QCheckBox::clicked, this, [this, key, sw](bool on) {
            sw->setEnabled(false);
            emit switched(key, on);
        });
        auto* cell = new QWidget;
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(sw);
        table->setCellWidget(row, 1, cell);
    }
    // Five permissions give 40 + 36 * 5 = 220 pixels; from eleven on (436) the minimum stays at
    // 420.
    table->setMinimumHeight(qMin(420, 40 + 36 * int(defs.size())));
    v->addWidget(table);
    return page;
}

// A key not on show, for instance one filtered out by the search, finds no check box and nothing
// happens.
void RolePermissionSections::settle(const QString& key, bool allowed, bool editable) {
    if (auto* sw = findChild<QCheckBox*>("rolePermission:" + key)) {
        sw->setChecked(allowed);
        sw->setEnabled(editable);
    }
}
