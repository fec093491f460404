// Dialogues: the markup, the queue, reply choices, value items, speech
// samples played through the mixer, cancelling and clearing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/wave_bytes.h"
#include "RES/store/resman.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "script_fixture.h"
#include "world/services.h"
#include "world/shared_state.h"

using namespace scripttest;
using Lines = std::vector<std::string>;

namespace {

// Fixture with resources, audio and an empty mission log, clock at 0, English text and clip mode
// 0xFFFF; spoken lines are checked by reading the log.
class Dialogue : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        resmanInit();
        osAudioOpen(true);
        gPlatformState.SoundEnabled = 0xFF;
        MissionLogReset();
        gHud.missionLogOff = 0;
        gWorldSharedState.missionClock = 0;
        gCoreState.frame.rawStep = 20;
        gCoreState.options.language = 0;
        // The value a clear is later expected to restore, set here so the starting state is known.
        gGuiCockpitState.speakerClipMode = 0xFFFF;
        // The dialogue speaks on the GUI's feed and logs in the HUD's log.
        guiInstallScriptHooks();
        hudInstallWorldHooks();
    }
    void TearDown() override {
        dunClearDialogue();
        ScriptSetGuiHooks(nullptr);
        WorldSetHudHooks(nullptr);
        SoundReleaseAll();
        osAudioClose();
        resmanShutdown();
        MissionLogReset();
        gCoreState.options.language = 0;
        ScriptTest::TearDown();
    }
    // Queues a dialogue text read from a file of that name.
    // Each text gets a file of its own unless one is named.
    static DialogueNode *Start(const std::string &text, ScriptSymbol *target = nullptr, SceneItem *owner = nullptr,
                               const char *file = nullptr) {
        static int count = 0;
        char name[64];
        // The counter runs across the whole test run, so the names go t001, t002 and on.
        std::snprintf(name, sizeof name, "vek\\resource\\text\\d06\\t%03d.txt", ++count);
        if (!file) file = name;
        WriteText(file, text);
        // Registered as a TXT2TXT resource; no symbol is passed, and the root node comes back, or
        // null when the text is refused.
        ResourceHandle *h = resmanRegisterLoad(file, ResTxt2Txt);
        return dunStartDialogue(h, target, nullptr, owner);
    }
    // The texts logged so far, without their time.
    static Lines Logged() {
        Lines out;
        // Each entry starts with a five-character time field, which substr(5) cuts off.
        for (int i = 0; i < gHud.missionLogCount; ++i) out.push_back(std::string(gHud.missionLog[i].text).substr(5));
        return out;
    }
    // Frames until the queue waits for a reply or is empty.
    static void Run(int frames = 400) {
        // Stops at the frame limit, when the queue empties, or when its first dialogue waits for a
        // reply, so it never steps past a pending choice.
        for (int i = 0; i < frames && gScriptDialogueState.dialogueQueue &&
                        !(gScriptDialogueState.dialogueQueue->state & DialogueState::Waiting);
             ++i)
            dunUpdateDialogue();
    }
    // 0.0 means nothing was mixed.
    static double Level() { return wavetest::MixLevel(); }
};

TEST_F(Dialogue, SpeakersAreNamedInTheHeaderAndPutBeforeTheirLines) {
    const char *kPlayer[3] = {"You", "Vous", "Sie"};
    for (uint16_t language = 0; language < 3; ++language) {
        gCoreState.options.language = language;
        MissionLogReset();
        // speakerCount is 3: A and B from the header plus the player P, named in the current
        // language, while the undeclared Q gives the bare text.
        Start("<A=Pilot B=Tower>\n(\nA: Hello\nB: Cleared\nP: Thanks\nQ: Nobody\n)\n");
        ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
        EXPECT_EQ(gScriptDialogueState.dialogueQueue->speakerCount, 3);
        Run();
        EXPECT_EQ(Logged(),
                  (Lines{"Pilot - Hello", "Tower - Cleared", std::string(kPlayer[language]) + " - Thanks", "Nobody"}));
        EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    }
}

