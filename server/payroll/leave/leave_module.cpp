// Leave: requests, balances by the Act's rules, decisions, accrual and the team calendar. Leave
// records say who was ill or away and why: members who only read the books do not see them.
#include "LeaveFeed.h"
#include "calendar/FeedSources.h"
#include "http/Router.h"
#include "identity/Permissions.h"
#include "payroll/EmployeeRecords.h"

void registerLeaveRoutes(Router&);
void registerLeaveCalendarRoutes(Router&);

void registerLeaveModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"leaverequestcontroller.list", "View employees' leave, balances and the team calendar",
         Rank::Editor},
        {"leaverequestcontroller.store", "Submit leave requests", Rank::Editor},
        {"leaverequestcontroller.decide", "Approve or reject leave requests", Rank::Editor},
        {"leaverequestcontroller.cancel", "Cancel leave requests, approved ones too", Rank::Editor},
        {"leavecontroller.accrue", "Run the leave accrual", Rank::Admin},
    });
    registerLeaveRoutes(router);
    registerLeaveCalendarRoutes(router);
    feed_sources::add("leave", leave_feed::managedLeave);
    employee_records::keepWhen("SELECT 1 FROM leave_requests WHERE employee_id = ? LIMIT 1",
                               "The employee has leave requests on record.");
}
