// The identity module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

// Declared by hand instead of through headers. The definitions must stay outside their files'
// unnamed namespaces and keep this exact signature, or the program will not link.
void registerAuthRoutes(Router&);
void registerGoogleRoutes(Router&);
void registerPortfolioRoutes(Router&);
void registerMemberRoutes(Router&);
void registerRoleRoutes(Router&);
void registerPermissionRoutes(Router&);

// Declares the permission keys before adding the routes, so the keys are in place by the time a
// route could ask for one.
void registerIdentityModule(Router& router) {
    using permissions::Rank;
    // Keys are plain text, and code that checks them, such as team_rules::mustHold, takes them as
    // strings. The compiler will not notice a spelling changed on one side only. The entries for
    // viewing members, roles and permissions also give a second rank, Viewer, which must not be
    // lost when editing them.
    permissions::declare({
        {"portfoliocontroller.show", "View the portfolio's details", Rank::Viewer},
        {"portfoliocontroller.update", "Edit the portfolio's details and branding", Rank::Admin},
        {"portfoliocontroller.destroy", "Delete the portfolio", Rank::Owner},
        {"portfoliocontroller.uploadlogo", "Upload the portfolio's logo", Rank::Admin},
        {"portfoliocontroller.deletelogo", "Remove the portfolio's logo", Rank::Admin},
        {"portfoliocontroller.getusers", "View the portfolio's members", Rank::Editor, Rank::Viewer},
        {"portfoliocontroller.adduser", "Add existing users to the portfolio (by invitation)", Rank::Admin},
        {"portfoliocontroller.updateuserrole", "Change members' roles", Rank::Admin},
        {"portfoliocontroller.removeuser", "Remove members from the portfolio", Rank::Admin},
        {"portfoliocontroller.inviteuser", "Invite people, resend and revoke invitations", Rank::Admin},
        {"portfoliocontroller.getinvitations", "View the portfolio's invitations", Rank::Admin},
        {"portfoliocontroller.getroles", "View roles and their permissions", Rank::Admin, Rank::Viewer},
        {"portfoliocontroller.createrole", "Create roles", Rank::Admin},
        {"portfoliocontroller.updaterole", "Rename roles and choose the default role", Rank::Admin},
        {"portfoliocontroller.deleterole", "Delete roles", Rank::Admin},
        {"portfoliocontroller.setrolepermission", "Change what a role allows", Rank::Admin},
        {"portfoliocontroller.assignrole", "Assign roles to members and clear them", Rank::Admin},
        {"portfoliocontroller.getpermissions", "View permissions and what members hold", Rank::Admin,
         Rank::Viewer},
        {"portfoliocontroller.grantuserpermission", "Grant or revoke a permission for one member",
         Rank::Admin},
        {"portfoliocontroller.grantpermission", "Grant or revoke a permission for every member by default",
         Rank::Admin},
    });
    // Routes reach the router only through these calls: a further group of routes needs both a
    // declaration above and a call here.
    registerAuthRoutes(router);
    registerGoogleRoutes(router);
    registerPortfolioRoutes(router);
    registerMemberRoutes(router);
    registerRoleRoutes(router);
    registerPermissionRoutes(router);
}
