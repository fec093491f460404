// The numbers statements take: every coordinate, size, count, index, slot
// and time a statement cannot use is said at the statement's file and line,
// the statement is passed over, and the mission goes on. Run under the
// sanitizers, each number at the edges of what a script can write.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script_fixture.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/world_state.h"

using namespace scripttest;

namespace {

// What a script can have built before the statement: a ship with two
// weapons and a port, an object with a part, a picture, a font, a text and
// a variable.
constexpr char kPrelude[] =
    "SCENEITEM Ship Box Rock\n"
    "MODEL Md\n"
    "3DP Hull\n"
    "RESOURCE Pic Grab Fnt Snd\n"
    "VAR V After\n"
    "ABSOLUTE\n"
    "REGISTER Pic \"vek\\resource\\art\\pic.pcx\" PCX2RAST\n"
    "CREATE_SHIP Ship Md \"Ship\" CORVETTE NAVY 0 0 0\n"
    "WEAPON Ship BEAMCANN ARC_FWD ARC_60 ARC_NORM 0 0 1\n"
    "WEAPON Ship MISSLNCH ARC_FWD ARC_60 ARC_NORM 0 0 1\n"
    "DOCKPT Ship DOCK_NORMAL DOCKTYPE_UNIVERSAL ON 0 0 0 0 0 16 1\n"
    "CREATE Box Hull Md CONTROL_NULL SIM_NULL\n"
    "PLAYER Ship\n";
constexpr int kPreludeLines = 13;

class OperandChecks : public ScriptTest {
protected:
    void SetUp() override {
        guiInstallScriptHooks();
        ScriptTest::SetUp();
        resmanInit();
        ResetShipStatements();
        ResetBindings();
        gCoreState.options.optPrompts = 0xFF;
        gCoreState.options.optNoBrief = 0xFF;
        // A small picture to cut rasters from.
        static uint8_t pixels[48][64];
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) pixels[y][x] = uint8_t(x + y);
        const Surface picture{&pixels[0][0], 64, 48, 0, 0, 64, 1};
        WriteText("vek/resource/art/pic.pcx", "");
        ASSERT_TRUE(SaveSurfacePcx(&picture, "vek\\resource\\art\\pic.pcx"));
        WriteText("vek/resource/text/t.txt", "A text\r\n");
    }
    void TearDown() override {
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        SoundReleaseAll();
        resmanShutdown();
        ResetBindings();
        gCoreState.options.optPrompts = 0xFF;
        gCoreState.options.optNoBrief = 0;
        ScriptTest::TearDown();
    }
    // Runs the prelude, the line and "SET After 1"; the log's new lines.
    static std::string Run(const std::string &line) {
        std::remove("debug.txt");
        ResetScriptForMission();
        dunResetWorld();
        ResetShipStatements();
        Start(std::string(kPrelude) + line + "\nSET After 1\n");
        std::stringstream log;
        log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
        return log.str();
    }
};

// The numbers a script can write at the edges, judged as the script wrote
// them (2147483647 is inside a range that ends there, though its float
// reads 2^31).
const char *const kEdges[] = {"0", "-1", "2147483647", "-2147483648", "1e30", "-1e30", "1e39"};

double AsWritten(const char *word) {
    double d = 0;
    ScanScriptNumberExactly(word, &d);
    return d;
}

struct Row {
    const char *line;  // the statement, with % where the number goes
    double low, high;  // what it can use
};

