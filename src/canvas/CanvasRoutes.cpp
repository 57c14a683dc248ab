#include "CanvasRoutes.h"

#include "canvas/CanvasBoardScreen.h"
#include "canvas/CanvasListScreen.h"

namespace routes {
ModuleRoutes canvas() {
    return {
        {{"/business-model-canvas", true, "Business model canvases", screenOf<CanvasListScreen>()},
         {"/business-model-canvas/view/:id", true, "Business model canvas", screenOf<CanvasBoardScreen>()}},
        {}};
}
} // namespace routes
