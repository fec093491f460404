// A fresh world for each test: empty pools and lists, clock at 0, frame 1.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/fatal_hook.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objects/recorders.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

class WorldTest : public testing::Test {
protected:
    void SetUp() override {
        gCoreState.frame.dunFrozen = 0;
        gCoreState.frame.dunKeepControlledMoving = 0;
        gWorldFlightState.dunHoldA = gWorldFlightState.dunHoldB = 0;
        gWorldFlightState.dunHoldC = 0;
        gWorldFlightState.dunLookOnly = gWorldFlightState.dunStopStep = gWorldFlightState.dunNoCollision =
            gWorldFlightState.dunStopWalk = 0;
        gCoreState.frame.dunGameClock = 0;
        gCoreState.frame.dunFrameCounter = 1;
        gCoreState.frame.dunFrameStep = 10;
        gCoreState.frame.dunFrameSeconds = 0.1f;
        gWorldSharedState.dunCurrentSystem = 1;  // a run starts in system 1
        gWorldFlightState.dunStepMarkObserver = nullptr;
        dunMsgInit();
        dunResetWorld();
        dunClearRecorders();
    }

    // A linked object with a Sim and a root node.
    static SceneItem *MakeObject(uint32_t flags = 0) {
        SceneItem *item = dunCreateSceneItem();
        dunLinkSceneItem(item, flags);
        dunAttachSim(item, nullptr);
        dunAttachTDP(item);
        return item;
    }

    static int Index(const SceneItem *item) { return int(item - gWorldPoolsState.dunSceneItemPool); }

    // The types of the messages due for the object by a clock (taken from
    // the buffer), the game clock left as it was.
    static std::vector<uint16_t> TypesDue(SceneItem *item, uint32_t at = 0xFFFFFFF0u) {
        std::vector<uint16_t> out;
        const uint32_t clock = gCoreState.frame.dunGameClock;
        gCoreState.frame.dunGameClock = at;
        MsgRecord m;
        while (dunMsgReceive(item->receiverId, &m)) out.push_back(m.header.type);
        gCoreState.frame.dunGameClock = clock;
        return out;
    }
};
