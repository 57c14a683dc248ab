/*
 * Lists the paths of the module's two screens, each with its title and the class that shows it.
 */
#include "TaskRoutes.h"

#include "tasks/TaskPerformanceScreen.h"
#include "tasks/TasksScreen.h"

namespace routes {
ModuleRoutes tasks() {
    return {{
                {"/tasks", true, "Tasks", screenOf<TasksScreen>()},
                {"/reporting/tasks", true, "Task report", screenOf<TaskPerformanceScreen>()},
            },
            {}};
}
} // namespace routes
