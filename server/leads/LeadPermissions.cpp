// The leads module's permission keys, each with what it lets a member do and the lowest member
// role that holds it (viewers read, editors work the pipeline).
#include "LeadPermissions.h"

namespace lead_permissions {
const QList<KeyRank>& keys() {
    static const QList<KeyRank> k = {
        {"leadcontroller.index", "View the leads pipeline", "viewer"},
        {"leadcontroller.show", "View a lead's details and notes", "viewer"},
        {"leadcontroller.analytics", "View the acquisition figures", "viewer"},
        {"leadcontroller.store", "Create leads", "editor"},
        {"leadcontroller.update", "Edit leads, move them between stages, add notes and engagements",
         "editor"},
        {"leadcontroller.assign", "Assign leads to members", "editor"},
        {"leadcontroller.convert", "Convert leads into clients", "editor"},
        {"leadcontroller.import", "Import leads from a spreadsheet", "editor"},
    };
    return k;
}
} // namespace lead_permissions
