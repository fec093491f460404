// The message line, the text feed (typing, pauses, wrap, posting, hold,
// drawing, the speech cue) and the dialogue line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../platform/wave_bytes.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "gui/cockpit/cockpit.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "os/files/paths.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

// Each test starts from a freshly initialised feed and an empty message line, with the 6-pixel
// block font installed as the feed font; TearDown resets the feed and drops the font pointer
// again.
class Feed : public GuiTest {
protected:
    BlockFont font;  // every glyph 6 pixels on, lines 8 apart
    void SetUp() override {
        GuiTest::SetUp();
        gGuiSharedState.feedFont = &font.font;
        // The history, placement and reply-hold options all start at zero, so a post here resets
        // the feed and nothing holds the typing back; the tests below turn them on one at a time.
        gGuiSharedState.feedKeepHistory = gGuiSharedState.feedAltPlacement = gGuiSharedState.feedReplyHold = 0;
        gGuiSharedState.feedSubtitles = 0xFF;
        gScriptInterpState.briefingOpen = 0;
        gScriptMissionState.missionEndState = 0;
        // With a step of 4, one tick types one character in the typing tests; the hold test raises
        // it to 10 and types a whole short text in one tick.
        gCoreState.frame.rawStep = 4;
        gCoreState.frame.dunGameClock = 0;
        guiTextFeedInit();
        guiClearMessageLine();
    }
    void TearDown() override {
        guiResetTextFeed();
        gGuiSharedState.feedFont = nullptr;
        gScriptInterpState.briefingOpen = 0;
        gCoreState.frame.rawStep = 0;
        GuiTest::TearDown();
    }
    // Reads up to the write index rather than to a terminator, so it shows exactly what has been
    // typed so far.
    static std::string Typed() { return std::string(gGuiSharedState.feed.chars, size_t(gGuiSharedState.feed.write)); }
    // Types the pending text out, returning after which characters a pause came.
    static std::string Pauses() {
        std::string after;
        while (guiFeedTyping()) {
            // The character is read before the call because guiTypeNextChar moves the read index
            // on; it is recorded only when the call reports a pause.
            const char c = gGuiSharedState.feed.pending[gGuiSharedState.feed.read];
            if (guiTypeNextChar()) after += c;
        }
        return after;
    }
};

TEST_F(Feed, DisplayTimeCountsCharactersAndPauses) {
    // Times are traced as: 4 per typed character, 50 for a full stop that ends a run, 0 for the
    // first of two stops, 50 for each "~" or line feed with no character cost, and 100 added at
    // the end; "hello." is 5 × 4 + 50 + 100.
    struct {
        const char *text;
        int32_t time;
        bool cue;
    } rows[] = {
        {"hello.", 5 * 4 + 50 + 100, false},
        {"a..b.", 4 + 0 + 50 + 4 + 50 + 100, false},
        {"a~b\n", 4 + 50 + 4 + 50 + 100, false},
        {"go#", 4 + 4 + 4 + 100, true},
        {"", 100, false},
    };
    for (const auto &r : rows) {
        // The flag starts opposite to the expected value, so the check proves the call writes it
        // in both directions.
        bool cue = !r.cue;
        EXPECT_EQ(guiMessageTime(r.text, &cue), r.time) << r.text;
        EXPECT_EQ(cue, r.cue) << r.text;
    }
    // A text of many pauses does not wrap around.
    std::string pauses(100000, '~');
    // 100000 pauses come to 5,000,100, which fits a 32-bit result, so a correct sum shows that
    // nothing wrapped.
    EXPECT_EQ(guiMessageTime(pauses.c_str(), nullptr), 100000 * 50 + 100);
}

