// The statements that speak to the player: DIALOGUE and its waits, the
// objective statements, the HUD's text line and key prompt, and sounds.
#include <string>

#include "../platform/wave_bytes.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "script_fixture.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/shared_state.h"

using namespace scripttest;

namespace {

// Fixture that brings up the resource manager and audio, clears bindings, dialogue statements and
// text slots, and writes the short dialogue text that kDialogue registers.
class DialogueStatements : public ScriptTest {
protected:
    void SetUp() override {
        // The dialogue plays through the GUI's feed, and BINDKEY is the
        // GUI's statement.
        guiInstallScriptHooks();
        ScriptTest::SetUp();
        resmanInit();
        osAudioOpen(true);
        // Sound is switched on so the sound statements act.
        gPlatformState.SoundEnabled = 0xFF;
        ResetBindings();
        ResetDialogueStatements();
        // The slots hold pointers to strings the tests provide; clearing them keeps one test's
        // text out of the next.
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        // A header naming speaker A and a bracketed body of one line, with lines ending in CR LF.
        WriteText("vek\\resource\\text\\d01\\t001.txt", "<A=Wingman>\r\n(\r\nA: Raider closing.\r\n)\r\n");
    }
    // Clears the dialogue first, then sounds, audio and resources; the GUI hooks are removed last,
    // after the base TearDown.
    void TearDown() override {
        dunClearDialogue();
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        gWorldSharedState.dunMissionEndCountdown = 0;
        SoundReleaseAll();
        osAudioClose();
        resmanShutdown();
        ResetBindings();
        ScriptTest::TearDown();
        ScriptSetGuiHooks(nullptr);
    }
    // Declares the speaker's object, a reply variable and a resource symbol, and registers the
    // file written in SetUp under Dlg as TXT2TXT.
    static constexpr const char *kDialogue =
        "SCENEITEM Ship\nVAR Reply\nRESOURCE Dlg\nREGISTER Dlg \"vek\\resource\\text\\d01\\t001.txt\" TXT2TXT\n";
};

TEST_F(DialogueStatements, ObjectivePairsEndAtZeroOrTheNextStatement) {
    // The list begins at number 3, so objectives 3, 4 and 5 are entries 0, 1 and 2.
    ParseObjectives("3:a\r\nb\r\nc\r\n", 12);
    // SCORE_OBJV takes number and score pairs up to the 0; objective 5 keeps a score of 100 not
    // given here, and its time of 12 is stored as 1200.
    Start("SCORE_OBJV 3 50 4 75 0\nTIME_OBJV 5 12\nSET X 1\n");
    EXPECT_EQ(gScriptMissionState.objectives[0].score, 50);
    EXPECT_EQ(gScriptMissionState.objectives[1].score, 75);
    EXPECT_EQ(gScriptMissionState.objectives[2].score, 100);
    EXPECT_EQ(gScriptMissionState.objectives[2].time, 1200);
    EXPECT_EQ(Var("X"), 1);
}

TEST_F(DialogueStatements, SetObjectivesAsTheEndAndTheConditionAllow) {
    ParseObjectives("a\r\nb\r\nc\r\n", 9);
    // Once the end counts down a completion changes nothing; a failure does.
    gWorldSharedState.dunMissionEndCountdown = 300;
    // DONE on objective 1 leaves it Open while the end countdown runs, but FAIL on objective 2
    // still marks it Failed.
    Start("SET_OBJV DONE 1 0\nSET_OBJV FAIL 2 0\nSET X 1\n");
    EXPECT_EQ(gScriptMissionState.objectives[0].state, ObjectiveState::Open);
    EXPECT_EQ(gScriptMissionState.objectives[1].state, ObjectiveState::Failed);
    EXPECT_EQ(Var("X"), 1);
    gWorldSharedState.dunMissionEndCountdown = 0;
    // A false condition consumes the whole list; the statement after it runs.
    Start("SET_OBJV_IF NEVER DONE 1 2 3 0\nSET Y 1\nSET_OBJV_IF_NOT NEVER DONE 3\nSHOW_OBJV OFF 1 2\n");
    EXPECT_EQ(Var("Y"), 1);
    EXPECT_EQ(gScriptMissionState.objectives[0].state, ObjectiveState::Open);
    EXPECT_EQ(gScriptMissionState.objectives[2].state, ObjectiveState::Done);
    EXPECT_EQ(gScriptMissionState.objectives[0].shown, 0);
    EXPECT_EQ(gScriptMissionState.objectives[1].shown, 0);
    EXPECT_EQ(gScriptMissionState.objectives[2].shown, 0xFF);
    // A missing state keyword is a script error.
    EXPECT_NE(FatalText([] { Start("SET_OBJV 1 0\n"); }).find("Unrecognized Token"), std::string::npos);
}

// DIALOGUE queues the text for the ship, with Reply as its value target, and holds the script at
// the statement until the dialogue ends.
TEST_F(DialogueStatements, ADialogueWaitsForItsEnd) {
    Start(kDialogue);
    SceneItem *ship = MakeObject("Ship");
    ScriptToken *pc = Compile("DIALOGUE Dlg Ship Reply\nSET X 1\n");
    ScriptProcessor(&pc, 0);
    ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue->owner, ship);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue->valueTarget, Sym("Reply"));
    EXPECT_EQ(gScriptDialogueState.dialogueRunning, 1);
    // A second step still stands at the DIALOGUE, so X stays 0.
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 0);
    // Clearing the dialogue ends it, and the next step moves past the statement.
    dunClearDialogue();
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptDialogueState.dialogueRunning, 0);
}

