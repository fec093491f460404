// The HUD over a 640 x 480 test screen: the view is the whole screen with its
// centre at (320, 240) and a projection scale of 320; the viewer is a camera
// at the origin looking along +z (x right, y down); the player's ship flies
// there too. The world, the HUD list and the contact table start empty.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../RES/gfx_fixture.h"
#include "RES/res_state.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "common/fatal_hook.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/damage/damage_state.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace hudtest {

class HudTest : public testing::Test {
protected:
    gfxtest::Canvas canvas{640, 480, 1};
    vt_pixelmap view{};
    vt_actor actor{};  // stands for a part the renderer drew
    SceneItem *camera = nullptr;
    SceneItem *player = nullptr;

    void UseDepth(int bits) {
        gfxtest::SetDepth(bits);
        gCoreState.options.PixelDepth = uint8_t(bits);
        canvas = gfxtest::Canvas(640, 480, bits / 8);
        gPlatformState.TheDisplayMode.screen = &canvas.s;
    }

    void SetUp() override {
        UseDepth(8);
        dunMsgInit();
        dunResetWorld();
        hudClearList();
        ResetHudState();
        std::memset(gAiState.dunContacts, 0, sizeof gAiState.dunContacts);
        std::memset(gWorldFlightState.dunNearestThreats, 0, sizeof gWorldFlightState.dunNearestThreats);
        gAiState.dunCurrentContact = nullptr;
        // A feed an earlier test left showing holds that test's font.
        gGuiSharedState.feedShowing = 0;
        gGuiSharedState.feedFont = nullptr;
        for (BitmapFont *&f : gGuiSharedState.feed.fonts) f = nullptr;
        gAiState.dunTargetingMode = 0;
        gAiState.dunTargetSelected = 0;
        gAiState.dunNavTarget = nullptr;
        gAiState.dunCurrentSubTarget = nullptr;
        std::memset(gAiState.dunPowerShares, 0, sizeof gAiState.dunPowerShares);
        gPresentState.HudViewRect = {0, 0, 639, 479};
        view = vt_pixelmap{};
        view.width = 640;
        view.height = 480;
        view.origin_x = 320;
        view.origin_y = 240;
        gPresentState.HudPixelmap = &view;
        gPresentState.HudProjectScale = 320;
        gPresentState.p3d.viewRect[0] = 0, gPresentState.p3d.viewRect[1] = 0, gPresentState.p3d.viewRect[2] = 639,
        gPresentState.p3d.viewRect[3] = 479;
        gPresentState.p3d.colourTarget = &view;
        gPresentState.p3d.projectionScale = 320;
        gPresentState.p3d.zoomFactor = 1;
        gPresentState.p3d.fieldOfView = 90;
        gCoreState.frame.dunFrameStep = 10;
        gCoreState.frame.dunFrameSeconds = 0.1f;
        gCoreState.frame.dunFrameCounter = 1;
        gCoreState.frame.dunGameClock = 0;
        gWorldSharedState.missionClock = 0;
        gCoreState.frame.dunFrozen = 0;
        gWorldSharedState.dunCurrentSystem = 1;  // a run starts in system 1
        gPresentState.guiFullScreen = 0;
        gGuiWidgetsState.guiInterference = 0;
        gGuiCockpitState.guiWeaponsView = 0;
        gPresentState.cinematicView = 0;
        gScriptMissionState.missionEndState = 0;
        // No bottom status line: a crowded overlay's waypoints, time limit,
        // signal or emergency power would move the lines that keep above it.
        gWorldSharedState.waypointCount = gWorldSharedState.dunWaypointTotal = -1;
        gScriptMissionState.targetTime = 0;
        gScriptMissionState.ftlSource = nullptr;
        gScriptMissionState.ftlSourceOn = 0;
        gWorldDamageState.dunEmergencyInUse = 0;
        gCoreState.options.optNoHud = 0;
        camera = Object(0, 0, 0);
        player = Ship(0, 0, 0, 1000);
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
        gPresentState.p3d.viewObject = camera;
    }

    void TearDown() override {
        hudClearList();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gPresentState.p3d.viewObject = nullptr;
        gPresentState.p3d.colourTarget = nullptr;
        gPresentState.HudPixelmap = nullptr;
        gHud.HudFont = nullptr;
        gPlatformState.TheDisplayMode.screen = nullptr;
        gCoreState.options.PixelDepth = 8;
        gfxtest::SetDepth(8);
    }

    // A linked object with a Sim and a root part at a position.
    static SceneItem *Object(double x, double y, double z) {
        SceneItem *item = dunCreateSceneItem();
        dunLinkSceneItem(item, 0);
        dunAttachSim(item, nullptr);
        dunAttachTDP(item);
        Place(item, x, y, z);
        return item;
    }
    static void Place(SceneItem *item, double x, double y, double z) {
        item->sim->position = {x, y, z};
        dunSyncFloatPosition(item->sim);
    }
    static SceneItem *Ship(double x, double y, double z, float radius) {
        SceneItem *item = Object(x, y, z);
        item->sim->shipInfo = dunAllocShipInfo();
        item->sim->radius = radius;
        item->avatar->flags |= AvatarFlag::Ship;
        return item;
    }
    // A listed contact of the object.
    static Contact &AddContact(SceneItem *object, uint16_t kind = 0, uint32_t side = 0x40, float range = 0) {
        for (Contact &c : gAiState.dunContacts)
            if (!c.flags) {
                c = Contact{};
                c.object = object;
                c.kind = kind;
                c.side = side;
                c.range = range;
                c.flags = ContactFlag::InUse | ContactFlag::Listed;
                return c;
            }
        ADD_FAILURE() << "contact table full";
        return gAiState.dunContacts[0];
    }
    // The renderer drew the object's root part this frame with this box
    // (relative to the view's centre).
    void Drawn(SceneItem *object, int16_t l, int16_t t, int16_t r, int16_t b) {
        TDP *root = object->avatar->root;
        root->actor = &actor;
        root->drawnFrame = gCoreState.frame.dunFrameCounter;
        root->screenRect[0] = l, root->screenRect[1] = t, root->screenRect[2] = r, root->screenRect[3] = b;
    }
    // A HUD record from the pool, registered.
    static HUD *Listed() {
        HUD *h = dunAllocHUD();
        hudRegister(h);
        return h;
    }
    // Pixels of a colour in a rectangle of the screen (inclusive).
    int CountIn(unsigned colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += canvas.At(x, y) == colour;
        return n;
    }
    // Pixels that are not background in a rectangle.
    int InkIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += canvas.At(x, y) != 0;
        return n;
    }
    void Clear() { std::fill(canvas.bytes.begin(), canvas.bytes.end(), 0); }
    unsigned C(int index) const {
        return canvas.bpp() == 1 ? unsigned(index) : PaletteToRgb565(gRes.CurrentPalette, unsigned(index));
    }
};

}  // namespace hudtest
