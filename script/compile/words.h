// Every word of the script language, in code order, with who runs it.
//
// The keyword table, the codes' names (Sc::Order), each statement family's
// rows and the conditions' cases are all made from this one list: a word is
// added, moved or renumbered here and nowhere else.
//
//   W(Name, "SPELLING", code, Family, Handler)
//   A("SPELLING", Name)      a second spelling of the word above it
//
// Name is the code's name in Sc:: (the spelling in PascalCase). Family says
// who runs the word:
//   - a statement family (Control ... Order, below): its file's table of
//     rows runs Handler when the word begins a statement. Window and
//     Setting are the screens' statements, in gui/.
//   - Test: a condition; Handler reads its operands and answers.
//   - Operand: only read by the statement it follows (Handler is -).
#pragma once

// clang-format off
#define SCRIPT_WORDS(W, A) \
    W(Lbm2palette,           "LBM2PALETTE",           2,   Operand,  -)                  \
    W(Lbm2rast,              "LBM2RAST",              3,   Operand,  -)                  \
    W(Pcx2palette,           "PCX2PALETTE",           5,   Operand,  -)                  \
    W(Pcx2rast,              "PCX2RAST",              6,   Operand,  -)                  \
    W(Pcx2backrast,          "PCX2BACKRAST",          7,   Operand,  -)                  \
    W(Cm2colourmap,          "CM2COLOURMAP",          8,   Operand,  -)                  \
    W(Fnt2rfont,             "FNT2RFONT",             9,   Operand,  -)                  \
    W(Fon2rfont,             "FON2RFONT",             10,  Operand,  -)                  \
    W(Rvf2vfont,             "RVF2VFONT",             11,  Operand,  -)                  \
    W(Asc2brm,               "ASC2BRM",               12,  Operand,  -)                  \
    W(Dat2brm,               "DAT2BRM",               13,  Operand,  -)                  \
    W(Scr2avt,               "SCR2AVT",               14,  Operand,  -)                  \
    W(Txt2txt,               "TXT2TXT",               15,  Operand,  -)                  \
    W(Lwo2brm,               "LWO2BRM",               16,  Operand,  -)                  \
    W(Lwo2wri,               "LWO2WRI",               17,  Operand,  -)                  \
    W(Brvideo,               "BRVIDEO",               18,  Operand,  -)                  \
    W(Avi,                   "AVI",                   19,  Operand,  -)                  \
    W(Wav2snd,               "WAV2SND",               20,  Operand,  -)                  \
    W(Model,                 "MODEL",                 22,  Startup,  Declare)            \
    W(Sceneitem,             "SCENEITEM",             23,  Startup,  Declare)            \
    W(Part3D,                "3DP",                   24,  Startup,  Declare)            \
    W(Var,                   "VAR",                   25,  Startup,  Declare)            \
    W(Window,                "WINDOW",                26,  Startup,  Declare)            \
    W(Resource,              "RESOURCE",              27,  Startup,  Declare)            \
    W(Define,                "DEFINE",                28,  Startup,  Define)             \
    W(Ordername,             "ORDERNAME",             29,  Startup,  Declare)            \
    W(Model2D,               "2DMODEL",               30,  Startup,  Declare)            \
    W(Register,              "REGISTER",              31,  Resource, Register)           \
    W(Load,                  "LOAD",                  32,  Resource, Load)               \
    W(Unload,                "UNLOAD",                33,  Resource, Unload)             \
    W(Lock,                  "LOCK",                  34,  Resource, Lock)               \
    W(Unlock,                "UNLOCK",                35,  Resource, Unlock)             \
    W(Regload,               "REGLOAD",               36,  Resource, RegLoad)            \
    W(RegloadL,              "REGLOAD_L",             37,  Resource, RegLoad)            \
    W(Loadmap,               "LOADMAP",               38,  Resource, LoadMap)            \
    W(Clearmap,              "CLEARMAP",              39,  Resource, ClearMap)           \
    W(Grabrast,              "GRABRAST",              40,  Resource, GrabRast)           \
    W(Saverast,              "SAVERAST",              41,  Resource, SaveRast)           \
    W(String,                "STRING",                42,  Resource, String)             \
    W(Mapfnt,                "MAPFNT",                43,  Resource, MapFnt)             \
    W(Choosefnt,             "CHOOSEFNT",             44,  Resource, ChooseFnt)          \
    W(Savefnt,               "SAVEFNT",               45,  Resource, SaveFnt)            \
    W(Engineering,           "ENGINEERING",           46,  Startup,  Engineering)        \
    W(Genesis,               "GENESIS",               47,  Startup,  Genesis)            \
    W(Setvid,                "SETVID",                48,  Startup,  SetVid)             \
    W(Fullscreen,            "FULLSCREEN",            49,  Startup,  FullScreen)         \
    W(Setpalette,            "SETPALETTE",            50,  Startup,  SetPalette)         \
    W(Transtab,              "TRANSTAB",              51,  Startup,  TransTab)           \
    W(Gamma,                 "GAMMA",                 52,  Startup,  Gamma)              \
    W(PanelCol,              "PANEL_COL",             53,  Startup,  PanelCol)           \
    W(CancelResAdj,          "CANCEL_RES_ADJ",        54,  Setting,  CancelResAdj)       \
    W(Winhelp,               "WINHELP",               55,  Setting,  WinHelp)            \
    W(WinBox,                "WIN_BOX",               56,  Window,   WinBox)             \
    W(WinRect,               "WIN_RECT",              57,  Window,   WinRect)            \
    W(Win3d,                 "WIN_3D",                58,  Window,   Win3D)              \
    W(Win3dWire,             "WIN_3D_WIRE",           59,  Window,   Win3DWire)          \
    W(WinVideo,              "WIN_VIDEO",             60,  Window,   WinVideo)           \
    W(WinRast,               "WIN_RAST",              61,  Window,   WinRast)            \
    W(WinOverlay,            "WIN_OVERLAY",           62,  Window,   WinOverlay)         \
    W(WinSwitch,             "WIN_SWITCH",            63,  Window,   WinSwitch)          \
    W(WinStrng,              "WIN_STRNG",             64,  Window,   WinString)          \
    W(WinText,               "WIN_TEXT",              65,  Window,   WinText)            \
    W(WinButt,               "WIN_BUTT",              66,  Window,   WinButton)          \
    W(WinInvis,              "WIN_INVIS",             67,  Window,   WinInvisible)       \
    W(WinMeter,              "WIN_METER",             68,  Window,   WinMeter)           \
    W(WinSystem,             "WIN_SYSTEM",            69,  Window,   WinSystem)          \
    W(WinLogger,             "WIN_LOGGER",            70,  Window,   WinLogger)          \
    W(WinProfile,            "WIN_PROFILE",           71,  Window,   WinProfile)         \
    W(WinCard,               "WIN_CARD",              72,  Window,   WinCard)            \
    W(WinFont,               "WIN_FONT",              73,  Window,   WinFont)            \
    W(WinDestroy,            "WIN_DESTROY",           74,  Window,   WinDestroy)         \
    W(WinPopup,              "WIN_POPUP",             75,  Window,   WinPopup)           \
    W(WinDialog,             "WIN_DIALOG",            76,  Window,   WinDialog)          \
    W(WinMain,               "WIN_MAIN",              77,  Window,   WinMain)            \
    W(WinClone,              "WIN_CLONE",             78,  Window,   WinClone)           \
    W(ScreenBegin,           "SCREEN_BEGIN",          79,  Window,   ScreenBegin)        \
    W(ScreenEnd,             "SCREEN_END",            80,  Window,   ScreenEnd)          \
    W(ScreenUse,             "SCREEN_USE",            81,  Window,   ScreenUse)          \
    W(TopL,                  "TOP_L",                 82,  Operand,  -)                  \
    W(TopR,                  "TOP_R",                 83,  Operand,  -)                  \
    W(BotL,                  "BOT_L",                 84,  Operand,  -)                  \
    W(BotR,                  "BOT_R",                 85,  Operand,  -)                  \
    W(Rel,                   "REL",                   86,  Operand,  -)                  \
    W(Clip,                  "CLIP",                  87,  Operand,  -)                  \
    W(Cntr,                  "CNTR",                  88,  Operand,  -)                  \
    W(BarVert,               "BAR_VERT",              89,  Operand,  -)                  \
    W(BarHoriz,              "BAR_HORIZ",             90,  Operand,  -)                  \
    W(BarCvert,              "BAR_CVERT",             91,  Operand,  -)                  \
    W(BarChoriz,             "BAR_CHORIZ",            92,  Operand,  -)                  \
    W(Xydev,                 "XYDEV",                 93,  Operand,  -)                  \
    W(Numeric,               "NUMERIC",               94,  Operand,  -)                  \
    W(CopyScn,               "COPY_SCN",              95,  Object,   CopyScn)            \
    W(CopySym,               "COPY_SYM",              96,  Object,   CopySym)            \
    W(CopyVar,               "COPY_VAR",              97,  Object,   CopyVar)            \
    W(Absolute,              "ABSOLUTE",              98,  Object,   StAbsolute)         \
    W(Relative,              "RELATIVE",              99,  Object,   StRelative)         \
    W(Passive,               "PASSIVE",               100, Object,   Passive)            \
    W(Permanent,             "PERMANENT",             101, Object,   Permanent)          \
    W(SimPriority,           "SIM_PRIORITY",          102, Object,   SimPriority)        \
    W(LodSwap,               "LOD_SWAP",              103, Object,   LodSwap)            \
    W(Create,                "CREATE",                104, Object,   Create)             \
    W(Control,               "CONTROL",               105, Object,   Control)            \
    W(SetModel,              "SET_MODEL",             106, Object,   SetModel)           \
    W(Planet,                "PLANET",                107, Object,   Planet)             \
    W(FindPlanet,            "FIND_PLANET",           108, Object,   FindPlanet)         \
    W(Player,                "PLAYER",                109, Object,   StPlayer)           \
    W(Indestruct,            "INDESTRUCT",            110, Object,   Indestruct)         \
    W(Traceable,             "TRACEABLE",             111, Object,   Traceable)          \
    W(Dshield,               "DSHIELD",               112, Object,   DShield)            \
    W(Place,                 "PLACE",                 113, Object,   Place)              \
    W(Orient,                "ORIENT",                114, Object,   Orient)             \
    W(Nocontact,             "NOCONTACT",             115, Object,   NoContact)          \
    W(PlaceInOrbit,          "PLACE_IN_ORBIT",        116, Object,   PlaceInOrbit)       \
    W(PlaceBetween,          "PLACE_BETWEEN",         117, Object,   PlaceBetween)       \
    W(PlaceBehind,           "PLACE_BEHIND",          118, Object,   PlaceBehind)        \
    W(PlaceRandom,           "PLACE_RANDOM",          119, Object,   PlaceRandom)        \
    W(BoundsBox,             "BOUNDS_BOX",            120, Object,   Nothing)            \
    W(MakeBoundsBox,         "MAKE_BOUNDS_BOX",       121, Object,   Nothing)            \
    W(Vel,                   "VEL",                   122, Object,   Vel)                \
    W(VelTowards,            "VEL_TOWARDS",           123, Object,   VelTowards)         \
    W(Rot,                   "ROT",                   124, Object,   Rot)                \
    W(RotRel,                "ROT_REL",               125, Object,   RotRel)             \
    W(Flip,                  "FLIP",                  126, Object,   Flip)               \
    W(Addchild,              "ADDCHILD",              127, Object,   AddChild)           \
    W(Addmotor,              "ADDMOTOR",              128, Object,   AddMotor)           \
    W(Camera,                "CAMERA",                129, Object,   StCamera)           \
    W(Director,              "DIRECTOR",              130, Object,   Director)           \
    W(Size,                  "SIZE",                  131, Object,   Size)               \
    W(Scale,                 "SCALE",                 132, Object,   Scale)              \
    W(ScaleOnce,             "SCALE_ONCE",            133, Object,   ScaleOnce)          \
    W(Slide,                 "SLIDE",                 134, Object,   Slide)              \
    W(Reflect,               "REFLECT",               135, Object,   Reflect)            \
    W(Rotx90,                "ROTX90",                136, Object,   RotX90)             \
    W(Sphmap,                "SPHMAP",                137, Object,   SphMap)             \
    W(Cylmap,                "CYLMAP",                138, Object,   CylMap)             \
    W(Plnmap,                "PLNMAP",                139, Object,   PlnMap)             \
    W(Materl,                "MATERL",                140, Object,   Materl)             \
    W(Colour,                "COLOUR",                141, Object,   Colour)             \
    W(Wirefr,                "WIREFR",                142, Object,   Wireframe)          \
    W(Nebmodel,              "NEBMODEL",              143, Object,   NebModel)           \
    W(Nebcol,                "NEBCOL",                144, Object,   NebCol)             \
    W(Addchaoseffect,        "ADDCHAOSEFFECT",        145, Object,   ChaosEffect)        \
    W(Macroob,               "MACROOB",               146, Object,   MacroOb)            \
    W(AttachLdsField,        "ATTACH_LDS_FIELD",      147, Object,   AttachLdsField)     \
    W(AttachSink,            "ATTACH_SINK",           148, Object,   AttachSink)         \
    W(Shatter,               "SHATTER",               149, Object,   Shatter)            \
    W(Savemodel,             "SAVEMODEL",             150, Object,   SaveModel)          \
    W(Starfield,             "STARFIELD",             151, Object,   Starfield)          \
    W(Vent,                  "VENT",                  152, Object,   Vent)               \
    W(ExpPrim,               "EXP_PRIM",              153, Object,   ExpPrim)            \
    W(Corpse,                "CORPSE",                154, Object,   Corpse)             \
    W(Obj2D,                 "2DOBJ",                 155, Object,   Obj2D)              \
    W(LinkObj,               "LINK_OBJ",              156, Object,   LinkObj)            \
    W(ViewObj,               "VIEW_OBJ",              157, Object,   ViewObj)            \
    W(RelocObj,              "RELOC_OBJ",             158, Object,   RelocObj)           \
    W(Schematic,             "SCHEMATIC",             159, Object,   Schematic)          \
    W(Convert2pts,           "CONVERT2PTS",           160, Object,   Convert2Pts)        \
    W(ControlNull,           "CONTROL_NULL",          161, Object,   Nothing)            \
    W(ControlMain,           "CONTROL_MAIN",          162, Object,   Nothing)            \
    W(ControlTest,           "CONTROL_TEST",          163, Object,   Nothing)            \
    W(ControlAi,             "CONTROL_AI",            164, Object,   Nothing)            \
    W(ControlAifree,         "CONTROL_AIFREE",        165, Object,   Nothing)            \
    W(ControlFree,           "CONTROL_FREE",          166, Object,   Nothing)            \
    W(SimNull,               "SIM_NULL",              168, Object,   Nothing)            \
    W(SimMain,               "SIM_MAIN",              169, Object,   Nothing)            \
    W(SimEng,                "SIM_ENG",               170, Object,   Nothing)            \
    W(SimChaos,              "SIM_CHAOS",             171, Object,   Nothing)            \
    W(SimStargate,           "SIM_STARGATE",          172, Object,   Nothing)            \
    W(CamFixed,              "CAM_FIXED",             174, Object,   Nothing)            \
    W(CamTrack,              "CAM_TRACK",             175, Object,   Nothing)            \
    W(CamChase,              "CAM_CHASE",             176, Object,   Nothing)            \
    W(CamPlayer,             "CAM_PLAYER",            177, Object,   Nothing)            \
    W(CamContact,            "CAM_CONTACT",           178, Object,   Nothing)            \
    W(CamPursuit,            "CAM_PURSUIT",           179, Object,   Nothing)            \
    W(CamWeapon,             "CAM_WEAPON",            180, Object,   Nothing)            \
    W(Location,              "LOCATION",              181, Ship,     StLocation)         \
    W(Orbtype,               "ORBTYPE",               182, Ship,     StOrbType)          \
    W(Disrupt,               "DISRUPT",               183, Ship,     StDisrupt)          \
    W(AddVital,              "ADD_VITAL",             184, Ship,     StAddVital)         \
    W(RemoveVital,           "REMOVE_VITAL",          185, Ship,     StRemoveVital)      \
    W(Ship,                  "SHIP",                  186, Ship,     StShip)             \
    W(ShipSilent,            "SHIP_SILENT",           187, Ship,     StShip)             \
    W(Announce,              "ANNOUNCE",              188, Ship,     StAnnounce)         \
    W(NameInc,               "NAME_INC",              189, Ship,     StNameInc)          \
    W(PlaceInc,              "PLACE_INC",             190, Ship,     StPlaceInc)         \
    W(CreateShip,            "CREATE_SHIP",           191, Ship,     StCreateShip)       \
    W(SetShipType,           "SET_SHIP_TYPE",         192, Ship,     StSetShipType)      \
    W(SetMaxExtras,          "SET_MAX_EXTRAS",        193, Ship,     StSetMaxExtras)     \
    W(Spawn,                 "SPAWN",                 194, Ship,     StSpawn)            \
    W(Neutral,               "NEUTRAL",               195, Operand,  -)                  \
    W(Navy,                  "NAVY",                  196, Operand,  -)                  \
    W(Indie,                 "INDIE",                 197, Operand,  -)                  \
    W(Black,                 "BLACK",                 198, Operand,  -)                  \
    W(Alien,                 "ALIEN",                 199, Operand,  -)                  \
    W(Exercise,              "EXERCISE",              200, Operand,  -)                  \
    W(Alliance,              "ALLIANCE",              201, Operand,  -)                  \
    W(Engine,                "ENGINE",                203, Ship,     StEngine)           \
    W(Shinfo,                "SHINFO",                204, Ship,     StShinfo)           \
    W(Light,                 "LIGHT",                 205, Ship,     StLight)            \
    W(LightS,                "LIGHT_S",               206, Ship,     StLight)            \
    W(LightH,                "LIGHT_H",               207, Ship,     StLight)            \
    W(Enginelight,           "ENGINELIGHT",           208, Ship,     StEngineLight)      \
    W(Lights,                "LIGHTS",                209, Ship,     StLights)           \
    W(Dockpt,                "DOCKPT",                210, Ship,     StDockPt)           \
    W(Rank,                  "RANK",                  211, Ship,     StRank)             \
    W(Ftlsource,             "FTLSOURCE",             212, Ship,     StFtlSource)        \
    W(Skill,                 "SKILL",                 213, Ship,     StSkill)            \
    W(AllowCmdSep,           "ALLOW_CMD_SEP",         214, Ship,     StAllowCmdSep)      \
    W(ShipScore,             "SHIP_SCORE",            215, Ship,     StShipScore)        \
    W(AllegScore,            "ALLEG_SCORE",           216, Ship,     StAllegScore)       \
    W(DockModel,             "DOCK_MODEL",            217, Ship,     StDockModel)        \
    W(Weapon,                "WEAPON",                218, Ship,     StWeapon)           \
    W(WeaponDmg,             "WEAPON_DMG",            219, Ship,     StWeaponDmg)        \
    W(WeaponBeam,            "WEAPON_BEAM",           220, Ship,     StWeaponBeam)       \
    W(WeaponLoad,            "WEAPON_LOAD",           221, Ship,     StWeaponLoad)       \
    W(SelectWeapon,          "SELECT_WEAPON",         222, Ship,     StSelectWeapon)     \
    W(Wepsyslink,            "WEPSYSLINK",            223, Ship,     StWepSysLink)       \
    W(Rapidfire,             "RAPIDFIRE",             224, Ship,     StRapidFire)        \
    W(Dowepload,             "DOWEPLOAD",             225, Ship,     StDoWepLoad)        \
    W(WepFromSave,           "WEP_FROM_SAVE",         226, Ship,     StWepFromSave)      \
    W(Objectives,            "OBJECTIVES",            227, Ship,     StObjectives)       \
    W(Weploadout,            "WEPLOADOUT",            228, Ship,     StWepLoadout)       \
    W(WepDisplay,            "WEP_DISPLAY",           229, Ship,     StWepDisplay)       \
    W(Weploadpoint,          "WEPLOADPOINT",          230, Ship,     StWepLoadPoint)     \
    W(Wepclear,              "WEPCLEAR",              231, Ship,     StWepClear)         \
    W(Dock,                  "DOCK",                  232, Ship,     StDock)             \
    W(Undock,                "UNDOCK",                233, Ship,     StUndock)           \
    W(DockReady,             "DOCK_READY",            234, Ship,     StDockReady)        \
    W(DockUnready,           "DOCK_UNREADY",          235, Ship,     StDockReady)        \
    W(Monolink,              "MONOLINK",              236, Ship,     StMonoLink)         \
    W(SetShipClock,          "SET_SHIP_CLOCK",        237, Ship,     StSetShipClock)     \
    W(Lda,                   "LDA",                   238, Ship,     StLda)              \
    W(Order,                 "ORDER",                 239, Order,    StOrder)            \
    W(OrderParams,           "ORDER_PARAMS",          240, Order,    StOrderParams)      \
    W(PlayerOrder,           "PLAYER_ORDER",          241, Order,    StPlayerOrder)      \
    W(AssertOrder,           "ASSERT_ORDER",          242, Order,    StAssertOrder)      \
    W(CancelOrder,           "CANCEL_ORDER",          243, Order,    StCancelOrder)      \
    W(Target,                "TARGET",                244, Order,    StTarget)           \
    A("WEPTARGET",             Target)                                                   \
    W(Navtarget,             "NAVTARGET",             245, Order,    StNavTarget)        \
    W(IgnoreNav,             "IGNORE_NAV",            246, Order,    StIgnoreNav)        \
    W(IgnoreWep,             "IGNORE_WEP",            247, Order,    StIgnoreWep)        \
    W(Waypt,                 "WAYPT",                 248, Order,    StWaypt)            \
    W(AttachWaypt,           "ATTACH_WAYPT",          249, Order,    StAttachWaypt)      \
    W(CountWaypts,           "COUNT_WAYPTS",          250, Order,    StCountWaypts)      \
    W(Lagrange,              "LAGRANGE",              251, Order,    StLagrange)         \
    W(System,                "SYSTEM",                252, Order,    StSystem)           \
    W(Recsystem,             "RECSYSTEM",             253, Order,    StRecSystem)        \
    W(SetTargLp,             "SET_TARG_LP",           254, Order,    StSetTargLp)        \
    W(PlayerDamage,          "PLAYER_DAMAGE",         255, Order,    StPlayerDamage)     \
    W(Repairs,               "REPAIRS",               256, Order,    StRepairs)          \
    W(NoUndock,              "NO_UNDOCK",             257, Order,    StNoUndock)         \
    W(LockAutopilot,         "LOCK_AUTOPILOT",        258, Order,    StLockAutopilot)    \
    W(RemoteOk,              "REMOTE_OK",             259, Order,    StRemoteOk)         \
    W(ShipSyskill,           "SHIP_SYSKILL",          260, Order,    StShipSysKill)      \
    W(Destroy,               "DESTROY",               261, Order,    StDestroy)          \
    W(Dialogue,              "DIALOGUE",              262, Dialogue, StDialogue)         \
    W(Monologue,             "MONOLOGUE",             263, Dialogue, StDialogue)         \
    W(CancelDialogue,        "CANCEL_DIALOGUE",       264, Dialogue, StCancelDialogue)   \
    W(DecObjv,               "DEC_OBJV",              265, Dialogue, StDecObjv)          \
    W(ScoreObjv,             "SCORE_OBJV",            266, Dialogue, StScoreObjv)        \
    W(TimeObjv,              "TIME_OBJV",             267, Dialogue, StTimeObjv)         \
    W(SetObjv,               "SET_OBJV",              268, Dialogue, StSetObjv)          \
    W(SetObjvIf,             "SET_OBJV_IF",           269, Dialogue, StSetObjvIf)        \
    W(SetObjvIfNot,          "SET_OBJV_IF_NOT",       270, Dialogue, StSetObjvIf)        \
    W(ShowObjv,              "SHOW_OBJV",             271, Dialogue, StShowObjv)         \
    W(MaxKillBonus,          "MAX_KILL_BONUS",        272, Dialogue, StMaxKillBonus)     \
    W(HudString,             "HUD_STRING",            273, Dialogue, StHudString)        \
    W(Prompt,                "PROMPT",                274, Dialogue, StPrompt)           \
    W(Playsound,             "PLAYSOUND",             275, Dialogue, StPlaySound)        \
    W(AttachSnd,             "ATTACH_SND",            276, Dialogue, StAttachSound)      \
    W(DoWhen,                "DO_WHEN",               277, Watch,    StDoWhen)           \
    W(CallWhen,              "CALL_WHEN",             278, Watch,    StCallWhen)         \
    W(CallOnceWhen,          "CALL_ONCE_WHEN",        279, Watch,    StCallWhen)         \
    W(CallWhenNot,           "CALL_WHEN_NOT",         280, Watch,    StCallWhen)         \
    W(CallOnceWhenNot,       "CALL_ONCE_WHEN_NOT",    281, Watch,    StCallWhen)         \
    W(PlayWhen,              "PLAY_WHEN",             282, Watch,    StPlayWhen)         \
    W(Group,                 "GROUP",                 283, Group,    StGroup)            \
    W(NewGroup,              "NEW_GROUP",             284, Group,    StNewGroup)         \
    A("NEWGROUP",              NewGroup)                                                 \
    W(GroupLeader,           "GROUP_LEADER",          285, Group,    StGroupLeader)      \
    W(Unleader,              "UNLEADER",              286, Group,    StUnleader)         \
    W(GetLeader,             "GET_LEADER",            287, Group,    StGetLeader)        \
    W(Dink,                  "DINK",                  288, Group,    StDink)             \
    W(Static,                "STATIC",                289, Group,    StStatic)           \
    W(FixedAst,              "FIXED_AST",             290, Group,    StFixedAsteroids)   \
    W(Asteroid,              "ASTEROID",              291, Group,    StAsteroid)         \
    W(NoLds,                 "NO_LDS",                292, Group,    StNoLds)            \
    W(Success,               "SUCCESS",               293, Mission,  StSuccess)          \
    W(Failure,               "FAILURE",               294, Mission,  StFailure)          \
    W(Savegame,              "SAVEGAME",              295, Ship,     StSaveGame)         \
    W(Loadgame,              "LOADGAME",              296, Ship,     StLoadGame)         \
    W(Forceloadgame,         "FORCELOADGAME",         297, Ship,     StDoLoadGame)       \
    A("DOLOADGAME",            Forceloadgame)                                            \
    W(Outcome,               "OUTCOME",               298, Mission,  StOutcome)          \
    W(Mothership,            "MOTHERSHIP",            299, Ship,     StMothership)       \
    W(EmitDrone,             "EMIT_DRONE",            300, Operand,  -)                  \
    W(EmitFighter,           "EMIT_FIGHTER",          301, Operand,  -)                  \
    W(EmitArmed,             "EMIT_ARMED",            302, Operand,  -)                  \
    W(EmitCargo,             "EMIT_CARGO",            303, Operand,  -)                  \
    W(EmitFreighter,         "EMIT_FREIGHTER",        304, Operand,  -)                  \
    W(EmitMothership,        "EMIT_MOTHERSHIP",       305, Operand,  -)                  \
    W(Corvette,              "CORVETTE",              307, Operand,  -)                  \
    W(Freighter,             "FREIGHTER",             308, Operand,  -)                  \
    W(Command,               "COMMAND",               309, Operand,  -)                  \
    W(Hcorvette,             "HCORVETTE",             310, Operand,  -)                  \
    W(Transport,             "TRANSPORT",             311, Operand,  -)                  \
    W(Cruiser,               "CRUISER",               312, Operand,  -)                  \
    W(Patcom,                "PATCOM",                313, Operand,  -)                  \
    W(Cfighter,              "CFIGHTER",              314, Operand,  -)                  \
    W(Sfighter,              "SFIGHTER",              315, Operand,  -)                  \
    W(Tug,                   "TUG",                   316, Operand,  -)                  \
    W(Missile,               "MISSILE",               317, Operand,  -)                  \
    W(Mine,                  "MINE",                  318, Operand,  -)                  \
    W(Drone,                 "DRONE",                 319, Operand,  -)                  \
    W(Station,               "STATION",               320, Operand,  -)                  \
    W(Destroyer,             "DESTROYER",             321, Operand,  -)                  \
    W(Carrier,               "CARRIER",               322, Operand,  -)                  \
    W(Commrelay,             "COMMRELAY",             323, Operand,  -)                  \
    W(Gunbase,               "GUNBASE",               324, Operand,  -)                  \
    W(Ring,                  "RING",                  325, Operand,  -)                  \
    W(SnDebris,              "SN_DEBRIS",             327, Operand,  -)                  \
    W(SnManufactured,        "SN_MANUFACTURED",       328, Operand,  -)                  \
    W(SnStarship,            "SN_STARSHIP",           329, Operand,  -)                  \
    W(SnBase,                "SN_BASE",               330, Operand,  -)                  \
    W(SnMissile,             "SN_MISSILE",            331, Operand,  -)                  \
    W(SnProjectile,          "SN_PROJECTILE",         332, Operand,  -)                  \
    W(SnNeutral,             "SN_NEUTRAL",            333, Operand,  -)                  \
    W(SnCommonwealth,        "SN_COMMONWEALTH",       334, Operand,  -)                  \
    A("SN_NAVY",               SnCommonwealth)                                           \
    W(SnIndependent,         "SN_INDEPENDENT",        335, Operand,  -)                  \
    A("SN_INDIE",              SnIndependent)                                            \
    W(SnBlackships,          "SN_BLACKSHIPS",         336, Operand,  -)                  \
    A("SN_BLACK",              SnBlackships)                                             \
    W(SnAlien,               "SN_ALIEN",              337, Operand,  -)                  \
    W(SnExercise,            "SN_EXERCISE",           338, Operand,  -)                  \
    W(SnAlliance,            "SN_ALLIANCE",           339, Operand,  -)                  \
    W(SnDamaged,             "SN_DAMAGED",            340, Operand,  -)                  \
    W(SnDummy,               "SN_DUMMY",              341, Operand,  -)                  \
    W(SnOffensive,           "SN_OFFENSIVE",          342, Operand,  -)                  \
    W(SnTransport,           "SN_TRANSPORT",          343, Operand,  -)                  \
    W(SnLight,               "SN_LIGHT",              344, Operand,  -)                  \
    W(SnCargo,               "SN_CARGO",              345, Operand,  -)                  \
    W(SnCarrier,             "SN_CARRIER",            346, Operand,  -)                  \
    W(SnService,             "SN_SERVICE",            347, Operand,  -)                  \
    W(SnCivillian,           "SN_CIVILLIAN",          348, Operand,  -)                  \
    W(SnWaypoint,            "SN_WAYPOINT",           349, Operand,  -)                  \
    W(SnLagrange,            "SN_LAGRANGE",           351, Operand,  -)                  \
    W(SnPlanet,              "SN_PLANET",             352, Operand,  -)                  \
    W(SnCrippled,            "SN_CRIPPLED",           353, Operand,  -)                  \
    W(SnRunningAway,         "SN_RUNNING_AWAY",       354, Operand,  -)                  \
    W(SnFactionOne,          "SN_FACTION_ONE",        355, Operand,  -)                  \
    W(SnFactionTwo,          "SN_FACTION_TWO",        356, Operand,  -)                  \
    W(SnLeper,               "SN_LEPER",              357, Operand,  -)                  \
    W(SnHappyToDock,         "SN_HAPPY_TO_DOCK",      358, Operand,  -)                  \
    W(ThLatUp,               "TH_LAT_UP",             360, Operand,  -)                  \
    W(ThLatDown,             "TH_LAT_DOWN",           361, Operand,  -)                  \
    W(ThLatLeft,             "TH_LAT_LEFT",           362, Operand,  -)                  \
    W(ThLatRight,            "TH_LAT_RIGHT",          363, Operand,  -)                  \
    W(ThYawPos,              "TH_YAW_POS",            364, Operand,  -)                  \
    W(ThYawNeg,              "TH_YAW_NEG",            365, Operand,  -)                  \
    W(ThRollPos,             "TH_ROLL_POS",           366, Operand,  -)                  \
    W(ThRollNeg,             "TH_ROLL_NEG",           367, Operand,  -)                  \
    W(ThPitchPos,            "TH_PITCH_POS",          368, Operand,  -)                  \
    W(ThPitchNeg,            "TH_PITCH_NEG",          369, Operand,  -)                  \
    W(ThEng,                 "TH_ENG",                370, Operand,  -)                  \
    W(ThExp,                 "TH_EXP",                371, Operand,  -)                  \
    W(ThAlways,              "TH_ALWAYS",             372, Operand,  -)                  \
    W(Debug,                 "DEBUG",                 374, Ship,     StDebug)            \
    W(AddSense,              "ADD_SENSE",             375, Ship,     StAddSense)         \
    W(ClrSense,              "CLR_SENSE",             376, Ship,     StClrSense)         \
    W(NewAlleg,              "NEW_ALLEG",             377, Ship,     StNewAlleg)         \
    W(Aliendev,              "ALIENDEV",              378, Ship,     StAlienDev)         \
    W(DirectorAllow,         "DIRECTOR_ALLOW",        379, Ship,     StDirectorAllow)    \
    W(BrfDeclare,            "BRF_DECLARE",           380, Briefing, StDeclare)          \
    W(BrfBegin,              "BRF_BEGIN",             381, Briefing, StBegin)            \
    W(BrfSect,               "BRF_SECT",              382, Briefing, StSection)          \
    W(BrfVideo,              "BRF_VIDEO",             383, Briefing, StVideo)            \
    W(BrfPause,              "BRF_PAUSE",             384, Briefing, StPause)            \
    W(BrfWaittext,           "BRF_WAITTEXT",          385, Briefing, StWaitText)         \
    W(BrfWaitvideo,          "BRF_WAITVIDEO",         386, Briefing, StWaitVideo)        \
    W(BrfEnd,                "BRF_END",               387, Briefing, StEnd)              \
    W(New,                   "NEW",                   388, Operand,  -)                  \
    W(Fail,                  "FAIL",                  389, Operand,  -)                  \
    W(Done,                  "DONE",                  390, Operand,  -)                  \
    W(AtDismantle,           "AT_DISMANTLE",          392, Operand,  -)                  \
    W(AtDamage,              "AT_DAMAGE",             393, Operand,  -)                  \
    W(AtEmgCaps,             "AT_EMG_CAPS",           394, Operand,  -)                  \
    W(AtEntCaps,             "AT_ENT_CAPS",           395, Operand,  -)                  \
    W(AtEscapePod,           "AT_ESCAPE_POD",         396, Operand,  -)                  \
    W(AtDocked,              "AT_DOCKED",             397, Operand,  -)                  \
    W(AtUndocked,            "AT_UNDOCKED",           398, Operand,  -)                  \
    W(AtImpact,              "AT_IMPACT",             399, Operand,  -)                  \
    W(AtLeftbehind,          "AT_LEFTBEHIND",         400, Operand,  -)                  \
    W(AtEmgLds,              "AT_EMG_LDS",            401, Operand,  -)                  \
    W(AtEntLds,              "AT_ENT_LDS",            402, Operand,  -)                  \
    W(AfAddVent,             "AF_ADD_VENT",           404, Operand,  -)                  \
    W(AfAntimatterExp,       "AF_ANTIMATTER_EXP",     405, Operand,  -)                  \
    W(AfCarrierDock,         "AF_CARRIER_DOCK",       406, Operand,  -)                  \
    W(AfStargate,            "AF_STARGATE",           407, Operand,  -)                  \
    W(AfBigAntimatterExp,    "AF_BIG_ANTIMATTER_EXP", 408, Operand,  -)                  \
    W(Combat,                "COMBAT",                410, Operand,  -)                  \
    W(Defense,               "DEFENSE",               411, Operand,  -)                  \
    W(Retaliation,           "RETALIATION",           412, Operand,  -)                  \
    W(RunAway,               "RUN_AWAY",              413, Operand,  -)                  \
    W(Reckless,              "RECKLESS",              414, Operand,  -)                  \
    W(Resupply,              "RESUPPLY",              415, Operand,  -)                  \
    W(Beamcann,              "BEAMCANN",              417, Operand,  -)                  \
    W(Heavybeamcann,         "HEAVYBEAMCANN",         418, Operand,  -)                  \
    W(Lightbeamcann,         "LIGHTBEAMCANN",         419, Operand,  -)                  \
    W(Gatlebeamcann,         "GATLEBEAMCANN",         420, Operand,  -)                  \
    A("GATTLEBEAMCANN",        Gatlebeamcann)                                            \
    W(Longbeamcann,          "LONGBEAMCANN",          421, Operand,  -)                  \
    W(Misslnch,              "MISSLNCH",              422, Operand,  -)                  \
    W(LdsSeek,               "LDS_SEEK",              423, Operand,  -)                  \
    W(Probe,                 "PROBE",                 424, Operand,  -)                  \
    W(Antimatter,            "ANTIMATTER",            425, Operand,  -)                  \
    W(Chaos,                 "CHAOS",                 426, Operand,  -)                  \
    W(Pbcxl,                 "PBCXL",                 427, Operand,  -)                  \
    W(Proxmine,              "PROXMINE",              428, Operand,  -)                  \
    W(Slowbeamcann,          "SLOWBEAMCANN",          429, Operand,  -)                  \
    W(Recon,                 "RECON",                 430, Operand,  -)                  \
    W(RemMissile,            "REM_MISSILE",           431, Operand,  -)                  \
    W(Ecmflare,              "ECMFLARE",              432, Operand,  -)                  \
    W(Disruptor,             "DISRUPTOR",             433, Operand,  -)                  \
    W(Tacnuke,               "TACNUKE",               434, Operand,  -)                  \
    W(Sniper,                "SNIPER",                435, Operand,  -)                  \
    W(ArcFwd,                "ARC_FWD",               437, Operand,  -)                  \
    W(ArcFwdLft,             "ARC_FWD_LFT",           438, Operand,  -)                  \
    W(ArcLft,                "ARC_LFT",               439, Operand,  -)                  \
    W(ArcAftLft,             "ARC_AFT_LFT",           440, Operand,  -)                  \
    W(ArcAft,                "ARC_AFT",               441, Operand,  -)                  \
    W(ArcAftRht,             "ARC_AFT_RHT",           442, Operand,  -)                  \
    W(ArcRht,                "ARC_RHT",               443, Operand,  -)                  \
    W(ArcFwdRht,             "ARC_FWD_RHT",           444, Operand,  -)                  \
    W(ArcComplete,           "ARC_COMPLETE",          445, Operand,  -)                  \
    W(Arc60,                 "ARC_60",                446, Operand,  -)                  \
    W(ArcWide,               "ARC_WIDE",              447, Operand,  -)                  \
    W(ArcTight,              "ARC_TIGHT",             448, Operand,  -)                  \
    W(Arc30,                 "ARC_30",                449, Operand,  -)                  \
    W(ArcUpper,              "ARC_UPPER",             450, Operand,  -)                  \
    W(ArcLower,              "ARC_LOWER",             451, Operand,  -)                  \
    W(ArcFull,               "ARC_FULL",              452, Operand,  -)                  \
    W(ArcMedium,             "ARC_MEDIUM",            453, Operand,  -)                  \
    W(ArcNorm,               "ARC_NORM",              454, Operand,  -)                  \
    W(DirDocking,            "DIR_DOCKING",           455, Operand,  -)                  \
    W(DirUndocking,          "DIR_UNDOCKING",         456, Operand,  -)                  \
    W(DirDetach,             "DIR_DETACH",            457, Operand,  -)                  \
    W(DirFireBeam,           "DIR_FIRE_BEAM",         458, Operand,  -)                  \
    W(DirFireMissile,        "DIR_FIRE_MISSILE",      459, Operand,  -)                  \
    W(DirExploding,          "DIR_EXPLODING",         460, Operand,  -)                  \
    W(DirOrderchange,        "DIR_ORDERCHANGE",       461, Operand,  -)                  \
    W(DirStatechange,        "DIR_STATECHANGE",       462, Operand,  -)                  \
    W(DirEnterLds,           "DIR_ENTER_LDS",         463, Operand,  -)                  \
    W(DirLeaveLds,           "DIR_LEAVE_LDS",         464, Operand,  -)                  \
    W(DirEnterLp,            "DIR_ENTER_LP",          465, Operand,  -)                  \
    W(DirEmergeLp,           "DIR_EMERGE_LP",         466, Operand,  -)                  \
    W(DirScripted,           "DIR_SCRIPTED",          467, Operand,  -)                  \
    W(DirLast,               "DIR_LAST",              468, Operand,  -)                  \
    W(DocktypeUniversal,     "DOCKTYPE_UNIVERSAL",    469, Operand,  -)                  \
    W(DocktypeCommand,       "DOCKTYPE_COMMAND",      470, Operand,  -)                  \
    W(DockOverride,          "DOCK_OVERRIDE",         471, Operand,  -)                  \
    W(DockSwivel,            "DOCK_SWIVEL",           472, Operand,  -)                  \
    W(DockDisappear,         "DOCK_DISAPPEAR",        473, Operand,  -)                  \
    W(DockDisappearInvis,    "DOCK_DISAPPEAR_INVIS",  474, Operand,  -)                  \
    W(DockNormal,            "DOCK_NORMAL",           475, Operand,  -)                  \
    W(Do,                    "DO",                    476, Control,  StDo)               \
    W(Begin,                 "BEGIN",                 477, Operand,  -)                  \
    W(End,                   "END",                   478, Operand,  -)                  \
    W(Bra,                   "BRA",                   479, Control,  StBra)              \
    W(Beq,                   "BEQ",                   480, Control,  StBeq)              \
    W(Bne,                   "BNE",                   481, Control,  StBeq)              \
    W(DecBeq,                "DECBEQ",                482, Control,  StDecB)             \
    W(DecBne,                "DECBNE",                483, Control,  StDecB)             \
    W(BraIf,                 "BRA_IF",                484, Control,  StBraIf)            \
    W(BraIfNot,              "BRA_IF_NOT",            485, Control,  StBraIf)            \
    W(Return,                "RETURN",                486, Control,  StReturn)           \
    W(ReturnWait,            "RETURN_WAIT",           487, Control,  StReturn)           \
    W(Call,                  "CALL",                  488, Control,  StCall)             \
    W(CallOnce,              "CALL_ONCE",             489, Control,  StCallOnce)         \
    W(CallIf,                "CALL_IF",               490, Control,  StCallIf)           \
    W(CallIfNot,             "CALL_IF_NOT",           491, Control,  StCallIf)           \
    W(CallOnceIfNot,         "CALL_ONCE_IF_NOT",      492, Control,  StCallOnce)         \
    W(CallOnceIf,            "CALL_ONCE_IF",          493, Control,  StCallOnce)         \
    W(OpenBrace,             "{",                     494, Operand,  -)                  \
    W(CloseBrace,            "}",                     495, Control,  StCloseBrace)       \
    W(If,                    "IF",                    496, Control,  StIf)               \
    W(While,                 "WHILE",                 497, Control,  StWhile)            \
    W(Else,                  "ELSE",                  498, Control,  StElse)             \
    W(Nearto,                "NEARTO",                500, Test,     NearTo)             \
    W(Farfrom,               "FARFROM",               501, Test,     FarFrom)            \
    W(AltLower,              "ALT_LOWER",             502, Test,     AltLower)           \
    W(Velmatch,              "VELMATCH",              503, Test,     VelocitiesMatch)    \
    W(Destroyed,             "DESTROYED",             504, Test,     Destroyed)          \
    W(Attacked,              "ATTACKED",              505, Test,     Attacked)           \
    W(Insystem,              "INSYSTEM",              506, Test,     InSystem)           \
    W(AiSuspended,           "AI_SUSPENDED",          507, Test,     AiSuspended)        \
    W(ImpactsGt,             "IMPACTS_GT",            508, Test,     ImpactsOver)        \
    W(Autopilot,             "AUTOPILOT",             509, Test,     AutopilotIs)        \
    W(WingOrder,             "WING_ORDER",            510, Test,     WingOrderIs)        \
    W(ContFilter,            "CONT_FILTER",           511, Test,     ContactFilterIs)    \
    W(PromptsOn,             "PROMPTS_ON",            512, Test,     PromptsOn)          \
    W(IsTarget,              "IS_TARGET",             513, Test,     IsTarget)           \
    W(WayptcountEq,          "WAYPTCOUNT_EQ",         514, Test,     WaypointCountIs)    \
    W(WayptVisited,          "WAYPT_VISITED",         515, Test,     WaypointVisited)    \
    W(Docked,                "DOCKED",                516, Test,     Docked)             \
    W(Undocked,              "UNDOCKED",              517, Test,     Undocked)           \
    W(PlayerLinked,          "PLAYER_LINKED",         518, Test,     PlayerLinked)       \
    W(DamageLt,              "DAMAGE_LT",             519, Test,     DamageBelow)        \
    W(DamageGt,              "DAMAGE_GT",             520, Test,     DamageAbove)        \
    W(SysOut,                "SYS_OUT",               521, Test,     SystemOut)          \
    W(EmitGt,                "EMIT_GT",               522, Test,     EmissionAbove)      \
    W(LookingAt,             "LOOKING_AT",            523, Test,     LooksAt)            \
    W(DialogueOver,          "DIALOGUE_OVER",         524, Test,     DialogueOver)       \
    W(ShipcountLt,           "SHIPCOUNT_LT",          525, Test,     ShipCountBelow)     \
    W(SensecountLt,          "SENSECOUNT_LT",         526, Test,     SenseCountBelow)    \
    W(GroupcountLt,          "GROUPCOUNT_LT",         527, Test,     GroupCountBelow)    \
    W(Noships,               "NOSHIPS",               528, Test,     NoShips)            \
    W(Nonetobringin,         "NONETOBRINGIN",         529, Test,     NoneToBringIn)      \
    W(ValidScn,              "VALID_SCN",             530, Test,     ValidObject)        \
    W(ScnSense,              "SCN_SENSE",             531, Test,     ObjectSenses)       \
    W(TowedBy,               "TOWED_BY",              532, Test,     TowedBy)            \
    W(Contact,               "CONTACT",               533, Test,     IsContact)          \
    W(TimerOut,              "TIMER_OUT",             534, Test,     TimerOut)           \
    W(TimerLt,               "TIMER_LT",              535, Test,     TimerBelow)         \
    W(ShipClock,             "SHIP_CLOCK",            536, Test,     ShipClockRan)       \
    W(ShipType,              "SHIP_TYPE",             537, Test,     ShipTypeIs)         \
    W(InGroup,               "IN_GROUP",              538, Test,     InGroup)            \
    W(Hasfired,              "HASFIRED",              539, Test,     HasFired)           \
    W(Equal,                 "EQUAL",                 540, Test,     OperandsEqual)      \
    W(Gt,                    "GT",                    541, Test,     OperandGreater)     \
    W(InLds,                 "IN_LDS",                542, Test,     ObjectInLds)        \
    W(Probed,                "PROBED",                543, Test,     Probed)             \
    W(Objv,                  "OBJV",                  544, Test,     ObjectiveIs)        \
    W(Remlink,               "REMLINK",               545, Test,     RemoteLinked)       \
    W(WeaponEmpty,           "WEAPON_EMPTY",          546, Test,     WeaponEmpty)        \
    W(Hardware,              "HARDWARE",              547, Test,     Hardware)           \
    W(Xhidef,                "XHIDEF",                548, Test,     HiDef)              \
    W(ArcadeOn,              "ARCADE_ON",             549, Test,     ArcadeOn)           \
    W(Always,                "ALWAYS",                550, Test,     Always)             \
    W(Never,                 "NEVER",                 551, Test,     Never)              \
    W(ArcadeWeaponBonus,     "ARCADE_WEAPON_BONUS",   553, Variable, StArcade)           \
    W(ArcadeSystemLimit,     "ARCADE_SYSTEM_LIMIT",   554, Variable, StArcade)           \
    W(ArcadeNoshieldsBool,   "ARCADE_NOSHIELDS_BOOL", 555, Variable, StArcade)           \
    W(ArcadeEnemyBonus,      "ARCADE_ENEMY_BONUS",    556, Variable, StArcade)           \
    W(ArcadeExtraBraking,    "ARCADE_EXTRA_BRAKING",  557, Variable, StArcade)           \
    W(And,                   "AND",                   558, Operand,  -)                  \
    W(Or,                    "OR",                    559, Operand,  -)                  \
    W(Not,                   "NOT",                   560, Operand,  -)                  \
    W(Wait,                  "WAIT",                  562, Control,  StWait)             \
    W(WaitTime,              "WAIT_TIME",             563, Control,  StWaitTime)         \
    W(WaitUntil,             "WAIT_IF",               564, Control,  StWaitUntil)        \
    A("WAIT_UNTIL",            WaitUntil)                                                \
    W(WaitUntilNot,          "WAIT_IF_NOT",           565, Control,  StWaitUntil)        \
    A("WAIT_UNTIL_NOT",        WaitUntilNot)                                             \
    W(Set,                   "SET",                   566, Variable, StSet)              \
    W(SetMoreByDifficulty,   "SET_MORE_BY_DIFFICULTY", 567, Variable, StSetByDifficulty) \
    W(SetLessByDifficulty,   "SET_LESS_BY_DIFFICULTY", 568, Variable, StSetByDifficulty) \
    W(SetInc,                "SET_INC",               569, Variable, StSetInc)           \
    W(Add,                   "ADD",                   570, Variable, StAddSub)           \
    W(Sub,                   "SUB",                   571, Variable, StAddSub)           \
    W(Rand,                  "RAND",                  572, Variable, StRand)             \
    W(Rands,                 "RANDS",                 573, Variable, StRand)             \
    W(FirstScn,              "FIRST_SCN",             574, Variable, StFirstScn)         \
    W(NextScn,               "NEXT_SCN",              575, Variable, StNextScn)          \
    W(CountShootings,        "COUNT_SHOOTINGS",       576, Variable, StCountShootings)   \
    W(LoadVar,               "LOAD_VAR",              577, Variable, StLoadSaveVar)      \
    W(SaveVar,               "SAVE_VAR",              578, Variable, StLoadSaveVar)      \
    W(GetInternalVar,        "GET_INTERNAL_VAR",      579, Variable, StGetInternalVar)   \
    W(SetInternalVar,        "SET_INTERNAL_VAR",      580, Variable, StSetInternalVar)   \
    W(GetDistance,           "GET_DISTANCE",          581, Variable, StGetDistance)      \
    W(TimerSet,              "TIMER_SET",             582, Variable, StTimerSet)         \
    W(On,                    "ON",                    583, Operand,  -)                  \
    W(Off,                   "OFF",                   584, Operand,  -)                  \
    W(Neg,                   "NEG",                   585, Operand,  -)                  \
    W(Pos,                   "POS",                   586, Operand,  -)                  \
    W(Hit,                   "HIT",                   587, Operand,  -)                  \
    W(Killed,                "KILLED",                588, Operand,  -)                  \
    W(Console,               "CONSOLE",               593, Startup,  Console)            \
    W(Briefing,              "BRIEFING",              594, Startup,  Briefing)           \
    W(Playvideo,             "PLAYVIDEO",             595, Startup,  PlayVideo)          \
    W(Playavi,               "PLAYAVI",               596, Startup,  PlayAvi)            \
    W(Rootdir,               "ROOTDIR",               597, Startup,  RootDir)            \
    W(Videodir,              "VIDEODIR",              598, Startup,  Folder)             \
    W(Dialoguedir,           "DIALOGUEDIR",           599, Startup,  Folder)             \
    W(Localdialoguedir,      "LOCALDIALOGUEDIR",      600, Startup,  Folder)             \
    W(Savescreendir,         "SAVESCREENDIR",         601, Startup,  Folder)             \
    W(InitVar,               "INIT_VAR",              602, Setting,  InitVar)            \
    W(Bindkey,               "BINDKEY",               603, Setting,  BindKey)            \
    W(Bindkeythr,            "BINDKEYTHR",            604, Setting,  BindKeyThr)         \
    W(Bindjoyaxis,           "BINDJOYAXIS",           605, Setting,  BindJoyAxis)        \
    W(English,               "ENGLISH",               606, Startup,  Language)           \
    W(French,                "FRENCH",                607, Startup,  Language)           \
    W(German,                "GERMAN",                608, Startup,  Language)

