// The engineering station: the focus component of the player ship's
// network and its walks, the four repair teams and their priority, the view
// filter, component picking in the ship view and the essential gauges.
#pragma once

#include <cstdint>

struct EngComponent;
struct GuiWindow;
struct RepairTeam;

// The station's focus, teams and pick are the cockpit's record's
// (gui/cockpit/cockpit_state.h).
constexpr float kGuiEngWireDistance = 300.0f;

void guiEngDefaultFocus();
void guiEngCentreOnFocus();
void guiEngNextSystem();
void guiEngPrevSystem();
void guiEngPrevWithinGroup();
void guiEngNextWithinGroup();
void guiEngPrevGroup();
void guiEngNextGroup();
void guiEngClearFollow();
// Team 0-3 to the focus component.
void guiEngAssignTeamKey(int team);
void guiEngPromoteTeam(GuiWindow *window);
// The slot's bit toggled in the view filter.
void guiEngToggleSlot(GuiWindow *window);
// The component of column `column` whose row band holds the y offset from
// the column's top, or null.
EngComponent *guiEngListRowAt(int column, int y);
// A view point (model units): the smallest hit rectangle of the components
// the filter lets through that holds it; none clears the pick.
EngComponent *guiEngPickAt(float x, float y);
void guiEngViewLeave();
// The ship view ("ENGRealV"): the schematic with the focus component,
// shaken while the cockpit's disruption counts down.
void guiEngDrawView(GuiWindow *window);
// The gauges' values; false when the component is missing (the gauge keeps
// its value).
bool guiEngGaugeValue(int gauge, float *value, float *max);