TEST_F(DialogueStatements, ADialogueThatCannotSpeakGoesOnAtOnce) {
    // The speaker's ship is gone: skipped, without waiting.
    Start(std::string(kDialogue) + "DIALOGUE Dlg Ship\nSET X 1\n");
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    // "nodialogue": passes at once.
    MakeObject("Ship");
    gCoreState.options.optNoDialogue = 0xFF;
    Start("DIALOGUE Dlg Ship\nSET Y 1\n");
    EXPECT_EQ(Var("Y"), 1);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    gCoreState.options.optNoDialogue = 0;
    // CANCEL_DIALOGUE takes the dialogue started from the symbol.
    ScriptToken *pc = Compile("DIALOGUE Dlg\nSET Z 1\n");
    ScriptProcessor(&pc, 0);
    ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
    // CANCEL_DIALOGUE names the same symbol; after it the waiting script moves on.
    Start("CANCEL_DIALOGUE Dlg\n");
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("Z"), 1);
}

// A dialogue text cut short (its brackets do not pair up) is refused by its
// name, and the mission goes on without it.
TEST_F(DialogueStatements, ACutDialogueIsNamedAndTheMissionGoesOn) {
    // The text stops inside the body, before its closing bracket.
    WriteText("vek\\resource\\text\\d01\\t001.txt", "<A=Wingman>\r\n(\r\nA: Raider clos");
    // Removing the old log lets the search below see only this run's lines.
    std::remove("debug.txt");
    Start(kDialogue);
    MakeObject("Ship");
    ScriptToken *pc = Compile("DIALOGUE Dlg Ship\nSET X 1\n");
    // The refused text does not hold the script: X is set in the same step.
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    EXPECT_EQ(gScriptDialogueState.dialogueRunning, 0);
    const std::string log = ReadText("debug.txt");
    EXPECT_NE(log.find("Refused data file vek\\resource\\text\\d01\\t001.txt: Dialogue parse error"), std::string::npos)
        << log;
}

TEST_F(DialogueStatements, ThePromptNamesTheKeyOfItsCommand) {
    // The %s in the slot's text takes the name of the key bound to the command.
    gScriptMissionState.textSlots[5] = "Press %s to fire";
    char text[128];
    Start("BINDKEY KEY_ENTER R_FIRE\nPROMPT ON 5 R_FIRE\n");
    EXPECT_EQ(gScriptDialogueState.scriptPrompt.slot, 5);
    EXPECT_EQ(gScriptDialogueState.scriptPrompt.modifier, 0);
    dunPromptText(text, sizeof text);
    EXPECT_STREQ(text, "Press ENTER to fire");
    // A command bound to no key shows the text without a key name.
    Start("PROMPT ON 5 R_LDSI_MISSILE\n");
    // With no binding the key row is -1 and %s takes nothing, which leaves two spaces.
    EXPECT_EQ(gScriptDialogueState.scriptPrompt.keyRow, -1);
    dunPromptText(text, sizeof text);
    EXPECT_STREQ(text, "Press  to fire");
    Start("PROMPT OFF\n");
    dunPromptText(text, sizeof text);
    EXPECT_STREQ(text, "");
    // With "noprompts" only the switch is read; the rest does nothing.
    gCoreState.options.optPrompts = 0;
    Start("PROMPT ON 5 R_FIRE\nSET X 1\n");
    EXPECT_EQ(gScriptDialogueState.scriptPrompt.slot, 0);
    EXPECT_EQ(Var("X"), 1);
    // Prompts are switched back on for the other tests.
    gCoreState.options.optPrompts = 0xFF;
}

TEST_F(DialogueStatements, TheHudStringShowsAVariableUntilSwitchedOff) {
    // The %i in the slot's text takes the variable's value.
    gScriptMissionState.textSlots[7] = "Kills: %i";
    char text[64];
    Start("VAR Kills\nSET Kills 3\nHUD_STRING 7 Kills\n");
    dunHudStringText(text, sizeof text);
    EXPECT_STREQ(text, "Kills: 3");
    // Adding OFF clears both the slot and the variable, and the text becomes empty.
    Start("HUD_STRING 7 Kills OFF\n");
    EXPECT_EQ(gScriptDialogueState.hudStringSlot, 0);
    EXPECT_EQ(gScriptDialogueState.hudStringVariable, nullptr);
    dunHudStringText(text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(DialogueStatements, SoundsPlayFreeOrFollowTheirObject) {
    // A wave file that loads, unlike none.wav below.
    wavetest::WriteBytes("vek/resource/sounds/hum.wav", wavetest::Constant8(2205, 200));
    SceneItem *ship = MakeObject("Ship");
    // A sound that does not load attaches nothing.
    Start("RESOURCE Gone Hum\nREGISTER Gone \"vek\\resource\\sounds\\none.wav\" WAV2SND\nATTACH_SND Ship Gone\n");
    EXPECT_EQ(ship->avatar->attachedSound, nullptr);
    // An attached sound belongs to the ship's handle, loops and starts at volume -10000.
    Start("REGISTER Hum \"vek\\resource\\sounds\\hum.wav\" WAV2SND\nATTACH_SND Ship Hum\n");
    auto *hum = static_cast<SoundSlot *>(ship->avatar->attachedSound);
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->owner, dunHandleOf(ship));
    EXPECT_EQ(hum->loop, 1);
    EXPECT_EQ(hum->volume, -10000);
    // PLAYSOUND on the same resource sets that slot's volume to -500 and stops it from looping.
    Start("PLAYSOUND Hum -500 0 0\n");
    EXPECT_EQ(hum->volume, -500);
    EXPECT_EQ(hum->loop, 0);
}

}  // namespace