TEST_F(Feed, MessageLineShowsAtLeastAQuarterSecondAndBlinksAtFirst) {
    // A step of 1 makes each draw one time unit, so frame counts below read directly as time.
    gCoreState.frame.rawStep = 1;
    // A time of 3 is below the minimum, yet the line is drawn for 25 frames; after it expires the
    // buffer holds the dashes checked next.
    guiDisplayMessage("short", 3);
    int shown = 0;
    for (int frame = 0; frame < 100; ++frame) shown += guiDrawMessageLine() != nullptr;
    EXPECT_EQ(shown, 25);
    EXPECT_STREQ(gGuiSharedState.messageText, "---------");

    guiDisplayMessage("blink", 300);
    std::string pattern;
    for (int frame = 0; frame < 300; ++frame) pattern += guiDrawMessageLine() ? '1' : '0';
    // elapsed 0..10 drawn, 11..19 hidden, from 100 on always.
    EXPECT_EQ(pattern.substr(0, 22), "1111111111100000000011");
    EXPECT_EQ(pattern.substr(100), std::string(200, '1'));
    // After 300 frames of a 300 message the line has expired and draws nothing.
    EXPECT_EQ(guiDrawMessageLine(), nullptr);

    // A new message replaces the shown one at once.
    guiDisplayMessage("one", 500);
    guiDrawMessageLine();
    guiDisplayMessage("two", 500);
    EXPECT_STREQ(guiDrawMessageLine(), "two");
}

TEST_F(Feed, MessageLineCutsLongTextsAndRefusesVeryLongOnes) {
    std::string text(200, 'm');
    guiDisplayMessage(text.c_str(), 100);
    // 200 characters fit under the refusal limit but are cut to the line's buffer, leaving room
    // for the terminator.
    EXPECT_EQ(std::strlen(gGuiSharedState.messageText), size_t(kMessageLineBytes - 1));
    std::string over(257, 'm');
    // At 257 characters the call raises a fatal error, which the harness surfaces as
    // ruvotest::FatalError with this exact message.
    try {
        guiDisplayMessage(over.c_str(), 100);
        FAIL() << "no fatal error";
    } catch (const ruvotest::FatalError &e) {
        EXPECT_STREQ(e.what(), "guiDisplayMessage String Overflow");
    }
}

// A save's notice ends with the name of its file, whole: the French and
// German sentences are long enough that the line would cut the name.
TEST_F(Feed, ASaveNoticeNamesItsFileWhole) {
    guiInstallSaveFailureNotice();
    const SaveFailedHook notice = gCoreState.files.saveFailedHook;
    const std::string name = "vek\\slot_w0.sav";
    for (int language = 0; language < 3; ++language)
        for (int tries : {0, 3}) {
            gCoreState.options.language = uint16_t(language);
            // Each language is checked both with no retries and with three, and every resulting
            // line must end in the file name inside brackets.
            notice(SaveKind::Checkpoint, name.c_str(), tries);
            const std::string line = gGuiSharedState.messageText;
            ASSERT_GE(line.size(), name.size() + 3) << line;
            EXPECT_EQ(line.substr(line.size() - name.size() - 3), " (" + name + ")") << line;
        }
    gCoreState.options.language = 0;
    // The language and the hook are restored so that later tests do not see this notice.
    SetSaveFailedHook(nullptr);
}

TEST_F(Feed, TypesOneCharacterPerStepAndPausesAfterLinesAndFullStops) {
    // The post shows the feed at once, before any tick; the colour 2 given here is stored for
    // every typed character and checked on the first.
    guiPostFeedText("ab. c", 2);
    EXPECT_TRUE(gGuiSharedState.feedShowing);
    guiTextFeedTick();
    EXPECT_EQ(Typed(), "a");
    guiTextFeedTick();
    EXPECT_EQ(Typed(), "ab");
    guiTextFeedTick();  // the full stop: half a second follows
    EXPECT_EQ(Typed(), "ab.");
    // Twelve ticks of 4 do not use up the 50 pause, so nothing more is typed until the ticks that
    // follow, which type " c" and add the closing line feed.
    for (int i = 0; i < 12; ++i) guiTextFeedTick();
    EXPECT_EQ(Typed(), "ab.");
    guiTextFeedTick();
    guiTextFeedTick();
    EXPECT_EQ(Typed(), "ab. c\n");
    EXPECT_EQ(gGuiSharedState.feed.colours[0], 2);

    // Pairs of full stops pause after the second only; "~" and line feeds
    // pause before them.
    guiPostFeedText("a.. b. c~d\ne", 0);
    // The pause for "~" and for a line feed is charged to the character before it, so "c" and "d"
    // are recorded, while ". " records only the second of the two stops.
    EXPECT_EQ(Pauses(), "..cd");
    guiPostFeedText("x#y~z\r", 0);
    Pauses();
    // The "#" and "~" markers are never typed, and the text ends in a single line feed.
    EXPECT_EQ(Typed(), "xyz\n");
}