TEST_F(Dialogue, HeadersOfTooManyOrTooLongNamesAreHeldToTheTable) {
    // Seven names, the first 60 characters long: the table keeps kDialogueSpeakers entries and
    // cuts that name to 39 characters in entry 1; F's line is logged bare, while P is still named.
    std::string header = "<A=" + std::string(60, 'x') + " B=b C=c D=d E=e F=f P=Me>\n(\nA: a\nF: f\nP: p\n)";
    Start(header);
    ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue->speakerCount, kDialogueSpeakers);
    EXPECT_EQ(std::string(gScriptDialogueState.dialogueQueue->names[1]), std::string(39, 'x'));
    Run();
    EXPECT_EQ(Logged(), (Lines{std::string(39, 'x') + " - a", "f", "You - p"}));
}

// An option on a reply decides what stays on offer: [A] on both leaves No offered after Yes, while
// [A+] on Yes or [A-] on both closes the choice set, and the dialogue runs on to Done.
TEST_F(Dialogue, ChoiceSetsOfferTheUnsaidAlternatives) {
    struct {
        const char *yes, *no;  // the options of the two replies
        Lines afterYes;        // what was said by the time the queue waits again or ends
        bool offersNo;
    } rows[] = {
        {"[A]", "[A]", {"Pilot - Question?", "You - Yes.", "Pilot - Good."}, true},
        {"[A+]", "[A]", {"Pilot - Question?", "You - Yes.", "Pilot - Good.", "Pilot - Done."}, false},
        {"[A-]", "[A-]", {"Pilot - Question?", "You - Yes.", "Pilot - Good.", "Pilot - Done."}, false},
    };
    for (const auto &r : rows) {
        dunClearDialogue();
        MissionLogReset();
        // Two replies to Pilot, each a bracketed alternative with its short text in braces,
        // followed by the last line, Done.
        Start(std::string("<A=Pilot>\n(\nA: Question?\n(\nP:") + r.yes + "{Yes} Yes.\nA: Good.\n)\n(\nP:" + r.no +
              "{No} No.\nA: Bad.\n)\nA: Done.\n)\n");
        Run();
        ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
        EXPECT_TRUE(gScriptDialogueState.dialogueQueue->state & DialogueState::Waiting);
        // Selecting a speaker fills the choice slots with the replies to that speaker still open.
        dunSelectDialogueSpeaker("Pilot");
        ASSERT_EQ(gScriptDialogueState.dialogueChoiceCount, 2);
        EXPECT_STREQ(gScriptDialogueState.dialogueChoiceSlots[0]->node->shortText, "Yes");
        EXPECT_STREQ(gScriptDialogueState.dialogueChoiceSlots[1]->node->shortText, "No");
        dunPlayDialogueChoice(gScriptDialogueState.dialogueChoiceSlots[0]);
        EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 0);  // the rest of that dialogue's replies went
        Run();
        EXPECT_EQ(Logged(), r.afterYes) << r.yes << r.no;
        // When No is not offered again, the dialogue has run to its end.
        if (!r.offersNo) {
            EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
            continue;
        }
        ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
        // Only No is left, and playing it leads on to Done.
        dunSelectDialogueSpeaker("Pilot");
        ASSERT_EQ(gScriptDialogueState.dialogueChoiceCount, 1);
        EXPECT_STREQ(gScriptDialogueState.dialogueChoiceSlots[0]->node->shortText, "No");
        dunPlayDialogueChoice(gScriptDialogueState.dialogueChoiceSlots[0]);
        Run();
        EXPECT_EQ(Logged().back(), "Pilot - Done.");
        EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    }
}

TEST_F(Dialogue, ValueItemsSetTheReplyVariable) {
    // Four zero bytes give the variable a starting value of 0.
    ScriptSymbol *reply = AddScriptSymbol("Reply", "\0\0\0\0", 4);
    reply->kind = SymKind::Var;
    // Reply ends at 16, the value of the later item *0x10, not the =5 before it.
    Start("<A=Pilot>\n(\nA: One\n=5\n*0x10\nA: Two\n)", reply);
    // Three updates are too few to get past the first line.
    Run(3);
    EXPECT_EQ(ScriptSymbolInt(reply), 0);  // the first line still plays
    Run();
    EXPECT_EQ(ScriptSymbolInt(reply), 16);
    EXPECT_EQ(Logged(), (Lines{"Pilot - One", "Pilot - Two"}));
    // Without a target the items pass at once.
    MissionLogReset();
    // Without a target the =7 item passes in the first update, and the line after it is logged.
    Start("<A=Pilot>\n(\n=7\nA: Three\n)");
    dunUpdateDialogue();
    EXPECT_EQ(Logged(), (Lines{"Pilot - Three"}));
}