// Every statement that takes a number which becomes a coordinate, size,
// count, index, slot or time: what it can use is what its statement gives,
// or what its table, pool or field holds, no less. A number any is kept at
// the float's edge (1e300: no refusal).
constexpr double kAny = 1e300;
const Row kRows[] = {
    // A place and sides on a picture (any place: what lies off the picture
    // is left 0), a text slot, a font's spacing.
    {"GRABRAST Grab Pic % 0 8 8", -2147483648.0, 2147483647},
    {"GRABRAST Grab Pic 0 % 8 8", -2147483648.0, 2147483647},
    {"GRABRAST Grab Pic 0 0 % 8", 0, 65535},
    {"GRABRAST Grab Pic 0 0 8 %", 0, 65535},
    {"GRABRAST Grab Pic 60 40 % 8 OFF", 0, 65535},
    {"STRING % \"vek\\resource\\text\\t.txt\" TXT2TXT", 0, kTextSlots - 1},
    {"CHOOSEFNT Fnt ON % 0", -65535, 65535},
    {"CHOOSEFNT Fnt OFF 0 %", -65535, 65535},
    // The sky, bodies, formations, parts and effects.
    {"STARFIELD % ON", -32768, 32767},
    {"STARFIELD 10 ON % 1", -32768, 32768},
    {"PLANET Rock \"rock\" %", -5.4e8, 5.4e8},
    {"FIND_PLANET Rock \"Kelv\" %", -2147483648.0, 2147483647},
    {"PLACE_BEHIND Box Ship 1 %", -2147483648.0, 2147483647},
    {"ADDMOTOR Box Hull %", -2147483648.0, 2147483647},
    {"COLOUR Hull %", 0, 65535},
    {"VENT Ship 1 0 0 0 0 %", 0, 65535},
    {"MACROOB 1 % 0 0 10 10 10 1 1 0", -FLT_MAX, FLT_MAX},
    {"MACROOB 1 0 0 % 10 10 10 1 1 0", -FLT_MAX, FLT_MAX},
    {"MACROOB 1 0 0 0 % 10 10 1 1 0", -FLT_MAX, FLT_MAX},
    {"MACROOB 1 0 0 0 10 10 % 1 1 0", -FLT_MAX, FLT_MAX},
    {"MACROOB 1 0 0 0 10 10 10 % 1 0", -FLT_MAX, FLT_MAX},
    {"MACROOB 1 0 0 0 10 10 10 1 % 0", -2147483648.0, 2147483647},
    {"MACROOB 1 0 0 0 10 10 10 1 1 %", -2147483648.0, kMaxSceneItems},
    {"SCHEMATIC 1 \"vek\\resource\\shapes\\x.lwo\" \"HULL\" %", 0, 65535},
    // Ships: blink ticks, port numbers, rank, skill, weapons (one past the
    // list is said, as the last one taken), rounds and racks (a beam's
    // charge any), sub-target slots, ports (a missing one is no port),
    // planets and placing triples (past them the origin).
    {"LIGHT Ship 0 0 0 1 1 % 10 0", -32768, 32767},
    {"LIGHT Ship 0 0 0 1 1 10 % 0", -32768, 32767},
    {"LIGHT Ship 0 0 0 1 1 10 10 %", 0, 65535},
    {"DOCKPT Ship DOCK_NORMAL DOCKTYPE_UNIVERSAL ON 0 0 0 0 0 0 %", -32768, 32767},
    {"RANK Ship %", -32768, 32767},
    {"SKILL Ship %", -32768, 32767},
    {"WEAPON_LOAD Ship % 5", -kAny, 2},
    {"WEAPON_LOAD Ship 2 %", 0, 65535},
    {"WEAPON_LOAD Ship 1 %", -2147483648.0, 2147483647},
    {"WEAPON_DMG Ship % 1 1", -kAny, 2},
    {"WEAPON_BEAM Ship % 1 1 1 1", -kAny, 2},
    {"SELECT_WEAPON Ship %", -kAny, 2},
    {"WEPLOADOUT % 1", 0, 65535},
    {"WEPLOADOUT 1 %", 0, 65535},
    {"LDA Ship % 1 1 1 1", -kAny, 4},
    {"DOCK_READY Ship % DOCK_NORMAL", -kAny, kAny},
    {"DOCK_MODEL Ship %", -kAny, kAny},
    {"LOCATION \"Kelv\" % \"One\"", -kAny, 1},
    {"PLACE_INC % Box 1 2 3 4 5 6", -kAny, kAny},
    // Orders, damage and star systems.
    {"ORDER % 0 Ship \"FixedAttack\" 0 0 70 80 0", 0, 7},
    {"ASSERT_ORDER % Ship", 0, 7},
    {"CANCEL_ORDER % Ship", 0, 7},
    {"SHIP_SYSKILL Ship %", -2147483648.0, 8},
    {"SHIP_SYSKILL Ship 1 %", -FLT_MAX, FLT_MAX},
    {"PLAYER_DAMAGE \"HULL\" %", -FLT_MAX, FLT_MAX},
    {"SET_TARG_LP % \"Kelv\"", 0, 255},
    // Groups, debris, the HUD's texts and briefings.
    {"GROUP %", -32768, 32767},
    {"DINK % 1", -32768, 32767},
    {"DINK 1 %", -32768, 32767},
    {"HUD_STRING % V", 0, kTextSlots - 1},
    {"PROMPT ON %", 0, kTextSlots - 1},
    {"BRIEFING %", 0, 3},
    // A sound's volume, pan and frequency.
    {"PLAYSOUND Snd % 0 0", -2147483648.0, 2147483647},
    {"PLAYSOUND Snd 0 % 0", -2147483648.0, 2147483647},
    {"PLAYSOUND Snd 0 0 %", -2147483648.0, 2147483647},
    // The display's gamma, the sky, model axes and schematic colours.
    {"GAMMA %", -FLT_MAX, FLT_MAX},
    {"NEBCOL 0 0 %", 0, 255},
    {"REFLECT Md %", 0, 2},
    {"2DOBJ Node Plan %", 0, 65535},
    {"SCHEMATIC % \"vek\\resource\\shapes\\x.lwo\" \"HULL\"", 0, 65535},
    // Ships: clocks, an engine light's colour (one 32-bit word of the
    // three: here g x 256 + 655370), sub-target chances, a round's
    // lifetime, an order's prerequisite.
    {"SET_SHIP_CLOCK Ship 1 %", -2147483648.0, 2147483647},
    {"ENGINELIGHT Ship 0 0 0 10 % 10", -8391168, 8385919},
    {"LDA Ship 2 50 %", 0, 255},
    {"WEAPON_BEAM Ship 1 1 1 1 %", 0, 65535},
    {"ORDER 2 % Ship \"FixedAttack\" 0 0 70 80 0", -2147483648.0, 2147483647},
    // A group looked for, the debris colour, an objective's time and a
    // prompt's command.
    {"GET_LEADER % Rock", -2147483648.0, 2147483647},
    {"DINK 1 1 %", 0, 255},
    {"TIME_OBJV 1 %", -21474836, 21474836},
    {"PROMPT ON 1 %", -2147483648.0, 65535},
    // Key and joystick bindings.
    {"BINDKEY 16 %", 0, 65535},
    {"BINDKEY % 20", 0, kBindKeys - 1},
    {"BINDKEY 16 20 %", 0, kBindModifiers - 1},
    {"BINDKEYTHR % 30", 0, kBindKeys - 1},
    {"BINDJOYAXIS % 0 0", 0, kJoyRoles - 1},
    {"BINDJOYAXIS 0 % 0", 0, JOY_AXIS_COUNT - 1},
};

