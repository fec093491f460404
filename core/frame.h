// Clock and flow words of the game frame that the world reads, fields of the
// core's record (core/core_state.h).
#pragma once

#include <cstdint>

#include "core/core_state.h"

// Centiseconds of game time.
inline uint32_t &dunGameClock = gCoreState.frame.dunGameClock;
// Advanced once per frame.
inline uint32_t &dunFrameCounter = gCoreState.frame.dunFrameCounter;
// Centiseconds of this frame, and the frame in seconds.
inline int32_t &dunFrameStep = gCoreState.frame.dunFrameStep;
inline float &dunFrameSeconds = gCoreState.frame.dunFrameSeconds;
// 1.0 normally; raised by the fast drive.
inline float &dunTimeScale = gCoreState.frame.dunTimeScale;
// This frame's step after clamping, before the time scale.
inline int32_t &gRawStep = gCoreState.frame.gRawStep;
// The pause: only the controlled object moves, nothing is posted.
inline uint8_t &dunFrozen = gCoreState.frame.dunFrozen;
// While frozen the controlled object still moves.
inline uint8_t &dunKeepControlledMoving = gCoreState.frame.dunKeepControlledMoving;
// The 256-byte copy of the key-state table kept from the previous frame.
inline uint8_t (&dunPrevKeyTable)[256] = gCoreState.frame.dunPrevKeyTable;
// Frames per second of the fixed-step (capture) mode (15).
inline int32_t &gFixedRate = gCoreState.frame.gFixedRate;
// The game's pause: idle turns only read keys.
inline uint8_t &gPaused = gCoreState.frame.gPaused;
// The frame saves a screenshot.
inline uint8_t &gScreenshotRequest = gCoreState.frame.gScreenshotRequest;
// Debug commands of the cockpit and the front end are enabled ("powers",
// or the front end's hidden key sequence).
inline uint8_t &gDeveloperKeys = gCoreState.frame.gDeveloperKeys;
// The fixed-step (capture) mode: every frame lasts 100 / gFixedRate cs.
inline uint8_t &gFixedStep = gCoreState.frame.gFixedStep;
// Frames the clock is skipping; engine sounds keep quiet meanwhile.
inline int32_t &dunFrameSkipCount = gCoreState.frame.dunFrameSkipCount;
// A system transfer the world asked for (a jump of the player's ship): the
// next frame moves the player when there is a transfer body.
inline uint16_t &gSystemTransferPending = gCoreState.frame.gSystemTransferPending;
inline void *&gTransferBody = gCoreState.frame.gTransferBody;
// The front end asks the next frame to launch the current mission.
inline uint8_t &gLaunchRequest = gCoreState.frame.gLaunchRequest;
// Frames in which the queued keys are dropped.
inline int32_t &gKeyHoldOff = gCoreState.frame.gKeyHoldOff;
