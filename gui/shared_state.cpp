#include "gui/shared_state.h"

#include <cstdlib>

GuiSharedState gGuiSharedState;

void ResetGuiSharedState() {
    GuiSharedState &s = gGuiSharedState;
    guiFreeTextFeed();
    std::free(s.gNavCursorSprite);
    for (uint8_t *sprite : s.gShipClassSprites) std::free(sprite);
    std::free(s.gSightSprite);
    for (Raster *save : s.gCursorSave) std::free(save);
    s = GuiSharedState{};
}