std::string Fill(const char *line, const char *number) {
    std::string s = line;
    s.replace(s.find('%'), 1, number);
    return s;
}

// The word a statement line begins with.
std::string WordOf(const char *line) {
    const std::string s = line;
    return s.substr(0, s.find(' '));
}

TEST_F(OperandChecks, ANumberAStatementCannotUseIsSaidAndTheMissionGoesOn) {
    for (const Row &row : kRows)
        for (const char *edge : kEdges) {
            const std::string line = Fill(row.line, edge);
            const std::string log = Run(line);
            EXPECT_EQ(Var("After"), 1) << line << "\n" << log;
            const double v = AsWritten(edge);
            const bool usable = v >= row.low && v <= row.high;
            const std::string place = "test.scr(" + std::to_string(kPreludeLines + 1) + ") : " + WordOf(row.line) + " ";
            EXPECT_EQ(log.find(place) != std::string::npos, !usable) << line << "\n" << log;
        }
}

// A raster cut at the far edges of the int, and one so wide that its end
// passes it: what lies off the picture is left 0, nothing past it is read.
// A number past 32 bits is said with what the place takes.
TEST_F(OperandChecks, GrabrastAnywhereCutsWhatLiesOnThePicture) {
    for (const char *line : {"GRABRAST Grab Pic 2147483647 0 10 10", "GRABRAST Grab Pic -2147483648 0 10 10",
                             "GRABRAST Grab Pic 0 2147483647 10 10", "GRABRAST Grab Pic 2147483000 0 1000 10 OFF"}) {
        const std::string log = Run(line);
        EXPECT_EQ(log.find("GRABRAST"), std::string::npos) << line << "\n" << log;
        const auto *raster =
            static_cast<const Raster *>(resmanLoad(static_cast<ResourceHandle *>(GetScriptSymbolValue("Grab"))));
        ASSERT_NE(raster, nullptr) << line;
        for (int i = 0; i < raster->width * raster->height; ++i) ASSERT_EQ(raster->pixels[i], 0) << line;
    }
    std::string log = Run("GRABRAST Grab Pic 1e30 0 10 10");
    EXPECT_NE(log.find("test.scr(14) : GRABRAST x 1e30 cannot be used (any whole number of 32 bits): the statement "
                       "is skipped"),
              std::string::npos)
        << log;
    EXPECT_EQ(GetScriptSymbolValue("Grab"), nullptr);
    // A rectangle half off the picture is cut, its outside left 0.
    Run("GRABRAST Grab Pic 60 40 8 8 OFF");
    const auto *raster =
        static_cast<const Raster *>(resmanLoad(static_cast<ResourceHandle *>(GetScriptSymbolValue("Grab"))));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 8);
    EXPECT_EQ(raster->pixels[0], 100);
    EXPECT_EQ(raster->pixels[7 * 8 + 7], 0);
    // A raster of no pixels is its header alone.
    Run("GRABRAST Grab Pic 0 0 0 8");
    raster = static_cast<const Raster *>(resmanLoad(static_cast<ResourceHandle *>(GetScriptSymbolValue("Grab"))));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 0);
    EXPECT_EQ(raster->height, 8);
    EXPECT_EQ(Var("After"), 1);
}

