// The flight blocks: a ship's figures and the turn and stop terms derived
// from them, and the blocks of rounds kept for the world's reset.
#include <cstdlib>

#include "core/log.h"
#include "world/flight/flight.h"
#include "world/objects/objects_state.h"
#include "world/records.h"
#include "world/universe/lds.h"

void dunInitFlightParams(FlightParams *b, float p1, float p2, uint32_t p3, uint32_t p4, float p5, float p6, float p7,
                         float p8) {
    // A wreck's zero turn rates give infinite derived figures by design.
    b->p1 = p1;
    b->p2 = p2;
    b->p3 = p3;
    b->p4 = p4;
    // A drive whose growth the speed laws cannot use (they would divide by
    // zero or take the log of 0) is refused: the ship has no LDS drive.
    if (p4 != 0 && !dunLdsGrowthUsable(p3)) {
        dunDebugPrintf("LDS drive refused: growth %u", unsigned(p3));
        b->p4 = 0;
    }
    b->p300 = 300.0f;
    b->turnRates[0] = b->workRates[0] = p5;
    b->turnRates[1] = b->workRates[1] = p6;
    b->turnRates[2] = b->workRates[2] = p7;
    b->p8x100 = p8 * 100.0f;
    if (p5 > p6) b->d1 = 480.0f / p6 + 240.0f / p5;
    else b->d1 = 480.0f / p5 + 480.0f / p6;
    b->d2 = b->d1 * p8 + (p8 / p1) * 1.2f + 50.0f * p2;
    b->d3 = p1 * 180.0f / p6;
    b->d4 = 50.0f * p2;
    b->cleared = 0;
    b->clearedByte = 0;
    b->spare17[0] = b->spare17[1] = b->spare17[2] = 0;
    b->tail[0] = 0.1f;
    b->tail[1] = 0.3f;
    b->tail[2] = 100.0f;
    b->spare21 = 0;
}

FlightParams *dunNewFlightParams(float p1, float p2, float p5, float p6, float p7, float p8) {
    auto *r = static_cast<RoundFlight *>(std::calloc(1, sizeof(RoundFlight)));
    if (!r) return nullptr;
    r->next = gWorldObjectsState.roundFlights;
    gWorldObjectsState.roundFlights = r;
    dunInitFlightParams(&r->block, p1, p2, 0, 0, p5, p6, p7, p8);
    return &r->block;
}
