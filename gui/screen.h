// Screens: named sets of windows with their own key handler (every cockpit
// station, side view and front-end page is one), switching between them,
// binding routines to windows by name, and the GUI's start-up.
#pragma once

#include <cstdint>

#include "gui/widgets/window.h"

using GuiBuildProc = void (*)();
using GuiKeyProc = void (*)(uint16_t key);

struct GuiScreen {
    const char *name;    // compared exactly
    GuiBuildProc build;  // null: the entry is free
    GuiKeyProc keyHandler;
    uint16_t paneCount;  // 3D view panes among its windows
    uint16_t panel;      // station panel 0 COM .. 3 ENG; 0xFFFF for others
    GuiWindow *root;
    GuiWindow *viewWindow;  // its 3D view window (WIN_3D)
    GuiWindow *windows;     // head of its window list
    bool operator==(const GuiScreen &) const = default;
};

constexpr int kGuiScreenCount = 28;

// The screens, the current one and its key handler (which the game frame
// gives every queued key) are the shared record's (gui/shared_state.h).

void guiResetScreens();
void guiRegisterScreen(const char *name, GuiBuildProc build, GuiKeyProc keyHandler);
GuiScreen *guiFindScreen(const char *name);
GuiScreen *guiSetScreenPanel(const char *name, uint16_t panel);
void guiBeginScreen(const char *name);
void guiEndScreen(const char *name);
void guiSetScreen(const char *name);

// Where the GUI script declared each window of the pool: its name, the
// script file and line, whether it only decorates (the root, pictures,
// frames, labels) and whether a routine has asked for it by name. A build
// routine's bind calls mark the windows they find; at the screen's end a
// window no routine knows is said in "debug.txt" with its line, as is a
// name declared twice on one screen.
struct GuiWindowOrigin {
    char name[32];
    char file[64];
    uint32_t line;  // 0: not declared by a script
    uint8_t decorative;
    uint8_t known;
    bool operator==(const GuiWindowOrigin &) const = default;
};
void guiNoteWindowOrigin(GuiWindow *window, const char *name, const char *file, unsigned line, bool decorative);

// The live window of that name, or null.
GuiWindow *guiFindWindow(const char *name);
GuiWindow *guiBindPress(const char *name, GuiDrawProc routine);
GuiWindow *guiBindActivate(const char *name, GuiDrawProc routine);
GuiWindow *guiBindUpdate(const char *name, GuiUpdateProc routine);
GuiWindow *guiBindDraw(const char *name, GuiDrawProc routine);
GuiWindow *guiBindEvent(const char *name, GuiDrawProc routine);

struct EngComponent;
EngComponent *guiWindowShipSystem(GuiWindow *window, const char *name);
void guiBindShipSystem(GuiWindow *window, const char *name);

void guiDrawSideViewVideo(GuiWindow *window);
void guiDrawCornerArrow(GuiWindow *window);

// ---- What the start-up loads ---------------------------------------------------

struct Raster;
struct BitmapFont;
// The comms arm's geometry, the fonts, icons and sprites are the shared
// record's (gui/shared_state.h).