// A refused number is quoted as the script wrote it: a literal's own word
// (not its float), a variable by its name and value; a number the
// statement worked out by its value.
TEST_F(OperandChecks, ARefusedNumberIsQuotedAsWritten) {
    const struct {
        const char *line, *said;
    } cases[] = {
        {"STARFIELD 1e39 ON", "STARFIELD star count 1e39 cannot be used"},
        {"STARFIELD 2147483647 ON", "STARFIELD star count 2147483647 cannot be used"},
        {"COLOUR Hull 65536.5", "COLOUR colour 65536.5 cannot be used"},
        {"RANK Ship -0032769", "RANK rank -0032769 cannot be used"},
        {"GAMMA 1e39", "GAMMA gamma 1e39 cannot be used (any number a float holds)"},
        {"ADDMOTOR Box Hull 1e10", "ADDMOTOR motor 1e10 cannot be used (any whole number of 32 bits)"},
        {"SHIP_SYSKILL Ship 9",
         "SHIP_SYSKILL system 9 cannot be used (0 to 8, or below 0 for the hull, a ship's nine systems and its hull)"},
        {"ASSERT_ORDER 8 Ship", "ASSERT_ORDER slot 8 cannot be used (0 to 7, a ship's eight order slots)"},
        {"MACROOB 1 0 0 0 10 10 10 1 5 401", "MACROOB pieces 401 cannot be used (400 at most, the object pool's)"},
        {"RANK Ship 40000", "RANK rank 40000 cannot be used (-32768 to 32767, a ship's 16-bit rank)"},
        {"MACROOB 1 0 0 0 10 10 -1e39 1 5 6", "MACROOB extent -1e39 cannot be used (any number a float holds)"},
        {"SET V 70000\nCOLOUR Hull V", "COLOUR colour V (70000) cannot be used"},
        {"DINK 200 200", "DINK debris count 40000 cannot be used"},
    };
    for (const auto &c : cases) {
        const std::string log = Run(c.line);
        EXPECT_NE(log.find(c.said), std::string::npos) << c.line << "\n" << log;
        EXPECT_EQ(Var("After"), 1) << c.line;
    }
    // Written (or held) inside its range, a number the floats cannot hold
    // is taken.
    for (const char *line : {"ADDMOTOR Box Hull 2147483647", "SET V 2147483647\nADDMOTOR Box Hull V"}) {
        const std::string log = Run(line);
        EXPECT_EQ(log.find("ADDMOTOR"), std::string::npos) << log;
        EXPECT_EQ(ScriptSymbolObject(FindScriptSymbol("Box"))->avatar->motor, 2147483647) << line;
    }
}

