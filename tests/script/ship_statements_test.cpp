// Ship, weapon and docking statements.
#include <cstring>
#include <vector>

#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script_fixture.h"
#include "world/damage/contact.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/flight/flight.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"

using namespace scripttest;

namespace {

// Each test starts with the ship statements reset and, on top of the base fixture, placementMode
// at 0xFF and autoGroup at 0. TearDown also turns script debugging off before the base fixture
// frees the script buffers.
class ShipStatements : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ResetShipStatements();
        gScriptInterpState.placementMode = 0xFF;
        gScriptInterpState.autoGroup = 0;
    }
    void TearDown() override {
        gCoreState.options.optDebugScript = 0;
        ScriptTest::TearDown();
    }
    // Object reads the scene item a symbol holds. Info goes through that item's Sim to its ship
    // record, so it needs a symbol bound to an object that has a Sim.
    static SceneItem *Object(const char *name) { return static_cast<SceneItem *>(GetScriptSymbolValue(name)); }
    static ShipInfo *Info(const char *name) { return Object(name)->sim->shipInfo; }
    // The message of the script error a statement reports (after the
    // file, line and statement).
    static std::string Fails(const std::string &text) {
        // A report reads "file(line) : statement \n message", as in "test.scr(4) : CREATE_SHIP ...
        // \n Exceeded max ShipInfos". The text after the first newline and space is returned; a
        // report without one comes back whole, and an empty one when nothing was fatal.
        const std::string report = FatalText([&] { Start(text); });
        const size_t at = report.find("\n ");
        return at == std::string::npos ? report : report.substr(at + 2);
    }
};

TEST_F(ShipStatements, CreateShipMakesAPlacedTurnedShipOfItsClass) {
    Start(
        "SCENEITEM Raider\nMODEL M\n"
        "CREATE_SHIP Raider M \"Raider Kestrel\" CORVETTE BLACK 1 2 3 90 0 0 COMBAT\n");
    // CREATE_SHIP places the ship at a hundred times its operands: 1 2 3 gives x 100, y 200 and z
    // 300, and the avatar's y matches the Sim's.
    SceneItem *o = Object("Raider");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(ScriptSymbolObject(gScriptCompilerState.symLastShip), o);
    EXPECT_EQ(o->sim->position.x, 100.0);
    EXPECT_EQ(o->sim->position.z, 300.0);
    EXPECT_EQ(o->avatar->position.y, 200.0);
    // 90 degrees about Y turns the forward axis onto +X.
    EXPECT_NEAR(o->sim->matrix.m[8], 1.0f, 1e-6f);
    EXPECT_EQ(o->control, dunai_ThinkShip);
    EXPECT_EQ(o->simulator, dunFlyShip);
    EXPECT_EQ(o->sim->mass, 8500.0f);
    ShipInfo *s = o->sim->shipInfo;
    ASSERT_NE(s, nullptr);
    // The Sim's flight figures are the ship record's current block itself, reached through a
    // pointer.
    EXPECT_EQ(o->sim->flight, &s->current);
    EXPECT_EQ(s->typeCode, 0);
    EXPECT_EQ(s->rank, 3);
    EXPECT_EQ(s->side, 3);
    EXPECT_STREQ(s->className, "Raider Kestrel");
    // The short name is the class name's last word: "Raider Kestrel" gives "Kestrel".
    EXPECT_STREQ(s->name, "Kestrel");
    // Armour and maximum hull: a script ship can be destroyed.
    EXPECT_EQ(s->damage.armour, 50);
    EXPECT_EQ(s->damage.maximum, 250);
    EXPECT_EQ(s->ranges[0], 15000000.0f);
    // The side bit is ORed into the class set-up's presentation bits.
    EXPECT_EQ(o->avatar->flags & (AvatarFlag::SideBits | 6u), 0x200u | 6u);
    EXPECT_EQ(o->flags & 0x212u, 0x212u);
    EXPECT_EQ(o->sim->flags & SimFlag::CombatStance, 0x400u);
    EXPECT_EQ(o->avatar->contactHandler, dunCollideShips);
    EXPECT_EQ(o->linkRecord, Sym("Raider"));
}

