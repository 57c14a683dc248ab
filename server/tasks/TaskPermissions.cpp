// The permission keys of tasks, each with what it allows and the lowest member role that holds it.
#include "TaskPermissions.h"

namespace task_permissions {
const QList<Key>& keys() {
    static const QList<Key> k{
        {"taskcontroller.index", "List tasks", "viewer"},
        {"taskcontroller.show", "View a task, its subtasks and time", "viewer"},
        {"taskcontroller.notifications", "Read one's own task notifications", "viewer"},
        {"taskcontroller.store", "Create tasks and subtasks", "editor"},
        {"taskcontroller.update", "Change tasks, assignees and tracked time", "editor"},
        {"taskcontroller.destroy", "Delete tasks", "editor"},
    };
    return k;
}
} // namespace task_permissions
