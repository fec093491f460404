// The cockpit's status overlay, drawn last in the HUD pass over the space
// view: the caption and the marks, the mission clock, the lateral-thrust,
// docking and warhead lines, the station hint, the message line, the
// bottom status line, the wing panel, the missile list, the script's HUD
// text and key prompt, the fighter's tapes, the altitude, the warnings and
// the Lagrange-point destination, then the gauges and the throttle.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/story/dialogue.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

const char *ByLanguage(const char *const (&texts)[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

void Centred(int y, const char *text, int colour = -1) {
    hudOverlayText(
        (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 - hudOverlayTextWidth(text) / 2, y, text,
        colour);
}

Sim *Controlled() {
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}

int Top() { return gPresentState.HudViewRect.top; }
int Bottom() { return gPresentState.HudViewRect.bottom; }

// The rows the centred lines at the top took in this frame: a later line
// whose row an earlier one took goes one text row lower, and none is drawn
// over the feed's shown lines.
struct TopRows {
    int used[16];
    int count = 0;
    HudTakenPlaces *taken = nullptr;
    bool Has(int y) const { return std::find(used, used + count, y) != used + count; }
    int Take(int y, const char *text = nullptr) {
        const int width = hudOverlayTextWidth(text),
                  x = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 - width / 2;
        while (Has(y) || (taken && taken->Meets(x, hudOverlayTextTop(y), x + width, hudOverlayTextBottom(y))))
            y += kHudTextRow;
        if (count < 16) used[count++] = y;
        if (taken && text) taken->TakeText(x, y, width);
        return y;
    }
};

// The speaker's box over the view without panels while a dialogue line
// plays; false when it is not shown.
bool SpeakerBox(int box[4]) {
    if (!gPresentState.guiFullScreen || !gPlatformState.TheDisplayMode.screen || !dunIsDialoguePlaying(nullptr))
        return false;
    box[0] = gPlatformState.TheDisplayMode.screen->width - kSpeakerBoxRight, box[1] = kSpeakerBoxTop;
    box[2] = box[0] + kSpeakerBoxWidth - 1, box[3] = kSpeakerBoxTop + kSpeakerBoxHeight - 1;
    return true;
}

// The feed's shown lines in the view and, in the full-screen view, the
// speaker's box at the screen's top right while a dialogue line plays: the
// places the overlay keeps clear.
void TakeFeedPlace(HudTakenPlaces &taken) {
    int box[4];
    if (hudFeedLinesBox(box)) taken.Take(box[0], box[1], box[2], box[3]);
    if (SpeakerBox(box)) taken.Take(box[0], box[1], box[2], box[3]);
}

void DrawMissionClock() {
    char text[32];
    const int t = gWorldSharedState.missionClock;
    if (t >= 0) {
        // "T: %i:%02i" written without the general formatter: the clock is
        // drawn every frame.
        const int seconds = (t / 100) % 60;
        const char tail[4] = {':', char('0' + seconds / 10), char('0' + seconds % 10), 0};
        guiIntText(text, sizeof text, "T: ", t / 6000, tail);
    } else {
        std::snprintf(text, sizeof text, "T: %i:%02i", t / 6000, (t / 100) % 60);
    }
    hudOverlayText(gPresentState.HudViewRect.right - 50, Bottom() - 8, text);
}

void DrawLateralThrust(TopRows &rows) {
    const Sim *s = Controlled();
    if (!s || !((s->flags & SimFlag::NoDriftDamping) || gWorldFlightState.dunStrafing)) return;
    static const char *const kLateral[3] = {"LATERAL THR", "PROP LAT\xC9RAUX", "LATERAL TRBW"};
    Centred(rows.Take(Top() + (gPresentState.guiFullScreen ? 28 : 16), ByLanguage(kLateral)), ByLanguage(kLateral));
}

// A script text with one value in place of its "%s" or "%i".
void SlotText(int slot, const char *value, char *out, size_t size) { FormatTextSlot(slot, value, out, size); }

bool ScriptPromptShown() { return gScriptDialogueState.scriptPrompt.slot > 0; }

void DrawDocking(TopRows &rows) {
    SceneItem *partner = hudDockingPartner();
    if (!partner || gGuiSharedState.feedShowing || ScriptPromptShown()) return;
    char text[160];
    SlotText(63, hudReadoutName(partner), text, sizeof text);
    if (text[0]) Centred(rows.Take(Top() + 28, text), text);
}

// While an autopilot program flies the ship away from the navigation
// station, its name comes back on the message line every three seconds.
void StationHint() {
    const Sim *s = Controlled();
    const bool away = gWorldSharedState.StationId != Station::Nav || gPresentState.guiFullScreen;
    if (!away || gGuiCockpitState.selectedProgramText <= 0 || !s || !(s->flags & SimFlag::Autopilot)) return;
    gHud.hudHintCountdown -= std::max(0, int(gCoreState.frame.dunFrameStep));
    if (gHud.hudHintCountdown > 0) return;
    const char *hint = ScriptTextSlot(gGuiCockpitState.selectedProgramText);
    if (hint && hint[0]) guiDisplayMessage(hint, 200);
    gHud.hudHintCountdown = 300;
}

// The bottom status line: the emergency warning, else waypoints, time left
// and the FTL signal. Gives the highest row it drew on and the right end
// of its widest line (INT_MAX and INT_MIN when it drew nothing).
void DrawBottomLine(int *highest, int *rightEnd) {
    const int y = Bottom() - 36;
    *highest = INT_MAX;
    *rightEnd = INT_MIN;
    auto line = [&](int at, const char *text) {
        Centred(at, text);
        *highest = std::min(*highest, at);
        *rightEnd = std::max(*rightEnd, (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 +
                                            hudOverlayTextWidth(text) / 2);
    };
    char text[128];
    const EngComponent *emergency = gWorldDamageState.dunEmergencyInUse && gWorldObjectsState.dunControlledObject
                                        ? dunFindComponentByName(gWorldObjectsState.dunControlledObject, "EMERG ACC")
                                        : nullptr;
    if (emergency && emergency->value > 0.0f && hudEmergencyBlinkOn(gWorldSharedState.missionClock)) {
        // In the frames it shows it is the only line.
        static const char *const kEmergency[3] = {"ON EMERGENCY POWER: %i SECONDS LEFT",
                                                  "SYST\xC8MES DE SECOURS RESTE %i SECONDES",
                                                  "IM NOTSTROMBETRIEB NOCH %i SEKUNDEN"};
        std::snprintf(text, sizeof text, ByLanguage(kEmergency), ClampToInt(double(emergency->value) * 20.0));
        line(y, text);
        return;
    }
    bool waypoints = false;
    if (gWorldSharedState.waypointCount > 0 && gWorldSharedState.waypointCount != gWorldSharedState.dunWaypointTotal) {
        static const char *const kWay[3] = {"Waypoints left: %i", "Points de passage restants: %i",
                                            "verbleibende Koordinaten: %i"};
        std::snprintf(text, sizeof text, ByLanguage(kWay), gWorldSharedState.waypointCount);
        line(y, text);
        waypoints = true;
    }
    if (gScriptMissionState.targetTime != 0 && !gGuiSharedState.feedShowing) {
        hudTimeLeftText(text, sizeof text, gScriptMissionState.targetTime, gWorldSharedState.missionClock);
        line(waypoints ? y - 12 : y, text);
    }
    const SceneItem *source = gScriptMissionState.ftlSource;
    if (gScriptMissionState.ftlSourceOn && source && (source->flags & SceneFlag::InUse) && source->sim &&
        gWorldObjectsState.dunControlledObject && Controlled() &&
        source->systemNumber == gWorldObjectsState.dunControlledObject->systemNumber) {
        const Vec3d &a = source->sim->position, &b = Controlled()->position;
        const double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        static const char *const kFtl[3] = {"FTL Signal Strength at %2.2f%%", "Puissance du Signal FTL %2.2f%%",
                                            "FTL-Signal St\xE4rke: %2.2f%%"};
        std::snprintf(text, sizeof text, ByLanguage(kFtl), double(hudFtlStrength(d)));
        line(y, text);
    }
}

// The wing panel: the wing prompt, the member list while a wingman is
// being chosen, or each wingman's command while the confirmation shows.
// A text of one or more lines at its place, or below what took it.
void TextClear(HudTakenPlaces &taken, int x, int y, const char *text) {
    int lines = 1, width = 0;
    for (const char *line = text; line;) {
        const char *end = std::strchr(line, '\n');
        const std::string one = end ? std::string(line, end) : std::string(line);
        width = std::max(width, hudOverlayTextWidth(one.c_str()));
        line = end ? end + 1 : nullptr;
        if (line && *line) ++lines;
    }
    y = taken.Clear(x, y, width, lines);
    taken.TakeText(x, y, width, lines);
    hudOverlayText(x, y, text);
}

void DrawWingPanel(HudTakenPlaces &taken) {
    const int x = gPresentState.HudViewRect.left + 86;
    const int step = std::max(0, int(gCoreState.frame.dunFrameStep));
    const bool confirming = gAiState.dunWingDisplayTimer > 0 || gGuiCockpitState.wingStatusTimer > 0;
    if (gGuiCockpitState.wingMenuOpen) {
        const char *prompt = ScriptTextSlot(19);
        if (prompt && prompt[0]) TextClear(taken, x, Top() + 41, prompt);
    } else if (gGuiCockpitState.wingSingleSelect) {
        if (const char *list = dunai_ListWing()) TextClear(taken, x, Top() + 41, list);
    } else if (confirming) {
        std::string lines;
        dunai_ListWingCommands(gWorldObjectsState.dunPlayerShip, lines);
        if (!lines.empty()) TextClear(taken, x, Top() + 53, lines.c_str());
    }
    gAiState.dunWingDisplayTimer = std::max(0, gAiState.dunWingDisplayTimer - step);
    gGuiCockpitState.wingStatusTimer = std::max(0, gGuiCockpitState.wingStatusTimer - step);
}

// The missile's name shows while its contact entry knows its side.
bool MissileIdentified(const SceneItem *missile) {
    if (!missile->avatar) return false;
    const uint32_t own = missile->avatar->flags & 0x30001FC0u;
    for (const Contact &c : gAiState.dunContacts)
        if ((c.flags & ContactFlag::InUse) && c.object == missile) return c.side == own;
    return false;
}

// The missile list; its lowest line moves above the bottom status line
// where the two would meet.
void DrawMissileList(int bottomHighest, int bottomRightEnd) {
    const int n = std::clamp(int(gHud.hudMissileCount), 0, kHudMissileShown);
    const bool wide = gPresentState.HudViewRect.right - gPresentState.HudViewRect.left > 640;
    const int right = gPresentState.HudViewRect.right - (wide ? 50 : 0);
    int lowest = Bottom() - 34;
    if (n > 0 && bottomRightEnd >= right - 300 && lowest > bottomHighest - kHudTextRow)
        lowest = bottomHighest - kHudTextRow;
    for (int i = 0; i < n && !gWorldFlightState.dunRemoteLinked; ++i) {
        const HudListedMissile &m = gHud.hudMissiles[i];
        const int y = lowest - (n - 1) * 10 + i * 10;
        char text[48];
        std::snprintf(text, sizeof text, "MSL %i", i + 1);
        hudOverlayText(right - 300, y, text);
        const SceneItem *missile = m.missile;
        const Sim *ms = missile && (missile->flags & SceneFlag::InUse) ? missile->sim : nullptr;
        if (ms && ms->shipInfo && ms->shipInfo->name && MissileIdentified(missile)) {
            const ClipRect clip = {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top, int16_t(right - 150),
                                   gPresentState.HudViewRect.bottom};
            hudOverlayText(right - 250, y, ms->shipInfo->name, -1, &clip);
        }
        hudMissileRangeText(text, sizeof text, m.range);
        hudOverlayText(right - 140, y, text);
    }
    gHud.hudMissileCount = 0;
}

void DrawWarheadFuel(TopRows &rows) {
    const SceneItem *remote = gWorldFlightState.dunRemoteLinked;
    if (!remote || !remote->sim || remote->simulator != dunSimWarhead || gGuiSharedState.feedShowing) return;
    char value[16], text[128];
    std::snprintf(value, sizeof value, "%i", ClampToInt(remote->sim->fuel));
    SlotText(81, value, text, sizeof text);
    if (text[0]) Centred(rows.Take(Top() + 28, text), text);
}

// The script's HUD text (HUD_STRING) and its key prompt (PROMPT).
void DrawScriptTexts(TopRows &rows) {
    char text[256];
    dunHudStringText(text, sizeof text);
    if (text[0]) Centred(rows.Take(Top() + (gPresentState.guiFullScreen ? 28 : 16), text), text);
    if (gGuiSharedState.feedShowing) return;
    dunPromptText(text, sizeof text);
    if (!text[0]) return;
    int y = Top() + (gPresentState.guiFullScreen ? 40 : 28);
    if (hudDockingPartner()) y += 12;
    const int width = hudOverlayTextWidth(text),
              view = gPresentState.HudViewRect.right - gPresentState.HudViewRect.left;
    if (width <= view) {
        Centred(rows.Take(y, text), text, 255);
        return;
    }
    // Scrolling, it runs across the view's whole width.
    y = rows.Take(y);
    if (rows.taken) rows.taken->Take(gPresentState.HudViewRect.left, y - 14, gPresentState.HudViewRect.right, y);
    gHud.hudPromptOffset = hudMarqueeBefore(gHud.hudPromptOffset, width);
    // It runs out where the speaker's box stands in its row.
    int speaker[4], right = gPresentState.HudViewRect.right;
    if (SpeakerBox(speaker) && speaker[1] <= y && y - 14 <= speaker[3]) right = std::min(right, speaker[0] - 1);
    const ClipRect clip = {gPresentState.HudViewRect.left, int16_t(y - 14), int16_t(right), int16_t(y)};
    hudOverlayText(gPresentState.HudViewRect.left - gHud.hudPromptOffset, y, text, 255, &clip);
    hudOverlayText(gPresentState.HudViewRect.left - gHud.hudPromptOffset + width + 15, y, text, 255, &clip);
    gHud.hudPromptOffset = hudMarqueeAfter(gHud.hudPromptOffset, width, gCoreState.frame.rawStep);
}

// A fighter's heading and pitch tapes toward the selected contact.
void DrawRelativeGnomon() {
    const Sim *s = Controlled();
    const SceneItem *target = gAiState.dunCurrentContact ? gAiState.dunCurrentContact->object : nullptr;
    if (!s || !s->shipInfo || s->shipInfo->typeCode != 7 || !target || !target->sim) return;
    const Vec3d &p = s->position, &q = target->sim->position;
    Vec3 local;
    MatTransformPoint(local, {float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)}, s->matrix);
    const double yaw = hudBearingDegrees(local.x, local.z);
    const double a = -yaw / 57.29578;
    const double z = -local.x * std::sin(a) + local.z * std::cos(a);
    const double pitch = -hudBearingDegrees(local.y, z);
    hudDrawHeadingTape(float(yaw));
    hudDrawPitchTape(float(pitch));
}

// The altitude inside a planet's well; true when drawn.
bool DrawAltitude(HudTakenPlaces &taken) {
    const SceneItem *o = gWorldObjectsState.dunControlledObject;
    if (!o || !o->sim || !(o->flags & SceneFlag::InGravityWell)) return false;
    char text[48];
    std::snprintf(text, sizeof text, "ALT: %.1f KM", double(o->sim->gravity.depth) / 100000.0);
    TextClear(taken, gPresentState.HudViewRect.right - 100, Top() + 18, text);
    return true;
}

// Top-left warning: the shield, the blinking LDS inhibit, and once the
// mission is won its blinking text; true when one was drawn.
bool DrawWarning(HudTakenPlaces &taken) {
    const Sim *s = Controlled();
    const char *text = nullptr;
    const bool blink = gCoreState.frame.dunGameClock % 200 > 100;
    if (!gWorldSharedState.dunMissionSuccess || gWorldSharedState.currentMission == 99) {
        static const char *const kInhibit[3] = {"LDS INHIBIT", "LDS-IMPOSSIBLE", "LDS BLOCKIERT"};
        if (s && (s->flags & SimFlag::Shielded)) text = "SHIELD";
        else if (s && (s->flags & SimFlag::LdsBlocked) && blink) text = ByLanguage(kInhibit);
    } else if (blink) {
        text = ScriptTextSlot(208);
    }
    if (!text || !text[0]) return false;
    TextClear(taken, gPresentState.HudViewRect.left + 8, Top() + 15, text);
    return true;
}

// Whether the level bars were drawn this frame (the player ship has an
// engineering network).
bool LevelBarsShown() {
    return gWorldDamageState.dunEngineeringShip &&
           gWorldDamageState.dunEngineeringShip == gWorldObjectsState.dunPlayerShip &&
           gWorldDamageState.dunComponentTableCount > 0;
}

}  // namespace

bool hudFeedLinesBox(int box[4]) {
    int x, y, w, h;
    guiFeedPlacement(gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                     gPresentState.HudViewRect.right - gPresentState.HudViewRect.left + 1, &x, &y, &w, &h);
    const int bottom = guiFeedTextBottom(y, h);
    if (bottom <= y) return false;
    box[0] = x, box[1] = y, box[2] = x + w - 1, box[3] = bottom;
    return true;
}

// ---- Texts -----------------------------------------------------------------------------------

void hudOverlayText(int x, int y, const char *text, int colour, const ClipRect *clip) {
    if (!text) return;
    const int c = colour < 0 ? gHud.HudColour : colour;
    const ClipRect view = {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                           gPresentState.HudViewRect.right, gPresentState.HudViewRect.bottom};
    if (gHud.hudTextObserver) gHud.hudTextObserver(x, y, text, c, clip ? clip : &view);
    if (!gHud.HudFont || !gPlatformState.TheDisplayMode.screen) return;
    dunDrawText(gPlatformState.TheDisplayMode.screen, &x, &y, text, gHud.HudFont, c, clip ? clip : &view);
}

int hudOverlayTextWidth(const char *text) {
    int w = 0, h = 0;
    if (gHud.HudFont && text) dunMeasureText(text, gHud.HudFont, &w, &h);
    return w;
}

namespace {

// How far the HUD font's glyphs reach above and below the baseline.
struct GlyphReach {
    const BitmapFont *font = nullptr;
    int above = 8, below = 0;
};

const GlyphReach &Reach() {
    static GlyphReach reach;
    const BitmapFont *font = gHud.HudFont;
    if (font && font != reach.font) {
        reach = {font, 0, 0};
        // By the rows that hold ink: a glyph's picture may have empty rows
        // around it (the fonts keep 16 as their empty value, 0 is empty too).
        for (int c = 33; c < 127; ++c) {
            const Surface *g = font->glyph[c];
            if (!g || !g->pixels || SurfaceBytesPerPixel(g) != 1) continue;
            for (int row = 0; row < g->height; ++row) {
                const uint8_t *p = g->pixels + size_t(row) * g->pitch;
                if (std::none_of(p, p + g->width, [](uint8_t v) { return v > 16; })) continue;
                reach.above = std::max(reach.above, g->hotY - row);
                reach.below = std::max(reach.below, row - g->hotY);
            }
        }
    }
    return reach;
}

}  // namespace

int hudOverlayTextTop(int y) { return y - Reach().above; }

int hudOverlayTextBottom(int y, int lines) {
    const int line = gHud.HudFont ? gHud.HudFont->lineHeight : 8;
    return y + (std::max(1, lines) - 1) * line + Reach().below;
}

void HudTakenPlaces::Take(int left, int top, int right, int bottom) {
    if (count < kPlaces) {
        int *b = box[count++];
        b[0] = left, b[1] = top, b[2] = right, b[3] = bottom;
    }
}

bool HudTakenPlaces::Meets(int left, int top, int right, int bottom) const {
    for (int i = 0; i < count; ++i)
        if (left <= box[i][2] && box[i][0] <= right && top <= box[i][3] && box[i][1] <= bottom) return true;
    return false;
}

int HudTakenPlaces::Clear(int x, int y, int width, int lines) const {
    // Each step leaves a place behind: a few hundred rows end any search.
    for (int n = 0; n < 256 && Meets(x, hudOverlayTextTop(y), x + width, hudOverlayTextBottom(y, lines)); ++n)
        y += kHudTextRow;
    return y;
}

void HudTakenPlaces::TakeText(int x, int y, int width, int lines) {
    Take(x, hudOverlayTextTop(y), x + width, hudOverlayTextBottom(y, lines));
}

// ---- The figures -----------------------------------------------------------------------------

void hudListMissile(SceneItem *missile, SceneItem *goal, int32_t) {
    if (!missile || gHud.hudMissileCount >= kHudMissileSlots) return;
    float range = 0.0f;
    if (goal && goal->sim && missile->sim) {
        const Vec3d &a = missile->sim->position, &b = goal->sim->position;
        range = float(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)));
    }
    gHud.hudMissiles[gHud.hudMissileCount++] = {missile, goal, range};
}

