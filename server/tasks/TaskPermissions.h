#pragma once
#include <QList>
#include <QString>

// One list of a module's permission keys, for the routes and the permission declarations.
namespace task_permissions {
struct Key {
    QString key, description, role;
};
const QList<Key>& keys();
} // namespace task_permissions
