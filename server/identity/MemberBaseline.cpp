#include "MemberBaseline.h"

#include "RoleTemplates.h"

namespace member_baseline {

const QStringList& patterns(const QString& memberRole) {
    // An editor works on the records but not on the portfolio, its settings or its team.
    static const QStringList editor = {"authcontroller",
                                       "clientcontroller",
                                       "projectcontroller",
                                       "taskcontroller",
                                       "invoicecontroller",
                                       "paymentcontroller",
                                       "productcontroller",
                                       "reportcontroller",
                                       "notificationcontroller",
                                       "employeecontroller",
                                       "payrollstructurecontroller",
                                       "portfoliocontroller.show",
                                       "portfoliocontroller.getusers"};
    static const QStringList viewer = [] {
        QStringList p = role_templates::byId("viewer").patterns;
        p << "portfoliocontroller.show"
          << "notificationcontroller"
          << "employeecontroller.index"
          << "employeecontroller.show"
          << "payrollstructurecontroller.index";
        return p;
    }();
    static const QStringList none;
    const QString role = memberRole.toLower();
    if (role == "admin" || role == "administrator") return role_templates::byId("admin").patterns;
    if (role == "editor") return editor;
    if (role == "viewer") return viewer;
    return none;
}

} // namespace member_baseline
