/*
 * Maps four paths to the project screens and adds a quick action that opens the list with new=1 in
 * its query. The ":projectId" segment must keep its name, since ProjectReportScreen looks the
 * parameter up by it.
 */
#include "ProjectRoutes.h"

#include "projects/ProjectDetailScreen.h"
#include "projects/ProjectListScreen.h"
#include "projects/ProjectPerformanceScreen.h"
#include "projects/ProjectReportScreen.h"

namespace routes {
ModuleRoutes projects() {
    return {{
                {"/projects", true, "Projects", screenOf<ProjectListScreen>()},
                {"/project/:projectId", true, "Project", screenOf<ProjectDetailScreen>()},
                {"/project-report/:projectId", true, "Project report", screenOf<ProjectReportScreen>()},
                {"/reporting/projects", true, "Project reports", screenOf<ProjectPerformanceScreen>()},
            },
            {
                {"Project", openPath("/projects?new=1")},
            }};
}
} // namespace routes