TEST_F(Feed, WrapsWordsThatDoNotFitButNotWordsWiderThanTheBox) {
    // The width is set again after the post so that it holds while the text is typed.
    gGuiSharedState.feed.boxWidth = 60;
    guiPostFeedText("aaaa bbbb", 0);
    gGuiSharedState.feed.boxWidth = 60;
    Pauses();
    // "aaaa bbbb" is 9 × 6 = 54 pixels, inside 60, yet the second word still wraps, so the box
    // keeps a margin at its right edge.
    EXPECT_EQ(Typed(), "aaaa\nbbbb\n");
    // A word too wide for the box with its margin does not move to a line
    // of its own.
    guiPostFeedText("aaaa bbbbbbbbbbbb", 0);
    gGuiSharedState.feed.boxWidth = 60;
    Pauses();
    EXPECT_EQ(Typed().rfind("aaaa b", 0), 0u) << Typed();
}

TEST_F(Feed, PostingResetsUnlessTheHistoryIsKept) {
    guiPostFeedText("first text", 0);
    guiTextFeedTick();
    guiPostFeedText("second", 0);
    // Without kept history, a post throws away what was typed and replaces the pending text.
    EXPECT_EQ(Typed(), "");
    EXPECT_STREQ(gGuiSharedState.feed.pending, "second");

    gGuiSharedState.feedKeepHistory = 1;
    guiTextFeedTick();
    guiPostFeedText("third", 1);
    // The text still typing is finished at once before the new one.
    EXPECT_EQ(Typed(), "second\n");
    EXPECT_STREQ(gGuiSharedState.feed.pending, "third");
    // The new text starts typing from its first character.
    EXPECT_EQ(gGuiSharedState.feed.read, 0);
}

TEST_F(Feed, TextsOfAnyLengthStayInsideTheBuffers) {
    gGuiSharedState.feedKeepHistory = 1;
    std::string line = std::string(90, 'w') + "\n";
    std::string big;
    while (big.size() < 7000) big += line;
    for (int post = 0; post < 3; ++post) {
        guiPostFeedText(big.c_str(), 0);
        // A 7000-byte post is clipped to the feed's buffer minus its terminator.
        EXPECT_EQ(gGuiSharedState.feed.pendingLength, kFeedBytes - 1);
        while (guiFeedTyping()) {
            guiTypeNextChar();
            // With history kept, three full posts in a row never push the write index past the
            // buffer.
            ASSERT_LT(gGuiSharedState.feed.write, kFeedBytes);
        }
    }
    EXPECT_EQ(gGuiSharedState.feed.chars[gGuiSharedState.feed.write], 0);
    // Wrapping in a narrow box adds line feeds the post did not count.
    guiPostFeedText(big.c_str(), 0);
    // At 100 pixels the 90-character lines wrap, so each one gains an extra line feed that the
    // clip at posting time did not allow for.
    gGuiSharedState.feed.boxWidth = 100;
    while (guiFeedTyping()) guiTypeNextChar();
    EXPECT_LT(gGuiSharedState.feed.write, kFeedBytes);
}

