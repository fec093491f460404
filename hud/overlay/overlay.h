// The cockpit status overlay's own state and the pieces of it that compute
// what it shows, and the cockpit marks' pieces (hudDrawCockpitOverlay itself
// is declared in hud/hud.h, hudDrawCockpitMarks in hud/drawing/draw.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct SceneItem;
struct Sim;
struct GuiWindow;
struct ClipRect;

// The missiles the player launched, listed by the missile routines this
// frame; the overlay shows the first five and empties the list.
constexpr int kHudMissileSlots = 12;
constexpr int kHudMissileShown = 5;
struct HudListedMissile {
    SceneItem *missile;
    SceneItem *goal;
    float range;  // world units to the goal when listed
    bool operator==(const HudListedMissile &) const = default;
};

// One text row of the overlay: a line whose place an earlier line of the
// same frame took goes this much lower.
constexpr int kHudTextRow = 12;

// The places the overlay's texts and the feed's shown lines took in this
// frame (screen rectangles, bottom and right inclusive): a line drawn later
// whose place meets one of them goes down a text row at a time until clear.
struct HudTakenPlaces {
    static constexpr int kPlaces = 16;
    int box[kPlaces][4];
    int count = 0;
    void Take(int left, int top, int right, int bottom);
    bool Meets(int left, int top, int right, int bottom) const;
    // The baseline y of a text (lines of it) at x, moved down until clear.
    int Clear(int x, int y, int width, int lines = 1) const;
    // The same text's place taken.
    void TakeText(int x, int y, int width, int lines = 1);
};
// A text's place on the screen at a baseline y: from the font's line height
// above it to its descenders below.
int hudOverlayTextTop(int y);
int hudOverlayTextBottom(int y, int lines = 1);
// The engineering level bars' size.
constexpr int kHudLevelBarsWidth = 106, kHudLevelBarsHeight = 6;

// Every text the overlay, the marks and the caption draw goes here: at a
// screen point (baseline y) in the HUD's font, clipped to the view or the
// clip given; colour -1 is gHud.HudColour.
void hudOverlayText(int x, int y, const char *text, int colour = -1, const ClipRect *clip = nullptr);
int hudOverlayTextWidth(const char *text);
// The box of the feed's lines typed over the view's top (bottom and right
// inclusive); false while it shows none.
bool hudFeedLinesBox(int box[4]);
// Tests watch the texts drawn through this (null in the game).
using HudTextObserver = void (*)(int x, int y, const char *text, int colour, const ClipRect *clip);
// A bar drawer of the GUI run on the overlay's own gauge window (never
// registered with the GUI) at a screen rectangle.
void hudGauge(void (*draw)(GuiWindow *), float value, float maximum, int x, int y, int w, int h);

// ---- The cockpit marks -----------------------------------------------------------------------

// The weapon sight's switch: the weapons station's forward-track switch.
bool hudSightSwitchOn();
// The weapon sight of the controlled ship's current auto-fire weapon: where
// its mount points at the weapon target's distance (100000 without one, at
// least 22000), on the screen and clamped 7 pixels inside the view, in the
// target's side colour (97 without one). False when there is no sight.
struct HudSightMark {
    int x, y, colour;
};
bool hudWeaponSight(HudSightMark *mark);
// The mirrored sight's x for a ship with more than two beam weapons while
// BEAM_TOGGLE is set and the mark lies more than 7 pixels off the centre;
// -1 when there is none.
int hudMirroredSightX(int x, int centreX, int beamWeapons, int32_t beamToggle);
// Where the weapon target will be when a bolt (600000 a second) reaches it,
// on the screen: only with the sight switch on, the target's box centre in
// the view, and the point in front, outside the box and inside the view.
bool hudLeadMarker(int *x, int *y);
// The zoom symbol's colour for the mark colour at a zoom factor.
int hudZoomSymbolColour(int markColour, float zoom);
// The overlay symbols are looked up again (the HUD list was cleared).
void hudForgetCockpitSymbols();

// ---- The overlay's figures ---------------------------------------------------------------------

// "%02i" of 100 / the frame step; 100 for a step of 0.
void hudFrameStepText(char *out, size_t size, int32_t step);
// "R: %.1f" in units of 100000, or "R: %.1fKK" in thousands of them from 1000 up.
void hudMissileRangeText(char *out, size_t size, float range);
// The emergency line shows in the second half of every mission second.
bool hudEmergencyBlinkOn(int32_t missionTime);
// The time left to the target time, never below 0, as minutes and seconds.
void hudTimeLeftText(char *out, size_t size, int32_t targetTime, int32_t missionTime);
// The FTL signal strength in percent at a distance.
float hudFtlStrength(double distance);
// The marquee's offset before and after a frame's drawing.
int32_t hudMarqueeBefore(int32_t offset, int32_t width);
int32_t hudMarqueeAfter(int32_t offset, int32_t width, int32_t step);
// A script text from its n-th character on ("" when it is shorter or
// missing).
const char *hudTextFrom(const char *text, size_t n);
// The ammunition count of the current weapon and its colour: rounds and
// full racks of every weapon of its kind, or a charge weapon's charge;
// false when the weapon shows none.
bool hudAmmunition(const Sim *ship, int *count, int *colour);
// The LDS charge bar's value and maximum; false while the drive is not
// charging.
bool hudLdsCharge(const Sim *ship, float *value, float *maximum);
// The docking partner of the player's ship, or null.
SceneItem *hudDockingPartner();
// The thrust scale's speed per pixel and a speed's marker height (clamped
// to +-50 pixels); a top speed of 0 gives 0.
float hudThrustScale(float topSpeed);
int hudThrustMarker(float speed, float topSpeed);
// The demand's marker: the same, but held only at the top (+50).
int hudDemandMarker(float demand, float topSpeed);
// The LDS scale's marker height of a level (the base-10 logarithm of a
// speed, 20 pixels a decade from 10^5); 0 for a level that is no number.
int hudLdsLevelMarker(float level);
// The LDS scale's marker height of a speed; 0 for a stopped drive.
int hudLdsMarker(float speed);
// One frame of the throttle drag: the flag clears with the button up and
// sets with it pressed inside the drag box; while set, the mouse's height
// sets the demanded speed, within the navigation station's range.
void hudThrottleDragStep(Sim *ship, int32_t mouseX, int32_t mouseY, bool buttonDown);
// The read-out's name of an object: "NONE", the ship name, the registered
// name, or "UNNAMED".
const char *hudReadoutName(const SceneItem *object);

// ---- The overlay's parts, in the order it draws them ------------------------------------------

// Debug levels 1 to 3: the frame figures, the ship read-out and its second
// column.
void hudDrawDebugReadouts();
// The Lagrange-point destination's text, or its box with the five status
// icons; each a text row lower for the level bars and the altitude line
// drawn in its place this frame.
void hudDrawLpDestination(bool warningShown, bool levelBarsShown, bool altitudeShown, HudTakenPlaces &taken);
// The hull bar, the time scale, the drive label and accelerator bars, the
// ammunition count and the LDS charge bar (lower by the rows given).
void hudDrawGauges(int ldsRowsDown, HudTakenPlaces &taken);
// The throttle gauge and its drag.
void hudDrawThrottle();
