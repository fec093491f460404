// The world's flight fixture with the player's control routine, the
// cockpit's, handed to the world's control entry, and the controls' double
// writing down what it asks of the AI and the cockpit.
#pragma once

#include "controls_double.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/player_control.h"
#include "world/flight_fixture.h"
#include "world/world_state.h"

class PlayerControlTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        // The game's own thrust keys and stick axes: a test that read the
        // sample's key file left its bindings in place.
        ResetBindings();
        fakes.controlPlayer = guiControlPlayer;
        ControlsDoubleOn(true);
    }
    // The GUI's other tests find no ship of these left behind.
    void TearDown() override {
        ControlsDoubleOn(false);
        FlightTest::TearDown();
        dunResetWorld();
    }
};