TEST_F(ShipStatements, ShipReusesTheRecordAndReplacesTheSide) {
    // MakeObject gives Hulk a Sim but no ship record, so the first SHIP makes one. The avatar
    // flags are preset so that the replaced side bits can be seen.
    SceneItem *o = MakeObject("Hulk");
    o->avatar->flags = 0x80000 | 0x100;
    Start("SHIP Hulk \"Hulk\" FREIGHTER NAVY\n");
    ShipInfo *first = o->sim->shipInfo;
    ASSERT_NE(first, nullptr);
    // Neither preset bit, 0x80000 nor 0x100, survives; NAVY leaves only 0x80 once bits 1 and 2 are
    // masked off.
    EXPECT_EQ(o->avatar->flags & ~6u, 0x80u);
    EXPECT_EQ(first->side, 1);
    Start("SHIP Hulk \"Old Hulk\" RING NEUTRAL RECKLESS\n");
    // A second SHIP on the same object keeps the same record and overwrites it: NEUTRAL gives side
    // 0, RING type 18, and RECKLESS adds 0x1000 to the 0x400 combat stance.
    EXPECT_EQ(o->sim->shipInfo, first);
    EXPECT_EQ(first->side, 0);
    EXPECT_EQ(first->typeCode, 18);
    EXPECT_EQ(o->sim->flags & SimFlag::CombatStance, 0x1400u);
}

TEST_F(ShipStatements, ShortNames) {
    const struct {
        const char *name, *shortName;
    } cases[] = {{"NCS Bold Lantern", "Lantern"}, {"Lantern", "Lantern"}, {"A B", "B"}};
    MakeObject("S");
    // One object is renamed three times. "A B" gives "B", and a one-word name is its own short
    // name.
    for (const auto &c : cases) {
        Start(std::string("SHIP S \"") + c.name + "\" CORVETTE NAVY\n");
        EXPECT_STREQ(Info("S")->name, c.shortName) << c.name;
        EXPECT_STREQ(Info("S")->className, c.name);
    }
}

TEST_F(ShipStatements, ClassSetUps) {
    // One object takes three classes in turn. Each SHIP sets up what its class needs: HCORVETTE
    // the free control and size, MINE the control value and collision priority, STATION its bits
    // within 0xC.
    MakeObject("A");
    Start("SHIP A \"A\" HCORVETTE NAVY\n");
    EXPECT_EQ(Object("A")->control, dunControlFree);
    EXPECT_EQ(Object("A")->sizeB, 120.0f);
    EXPECT_TRUE(Object("A")->avatar->flags & 0x4000000);
    Start("SHIP A \"A\" MINE BLACK\n");
    EXPECT_EQ(Object("A")->sim->controlValue, 5000u);
    EXPECT_EQ(Object("A")->avatar->collisionPriority, 40);
    Start("SHIP A \"A\" STATION NAVY\n");
    EXPECT_EQ(Object("A")->avatar->flags & 0xC, 0x8u);
}

TEST_F(ShipStatements, CountersStepThroughNamesAndPlaces) {
    MakeObject("S");
    Start("SHIP S \"S\" CORVETTE NAVY\n");
    ScriptToken *pc = Compile("NAME_INC 0 S \"First\" \"Second\"\n");
    std::vector<std::string> names;
    // The same compiled tokens run three times, so counter 0 carries over from run to run: First,
    // Second, then back to First once both names are used.
    for (int i = 0; i < 3; ++i) {
        ScriptToken *run = pc;
        ScriptProcessor(&run, 0);
        names.push_back(Info("S")->className);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "First"}));
    // Without names the ship keeps its own.
    Start("NAME_INC 0 S\n");
    EXPECT_STREQ(Info("S")->className, "First");

    // PLACE_INC consumes all nine coordinates, since the SET after it still runs. Here S lands at
    // y 300, the third triple's 3 scaled by a hundred.
    Start("PLACE_INC 2 S 1 1 1 2 2 2 3 3 3\nSET X 5\n");
    EXPECT_EQ(Object("S")->sim->position.y, 300.0);
    EXPECT_EQ(Var("X"), 5);
}

