#pragma once
#include <QList>
#include <QString>

// The payroll module's permission keys, each with what it allows and the lowest member role
// that holds it: readers see employees and the payroll set-up, editors change them.
namespace payroll_permissions {
enum class Rank { Viewer, Editor, Admin };
struct Key {
    QString key, description;
    Rank rank;
};
const QList<Key>& all();
} // namespace payroll_permissions
