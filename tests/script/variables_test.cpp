// Variable statements.
#include "RES/util.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/shared_state.h"

using namespace scripttest;

namespace {

// No members of its own: every helper used below (Start, Var, Sym, MakeObject, Compile, FatalText)
// comes from ScriptTest.
class Variables : public ScriptTest {};

TEST_F(Variables, SetAndTheStoreRule) {
    // SET truncates toward zero: 2.9 gives 2 and -2.9 gives -2. ADD and SUB truncate their result,
    // so 0 + 1.5 gives 1 and 0 - 2.5 gives -2. Under this fixture the difficulty forms turn 0.4
    // into 1 and 7.9 into 7, and leave 0 and -3 as they are.
    const std::pair<const char *, int32_t> cases[] = {
        {"SET X 2.9", 2},
        {"SET X -2.9", -2},
        {"SET_MORE_BY_DIFFICULTY X 0.4", 1},
        {"SET_MORE_BY_DIFFICULTY X 0", 0},
        {"SET_MORE_BY_DIFFICULTY X -3", -3},
        {"SET_LESS_BY_DIFFICULTY X 7.9", 7},
        {"ADD X 1.5", 1},
        {"SUB X 2.5", -2},
    };
    for (auto &[text, want] : cases) {
        // X is set back to 0 before each case, so ADD and SUB start from 0. The symbol is created
        // on the first pass, when it does not exist yet.
        ScriptSetSymbolInt(Sym("X") ? Sym("X") : AddScriptSymbol("X", "\0\0\0\0", 4), 0);
        Start(std::string(text) + "\n");
        EXPECT_EQ(Var("X"), want) << text;
    }
    // A scene-item symbol takes the number in place of its object; a
    // variable keeps its storage.
    SceneItem *ship = MakeObject("Ship");
    // SCORE writes gScriptMissionState.missionScore rather than a symbol of its own.
    Start("SET Ship 0\nSET SCORE 77\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("Ship")), nullptr);
    EXPECT_EQ(GetScriptSymbolValue("Ship"), nullptr);
    EXPECT_EQ(gScriptMissionState.missionScore, 77);
    ScriptSetSymbolObject(Sym("Ship"), ship);
    Start("SET Ship 5\n");
    EXPECT_EQ(ScriptSymbolWord(Sym("Ship")), 5);
    EXPECT_EQ(GetScriptSymbolValue("Ship"), nullptr);
}

TEST_F(Variables, SetIncStepsThroughItsList) {
    // Compile only builds the program. Each ScriptProcessor call runs until the WAIT, so one call
    // is one pass of the loop. The passes take the list entries 10, 20 and 30 in turn, and the
    // fourth pass, past the list, stores 0.
    ScriptToken *loop = Compile("Again:\nSET_INC 0 X 10 20 30\nWAIT\nBRA Again\n");
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        ScriptProcessor(&loop, 1);
        seen.push_back(Var("X"));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30, 0}));
    // A symbol as SET_INC's first operand is fatal. The report gives the file, the line, the
    // statement's text and the reason.
    EXPECT_EQ(FatalText([] { Start("SET_INC X X 1\n"); }), "test.scr(1) : SET_INC X X 1 \n Bad SYMBOL Reference");
    // A huge count reads no further than the list.
    Start("SET_INC 1e9 Y 4\n");
    // A count of 1e9 over a one-entry list stores 0 and does not read past the list.
    EXPECT_EQ(Var("Y"), 0);
}

TEST_F(Variables, RandomNumbers) {
    // Seed 1 fixes the sequence, so the first two draws are known. RAND X 32767 keeps the draw 41
    // whole because its scale is 32767/32767.
    dunSeedRand15(1);
    Start("RAND X 32767\nRAND W 1000\n");
    EXPECT_EQ(Var("X"), 41);   // the sequence from seed 1: 41, 18467, ...
    EXPECT_EQ(Var("W"), 563);  // 18467 x 1000 / 32767
    // Both bounds are inclusive: RANDS 5 stays within -5..5 and RAND 3 within 0..3. The reset
    // after each round keeps rounds from carrying state forward.
    for (int i = 0; i < 200; ++i) {
        Start("RANDS Y 5\nRAND Z 3\n");
        EXPECT_GE(Var("Y"), -5);
        EXPECT_LE(Var("Y"), 5);
        EXPECT_GE(Var("Z"), 0);
        EXPECT_LE(Var("Z"), 3);
        ResetScriptForMission();
    }
}