TEST_F(ShipStatements, EngineFillsTheCurrentAndNominalFigures) {
    MakeObject("S");
    Start("SHIP S \"S\" CORVETTE NAVY\nENGINE S 7000 500 50 1000000000 90 80 70 700\n");
    // ENGINE writes the same figures to the current and nominal blocks. The last operand is stored
    // a hundredfold: 700 gives p8x100 70000.
    const FlightParams &f = Info("S")->current;
    EXPECT_EQ(f.p1, 7000.0f);
    EXPECT_EQ(f.p3, 50u);
    EXPECT_EQ(f.p4, 1000000000u);
    EXPECT_EQ(f.turnRates[2], 70.0f);
    EXPECT_EQ(f.p8x100, 70000.0f);
    EXPECT_EQ(Info("S")->nominal.p1, 7000.0f);
    // An object without ship data warns and flies with a block of its own.
    SceneItem *rock = MakeObject("Rock");
    Start("ENGINE Rock 10 1 0 0 5 5 5 1\n");
    // Rock has no ship record, so ENGINE gives its Sim a flight block of its own and leaves
    // shipInfo null.
    ASSERT_NE(rock->sim->flight, nullptr);
    EXPECT_EQ(rock->sim->flight->p1, 10.0f);
    EXPECT_EQ(rock->sim->shipInfo, nullptr);
}

TEST_F(ShipStatements, WeaponsAndTheirLoads) {
    MakeObject("S");
    Start(
        "SHIP S \"S\" CORVETTE NAVY\n"
        "WEAPON S BEAMCANN ARC_FWD ARC_60 ARC_NORM 0 0 20\n"
        "WEAPON S MISSLNCH ARC_AFT ARC_WIDE ARC_UPPER 1 2 3\n");
    // The first WEAPON starts the list and becomes the current weapon. Later ones are appended,
    // and the last one made is kept in dunLastWeapon.
    Sim *s = Object("S")->sim;
    ASSERT_NE(s->weapons, nullptr);
    ASSERT_NE(s->weapons->next, nullptr);
    Weapon *beam = s->weapons, *launcher = beam->next;
    EXPECT_EQ(s->weaponCount, 2u);
    EXPECT_EQ(s->currentWeapon, beam);
    EXPECT_EQ(beam->mountCode, 0x811);
    EXPECT_EQ(launcher->mountCode, 0x125);
    EXPECT_EQ(launcher->typeNumber, 5);
    EXPECT_EQ(gAiState.dunLastWeapon, launcher);
    EXPECT_STREQ(launcher->name, "MAG - SEEKER");

    launcher->rounds[1] = 6;  // rounds per rack
    // WEAPON_LOAD's first operand is a 1-based weapon number. Weapon 2, the launcher, gets a rack
    // count of 3 and rounds[0] filled from the 6 per rack. Weapon 1, the beam, gets a charge of 4
    // and its Charge flag.
    Start("WEAPON_LOAD S 2 3\nWEAPON_LOAD S 1 4\n");
    EXPECT_EQ(launcher->rounds[0], 6);
    EXPECT_EQ(launcher->rounds[2], 3);
    EXPECT_TRUE(beam->flags & WeaponFlag::Charge);
    EXPECT_EQ(beam->charge, 4.0f);
    Start("WEAPON_LOAD S 9 0\n");  // past the list: the last weapon
    // A load of 0 marks the launcher Empty and zeroes both its rounds and its racks.
    EXPECT_TRUE(launcher->flags & WeaponFlag::Empty);
    EXPECT_EQ(launcher->rounds[0], 0);
    EXPECT_EQ(launcher->rounds[2], 0);
    // WEPLOADOUT names no ship, yet it reaches the launcher here: it clears Empty and refills it
    // to 6 rounds and 4 racks.
    Start("WEPLOADOUT 0 5\n");
    EXPECT_FALSE(launcher->flags & WeaponFlag::Empty);
    EXPECT_EQ(launcher->rounds[2], 4);
    EXPECT_EQ(launcher->rounds[0], 6);
    Start("SELECT_WEAPON S 2\n");
    EXPECT_EQ(s->currentWeapon, launcher);
    // The list is followed n - 1 times: a weapon number of 0 or below names
    // the first weapon, and nothing is said.
    for (const char *n : {"0", "-3"}) {
        // Each pass sets the beam's charge to 3 and selects it, and writes no WEAPON_LOAD line to
        // the log. The Start after it restores charge 4 and the launcher, so both numbers begin
        // from the same state.
        const std::string said = Said(std::string("WEAPON_LOAD S ") + n + " 3\nSELECT_WEAPON S " + n + "\n");
        EXPECT_EQ(said.find("WEAPON_LOAD"), std::string::npos) << n << said;
        EXPECT_EQ(beam->charge, 3.0f) << n;
        EXPECT_EQ(s->currentWeapon, beam) << n;
        Start("WEAPON_LOAD S 1 4\nSELECT_WEAPON S 2\n");
    }
}

