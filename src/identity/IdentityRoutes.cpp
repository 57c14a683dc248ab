#include "IdentityRoutes.h"

#include "identity/AcceptInviteScreen.h"
#include "identity/LoginScreen.h"
#include "identity/PasswordScreens.h"
#include "identity/PermissionsScreen.h"
#include "identity/PortfolioDetailScreen.h"
#include "identity/PortfolioListScreen.h"
#include "identity/RolesScreen.h"
#include "identity/SignupScreen.h"
#include "identity/UsersScreen.h"

namespace routes {
ModuleRoutes identity() {
    return {{
                {"/portfolios", true, "Portfolios", screenOf<PortfolioListScreen>()},
                {"/portfolios/:portfolioId", true, "Portfolio", screenOf<PortfolioDetailScreen>()},
                {"/settings/users", true, "Users and invitations", screenOf<UsersScreen>()},
                {"/settings/roles", true, "Roles", screenOf<RolesScreen>()},
                {"/settings/permissions", true, "Permissions", screenOf<PermissionsScreen>()},
                {"/login", false, "Sign in", screenOf<LoginScreen>()},
                {"/signup", false, "Sign up", screenOf<SignupScreen>()},
                {"/forgot-password", false, "Forgotten password", screenOf<ForgotPasswordScreen>()},
                {"/reset-password", false, "Password reset", screenOf<ResetPasswordScreen>()},
                {"/accept-invite", false, "Accept invitation", screenOf<AcceptInviteScreen>()},
            },
            {
                {"Invite Member", openPath("/settings/users")},
            }};
}
} // namespace routes
