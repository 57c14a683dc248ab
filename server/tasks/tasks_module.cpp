// The tasks module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerTaskRoutes(Router&);

void registerTasksModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"taskcontroller.index", "View the task list", Rank::Viewer},
        {"taskcontroller.show", "View a task, its subtasks and its tracked time", Rank::Viewer},
        {"taskcontroller.getnotifications", "Read one's own task notifications and mark them read",
         Rank::Viewer},
        {"taskcontroller.store", "Create tasks and subtasks", Rank::Editor},
        {"taskcontroller.update", "Change tasks, their assignees and tracked time", Rank::Editor},
        {"taskcontroller.destroy", "Delete tasks", Rank::Editor},
        {"reportcontroller.tasks", "View the task performance report", Rank::Viewer},
    });
    registerTaskRoutes(router);
}