TEST_F(Dialogue, LinesAreNumberedAcrossAlternativesForTheirSamples) {
    for (int line = 0; line < 4; ++line) {
        char path[260];
        dunDialogueSamplePath("vek\\resource\\text\\d05\\t001.txt", line, path, sizeof path);
        std::string file(path);
        for (char &c : file)
            if (c == '\\') c = '/';
        wavetest::WriteBytes(file, wavetest::Constant8(2205, 200));
    }
    // Flushes the path cache so the new files are seen.
    osFlushPathCache();
    // Only the fourth line (number 3) finds no file of its own name.
    std::remove("vek/resource/audio/m05_t001_3.wav");
    osFlushPathCache();
    DialogueNode *root = Start("<A=Pilot>\n(\nA: zero\n(\nP:[A] one\n)\n(\nP:[A] two\nA: three\n)\n)", nullptr, nullptr,
                               "vek\\resource\\text\\d05\\t001.txt");
    ASSERT_NE(root, nullptr);
    std::vector<std::pair<std::string, bool>> samples;
    // The nodes are chained through owned in reverse text order, so inserting at the front
    // restores text order.
    for (DialogueNode *n = gScriptDialogueState.dialogueQueue->nodes; n; n = n->owned)
        if (n->text) samples.insert(samples.begin(), {n->text, n->sample != nullptr});
    EXPECT_EQ(samples,
              (std::vector<std::pair<std::string, bool>>{
                  {"Pilot - zero", true}, {"You - one", true}, {"You - two", true}, {"Pilot - three", false}}));

    // English looks in audio, French in audioFrench and German in audioGerman, each named from the
    // d and t numbers and the line; the French d98 t020 row has a name of a different shape, while
    // the German one keeps the usual form.
    struct {
        uint16_t language;
        const char *file;
        int line;
        const char *path;
    } rows[] = {
        {0, "vek\\resource\\text\\d05\\t001.txt", 3, "vek\\resource\\audio\\m05_t001_3.wav"},
        {1, "vek\\resource\\frn_\\d05\\t001.txt", 0, "vek\\resource\\audioFrench\\m05_t001_0.wav"},
        {2, "vek\\resource\\ger_\\d05\\t001.txt", 1, "vek\\resource\\audioGerman\\m05_t001_1.wav"},
        {1, "vek\\resource\\frn_\\d98\\t020.txt", 4, "vek\\resource\\audioFrench\\m98_0_t020.wav"},
        {2, "vek\\resource\\ger_\\d98\\t020.txt", 4, "vek\\resource\\audioGerman\\m98_t020_4.wav"},
    };
    for (const auto &r : rows) {
        gCoreState.options.language = r.language;
        char path[260];
        dunDialogueSamplePath(r.file, r.line, path, sizeof path);
        EXPECT_STREQ(path, r.path);
    }
    gCoreState.options.language = 0;
    // The one dialogue whose lines start at 3.
    char path[260];
    wavetest::WriteBytes("vek/resource/audio/m01_t194_3.wav", wavetest::Constant8(2205, 200));
    osFlushPathCache();
    dunClearDialogue();
    // A text of one line at d01 t194: its sample is found at line number 3.
    Start("<A=Pilot>\n(\nA: first\n)", nullptr, nullptr, "vek\\resource\\text\\d01\\t194.txt");
    ASSERT_NE(gScriptDialogueState.dialogueQueue, nullptr);
    dunDialogueSamplePath("vek\\resource\\text\\d01\\t194.txt", 3, path, sizeof path);
    ASSERT_NE(gScriptDialogueState.dialogueQueue->nodes->owned, nullptr);
    bool found = false;
    for (DialogueNode *n = gScriptDialogueState.dialogueQueue->nodes; n; n = n->owned) found |= n->sample != nullptr;
    EXPECT_TRUE(found);
}