TEST_F(Feed, HoldsTheTypedTextThenScrollsItAway) {
    gCoreState.frame.rawStep = 10;
    guiPostFeedText("hi", 0);
    gHud.missionLogCursor = 3;
    // At a step of 10 a single tick types "h", "i" and the line end.
    guiTextFeedTick();  // types both and the line end
    EXPECT_FALSE(guiFeedTyping());
    guiTextFeedTick();
    EXPECT_EQ(gGuiSharedState.feed.hold, kFeedHoldTime);
    // The hold runs for 25 ticks in all: the feed is still showing after 24 and has gone after the
    // 25th.
    for (int i = 0; i < 24; ++i) guiTextFeedTick();
    EXPECT_TRUE(gGuiSharedState.feedShowing);
    guiTextFeedTick();
    EXPECT_FALSE(gGuiSharedState.feedShowing);
    // The mission log cursor set before the text is cleared to kMissionLogNoEntry when the feed
    // goes away.
    EXPECT_EQ(gHud.missionLogCursor, kMissionLogNoEntry);
    // Scrolling the text away is done by appending line feeds after it.
    EXPECT_EQ(Typed(), "hi\n\n\n\n");

    // During a briefing a typed text stays; its hold starts afterwards.
    guiPostFeedText("brief", 0);
    gScriptInterpState.briefingOpen = 1;
    for (int i = 0; i < 100; ++i) guiTextFeedTick();
    EXPECT_TRUE(gGuiSharedState.feedShowing);
    // While the briefing is open, the hold never starts, however many ticks pass.
    EXPECT_LE(gGuiSharedState.feed.hold, 0);
    gScriptInterpState.briefingOpen = 0;
    guiTextFeedTick();
    EXPECT_EQ(gGuiSharedState.feed.hold, kFeedHoldTime);
    // The debriefing over a mission's end (its second stage) is held and
    // goes as any text, and the end takes no other post meanwhile.
    guiPostFeedText("done", 0);
    gScriptMissionState.missionEndState = 2;
    // Once the end state is 2, this post is refused while the earlier "done" text types and is
    // held as usual.
    guiPostFeedText("late", 0);
    for (int i = 0; i < 5 && guiFeedTyping(); ++i) guiTextFeedTick();
    guiTextFeedTick();
    EXPECT_EQ(gGuiSharedState.feed.hold, kFeedHoldTime);
    for (int i = 0; i < 25; ++i) guiTextFeedTick();
    EXPECT_FALSE(gGuiSharedState.feedShowing);
    EXPECT_EQ(Typed().find("late"), std::string::npos);
    // The end state goes back to 0 so that the next posts are accepted again.
    gScriptMissionState.missionEndState = 0;
    // The command station's reply hold stops typing during a briefing.
    guiPostFeedText("wait", 0);
    // The briefing flag stays set until TearDown clears it, so only the reply hold decides when
    // typing resumes.
    gScriptInterpState.briefingOpen = gGuiSharedState.feedReplyHold = 1;
    guiTextFeedTick();
    EXPECT_EQ(Typed(), "");
    gGuiSharedState.feedReplyHold = 0;
    guiTextFeedTick();
    guiTextFeedTick();
    EXPECT_EQ(Typed(), "wait\n");
}

TEST_F(Feed, DrawsOnlyTheLinesThatFitAndABlinkingCursor) {
    guiPostFeedText("1\n2\n3\n4\n5", 0);
    while (guiFeedTyping()) guiTypeNextChar();
    // Clears the canvas, draws the feed in a box of height h and counts the pixels in ink 255;
    // each digit turns out to be 15 such pixels.
    auto inkIn = [&](int h) {
        std::fill(canvas.bytes.begin(), canvas.bytes.end(), uint8_t(0));
        guiDrawTextFeed(10, 10, 200, h);
        return canvas.Count(255);
    };
    EXPECT_EQ(inkIn(30), 15);  // one digit
    EXPECT_EQ(inkIn(40), 30);  // two
    // A box 200 high holds all five lines, 5 × 15 pixels.
    EXPECT_EQ(inkIn(200), 75);
    EXPECT_EQ(canvas.Count(160), 0);
    gCoreState.frame.dunGameClock = 30;
    inkIn(40);
    // At game clock 0 no pixel is in the cursor's colour 160, but at 30 the cursor is drawn.
    EXPECT_GT(canvas.Count(160), 0);
    gGuiWidgetsState.guiHelpMode = 1;
    // In help mode the feed draws nothing at all.
    EXPECT_EQ(inkIn(200), 0);
    gGuiWidgetsState.guiHelpMode = 0;
}

