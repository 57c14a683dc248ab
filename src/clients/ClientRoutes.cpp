#include "ClientRoutes.h"

#include "clients/ClientDetailScreen.h"
#include "clients/ClientDialog.h"
#include "clients/ClientListScreen.h"

namespace routes {
ModuleRoutes clients() {
    return {{
                {"/clients", true, "Clients", screenOf<ClientListScreen>()},
                {"/clients/:clientId", true, "Client", screenOf<ClientDetailScreen>()},
                {"/debug/clients/:clientId", false, "Client", screenOf<ClientDetailScreen>()},
            },
            {
                {"Client", openNewClient},
            }};
}
} // namespace routes