// clang-format on

// ---- One family's words ----------------------------------------------------
//
// SCRIPT_WORD_PICK(Order, family) becomes SCRIPT_WORD_KEEP when family is
// Order and SCRIPT_WORD_SKIP otherwise: of the names SCRIPT_SAME_<a>_<b> only
// those with a family twice are defined, and only they bring the second
// argument that SCRIPT_WORD_SECOND takes.
#define SCRIPT_WORD_SECOND_(a, b, ...) b
// Makes the pasted SCRIPT_SAME_ name expand before the arguments are split. The arguments of this
// macro are macro-expanded first, so a defined name such as SCRIPT_SAME_Ship_Ship becomes its two
// pieces, ~ and SCRIPT_WORD_KEEP, and only then does SCRIPT_WORD_SECOND_ see them as separate
// arguments. If SCRIPT_WORD_PICK called SCRIPT_WORD_SECOND_ directly, the whole pasted name would
// be the first argument and SCRIPT_WORD_SKIP the second every time, so every family's table would
// come out empty.
#define SCRIPT_WORD_SECOND(...) SCRIPT_WORD_SECOND_(__VA_ARGS__)
// Chooses the macro that takes the row's parenthesised text: SCRIPT_WORD_KEEP when family is the
// same as wanted, SCRIPT_WORD_SKIP otherwise. Traced for wanted Order: family Order pastes
// SCRIPT_SAME_Order_Order, which expands to "~, SCRIPT_WORD_KEEP", so the arguments become (~,
// SCRIPT_WORD_KEEP, SCRIPT_WORD_SKIP, ~) and the second is KEEP. Family Ship pastes
// SCRIPT_SAME_Order_Ship, which no line defines, so it stays one argument and the second is SKIP.
// The trailing ~ keeps the variadic part of SCRIPT_WORD_SECOND_ from being empty in that case.
#define SCRIPT_WORD_PICK(wanted, family) SCRIPT_WORD_SECOND(SCRIPT_SAME_##wanted##_##family, SCRIPT_WORD_SKIP, ~)
// Puts the row text back in one piece. The braces in ({code, handler}, ) do not shield their comma
// from the preprocessor, so the text arrives as three arguments: "{code", "handler}" and an empty
// last one. __VA_ARGS__ joins them again with their commas. For example, {476, StDo}, keeps its
// trailing comma, so the next row or the table's terminator can follow directly. A case from the
// condition macro has no top-level comma, so it arrives as a single argument and passes through
// unchanged.
#define SCRIPT_WORD_KEEP(...) __VA_ARGS__
// Drops a row or case that belongs to another family, whatever text it holds. This keeps Operand
// words, whose Handler is the bare token -, and Test words out of every statement table. Their
// Handler text is therefore never compiled there. The choice is made while preprocessing, so a
// table holds only its own family's rows and nothing is filtered at run time.
#define SCRIPT_WORD_SKIP(...)
// Passed as the A macro wherever codes, rows or cases are made, so a second spelling such as
// WEPTARGET produces nothing there. It gets no Sc code of its own, and it cannot add a duplicate
// row or a duplicate case label. A spelling of this kind reaches output only through an A macro
// that keeps it.
#define SCRIPT_WORD_NO_SPELLING(text, name)