class FeedSpeech : public Feed {
protected:
    ruvotest::TempDir dir;
    void SetUp() override {
        Feed::SetUp();
        osFlushPathCache();
        osAudioOpen(true);
        gPlatformState.SoundEnabled = 0xFF;
        // The clip is 22050 samples, one second; the cue test below turns this into a speech time
        // of 100 + 100.
        wavetest::WriteBytes("speech.wav", wavetest::Constant8(22050, 228));  // one second
    }
    void TearDown() override {
        // Sounds are released before the audio device is closed.
        SoundReleaseAll();
        osAudioClose();
        osFlushPathCache();
        Feed::TearDown();
    }
    static double Level() { return wavetest::MixLevel(); }
};

TEST_F(FeedSpeech, TheCueStartsTheQueuedSpeechWhenTypingReachesIt) {
    guiPostFeedText("Go #now", 0);
    std::snprintf(gGuiSharedState.feed.speech, sizeof gGuiSharedState.feed.speech, "%s", "speech.wav");
    // The first three calls type "G", "o" and the blank, and the mix stays silent.
    for (int i = 0; i < 3; ++i) guiTypeNextChar();
    EXPECT_EQ(Level(), 0.0);
    guiTypeNextChar();  // the "#"
    EXPECT_GT(Level(), 0.0);
    EXPECT_EQ(gGuiSharedState.speechTime, 100 + 100);
    // Starting the clip empties the queued name, so a later cue cannot play it again.
    EXPECT_EQ(gGuiSharedState.feed.speech[0], 0);
    while (guiFeedTyping()) guiTypeNextChar();
    EXPECT_EQ(Typed(), "Go now\n");

    // A clip that cannot be loaded: a report, and the typing goes on.
    guiPostFeedText("a#b", 0);
    std::snprintf(gGuiSharedState.feed.speech, sizeof gGuiSharedState.feed.speech, "%s", "missing.wav");
    while (guiFeedTyping()) guiTypeNextChar();
    // When the clip cannot be loaded, the cue is still skipped, typing carries on and the queued
    // name is cleared all the same.
    EXPECT_EQ(Typed(), "ab\n");
    EXPECT_EQ(gGuiSharedState.feed.speech[0], 0);
}

TEST_F(FeedSpeech, AResetForgetsTheQueuedSpeech) {
    guiPostFeedText("lost #cue", 0);
    std::snprintf(gGuiSharedState.feed.speech, sizeof gGuiSharedState.feed.speech, "%s", "speech.wav");
    // The reset clears the queued name, so the cue in the next text finds nothing to play.
    guiResetTextFeed();
    guiPostFeedText("later #cue", 0);
    while (guiFeedTyping()) guiTypeNextChar();
    EXPECT_EQ(Level(), 0.0);
}

class DialogueLine : public FeedSpeech {
protected:
    void SetUp() override {
        FeedSpeech::SetUp();
        resmanInit();
        InitializeScriptSystem();
        MissionLogReset();
        gWorldSharedState.missionClock = 0;
        gCoreState.options.language = 0;
    }
    void TearDown() override {
        dunClearDialogue();
        FreeScriptBuffers();
        resmanShutdown();
        gCoreState.options.language = 0;
        FeedSpeech::TearDown();
    }
    // Writes the text to a file and binds it to a resource symbol loaded as text, so dialogue
    // calls can read the line from it.
    static ScriptSymbol *TextSymbol(const char *name, const char *file, const std::string &text) {
        wavetest::WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
        ScriptSymbol *s = AddScriptSymbol(name, nullptr, 0);
        s->kind = SymKind::Resource;
        s->value = resmanRegisterLoad(file, ResTxt2Txt);
        return s;
    }
};

