#pragma once
#include <QList>
#include <QString>

// The permission keys of payroll runs, payslips and filing, each with what it allows and the
// lowest member role that holds it.
namespace payroll_run_permissions {
struct Key {
    QString key;
    QString description;
    QString rank; // "viewer", "editor", "admin"
};
const QList<Key>& all();
} // namespace payroll_run_permissions
