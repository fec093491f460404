// Process-wide option flags and values set from the command line, fields of
// the core's record (core/core_state.h). A flag byte is 0xFF when set and 0
// when clear; it counts as set when not 0.
#pragma once

#include <cstdint>

#include "core/core_state.h"

inline uint8_t &optArcade = gCoreState.options.optArcade;
inline int32_t &optDebugScript = gCoreState.options.optDebugScript;
inline uint8_t &optSlave = gCoreState.options.optSlave;
inline uint8_t &optPerspective = gCoreState.options.optPerspective;
inline uint8_t &optPowers = gCoreState.options.optPowers;
inline uint8_t &optConsole = gCoreState.options.optConsole;
inline uint8_t &optEngineering = gCoreState.options.optEngineering;  // starts set; "engoff" clears it
inline uint8_t &optShades = gCoreState.options.optShades;
inline uint8_t &optDisplayShades = gCoreState.options.optDisplayShades;
inline uint8_t &optSound = gCoreState.options.optSound;  // starts set; "xsound" clears it
inline uint8_t &optWire = gCoreState.options.optWire;
inline uint8_t &optRunInBack = gCoreState.options.optRunInBack;
inline uint8_t &optFontMake = gCoreState.options.optFontMake;
inline uint8_t &optNoFill = gCoreState.options.optNoFill;
inline uint8_t &optNoDialogue = gCoreState.options.optNoDialogue;
inline uint8_t &optSysBuf = gCoreState.options.optSysBuf;  // starts set; "nosysbuf" clears it
inline uint8_t &optDirector = gCoreState.options.optDirector;
inline uint8_t &optNoHud = gCoreState.options.optNoHud;
inline uint8_t &optBrfPause = gCoreState.options.optBrfPause;
inline uint8_t &optNoLogos = gCoreState.options.optNoLogos;
inline uint8_t &optOneLogo = gCoreState.options.optOneLogo;
inline uint8_t &optLoadTest = gCoreState.options.optLoadTest;
inline uint8_t &optNoBrief = gCoreState.options.optNoBrief;
inline uint8_t &optOldKeys = gCoreState.options.optOldKeys;
inline uint8_t &optOwnLines = gCoreState.options.optOwnLines;  // starts set; "hardlines" clears it
inline uint8_t &optHardStars = gCoreState.options.optHardStars;
inline uint8_t &optNoStreaks = gCoreState.options.optNoStreaks;
inline uint8_t &optIntro = gCoreState.options.optIntro;
inline uint8_t &optNoSlab = gCoreState.options.optNoSlab;
inline uint8_t &optDemo = gCoreState.options.optDemo;  // "idemo"
inline uint8_t &optForceFull = gCoreState.options.optForceFull;
inline uint8_t &optDebug = gCoreState.options.optDebug;
inline uint8_t &optNoNavLights = gCoreState.options.optNoNavLights;
inline uint8_t &optHiDef = gCoreState.options.optHiDef;
inline uint8_t &optLagrange = gCoreState.options.optLagrange;
inline uint8_t &optWinMouse = gCoreState.options.optWinMouse;
inline uint8_t &optNoZLock = gCoreState.options.optNoZLock;
inline uint8_t &optPrompts = gCoreState.options.optPrompts;  // starts set; "noprompts" clears it
inline uint8_t &optLodFix = gCoreState.options.optLodFix;    // starts set; "nolodfix" clears it
inline uint8_t &optLogfile = gCoreState.options.optLogfile;
inline uint8_t &optLogHistory = gCoreState.options.optLogHistory;
inline uint8_t &optNoRudder = gCoreState.options.optNoRudder;
inline uint16_t &optSaveSlot = gCoreState.options.optSaveSlot;
inline uint8_t &optSlotGiven = gCoreState.options.optSlotGiven;
inline int32_t &optStartValue = gCoreState.options.optStartValue;
inline uint8_t &optQuarter = gCoreState.options.optQuarter;
inline uint8_t &optFrontEndStart = gCoreState.options.optFrontEndStart;  // set by the empty option word

// Display and language values the options choose.
inline int32_t &PixelDepth = gCoreState.options.PixelDepth;          // 8 or 16 (the window driver also takes 24)
inline uint16_t &BytesPerPixel = gCoreState.options.BytesPerPixel;   // 1 or 2
inline int16_t &ResolutionMode = gCoreState.options.ResolutionMode;  // 0 640x480, 1 800x600, 2 1024x768
inline uint16_t &gLanguage = gCoreState.options.gLanguage;           // 0 English, 1 French, 2 German
inline uint8_t &CardMode = gCoreState.options.CardMode;  // the 3D library's own output devices drive the display
inline uint8_t &FullScreenMode = gCoreState.options.FullScreenMode;  // the full-screen driver is open

// Restores every option to its start value (for tests and a fresh start).
void ResetOptions();