TEST_F(Variables, WalkingTheObjectsByFlags) {
    SceneItem *a = MakeObject(nullptr);
    SceneItem *b = MakeObject(nullptr);
    SceneItem *c = MakeObject(nullptr);
    // a carries no flags, b carries the Ship bit plus bit 9, and c carries only the Ship bit.
    // SN_STARSHIP therefore matches b first and then c.
    a->avatar->flags = 0;
    b->avatar->flags = AvatarFlag::Ship | (1u << 9);
    c->avatar->flags = AvatarFlag::Ship;
    Start("FIRST_SCN P SN_DEBRIS\nFIRST_SCN Q SN_STARSHIP\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("P")), a);  // SN_DEBRIS adds no bit: the first object
    EXPECT_EQ(ScriptSymbolObject(Sym("Q")), b);
    // NEXT_SCN goes on from the object the symbol holds now.
    Start("NEXT_SCN Q SN_STARSHIP\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("Q")), c);
    // Past the last match the symbol holds null. A further NEXT_SCN from null stays null and does
    // not start over.
    Start("NEXT_SCN Q SN_STARSHIP\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("Q")), nullptr);
    Start("NEXT_SCN Q SN_STARSHIP\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("Q")), nullptr);
    // These three names together match none of the objects, so R is left null.
    Start("FIRST_SCN R SN_STARSHIP SN_BLACK SN_NAVY\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("R")), nullptr);
}

TEST_F(Variables, DistancesAndTargetFields) {
    SceneItem *a = MakeObject("A");
    SceneItem *b = MakeObject("B");
    Place(a, 0, 0, 0);
    Place(b, 300, 400, 0);
    // The points 300,400 apart form a 3-4-5 triangle, so the distance is 500. An unknown name
    // gives 0.
    Start("GET_DISTANCE D A B\nGET_DISTANCE E A Nobody\n");
    EXPECT_EQ(Var("D"), 500);
    EXPECT_EQ(Var("E"), 0);

    // "WeaponTarget" writes sim->goal and leaves sim->target alone. The unknown field "Other"
    // changes nothing.
    Start("SCENEITEM T\nSET_INTERNAL_VAR A \"WeaponTarget\" B\nSET_INTERNAL_VAR A \"Other\" A\n");
    EXPECT_EQ(a->sim->goal, b);
    EXPECT_EQ(a->sim->target, nullptr);
    // Only a symbol marked SceneItem takes the object. U, a plain variable, gets 0 because A's
    // NavTarget is unset.
    Sym("T")->kind = SymKind::SceneItem;
    Start("GET_INTERNAL_VAR A \"WeaponTarget\" T\nGET_INTERNAL_VAR A \"NavTarget\" U\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("T")), b);
    EXPECT_EQ(Var("U"), 0);
    // A target held in a number goes back as the same object.
    Start("GET_INTERNAL_VAR A \"WeaponTarget\" N\nSET_INTERNAL_VAR B \"NavTarget\" N\n");
    EXPECT_EQ(b->sim->target, b);
}

TEST_F(Variables, ShootingsTimerAndArcadeValues) {
    // With nothing shot yet K counts 0. SHOT is not a shooting kind, and an unrecognised word is
    // fatal.
    Start("COUNT_SHOOTINGS K KILLED RING\nCOUNT_SHOOTINGS L HIT 12\n");
    EXPECT_EQ(Var("K"), 0);
    EXPECT_EQ(FatalText([] { Start("COUNT_SHOOTINGS K SHOT RING\n"); }),
              "test.scr(1) : COUNT_SHOOTINGS K SHOT RING \n Unrecognized Token");
    // The countdown takes 250.7 truncated to 250.
    Start("TIMER_SET 250.7\n");
    EXPECT_EQ(gWorldSharedState.dunMissionCountdown, 250);
    Start(
        "ARCADE_WEAPON_BONUS 4\nARCADE_SYSTEM_LIMIT 0.5\nARCADE_ENEMY_BONUS 2\nARCADE_EXTRA_BRAKING 1\n"
        "ARCADE_NOSHIELDS_BOOL\nLOAD_VAR \"x\" V\nSAVE_VAR \"x\" V\n");
    EXPECT_EQ(gScriptMissionState.arcadeWeaponBonus, 4.0f);
    EXPECT_EQ(gScriptMissionState.arcadeSystemLimit, 0.5f);
    EXPECT_EQ(gScriptMissionState.arcadeEnemyBonus, 2.0f);
    EXPECT_EQ(gScriptMissionState.arcadeExtraBraking, 1.0f);
    EXPECT_EQ(Sym("V")->kind, SymKind::Var);
    // These globals are written back to fixed values so the changes made above do not reach later
    // tests.
    gScriptMissionState.arcadeWeaponBonus = 3.0f;
    gScriptMissionState.arcadeSystemLimit = 0.1f;
    gScriptMissionState.arcadeEnemyBonus = 1.0f;
    gScriptMissionState.arcadeExtraBraking = 10.0f;
    gWorldSharedState.dunMissionCountdown = 0;
}

}  // namespace