TEST_F(ShipStatements, AWeaponIsNamedInTheLanguageAndTheArcadeFactorScalesIt) {
    struct Case {
        uint16_t language;
        const char *keyword;
        int16_t type;
        const char *name;
        bool arcade;
        int32_t damage, penetration;
    };
    // Rows check language and arcade separately. BEAMCANN has damage 150 and penetration 55. With
    // optArcade on and arcadeWeaponFactor 2.5 these become 375 and 137, since 55 × 2.5 = 137.5
    // keeps only its whole part.
    const Case cases[] = {
        {0, "ANTIMATTER", 8, "AM RELEASE", false, 800000, 160},
        {1, "ANTIMATTER", 8, "LARGAGE AM", false, 800000, 160},
        {2, "ANTIMATTER", 8, "AM AUSSTO\xDF", false, 800000, 160},
        {1, "BEAMCANN", 0, "CP", false, 150, 55},
        {2, "LDS_SEEK", 6, "MAG - LDSB", false, 180, 65},
        {0, "BEAMCANN", 0, "PBC", true, 375, 137},
        {0, "MISSLNCH", 5, "MAG - SEEKER", true, 450, 162},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gCoreState.options.language = c.language;
        gCoreState.options.optArcade = c.arcade ? 0xFF : 0;
        gScriptMissionState.arcadeWeaponFactor = 2.5f;
        // S already exists after the first pass, so MakeObject reuses the symbol and binds it to a
        // fresh object.
        MakeObject("S");
        Start(std::string("SHIP S \"S\" CORVETTE NAVY\nWEAPON S ") + c.keyword + " ARC_FWD ARC_60 ARC_NORM 0 0 0\n");
        const Weapon *w = Object("S")->sim->weapons;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->typeNumber, c.type);
        EXPECT_STREQ(w->name, c.name);
        EXPECT_EQ(w->damage, c.damage);
        EXPECT_EQ(w->penetration, c.penetration);
    }
    // The language, arcade option and factor are shared state, so they go back to the values other
    // tests expect.
    gCoreState.options.language = 0;
    gCoreState.options.optArcade = 0;
    gScriptMissionState.arcadeWeaponFactor = 1.0f;
}

TEST_F(ShipStatements, DockingPortsAndDocking) {
    MakeObject("A");
    MakeObject("B");
    // DOCKPT's position operands are scaled by a hundred, like CREATE_SHIP's: a z of 3 gives 300.
    Start(
        "SHIP A \"A\" STATION NAVY\nSHIP B \"B\" CORVETTE NAVY\n"
        "DOCKPT A DOCK_SWIVEL DOCKTYPE_UNIVERSAL ON 0 180 0 1 2 3 7\n"
        "DOCKPT A DOCK_NORMAL DOCKTYPE_COMMAND OFF 0 0 0 0 0 0 0\n");
    DockingPort *p = Info("A")->ports;
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->next, nullptr);
    // ON opens the port. DOCK_SWIVEL with UNIVERSAL shows as 256 in the flags and mask 16; COMMAND
    // gives mask 1.
    EXPECT_EQ(p->flags & 0x1FE, 256u | PortFlag::Open);
    EXPECT_EQ(p->mask, 16u);
    EXPECT_EQ(p->angleX, 180.0f);
    EXPECT_EQ(p->position.z, 300.0f);
    EXPECT_EQ(p->size, 7);
    EXPECT_EQ(p->next->mask, 1u);
    EXPECT_FALSE(p->next->flags & PortFlag::Open);
    // Port numbers count from 0, so 1 is the second port. DOCK_OVERRIDE sets 8 beside Open, and
    // DOCK_UNREADY closes the port again.
    Start("DOCK_READY A 1 DOCK_OVERRIDE\n");
    EXPECT_EQ(p->next->flags & (PortFlag::Open | 8u), PortFlag::Open | 8u);
    Start("DOCK_UNREADY A 1 DOCK_NORMAL\n");
    EXPECT_FALSE(p->next->flags & PortFlag::Open);
    // B has no port: DOCK only raises and drops its flag.
    Start("DOCK A B 0 0\n");
    EXPECT_EQ(gScriptMissionState.dockingInProgress, 0);
    EXPECT_FALSE(p->flags & PortFlag::Docked);
    // A port the ship does not have is no port: DOCK_READY changes nothing
    // and says nothing. DOCK_MODEL takes the port-th port, the last for a
    // number past them and the first for one below.
    const uint32_t flags[2] = {p->flags, p->next->flags};
    std::string said = Said("DOCK_READY A 2 DOCK_OVERRIDE\nDOCK_UNREADY A -1 DOCK_OVERRIDE\n");
    EXPECT_EQ(said.find("DOCK_"), std::string::npos) << said;
    EXPECT_EQ(p->flags, flags[0]);
    EXPECT_EQ(p->next->flags, flags[1]);
    // kModel is only ever compared. Both ports get it before each run, so the one DOCK_MODEL
    // clears to null stands out.
    auto *const kModel = reinterpret_cast<vt_model *>(&p);
    for (const char *n : {"9", "-1"}) {
        p->replacement = p->next->replacement = kModel;
        said = Said(std::string("DOCK_MODEL A ") + n + "\n");
        EXPECT_EQ(said.find("DOCK_MODEL"), std::string::npos) << said;
        EXPECT_EQ(p->replacement, n[0] == '-' ? nullptr : kModel) << n;
        EXPECT_EQ(p->next->replacement, n[0] == '-' ? kModel : nullptr) << n;
    }
    // Both replacements are cleared so that nothing after this test sees the marker.
    p->replacement = p->next->replacement = nullptr;
}