void hudFrameStepText(char *out, size_t size, int32_t step) {
    std::snprintf(out, size, "%02i", step > 0 ? 100 / step : 100);
}

void hudMissileRangeText(char *out, size_t size, float range) {
    const float r = range / 100000.0f;
    if (r >= 1000.0f) std::snprintf(out, size, "R: %.1fKK", double(r / 1000.0f));
    else std::snprintf(out, size, "R: %.1f", double(r));
}

bool hudEmergencyBlinkOn(int32_t missionTime) { return missionTime % 100 > 50; }

void hudTimeLeftText(char *out, size_t size, int32_t targetTime, int32_t missionTime) {
    static const char *const kLeft[3] = {"Time Left: %i:%02i", "Temps restant: %i:%02i", "verbleibende Zeit: %i:%02i"};
    const int64_t difference = int64_t(targetTime) - int64_t(missionTime);
    const int32_t left = difference > 0 ? int32_t(std::min<int64_t>(difference, INT32_MAX)) : 0;
    std::snprintf(out, size, ByLanguage(kLeft), left / 6000, (left / 100) % 60);
}

float hudFtlStrength(double distance) {
    const double k = distance / 6e8 + 1.0;
    return float(100.0 / (k * k));
}

int32_t hudMarqueeBefore(int32_t offset, int32_t width) {
    return offset >= int64_t(width) + 15 || offset < 0 ? 0 : offset;
}

