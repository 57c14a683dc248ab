// The permission keys of projects, each with what it allows and the lowest member role that holds
// it: viewers read, editors change the records.
#include "ProjectPermissions.h"

namespace project_permissions {
const QList<Key>& keys() {
    static const QList<Key> k{
        {"projectcontroller.index", "List projects", "viewer"},
        {"projectcontroller.show", "View a project and its report", "viewer"},
        {"projectcontroller.store", "Create projects", "editor"},
        {"projectcontroller.update", "Edit, cancel and archive projects", "editor"},
        {"projectcontroller.destroy", "Delete projects without tasks or invoices", "editor"},
        {"projectcontroller.sendreport", "E-mail a project report", "editor"},
        {"projectcontroller.invoice", "Invoice a project's unbilled time", "editor"},
    };
    return k;
}
} // namespace project_permissions