TEST_F(ShipStatements, DefenceSlotsAreBounded) {
    MakeObject("S");
    // LDA takes a count, then that many values; a count of 2 with 30 and 40 is accepted and the
    // script goes on to SET.
    Start("SHIP S \"S\" CORVETTE NAVY\nLDA S 2 30 40\nSET X 1\n");
    EXPECT_EQ(Var("X"), 1);
    EXPECT_NE(Said("LDA S 5 1 2 3 4 5\nSET X 2\n")
                  .find("(1) : LDA slot count 5 cannot be used (4 at most, a ship's four sub-target slots)"),
              std::string::npos);
    EXPECT_EQ(Var("X"), 2);
    // A count of 0 or below sets none.
    const std::string said = Said("LDA S -3\nSET X 3\n");
    EXPECT_EQ(said.find("LDA"), std::string::npos) << said;
    EXPECT_EQ(Var("X"), 3);
}

TEST_F(ShipStatements, SwitchesAndSensorBits) {
    MakeObject("S");
    guiInstallScriptHooks();  // ALLOW_CMD_SEP is the navigation station's
    Start(
        "DIRECTOR_ALLOW DIR_DOCKING OFF\nALLOW_CMD_SEP OFF\nFTLSOURCE S\nADD_SENSE S SN_BASE SN_DAMAGED\n"
        "ALIENDEV ON\n");
    // DIR_DOCKING is entry 0 of directorAllow. OFF clears it, and entry 1 stays at 0xFF.
    EXPECT_EQ(gScriptMissionState.directorAllow[0], 0);
    EXPECT_EQ(gScriptMissionState.directorAllow[1], 0xFF);
    EXPECT_EQ(gGuiCockpitState.guiNavDetachAllowed, 0);
    EXPECT_EQ(gScriptMissionState.ftlSource, Object("S"));
    EXPECT_EQ(gScriptMissionState.ftlSourceOn, 0xFF);
    // SN_BASE and SN_DAMAGED set avatar bits 3 and 13 and nothing else in the flags.
    EXPECT_EQ(Object("S")->avatar->flags, (1u << 3) | (1u << 13));
    EXPECT_EQ(gScriptMissionState.alienDeviceNotice, 0xFF);
    Start("CLR_SENSE S SN_BASE\nALLOW_CMD_SEP ON\nNEW_ALLEG S ALIEN\n");
    // CLR_SENSE clears only bit 3, and NEW_ALLEG ALIEN ORs in 0x400.
    EXPECT_EQ(Object("S")->avatar->flags, (1u << 13) | 0x400u);
    EXPECT_EQ(gGuiCockpitState.guiNavDetachAllowed, 0xFF);
    // This removes the hooks guiInstallScriptHooks put in, so later tests run without them.
    ScriptSetGuiHooks(nullptr);
}

TEST_F(ShipStatements, DebugConsumesItsOperandWhenOff) {
    // With optDebugScript at 0, DEBUG prints nothing but still steps over its operand, whether a
    // string or a variable. Otherwise the operand would be read as the next statement and the SET
    // would not set X.
    Start("DEBUG \"hello\"\nSET X 3\n");
    EXPECT_EQ(Var("X"), 3);
    Start("DEBUG X\nSET X 4\n");
    EXPECT_EQ(Var("X"), 4);
}

