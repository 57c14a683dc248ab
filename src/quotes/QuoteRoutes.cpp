#include "QuoteRoutes.h"

#include "quotes/QuoteEditorScreen.h"
#include "quotes/QuoteListScreen.h"
#include "quotes/QuoteRespondScreen.h"

namespace routes {
ModuleRoutes quotes() {
    return {{
                {"/quotes", true, "Quotes", screenOf<QuoteListScreen>()},
                {"/create-quote", true, "New quote", screenOf<QuoteEditorScreen>()},
                {"/quote/:quoteId", true, "Quote", screenOf<QuoteEditorScreen>()},
                {"/quotes/respond", false, "Quote response", screenOf<QuoteRespondScreen>()},
            },
            {
                {"Quote", openPath("/create-quote")},
            }};
}
} // namespace routes
