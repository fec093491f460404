/*
 * Holds the one GUI shared-state record and resets it, freeing the feed, sprites and pointer save
 * areas before restoring defaults.
 */
#include "gui/shared_state.h"

#include <cstdlib>

GuiSharedState gGuiSharedState;

void ResetGuiSharedState() {
    GuiSharedState &s = gGuiSharedState;
    guiFreeTextFeed();
    std::free(s.navCursorSprite);
    for (uint8_t *sprite : s.shipClassSprites) std::free(sprite);
    std::free(s.sightSprite);
    for (Raster *save : s.cursorSave) std::free(save);
    s = GuiSharedState{};
}