TEST_F(DialogueLine, SpeechFilesFollowTheLanguage) {
    const char *const kExpected[3] = {"vek\\resource\\audio\\m01_t001_0.wav",
                                      "vek\\resource\\audioFrench\\m01_t001_0.wav",
                                      "vek\\resource\\audioGerman\\m01_t001_0.wav"};
    for (uint16_t language = 0; language < 3; ++language) {
        gCoreState.options.language = language;
        char path[260];
        // "d01" becomes the "m01" prefix, "t001" is kept and "_0.wav" is added, inside the folder
        // that matches the language.
        guiDialogueLineSpeechPath("vek\\resource\\text\\d01\\t001", path, sizeof path);
        EXPECT_STREQ(path, kExpected[language]);
    }
}

TEST_F(DialogueLine, PlainTextsAreLoggedOutsideABriefingAndSpokenInOne) {
    EXPECT_EQ(PlayDialogueLine(nullptr, nullptr, nullptr, nullptr), 0);
    ScriptSymbol *unbound = AddScriptSymbol("Nothing", nullptr, 0);
    // A null symbol and one with no resource bound both return 0.
    EXPECT_EQ(PlayDialogueLine(unbound, nullptr, nullptr, nullptr), 0);

    ScriptSymbol *line = TextSymbol("x\\d07\\hello", "hello.txt", "Hello there.");
    // A mission clock of 6100 is logged as "1:01", that is 61 seconds in hundredths.
    gWorldSharedState.missionClock = 6100;
    EXPECT_EQ(PlayDialogueLine(line, nullptr, nullptr, nullptr), 255);
    ASSERT_EQ(gHud.missionLogCount, 1);
    EXPECT_STREQ(gHud.missionLog[0].text, "1:01 Hello there.");
    EXPECT_EQ(gGuiSharedState.speechTime, guiMessageTime("Hello there.", nullptr));
    EXPECT_EQ(gScriptDialogueState.scriptSpeechTime, gGuiSharedState.speechTime);

    // In a briefing: typed in the feed, spoken from the line's file.
    wavetest::WriteBytes("vek/resource/audio/m07_hello_0.wav", wavetest::Constant8(11025, 228));
    osFlushPathCache();
    gScriptInterpState.briefingOpen = 1;
    guiResetTextFeed();
    EXPECT_EQ(PlayDialogueLine(line, nullptr, nullptr, nullptr), 255);
    EXPECT_STREQ(gGuiSharedState.feed.pending, "Hello there.");
    // Half the samples of the one-second clip give 50, plus the same 100 added as before.
    EXPECT_EQ(gGuiSharedState.speechTime, 50 + 100);
    EXPECT_GT(Level(), 0.0);
    // A line spoken during a briefing is not added to the mission log.
    EXPECT_EQ(gHud.missionLogCount, 1);

    // With a cue the file waits for the typing.
    SoundReleaseAll();
    ScriptSymbol *cued = TextSymbol("x\\d07\\hello2", "hello2.txt", "Listen #now");
    wavetest::WriteBytes("vek/resource/audio/m07_hello2_0.wav", wavetest::Constant8(11025, 228));
    osFlushPathCache();
    PlayDialogueLine(cued, nullptr, nullptr, nullptr);
    // The speech time stays at this placeholder while the clip waits for its cue, then becomes the
    // clip's real time once typing reaches the "#".
    EXPECT_EQ(gGuiSharedState.speechTime, 360000);
    EXPECT_EQ(Level(), 0.0);
    while (guiFeedTyping()) guiTypeNextChar();
    EXPECT_GT(Level(), 0.0);
    EXPECT_EQ(gGuiSharedState.speechTime, 150);
}

TEST_F(DialogueLine, MarkedUpTextsStartADialogue) {
    ScriptSymbol *d = TextSymbol("Dlg", "talk.txt", "<A=Pilot>\n(\nA: Hello\n)\n");
    EXPECT_EQ(PlayDialogueLine(d, nullptr, d, nullptr), 255);
    // Marked-up text queues a dialogue for the symbol instead of typing or logging the line.
    EXPECT_TRUE(dunIsDialogueQueuedFor(d));
    EXPECT_EQ(gHud.missionLogCount, 0);
}

}  // namespace
}  // namespace guitest
