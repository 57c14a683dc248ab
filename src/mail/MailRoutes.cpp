#include "MailRoutes.h"

#include "mail/MailSettingsScreen.h"
#include "mail/OutboxScreen.h"

namespace routes {
ModuleRoutes mail() {
    return {{
                {"/settings/email", true, "E-mail", screenOf<MailSettingsScreen>()},
                {"/settings/outbox", true, "Outbox", screenOf<OutboxScreen>()},
            },
            {}};
}
} // namespace routes
