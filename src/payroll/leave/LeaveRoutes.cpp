#include "LeaveRoutes.h"

#include "payroll/leave/LeaveCalendarScreen.h"
#include "payroll/leave/LeaveManagementScreen.h"
#include "payroll/leave/LeaveTypesScreen.h"
#include "payroll/leave/VariablePayScreen.h"

namespace routes {
ModuleRoutes payrollLeave() {
    return {{
                {"/payroll/overtime-management", true, "Overtime",
                 screenOf<VariablePayScreen>(QString("overtime"))},
                {"/payroll/commissions-management", true, "Commissions",
                 screenOf<VariablePayScreen>(QString("commissions"))},
                {"/payroll/leave-management", true, "Leave management", screenOf<LeaveManagementScreen>()},
                {"/payroll/leave/types", true, "Leave types", screenOf<LeaveTypesScreen>()},
                {"/payroll/leave/calendar", true, "Team leave calendar", screenOf<LeaveCalendarScreen>()},
            },
            {}};
}
} // namespace routes
