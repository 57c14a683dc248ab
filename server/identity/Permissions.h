#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The permission keys routes are registered with. Each module declares its own, once, where its
// routes are registered: the key, what it lets a member do (as the permission screens say it), and
// the lowest member role that holds it. Reads go to viewers, changes to the business records to
// editors, running the portfolio, its team and its settings to admins, and what is the owner's
// alone to the owner. Custom roles and grants narrow within that rank, never beyond it.
namespace permissions {
enum class Rank { Viewer = 0, Editor = 1, Admin = 2, Owner = 3 };

struct Key {
    QString name; // "clientcontroller.index"
    QString description;
    Rank rank; // the lowest member role that holds it
    // The lowest member role a custom role or a grant may give it to, when lower than rank: the
    // team's own records (its members, roles and permissions) are held from higher up and may be
    // shown to others one by one.
    std::optional<Rank> grantedFrom = {};
    Rank ceiling() const { return grantedFrom.value_or(rank); }
};

// Adds a module's keys. A key declared twice differently is a fault of the program:
// std::logic_error.
void declare(const QList<Key>& keys);
// The declared key of this name (any case), or nullptr.
const Key* find(const QString& name);
// Every declared key's name, sorted.
QStringList names();
} // namespace permissions