// The statement families: a family's rows are {code, Handler}, in code order.
#define SCRIPT_SAME_Control_Control ~, SCRIPT_WORD_KEEP
// Turns one list row into {code, Handler}, but only when its family is Control. The Control rows
// run in code order: {476, StDo}, then 479 to 493 for the branches, returns and calls, then {495,
// StCloseBrace}, then 496 to 498 for IF, WHILE and ELSE, and last the waits from 562 to 565.
// BEGIN, END and { (477, 478, 494) are Operand words and get no row. Several codes share one
// handler: BEQ and BNE both run StBeq, and CALL_ONCE and both CALL_ONCE_IF forms run StCallOnce.
#define SCRIPT_ROW_Control(name, text, code, family, handler) SCRIPT_WORD_PICK(Control, family)({code, handler}, )
// Defining this name is the only thing that lets SCRIPT_WORD_PICK keep Watch words. The leading ~
// is a filler that SCRIPT_WORD_SECOND_ discards as its first argument. Without this line, every
// Watch word would be skipped and the Watch table would hold only its terminator, and the compiler
// would give no error.
#define SCRIPT_SAME_Watch_Watch ~, SCRIPT_WORD_KEEP
// Watch rows, in order: {277, StDoWhen}, then 278 to 281 (CALL_WHEN, CALL_ONCE_WHEN and their NOT
// forms), all run by StCallWhen, then {282, StPlayWhen}. The family argument is macro-expanded
// here, because it is not next to ## in this body, before SCRIPT_WORD_PICK pastes it. A family
// name that was itself a defined macro would therefore be pasted as its expansion instead of its
// spelling.
#define SCRIPT_ROW_Watch(name, text, code, family, handler) SCRIPT_WORD_PICK(Watch, family)({code, handler}, )
// Only SCRIPT_SAME_ names whose two halves are the same family are defined. A name such as
// SCRIPT_SAME_Variable_Control must stay undefined; otherwise Control words would also land in the
// Variable table. A new statement family needs a line like this one, a SCRIPT_ROW_ macro like the
// next one, and its own table built with SCRIPT_STATEMENT_ROWS.
#define SCRIPT_SAME_Variable_Variable ~, SCRIPT_WORD_KEEP
// Variable rows: the five ARCADE_ settings at 553 to 557, all run by StArcade, then 566 to 582,
// from SET through TIMER_SET. AND, OR and NOT (558 to 560) come between these runs, and ON through
// KILLED (583 to 588) come after them. All are Operand words and get no row. Shared handlers:
// StSetByDifficulty for 567 and 568, StAddSub for ADD and SUB, StRand for RAND and RANDS, and
// StLoadSaveVar for LOAD_VAR and SAVE_VAR.
#define SCRIPT_ROW_Variable(name, text, code, family, handler) SCRIPT_WORD_PICK(Variable, family)({code, handler}, )
// Names are matched by token pasting, so they are compared by exact, case-sensitive spelling. The
// list's Family column must read exactly Window for a row to reach this table. A misspelt family
// matches no SCRIPT_SAME_ name, so its row silently disappears from every table while its Sc code
// remains.
#define SCRIPT_SAME_Window_Window ~, SCRIPT_WORD_KEEP
// Window rows form one unbroken run of codes, 56 (WIN_BOX) to 81 (SCREEN_USE), each with its own
// handler. The neighbouring codes 54 and 55, CANCEL_RES_ADJ and WINHELP, are Setting words and go
// to that table instead. Codes 82 to 94, TOP_L through NUMERIC, are Operand words and get no row.
#define SCRIPT_ROW_Window(name, text, code, family, handler) SCRIPT_WORD_PICK(Window, family)({code, handler}, )
// The ~ in front is needed. If the name were defined as SCRIPT_WORD_KEEP alone, KEEP would become
// SCRIPT_WORD_SECOND_'s first argument and SCRIPT_WORD_SKIP its second, so the Mission family
// would be dropped. Any pieces after the second go into the variadic part and are ignored.
#define SCRIPT_SAME_Mission_Mission ~, SCRIPT_WORD_KEEP
// Mission has three rows: {293, StSuccess}, {294, StFailure} and {298, StOutcome}. The codes
// between and after them are Ship words: SAVEGAME, LOADGAME and FORCELOADGAME (295 to 297), and
// MOTHERSHIP at 299. DOLOADGAME is only a second spelling, so it adds no row here or anywhere
// else.
#define SCRIPT_ROW_Mission(name, text, code, family, handler) SCRIPT_WORD_PICK(Mission, family)({code, handler}, )
// The name is pasted from SCRIPT_SAME_, the wanted family, an underscore and the row's family, so
// the two halves must match as written. Startup gives SCRIPT_SAME_Startup_Startup, while a row
// written with startup in lower case would paste a name that is never defined.
#define SCRIPT_SAME_Startup_Startup ~, SCRIPT_WORD_KEEP
// Startup rows fall in four separate runs. First, the declarations 22 to 30, all run by Declare
// except DEFINE at 28, which runs Define. Second, 46 to 53, from ENGINEERING to PANEL_COL. Third,
// 593 to 601, from CONSOLE to SAVESCREENDIR, where the four folder words 598 to 601 share Folder.
// Last, the languages 606 to 608, which share Language. Codes 31 to 45, between the first two
// runs, are Resource words.
#define SCRIPT_ROW_Startup(name, text, code, family, handler) SCRIPT_WORD_PICK(Startup, family)({code, handler}, )
// Setting and Window are both screens' statements, but each has its own SCRIPT_SAME_ name and so
// its own table. A word reaches only the table of the one family written in its row.
#define SCRIPT_SAME_Setting_Setting ~, SCRIPT_WORD_KEEP
// Setting rows fall in two runs far apart: {54, CancelResAdj} and {55, WinHelp}, then 602 to 605
// for INIT_VAR and the three BIND words. The rows follow the list's order, so this table, like
// every family's, stays in ascending code order even across such a gap.
#define SCRIPT_ROW_Setting(name, text, code, family, handler) SCRIPT_WORD_PICK(Setting, family)({code, handler}, )
// Each list row carries exactly one Family. A code can therefore appear in at most one statement
// table, and it appears in none when its family is Operand or Test.
#define SCRIPT_SAME_Resource_Resource ~, SCRIPT_WORD_KEEP
// Resource rows form the unbroken run 31 (REGISTER) to 45 (SAVEFNT). REGLOAD and REGLOAD_L, 36 and
// 37, both run RegLoad, so any difference between the two words is handled inside RegLoad. Every
// other Resource code has its own handler.
#define SCRIPT_ROW_Resource(name, text, code, family, handler) SCRIPT_WORD_PICK(Resource, family)({code, handler}, )
// This must be an object-like macro. A function-like definition, SCRIPT_SAME_Ship_Ship(), would
// not expand when it is not followed by parentheses, so it would act as undefined and skip every
// Ship word.
#define SCRIPT_SAME_Ship_Ship ~, SCRIPT_WORD_KEEP
// Ship rows are the most scattered: 181 to 194, 203 to 238, 295 to 297 with 299, and 374 to 379.
// The Operand words between these runs (the sides 195 to 201, and the emission, type, sense and
// thruster words) get no row. Shared handlers: StShip for SHIP and SHIP_SILENT, StLight for LIGHT,
// LIGHT_S and LIGHT_H, and StDockReady for DOCK_READY and DOCK_UNREADY. FORCELOADGAME runs
// StDoLoadGame.
#define SCRIPT_ROW_Ship(name, text, code, family, handler) SCRIPT_WORD_PICK(Ship, family)({code, handler}, )
// SCRIPT_WORD_KEEP, once chosen, is a function-like macro name with no parentheses after it inside
// SCRIPT_WORD_SECOND_. It therefore passes through unexpanded until the row text's parentheses
// follow it in the SCRIPT_ROW_ macro's body.
#define SCRIPT_SAME_Object_Object ~, SCRIPT_WORD_KEEP
// Object rows run from 95 to 180, with gaps at 167 and 173 where no word has a code. Many of them
// run Nothing: BOUNDS_BOX, MAKE_BOUNDS_BOX, the CONTROL_ words 161 to 166, the SIM_ words 168 to
// 172 and the CAM_ words 174 to 180. These are still real rows, so those words are looked up as
// statements. Four handlers carry an St prefix: StAbsolute, StRelative, StPlayer and StCamera.
#define SCRIPT_ROW_Object(name, text, code, family, handler) SCRIPT_WORD_PICK(Object, family)({code, handler}, )
// Operand has no SCRIPT_SAME_ line at all, which is why no table or case list ever holds an
// Operand word. Test has one further down, next to the case macro.
#define SCRIPT_SAME_Dialogue_Dialogue ~, SCRIPT_WORD_KEEP
// Dialogue rows form the unbroken run 262 to 276, from DIALOGUE to ATTACH_SND. DIALOGUE and
// MONOLOGUE share StDialogue, and SET_OBJV_IF and SET_OBJV_IF_NOT share StSetObjvIf. The next
// code, DO_WHEN at 277, starts the Watch family.
#define SCRIPT_ROW_Dialogue(name, text, code, family, handler) SCRIPT_WORD_PICK(Dialogue, family)({code, handler}, )
// Defining this name twice with an identical body is allowed. Defining it again with any other
// body is a preprocessor error, so each SCRIPT_SAME_ name can have only one meaning across the
// program.
#define SCRIPT_SAME_Group_Group ~, SCRIPT_WORD_KEEP
// Group rows form the unbroken run 283 to 292, GROUP through NO_LDS. NEWGROUP is a second spelling
// of NEW_GROUP, so both spellings stand for code 284, which has a single row, {284, StNewGroup}.
#define SCRIPT_ROW_Group(name, text, code, family, handler) SCRIPT_WORD_PICK(Group, family)({code, handler}, )
// Whether a family is kept is settled entirely while preprocessing. The Briefing table holds only
// rows whose Family is Briefing, and words of other families add nothing to it.
#define SCRIPT_SAME_Briefing_Briefing ~, SCRIPT_WORD_KEEP
// Briefing rows run from 380 to 387, BRF_DECLARE to BRF_END, each with its own handler. Handler
// names such as StDeclare, StBegin and StEnd are written into the rows exactly as they appear in
// the list. They must therefore name functions visible where the Briefing table expands its rows.
// NEW, FAIL and DONE, from 388, follow as Operand words.
#define SCRIPT_ROW_Briefing(name, text, code, family, handler) SCRIPT_WORD_PICK(Briefing, family)({code, handler}, )
// SCRIPT_STATEMENT_ROWS pastes SCRIPT_ROW_ onto its family argument. A family therefore needs a
// row macro with exactly that name, and this SCRIPT_SAME_ line, to produce any rows.
#define SCRIPT_SAME_Order_Order ~, SCRIPT_WORD_KEEP
// Traced for SCRIPT_STATEMENT_ROWS(Order): W(Order, "ORDER", 239, Order, StOrder) becomes
// SCRIPT_WORD_PICK(Order, Order)({239, StOrder}, ), which becomes {239, StOrder},. The row for
// TARGET gives {244, StTarget},, and the A("WEPTARGET", Target) line after it gives nothing.
// W(Dialogue, ..., 262, Dialogue, StDialogue) is skipped. The result is the run 239 to 261, ORDER
// through DESTROY, one row per code.
#define SCRIPT_ROW_Order(name, text, code, family, handler) SCRIPT_WORD_PICK(Order, family)({code, handler}, )

