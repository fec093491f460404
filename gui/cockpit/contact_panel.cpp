// The stations' contact panels: the card of the current contact, the
// filter and order names, the list's scroll bar and the rows of the contact
// list's window, the same on the command, navigation and weapons stations
// (each by its own letter in the window names).
#include <cstdio>

#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "present/lspace.h"
#include "script/mission/mission.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

constexpr int kCardRefresh = 50;

const char *ByLanguage(const char *const texts[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

void SetText(GuiWindow *w, const char *text) {
    if (w->text == text) return;
    w->text = text;
    guiReload(w);
}

int8_t CardUpdate(GuiWindow *w) {
    w->value -= float(gCoreState.frame.dunFrameStep);
    Contact *current =
        gAiState.dunCurrentContact && gAiState.dunCurrentContact->object ? gAiState.dunCurrentContact : nullptr;
    if (!current) {
        if (w->userPtr) guiReload(w);
        w->userPtr = nullptr;
    } else if (w->value < 0.0f || w->userPtr != current) {
        w->value = float(kCardRefresh);
        w->userPtr = current;
        guiReload(w);
    }
    return guiDefaultHandler(w);
}

int8_t FilterNameUpdate(GuiWindow *w) {
    static const char *const kNames[8][3] = {
        {"SHIPS", "VAISSEAUX", "SCHIFFE"},
        {"MUNITIONS", "MUNITIONS", "MUNITION"},
        {"DEBRIS",
         "D\xC9"
         "BRIS",
         "TR\xDCMMER"},
        {"-", "-", "-"},
        {"BODIES", "ASTRES", "K\xD6RPER"},
        {"-", "-", "-"},
        {"-", "-", "-"},
        {"NAVIGATION", "NAVIGATION", "NAVIGATION"},
    };
    SetText(w, ByLanguage(kNames[gAiState.dunContactFilter & 7]));
    return guiDefaultHandler(w);
}

// The list's order, as the station chose it: 0 as found, 1 by distance, 2
// by strength (the side's weight, then the ship's).
int8_t SortNameUpdate(GuiWindow *w) {
    static const char *const kModes[3][3] = {{"UNSORTED", "NON TRI\xC9", "UNSORTIERT"},
                                             {"RANGE", "DISTANCE", "ENTFERNUNG"},
                                             {"STRENGTH", "PUISSANCE", "ST\xC4RKE"}};
    SetText(w, ByLanguage(kModes[gAiState.dunContactSortMode < 3 ? gAiState.dunContactSortMode : 0]));
    return guiDefaultHandler(w);
}

// value: the window's first row in the list; max: the list's length;
// state: the rows shown at once.
int8_t ScrollBarUpdate(GuiWindow *w) {
    const float top = float(gAiState.dunContactWindowTop), length = float(gAiState.dunContactsInMode);
    if (w->value != top || w->max != length) guiReload(w);
    w->value = top;
    w->max = length;
    w->state = kGuiContactRows;
    return guiDefaultHandler(w);
}

void CycleFilter(GuiWindow *) { guiCycleContactFilter(); }

// A row shows the list's entry at its place and is looked at every frame
// (the entries move as the list is sorted again): it draws when what it
// shows changed.
void DrawRow(GuiWindow *w) {
    w->userPtr = guiContactOfRow(int(w->max));
    guiDrawContactSlot(w);
}

void ClickRow(GuiWindow *w) { guiChooseContact(guiContactOfRow(int(w->max))); }

}  // namespace

GuiWindow *guiControlName(const char *prefix, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Cd%s%i", prefix, index);
    GuiWindow *w = guiBindUpdate(name, [](GuiWindow *c) -> int8_t {
        const int i = int(c->max);
        if (i >= 0 && i < kGuiControlSlots) gGuiCockpitState.guiControls[i] = c;
        c->value = float(i);
        return guiDefaultHandler(c);
    });
    if (w) w->max = float(index);
    return w;
}

Contact *guiContactOfRow(int row) {
    if (row < 0 || row >= kGuiContactRows) return nullptr;
    const int k = gAiState.dunContactWindowTop + row;
    if (k < 0 || k >= kMaxContacts || k >= gAiState.dunContactsInMode) return nullptr;
    Contact *c = gAiState.dunContactDisplay[k];
    return c && (c->flags & ContactFlag::InUse) && c->object ? c : nullptr;
}

void guiChooseContact(Contact *contact) {
    if (!contact || !contact->object) return;
    gAiState.dunCurrentContact = contact;
    gAiState.dunContactCurrentIndex = contact->displayIndex;
    LSpaceSetTarget(contact->object);
    // At the weapons station the chosen contact is the one to shoot at.
    if (gWorldSharedState.StationId == Station::Wep) dunSetWeaponTarget(contact->object);
}

void guiBindContactPanel(const char *letter, int rows) {
    char name[32];
    std::snprintf(name, sizeof name, "CInf%s", letter);
    if (GuiWindow *w = guiBindUpdate(name, CardUpdate)) {
        w->draw = guiDrawContactSlot;
        w->userPtr = nullptr;
    }
    std::snprintf(name, sizeof name, "Cd%sM", letter);
    if (GuiWindow *w = guiBindUpdate(name, FilterNameUpdate)) w->onActivate = CycleFilter;
    std::snprintf(name, sizeof name, "Cd%sSor", letter);
    guiBindUpdate(name, SortNameUpdate);
    std::snprintf(name, sizeof name, "Cd%sSBar", letter);
    if (GuiWindow *w = guiBindDraw(name, guiDrawScrollBar)) w->update = ScrollBarUpdate;
    for (int i = 0; i < rows && i < kGuiContactRows; ++i)
        if (GuiWindow *w = guiControlName(letter, i)) {
            w->draw = DrawRow;
            w->onActivate = ClickRow;
            w->userPtr = nullptr;
        }
}