TEST_F(ShipStatements, PlayerTakesTheShipAndItsEngineering) {
    // dunBuildShipSystems sets up the engineering components that PLAYER gives the ship, which
    // ends with kEngComponentCount of them.
    dunBuildShipSystems();
    MakeObject("P");
    Start("SHIP P \"P\" CORVETTE NAVY\nENGINE P 7000 500 0 0 90 90 90 700\nPLAYER P\n");
    SceneItem *o = Object("P");
    // PLAYER hands P to the player-ship, controlled-object, engineering and placement pointers at
    // once, and binds symGleamHead to it.
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip, o);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, o);
    EXPECT_EQ(gWorldDamageState.dunEngineeringShip, o);
    EXPECT_EQ(gScriptMissionState.placementReference, o);
    EXPECT_EQ(o->control, dunControlPlayer);
    EXPECT_EQ(o->sim->flightMode, 1);
    EXPECT_EQ(o->sim->componentCount, kEngComponentCount);
    EXPECT_EQ(Info("P")->accuracy, 75);
    EXPECT_EQ(ScriptSymbolObject(gScriptCompilerState.symGleamHead), o);
    // This is cleared so that no later test finds the engineering ship pointing at this object.
    gWorldDamageState.dunEngineeringShip = nullptr;
}

// A ship made in the player's automatic group after the player joins the
// player's wing; one made before the player, or in a new group, stays out.
TEST_F(ShipStatements, ShipsMadeInThePlayersGroupJoinItsWing) {
    // The wing slots are cleared first, so only ships made by this script can appear in them.
    for (WingSlot &w : gAiState.dunWing) w = WingSlot{};
    Start(
        "SCENEITEM Early P Wing1 Wing2 Other\nMODEL M\n"
        "CREATE_SHIP Early M \"Early\" CORVETTE NAVY 0 0 10\n"
        "CREATE_SHIP P M \"P\" CORVETTE NAVY 0 0 0\nPLAYER P\n"
        "CREATE_SHIP Wing1 M \"Wing1\" CORVETTE NAVY 0 0 20\n"
        "CREATE_SHIP Wing2 M \"Wing2\" CORVETTE NAVY 0 0 30\n"
        "NEW_GROUP\nCREATE_SHIP Other M \"Other\" CORVETTE BLACK 0 0 40\n");
    // Slots are read in order. Early was made before PLAYER and Other after NEW_GROUP, so only
    // Wing1 and Wing2 should be there, in the order they were made.
    std::vector<SceneItem *> wing;
    for (const WingSlot &w : gAiState.dunWing)
        if (w.object) wing.push_back(w.object);
    EXPECT_EQ(wing, (std::vector<SceneItem *>{Object("Wing1"), Object("Wing2")}));
    for (WingSlot &w : gAiState.dunWing) w = WingSlot{};
    // Both player pointers go back to null for later tests.
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
}

// A script that makes ships in a loop runs the ship records out: the end is
// the pool's, but it names the script's file, line and statement, as every
// script error does. So does a loop that fills the message buffer with
// delayed destructions.
TEST_F(ShipStatements, ScriptsThatFillAPoolNameTheirLine) {
    const struct {
        const char *script, *line;
    } cases[] = {
        {"SCENEITEM S\nMODEL M\nMore:\nCREATE_SHIP S M \"S\" CORVETTE NAVY 0 0 0\nBRA More\n",
         "test.scr(4) : CREATE_SHIP S M \"S\" CORVETTE NAVY 0 0 0 \n Exceeded max ShipInfos"},
        {"SCENEITEM S\nMODEL M\nCREATE_SHIP S M \"S\" CORVETTE NAVY 0 0 0\nMore:\nDESTROY S ON 1000000\nBRA More\n",
         "test.scr(5) : DESTROY S ON 1000000 \n Message Buffer Overflow"},
    };
    for (const auto &c : cases) {
        // The buffer's report goes on to say what filled it.
        const std::string report = FatalText([&] { Start(c.script); });
        // Only the prefix is compared, because the overflow report goes on past the expected text.
        EXPECT_EQ(report.substr(0, std::strlen(c.line)), c.line) << c.script;
        // The place is the script's only while it runs.
        EXPECT_EQ(FatalText([] { dunFatalError("Exceeded max Avatars"); }), "Exceeded max Avatars");
        // The pools are full after each case, so the fixture is torn down and set up again before
        // the next one.
        TearDown();
        SetUp();
    }
}

}  // namespace
