// A 3D set-up for the presentation's tests: the library begun with a
// renderer (the recording one, or our software renderer), a screen surface
// of the asked depth, a fresh world, the frame profiler recording its marks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../render/recording_renderer.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "common/fatal_hook.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "core/profiler.h"
#include "core/value_recorder.h"
#include "gui/screen.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/effects.h"
#include "present/hooks.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "render/front/front.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "scene_object.h"
#include "script/mission/settings.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace presenttest {

// A cube model of half-size `half` (model units), registered.
inline vt_model *Cube(const char *name, float half, int faces = 12) {
    vt_model *m = VtModelAllocate(name, 8, faces);
    std::memcpy(m->vertices, VtDefaultModel()->vertices, 8 * sizeof(vt_vertex));
    for (int i = 0; i < faces; ++i) m->faces[i] = VtDefaultModel()->faces[i % 12];
    for (int i = 0; i < 8; ++i)
        for (float &c : m->vertices[i].p.v) c *= half;
    m->flags |= VT_MODF_UPDATEABLE;
    return VtModelAdd(m);
}

class P3DTest : public testing::Test {
protected:
    // depth 8 or 16; recording: the recording renderer, else our own.
    void Start(int depth, bool recording = true, int width = 640, int height = 480) {
        ResetOptions();
        P3DResetStateDefaults();
        gPresentState.viewSecondary = gPresentState.viewZoomRequest = gPresentState.viewZoomState =
            gPresentState.viewWindowMode = 0;
        gPresentState.viewNoSceneScript = gPresentState.viewNoSceneGui = 0;
        gPresentState.guiFullScreen = 0;
        gWorldSharedState.StationId = 1;
        gPresentState.exitFilm[0] = 0;
        gCoreState.frame.fixedStep = 0;
        gCoreState.frame.dunFrameStep = 2;
        gCoreState.frame.dunFrameSeconds = 0.02f;
        gCoreState.frame.dunFrameCounter = 1;
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
        gWorldObjectsState.dunPlayerCamera = nullptr;
        gPresentState.P3DViewedObject = nullptr;
        // The world reaches the presentation through its table, as in the game.
        P3DInstallWorldHooks();
        dunMsgInit();
        dunResetWorld();
        ASSERT_EQ(VtBeginAll(), VT_E_OK);
        if (recording) rec = new vttest::RecordingRenderer();
        gCoreState.options.PixelDepth = depth;
        gCoreState.options.BytesPerPixel = uint16_t(depth / 8);
        pixels.assign(size_t(width) * height * (depth / 8), 0xAB);
        gPlatformState.ScreenSurface = Surface{
            pixels.data(), int16_t(width), int16_t(height), 0, 0, int16_t(width * (depth / 8)), int16_t(depth / 8)};
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = uint8_t(i);
            palette[4 * i + 1] = uint8_t(255 - i);
            palette[4 * i + 2] = uint8_t(i / 2);
        }
        gRes.CurrentPalette = palette;
        std::memset(&profile, 0, sizeof profile);
        gCoreState.profileRecorder = &profile;
        ProfilerStart(&profile);
        P3DInitialise();
    }
    void TearDown() override {
        gCoreState.profileRecorder = nullptr;
        dunResetWorld();
        P3DShutdown();
        VtEndAll();
        delete rec;
        rec = nullptr;
        gPlatformState.ScreenSurface = Surface{};
        gRes.CurrentPalette = nullptr;
        WorldSetPresentHooks(nullptr);
        P3DSetHudHooks(nullptr);
    }

    // The profiler's marks since the last call.
    std::vector<std::string> Marks() {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < profile.writeIndex; ++i) out.push_back(profile.checkpointNames[i]);
        profile.writeIndex = 0;
        return out;
    }
    // Scenes the recording renderer drew since the last call.
    int Scenes() {
        int n = 0;
        if (rec)
            for (const std::string &line : rec->take()) n += line == "frameEnd";
        return n;
    }

    // A scene object at (x, y, z) facing +z, presented by the standard
    // routine, whose root part shows the model.
    static SceneItem *Object(vt_model *model, float x, float y, float z, float radius) {
        return SceneObject(model, x, y, z, radius);
    }

    // A 3D view pane over the rectangle, viewing through the cell.
    P3DPane *View(SceneItem **cell, int x, int y, int w, int h) {
        pane = P3DPane{&pane, int16_t(x), int16_t(y), int16_t(w), int16_t(h), cell, paneDirty, nullptr, nullptr};
        return &pane;
    }

    uint8_t Pixel8(int x, int y) const { return pixels[size_t(y) * gPlatformState.ScreenSurface.pitch + x]; }
    uint16_t Pixel16(int x, int y) const {
        uint16_t v;
        std::memcpy(&v, &pixels[size_t(y) * gPlatformState.ScreenSurface.pitch + 2 * x], 2);
        return v;
    }

    vttest::RecordingRenderer *rec = nullptr;
    std::vector<uint8_t> pixels;
    uint8_t palette[1024];
    ValueRecorder profile;
    P3DPane pane{};
    int16_t paneDirty[4] = {};
};

}  // namespace presenttest
