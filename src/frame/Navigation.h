#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// The sidebar's entries for each layout mode, and when each counts as active.
// Plain data and rules, so they are tested without widgets.
namespace navigation {
using Rule = std::function<bool(const QString& path)>;

struct Item {
    QString title;
    QString target;
    QString heading; // the sub-heading it stands under ("Transactions"), or ""
    Rule active;
};

struct Entry {
    QString id;    // "invoicing"
    QString title; // "Invoicing"
    QString icon;
    QString target;    // for plain entries
    QList<Item> items; // a group's sub-entries
    Rule active;
    int block = 0;   // entries of one block stand together between dividers
    QString heading; // a heading shown above the entry's block ("Operations", "Mode")
    bool isGroup() const { return !items.isEmpty(); }
};

// The entries of a mode ("default", "work", "payroll") on a path; showAdmin
// for a user whose global role is "admin" or "owner".
QList<Entry> entries(const QString& mode, const QString& path, bool showAdmin);
// The groups that start open when the frame opens on this path.
QSet<QString> groupsOpenAt(const QString& path);

// Which groups are open and whether the sidebar is expanded.
class SidebarState {
public:
    SidebarState(const QString& path, bool expanded) : open_(groupsOpenAt(path)), expanded_(expanded) {}
    bool expanded() const { return expanded_; }
    bool isOpen(const QString& group) const { return open_.contains(group); }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    // A group header clicked: toggles it, closing every other; a collapsed sidebar expands and opens it.
    void toggle(const QString& group);
    // A new location: "invoicing" and "settings" follow it, the other groups keep their state.
    void locationChanged(const QString& path);

private:
    QSet<QString> open_;
    bool expanded_;
};

// The narrow-window bottom bar: title, target, active rule.
QList<Item> bottomBar();
} // namespace navigation