// Where a statement gives no range, any number its field holds is taken: a
// ship's clocks keep the low 16 bits of theirs, the gamma is any the script
// sets, a motor any 32-bit number, a field's centre and extents any float.
TEST_F(OperandChecks, NumbersTheirFieldsHoldAreTaken) {
    const auto ship = [] { return ScriptSymbolObject(FindScriptSymbol("Ship")); };
    const struct {
        const char *line;
        std::function<bool()> took;
    } cases[] = {
        {"SET_SHIP_CLOCK Ship -1 70000",
         [&] { return ship()->sim->shipClock[0] == 65535 && ship()->sim->shipClock[1] == 4464; }},
        {"GAMMA 0.1", [] { return gPlatformState.DisplayGamma == 0.1f; }},
        {"GAMMA 3", [] { return gPlatformState.DisplayGamma == 3.0f; }},
        {"ADDMOTOR Box Hull -2147483648",
         [] { return ScriptSymbolObject(FindScriptSymbol("Box"))->avatar->motor == INT32_MIN; }},
        {"SHIP_SYSKILL Ship -1 -1e30", [&] { return ship()->sim->hull == 100; }},
        {"MACROOB 1 1e30 0 0 10 10 -3e38 1 5 6", [] { return Var("After") == 1; }},
        // A belt's density is any (its cloud takes what it holds), a
        // planet's size is not held to a million, a sound's volume is the
        // mixer's to hold, a light may blink backwards.
        {"MACROOB 1 0 0 0 10 10 10 1 5000000 3", [] { return Var("After") == 1; }},
        {"PLANET Rock \"rock\" 2000000",
         [] { return ScriptSymbolObject(FindScriptSymbol("Rock"))->avatar->scale == 2000000; }},
        {"PLAYSOUND Snd 2147483647 -2147483648 2147483647", [] { return Var("After") == 1; }},
        {"LIGHT Ship 0 0 0 1 1 -5 10 0", [] { return Var("After") == 1; }},
    };
    for (const auto &c : cases) {
        const std::string log = Run(c.line);
        EXPECT_EQ(log.find("cannot be used"), std::string::npos) << c.line << "\n" << log;
        EXPECT_TRUE(c.took()) << c.line;
    }
    gPlatformState.DisplayGamma = 1.0f;
}

// A counter run down past the least integer comes round, as a 32-bit
// counter does (no overflow under the sanitizers).
TEST_F(OperandChecks, ACounterRunsDownPastTheLeastInteger) {
    Run("SET V -2147483648\nDECBNE V Next\nNext:");
    EXPECT_EQ(Var("V"), 2147483647);
    EXPECT_EQ(Var("After"), 1);
}

// One line for a place, however often a loop passes it.
TEST_F(OperandChecks, EachPlaceIsSaidOnce) {
    const std::string log = Run("SET V 3\nAgain:\nSTARFIELD 40000 ON\nDECBNE V Again");
    const std::string said = "STARFIELD star count 40000 cannot be used";
    const size_t first = log.find(said);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << log;
}

