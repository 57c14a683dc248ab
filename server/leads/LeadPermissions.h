#pragma once
#include <QList>
#include <QString>

namespace lead_permissions {
struct KeyRank {
    QString name;
    QString description;
    QString rank; // the lowest member role that holds it
};
const QList<KeyRank>& keys();
} // namespace lead_permissions