TEST_F(Dialogue, SpeechPlaysThroughTheMixerTimesTheLineAndStopsOnCancel) {
    SceneItem speaker{};
    wavetest::WriteBytes("vek/resource/audio/m05_t001_0.wav", wavetest::Constant8(22050 * 3, 228));  // 3 s
    osFlushPathCache();
    // A speaker is given, so the dialogue marks it as speaking.
    Start("<A=Pilot>\n(\nA: Hi\nA: Again\n)", nullptr, &speaker, "vek\\resource\\text\\d05\\t001.txt");
    EXPECT_EQ(Level(), 0.0);
    dunUpdateDialogue();
    EXPECT_GT(Level(), 0.0);
    // The time left follows the 3-second sample, not the short text, and the hold-off takes the
    // same 400.
    EXPECT_EQ(gScriptDialogueState.dialogueQueue->remaining, 300 + 100);  // the speech outlasts the text
    EXPECT_EQ(gScriptDialogueState.dialogueHoldOff, 400);
    EXPECT_EQ(gGuiCockpitState.speakerClipMode, 2);
    EXPECT_EQ(gScriptDialogueState.dialogueSpeaking, &speaker);
    // A null argument asks whether any dialogue plays; a speaker asks about that one only.
    EXPECT_TRUE(dunIsDialoguePlaying(nullptr));
    EXPECT_TRUE(dunIsDialoguePlaying(&speaker));
    SceneItem other{};
    EXPECT_FALSE(dunIsDialoguePlaying(&other));
    // Cancelling by speaker empties the queue and stops its sound.
    dunCancelDialogueById(&speaker);
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    Level();  // what was mixed before the stop
    EXPECT_EQ(Level(), 0.0);
    EXPECT_FALSE(dunIsDialoguePlaying(nullptr));
}

TEST_F(Dialogue, QueuedDialoguesPlaySideBySideAndCanBeCancelledOrCleared) {
    SceneItem a{}, b{};
    // A symbol with no value serves only as a name to cancel by.
    ScriptSymbol *first = AddScriptSymbol("First", nullptr, 0);
    WriteText("one.txt", "<A=Ace>\n(\nA: one\nA: two\n)");
    WriteText("two.txt", "<B=Bee>\n(\nB: three\n)");
    dunStartDialogue(resmanRegisterLoad("one.txt", ResTxt2Txt), nullptr, first, &a);
    dunStartDialogue(resmanRegisterLoad("two.txt", ResTxt2Txt), nullptr, nullptr, &b);
    // One update logs the first line of each, so queued dialogues play side by side, not one after
    // another.
    dunUpdateDialogue();
    EXPECT_EQ(Logged(), (Lines{"Ace - one", "Bee - three"}));
    EXPECT_TRUE(dunIsDialogueQueuedFor(first));
    dunCancelDialogueBySymbol(first);
    EXPECT_FALSE(dunIsDialogueQueuedFor(first));
    EXPECT_TRUE(dunIsDialoguePlaying(&b));
    // Clearing sets the clip mode back to 0xFFFF and marks the speakers as changed.
    dunClearDialogue();
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
    EXPECT_EQ(gGuiCockpitState.speakerClipMode, 0xFFFF);
    EXPECT_EQ(gScriptDialogueState.dialogueSpeakersChanged, 1);
    // A skip with nothing queued does nothing.
    EXPECT_FALSE(dunSkipDialogueLine());
    // A long line leaves the skip time to cut.
    Start("<A=Ace>\n(\nA: a rather long line that takes its time to show\nA: next\n)");
    dunUpdateDialogue();
    EXPECT_TRUE(dunSkipDialogueLine());
    // The skip leaves 1 of the line's time, so two updates bring on the next line.
    EXPECT_EQ(gScriptDialogueState.dialogueQueue->remaining, 1);
    dunUpdateDialogue();
    dunUpdateDialogue();
    EXPECT_EQ(Logged().back(), "Ace - next");
}

TEST_F(Dialogue, ReplySlotsTakeFiveOfTheRepliesToASpeaker) {
    std::string text = "<A=Pilot B=Tower>\n(\n";
    // Seven replies to Pilot and one to Tower; the slots take at most five, in text order.
    for (int i = 0; i < 7; ++i) text += "(\nP:[A] to pilot " + std::to_string(i) + "\n)\n";
    text += "(\nP:[B] to tower\n)\n)";
    Start(text);
    Run();
    dunSelectDialogueSpeaker("Pilot");
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 5);
    EXPECT_STREQ(gScriptDialogueState.dialogueChoiceSlots[4]->node->text, "You - to pilot 4");
    dunSelectDialogueSpeaker("Tower");
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 1);
    // Tower has one reply, so slot 1 is empty.
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceSlots[1], nullptr);
    dunSelectDialogueSpeaker("tower");  // names compare exactly
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 0);
}