// Weapon n is found by following the ship's list n - 1 times but stopping
// at the last: a number of 1 or below names the first weapon, one past the
// list the last, which is said (a class with fewer weapons than the mission
// thought).
TEST_F(OperandChecks, WeaponNumbersFollowTheListAndStopAtItsEnds) {
    const struct {
        const char *number;
        int weapon;  // 0 the first, 1 the second and last
        bool said;
    } cases[] = {{"-5", 0, false}, {"0", 0, false}, {"1", 0, false}, {"2", 1, false}, {"99999", 1, true}};
    for (const auto &c : cases) {
        const std::string log = Run(std::string("SELECT_WEAPON Ship ") + c.number);
        const Sim *sim = ScriptSymbolObject(FindScriptSymbol("Ship"))->sim;
        const Weapon *chosen = c.weapon ? sim->weapons->next : sim->weapons;
        EXPECT_EQ(sim->currentWeapon, chosen) << c.number;
        EXPECT_EQ(log.find("SELECT_WEAPON") != std::string::npos, c.said) << c.number << "\n" << log;
        EXPECT_EQ(Var("After"), 1) << c.number;
    }
    std::string log = Run("WEAPON_LOAD Ship 99999 5");
    EXPECT_NE(log.find("WEAPON_LOAD weapon 99999 is past the ship's 2: its last weapon is taken"), std::string::npos)
        << log;
    EXPECT_EQ(ScriptSymbolObject(FindScriptSymbol("Ship"))->sim->weapons->next->rounds[2], 5);
    // The first weapon, a beam, keeps its load as a charge.
    log = Run("WEAPON_LOAD Ship 0 70000");
    EXPECT_EQ(log.find("WEAPON_LOAD"), std::string::npos) << log;
    EXPECT_EQ(ScriptSymbolObject(FindScriptSymbol("Ship"))->sim->weapons->charge, 70000.0f);
}

// SHIP_SYSKILL's fraction is 0 for a negative percentage, 1.0 for 0 or
// none, else the percentage / 100, with no cap: more than all takes a hull
// below nothing and a system's sub-targets to nothing.
TEST_F(OperandChecks, SystemDamageTakesAnyPercentage) {
    const struct {
        const char *percent;
        int32_t hull;
    } cases[] = {{"", 0}, {"0", 0}, {"-5", 100}, {"50", 50}, {"250", -150}};
    for (const auto &c : cases) {
        const std::string log = Run(std::string("SHIP_SYSKILL Ship -1 ") + c.percent);
        EXPECT_EQ(log.find("SHIP_SYSKILL"), std::string::npos) << c.percent << "\n" << log;
        EXPECT_EQ(ScriptSymbolObject(FindScriptSymbol("Ship"))->sim->hull, c.hull) << c.percent;
    }
    // Restored (sub-targets 1 and 2 at 90), then hit for 150%.
    Run("SHIP_SYSKILL Ship 3 0\nSHIP_SYSKILL Ship 3 150");
    const ShipInfo *info = ScriptSymbolObject(FindScriptSymbol("Ship"))->sim->shipInfo;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(info->subTargetHealth[i], 0) << i;
    EXPECT_EQ(Var("After"), 1);
}

}  // namespace

// A ship, an object or a model named where a part is wanted holds another
// record: the statement leaves it as it was and makes nothing, where written
// through as a part it would have overwritten the ship's own record.
TEST_F(OperandChecks, ARecordOfAnotherKindIsNoPart) {
    for (const char *line : {"ADDMOTOR Box Ship 5", "ADDMOTOR Box Md 5", "COLOUR Ship 7", "COLOUR Md 7", "WIREFR Ship",
                             "WIREFR Pic", "MATERL Ship \"Steel\"", "ADDCHILD Ship Arm Md 0 0 0"}) {
        Run("");
        const SceneItem *ship = ScriptSymbolObject(FindScriptSymbol("Ship"));
        ASSERT_NE(ship, nullptr);
        std::vector<uint8_t> before(sizeof(SceneItem));
        std::memcpy(before.data(), ship, sizeof(SceneItem));
        Run(line);
        ship = ScriptSymbolObject(FindScriptSymbol("Ship"));
        ASSERT_NE(ship, nullptr) << line;
        EXPECT_EQ(std::memcmp(before.data(), ship, sizeof(SceneItem)), 0) << line;
        EXPECT_EQ(ScriptSymbolObject(FindScriptSymbol("Box"))->avatar->motor, 0) << line;
        EXPECT_EQ(Var("After"), 1) << line;
    }
}