int32_t hudMarqueeAfter(int32_t offset, int32_t width, int32_t step) {
    const int64_t moved = int64_t(offset) + std::max(0, step) / 2;
    return moved >= 2 * int64_t(width) + 15 || moved < 0 ? 0 : int32_t(moved);
}

const char *hudTextFrom(const char *text, size_t n) {
    if (!text) return "";
    return std::strlen(text) > n ? text + n : "";
}

SceneItem *hudDockingPartner() {
    const SceneItem *ship = gWorldObjectsState.dunPlayerShip;
    if (!ship || ship->simulator != dunUpdateDocking || !ship->avatar) return nullptr;
    const DockingPort *port = ship->avatar->dockPort;
    SceneItem *partner = port && (port->flags & PortFlag::Docked) ? port->partner : nullptr;
    return partner && (partner->flags & SceneFlag::InUse) ? partner : nullptr;
}

const char *hudReadoutName(const SceneItem *object) {
    if (!object) return "NONE";
    if (object->sim && object->sim->shipInfo && object->sim->shipInfo->name) return object->sim->shipInfo->name;
    if (object->linkRecord) {
        const char *name = *static_cast<const char *const *>(object->linkRecord);
        if (name && name[0]) return name;
    }
    return "UNNAMED";
}

// ---- The overlay -----------------------------------------------------------------------------