// The rows of one statement family's table, for its file:
//   const ScriptStatementRow kOrderStatements[] = {SCRIPT_STATEMENT_ROWS(Order) {0, nullptr}};
#define SCRIPT_STATEMENT_ROWS(family) SCRIPT_WORDS(SCRIPT_ROW_##family, SCRIPT_WORD_NO_SPELLING)

// The cases of a switch on a condition's code, each answering Handler(run).
#define SCRIPT_SAME_Test_Test ~, SCRIPT_WORD_KEEP
// Keeps a row only when its family is Test and writes it as a case label with an immediate return.
// For example, W(Destroyed, "DESTROYED", 504, Test, Destroyed) gives case 504 : return
// Destroyed(run);. The only comma-free parentheses, in handler(run), keep the case in one
// argument. Since each case returns, none falls through. Two Test words with the same code would
// be a duplicate case label and fail to compile, whereas a duplicate statement row compiles
// without complaint.
#define SCRIPT_CASE_Test(name, text, code, family, handler) \
    SCRIPT_WORD_PICK(Test, family)(case code : return handler(run);)
// Gives the cases for 500 to 551, NEARTO through NEVER, one for each code in that run with no
// gaps. They belong in the body of a switch on a condition's code. They name run, so a variable of
// that name must be in scope where this expands, and every Test handler must accept it. A code
// outside 500 to 551 matches none of these cases and goes to whatever the switch has after them.
#define SCRIPT_CONDITION_CASES() SCRIPT_WORDS(SCRIPT_CASE_Test, SCRIPT_WORD_NO_SPELLING)
