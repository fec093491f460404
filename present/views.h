// The 3D views the GUI's panes show: rendering the world into a view window,
// the wireframe, HUD and hardpoint views, the wire models drawn in
// rectangles, and the view state the GUI and the script set for them.
#pragma once

#include <cstdint>

#include "RES/vecmath.h"
#include "world/cockpit_state.h"

struct VectorFont;
struct vt_pixelmap;

// The cockpit's state the frame reads (the full-screen view, the panel the
// 3D card draws and its light's colour) and the view state the cockpit and
// the script write are the presentation's record's (present/present_state.h).
constexpr uint16_t kGuiNoPanel = 0xFFFF;

// The view the HUD draws over, as the frame leaves it before the HUD draws.
struct HudRect {
    int16_t left, top, right, bottom;  // inclusive
    bool operator==(const HudRect &) const = default;
};

// A GUI window that shows a 3D view, as the presentation sees it: the GUI
// fills one from its window for each call and takes the images back.
struct P3DPane {
    const void *owner;       // the window: its sub-pixelmaps are kept for it
    int16_t x, y, w, h;      // its top-left corner on the screen, and its size
    void *user;              // the viewer's cell (SceneItem **), or the HUD record
    int16_t *dirty;          // its dirty rectangle (four words), grown as it draws
    void *image, *imageAlt;  // its colour and depth sub-pixelmaps
};

// Where the HUD's drawing goes: a pane's view draws its wire pictures through
// the HUD's lines, so it aims them at itself and gives them back after.
struct HudTarget {
    vt_pixelmap *pixelmap;
    HudRect rect;
};
// Aims the HUD at the pane's rectangle and the given pixelmap; returns where
// it was aimed before.
HudTarget HudAimAtPane(const P3DPane *pane, vt_pixelmap *pixelmap);
void HudRestoreTarget(const HudTarget &was);

// The end of the GUI pass ends the frame's view effects: the flash colour
// goes back to the clear colour, the interference and the secondary-view
// flag are cleared. A flash set in a frame that drew no view is not kept
// for a later one.
void P3DEndViewEffects();
// The GUI repaints the whole screen: the next 16-bit frame clears all of it
// to the clear colour, later ones only their view.
void P3DScreenRepainted();
// Renders the cockpit panel (-1: the current one) over the whole screen in
// 3D-card mode; nothing outside it.
void P3DRenderSceneToView(int panel);
// Updates the scene and renders the view into the window.
void P3DDrawViewWindow(P3DPane *pane);
// The view rectangle and the scene update of the window, without drawing.
void P3DPrepareViewWindow(P3DPane *pane);
// Whether drawing the window's view clears the whole window first (the
// software road with a scene and a viewer): its owner need not clear it.
bool P3DViewClearsPane(const P3DPane *pane);
// Renders the main world as wireframe into the window.
void P3DDrawWireViewWindow(P3DPane *pane);
// Draws the HUD element bound to the window.
void P3DDrawHudViewWindow(P3DPane *pane);
// The window's colour and depth sub-pixelmaps (made again only when its
// rectangle changed) become the current targets.
void P3DAllocViewBuffers(P3DPane *pane);
// Forgets every window's sub-pixelmaps (they go with the library).
void P3DForgetViewBuffers();
// The current targets go back to the whole screen on the 3D card.
void P3DSelectViewBuffers(P3DPane *pane);
// Counts a window without sub-pixelmaps and gives it an empty dirty rectangle.
void P3DResetViewDirtyRect(P3DPane *pane);
// Draws the player ship's weapon hardpoint models into a window.
void WeaponHardpointsDraw(P3DPane *pane);
// Puts the view camera's offsets and rotation back to rest.
void P3DResetViewCamera();

// The sight record of the weapons view that the aiming reticle draws from:
// the sight frame's four corners and centre, the aim point the reticle
// writes, the view's matrix, the firing ship and its current weapon; the
// weapons station's caption drawn with it in the HUD's font, and the row
// it went to (0: none this frame).
struct Sim;
struct Weapon;
struct BitmapFont;
struct HudSight {
    Vec3 points[5];
    Vec3 aimPoint;
    Mat4 view;
    Sim *ship;
    Weapon *weapon;
    const char *caption;
    const BitmapFont *captionFont;
    int16_t captionY;
    // The bottom of the feed's lines typed over the view's top (0 while it
    // shows none): the caption keeps below it.
    int16_t captionBelow;
    bool operator==(const HudSight &) const = default;
};