void hudDrawCockpitOverlay() {
    // 1. The caption; 2, 3. the debug read-outs.
    hudDrawCaption();
    hudDrawDebugReadouts();
    if (gPresentState.cinematicView) {
        gHud.hudMissileCount = 0;
        return;
    }
    // 4. The cockpit.
    HudTakenPlaces taken;
    TakeFeedPlace(taken);
    TopRows rows;
    rows.taken = &taken;
    if (gHud.hudCaptionShown) rows.Take(Top() + 16);
    // The weapons station's caption went with the reticle this frame.
    if (gHud.HudSightRecord.captionY) rows.Take(gHud.HudSightRecord.captionY);
    gHud.HudSightRecord.captionY = 0;
    hudDrawCockpitMarks();
    if (gPresentState.guiFullScreen && !gWorldFlightState.dunRemoteLinked) {
        const bool wide = gPresentState.HudViewRect.right - gPresentState.HudViewRect.left > 640;
        hudDrawPowerTriangle(24.0f, gPresentState.HudViewRect.right - 142 - (wide ? 40 : 0), Bottom() - 32);
    }
    DrawMissionClock();
    DrawLateralThrust(rows);
    DrawDocking(rows);
    StationHint();
    if (const char *line = guiDrawMessageLine(); line && line[0]) Centred(Bottom() - 24, line, 47);
    int bottomHighest, bottomRightEnd;
    DrawBottomLine(&bottomHighest, &bottomRightEnd);
    DrawWingPanel(taken);
    DrawMissileList(bottomHighest, bottomRightEnd);
    DrawWarheadFuel(rows);
    if (gHud.HudDebugLevel == 0) DrawScriptTexts(rows);
    DrawRelativeGnomon();
    const bool altitude = DrawAltitude(taken);
    const bool warning = DrawWarning(taken);
    hudDrawLpDestination(warning, LevelBarsShown(), altitude, taken);
    hudDrawGauges(warning ? 1 : 0, taken);
    hudDrawThrottle();
}
