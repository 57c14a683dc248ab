/*
 * Keeps one process-wide table of permission keys, filed under lower-case names, which declare()
 * fills and find() and names() read.
 */
#include "Permissions.h"

#include <QHash>
#include <stdexcept>

namespace permissions {
namespace {
// Filled while the routes are registered, before the server takes requests; read only after.
QHash<QString, Key>& declared() {
    static QHash<QString, Key> keys;
    return keys;
}
} // namespace

void declare(const QList<Key>& keys) {
    for (const Key& key : keys) {
        const QString name = key.name.toLower();
        const auto known = declared().constFind(name);
        // A repeat with equal values passes. Ceilings are compared, so a grantedFrom equal to rank
        // counts the same as none.
        if (known != declared().constEnd() && (known->rank != key.rank || known->ceiling() != key.ceiling() ||
                                               known->description != key.description))
            throw std::logic_error(("permission " + name + " is declared twice, differently").toStdString());
        declared().insert(name, Key{name, key.description, key.rank, key.grantedFrom});
    }
}

const Key* find(const QString& name) {
    // The pointer leads into the table itself, so it holds only until the next declare().
    const auto it = declared().constFind(name.toLower());
    return it == declared().constEnd() ? nullptr : &*it;
}

QStringList names() {
    QStringList list = declared().keys();
    list.sort();
    return list;
}
} // namespace permissions