TEST_F(Dialogue, MarkupIsReadWithinTheText) {
    struct {
        const char *body;
        Lines said;
    } rows[] = {
        {"(\nA: cut here&ignored\nA: next\n)", {"Pilot - cut here", "Pilot - next"}},
        {"(\nP:[A open options\n)", {"You - [A open options"}},
        {"(\nA:{open short text\n)", {"Pilot - {open short text"}},
        {"(\nA: ratio 3:2\n)", {"Pilot - ratio 3:2"}},
        {"(\nA:\n)", {"Pilot - "}},
        {"()", {}},
        {"no body at all", {}},
    };
    for (const auto &r : rows) {
        dunClearDialogue();
        MissionLogReset();
        Start(std::string("<A=Pilot>\n") + r.body);
        Run();
        EXPECT_EQ(Logged(), r.said) << r.body;
        EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr) << r.body;
    }
    // A text whose brackets do not pair up (a cut one) is refused by its
    // name, once however often it is asked for, and nothing of it is queued.
    int cut = 0;
    // The first has an unclosed inner bracket, and the second closes one before any opens.
    for (const char *body : {"(\nA: (unclosed\n)", ")(\nA: x\n)"}) {
        dunClearDialogue();
        std::remove("debug.txt");
        const std::string name = "vek\\resource\\text\\d06\\cut" + std::to_string(++cut) + ".txt";
        EXPECT_EQ(Start(std::string("<A=Pilot>\n") + body, nullptr, nullptr, name.c_str()), nullptr) << body;
        // Registering the same name again and starting it also gives null.
        ResourceHandle *again = resmanRegisterLoad(name.c_str(), ResTxt2Txt);
        EXPECT_EQ(dunStartDialogue(again, nullptr, nullptr, nullptr), nullptr) << body;
        EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr) << body;
        const std::string log = ReadText("debug.txt");
        const std::string line =
            "Refused data file " + name + ": Dialogue parse error - Number of brackets in dialogue is wrong.";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // find and rfind agree only when the refusal was logged once.
        EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    }
}

TEST_F(Dialogue, DeepAndLoopingTreesAreFreedOnce) {
    std::string text = "<A=Pilot>\n";
    // Five thousand nested brackets around one line, each closing followed by an alternative.
    for (int i = 0; i < 5000; ++i) text += "(";
    text += "\nA: deep\n";
    for (int i = 0; i < 5000; ++i) text += ")\n(\nP:[A] alt\n)";
    Start(text);
    Run(3);
    dunClearDialogue();  // under the sanitizers: no node freed twice
    EXPECT_EQ(gScriptDialogueState.dialogueQueue, nullptr);
}

// Each language's sample dialogues have a speech sample for every spoken
// line and none beyond: a text out of step with its samples speaks its
// lines in other lines' voices.
TEST(SampleDialogues, OneSampleForEachSpokenLine) {
    namespace fs = std::filesystem;
    // The d01 texts of each language folder under the sample data root are checked.
    const std::string root = ruvotest::SampleDataRoot();
    const char *const kFolders[3] = {"text", "frn_", "ger_"};
    // Paths come with backslashes, and the filesystem check needs forward slashes.
    const auto exists = [&](std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return fs::exists(root + "/" + path);
    };
    for (uint16_t language = 0; language < 3; ++language) {
        gCoreState.options.language = language;
        const std::string folder = std::string("vek/resource/") + kFolders[language] + "/d01/";
        int dialogues = 0;
        for (const auto &e : fs::directory_iterator(root + "/" + folder)) {
            const std::string name = e.path().filename().string();
            // Only files named t*.txt are dialogue texts.
            if (name[0] != 't' || e.path().extension() != ".txt") continue;
            ++dialogues;
            std::istringstream text(ruvotest::SampleFileText(folder + name));
            int lines = 0;
            // A spoken line is one whose second character is a colon, as in "A:" or "P:".
            for (std::string line; std::getline(text, line);) lines += line.size() > 1 && line[1] == ':';
            std::string resource = folder + name;
            std::replace(resource.begin(), resource.end(), '/', '\\');
            char path[260];
            for (int i = 0; i <= lines; ++i) {
                dunDialogueSamplePath(resource.c_str(), i, path, sizeof path);
                EXPECT_EQ(exists(path), i < lines) << resource << " line " << i << " of " << lines;
            }
        }
        // At least one dialogue is required, so an empty folder fails.
        EXPECT_GT(dialogues, 0) << folder;
    }
    // English is restored for the other tests.
    gCoreState.options.language = 0;
}

}  // namespace
