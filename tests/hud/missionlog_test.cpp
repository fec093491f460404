// The mission log: which events are kept, how lines read, what happens when
// the table or the store is full, browsing, free texts and the feed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../gui/gui_fixture.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "script/mission/mission.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

class MissionLog : public testing::Test {
protected:
    SceneItem player{}, other{}, third{};
    guitest::BlockFont font;
    void SetUp() override {
        MissionLogReset();
        gHud.missionLogOff = 0;
        gCoreState.options.language = 0;
        gWorldSharedState.missionClock = 0;
        gWorldObjectsState.dunPlayerShip = &player;
        guiClearMessageLine();
        gGuiSharedState.feedFont = &font.font;
        gGuiSharedState.feedSubtitles = 0xFF;
        guiTextFeedInit();
    }
    void TearDown() override {
        gWorldObjectsState.dunPlayerShip = nullptr;
        gGuiSharedState.feedFont = nullptr;
        gCoreState.options.language = 0;
        MissionLogReset();
    }
};

// Each kind runs on a freshly reset log. An event between two ships that are not the player's is
// kept only for kinds 0 to 2. Events whose object or subject is the player are kept for every
// kind. So for kind 3 the count goes 0, then 2.
TEST_F(MissionLog, EventsOfOtherShipsAreKeptOnlyForTheFirstThreeKinds) {
    for (int kind = 0; kind < kMissionLogKinds; ++kind) {
        MissionLogReset();
        MissionLogAdd(&other, &third, kind, "A", "B");
        EXPECT_EQ(gHud.missionLogCount, kind <= 2 ? 1 : 0) << kind;
        MissionLogAdd(&other, &player, kind, "A", "B");
        // The player as subject with no object and no object name is still a valid event, and it
        // is kept for every kind.
        MissionLogAdd(&player, nullptr, kind, "A", nullptr);
        EXPECT_EQ(gHud.missionLogCount, kind <= 2 ? 3 : 2) << kind;
        // The call counter counts all three adds, kept or dropped, and MissionLogReset sets it
        // back to zero. Without that reset the second pass would read six.
        EXPECT_EQ(gHud.missionLogCalls, 3u);
    }
}

TEST_F(MissionLog, LinesReadMinutesSecondsSubjectVerbObject) {
    // The clock runs in hundredths of a second: 12345 / 6000 gives 2 minutes, and (12345 / 100) %
    // 60 = 123 % 60 gives 3 seconds, hence "2:03".
    gWorldSharedState.missionClock = 12345;
    MissionLogAdd(&player, &other, 4, "Lantern", "Outpost");
    MissionLogAdd(&player, nullptr, 5, "Lantern", nullptr);
    ASSERT_EQ(gHud.missionLogCount, 2);
    EXPECT_STREQ(gHud.missionLog[0].text, "2:03 Lantern docked with Outpost");
    EXPECT_STREQ(gHud.missionLog[1].text, "2:03 Lantern undocked");
    // An event with no object stores a single space as its object rather than a null pointer.
    EXPECT_STREQ(gHud.missionLog[1].object, " ");
    // Events are kept with colour set 1, while free texts from MissionLogAddText get set 0, as the
    // browsing test reads back.
    EXPECT_EQ(gHud.missionLog[0].colourSet, 1);
    // Each new line shows on the message line for two seconds.
    EXPECT_STREQ(gGuiSharedState.messageText, "2:03 Lantern undocked");
    EXPECT_EQ(gGuiSharedState.messageDuration, 200);
    // Language 2 switches the verb for kind 2, and the verb's bytes are copied as they stand into
    // the line.
    gCoreState.options.language = 2;
    MissionLogAdd(&player, &other, 2, "Lantern", "Kestrel");
    EXPECT_STREQ(gHud.missionLog[2].text, "2:03 Lantern zerst\xF6rt Kestrel");
}

// Once the table is full, both kinds of add return without touching the count or the message line.
// The line still holds what guiClearMessageLine left there.
TEST_F(MissionLog, TheHundredAndFirstEventIsDroppedSilently) {
    for (int i = 0; i < kMissionLogEntries; ++i) MissionLogAdd(&player, nullptr, 2, "A", nullptr);
    guiClearMessageLine();
    MissionLogAdd(&player, nullptr, 2, "Late", nullptr);
    EXPECT_EQ(gHud.missionLogCount, kMissionLogEntries);
    EXPECT_STREQ(gGuiSharedState.messageText, "---------");
    MissionLogAddText(0, "late text");
    EXPECT_EQ(gHud.missionLogCount, kMissionLogEntries);
}

// Each 200-character name fills the shared text store long before the table is full. Entries added
// after that still count, but carry a null text.
TEST_F(MissionLog, AFullStoreKeepsTheEntryWithoutText) {
    std::string name(200, 'n');
    int stored = 0;
    while (gHud.missionLogCount < kMissionLogEntries) {
        MissionLogAdd(&player, nullptr, 2, name.c_str(), nullptr);
        // Only the newest entry is checked, because it is the only one this add could have
        // written.
        if (gHud.missionLog[gHud.missionLogCount - 1].text) ++stored;
    }
    EXPECT_LT(stored, kMissionLogEntries);
    EXPECT_GT(stored, 30);
    EXPECT_EQ(gHud.missionLog[kMissionLogEntries - 1].text, nullptr);
    // Nothing was written past the store: every stored text is whole.
    EXPECT_EQ(std::strlen(gHud.missionLog[stored - 1].text), std::strlen("0:00 ") + 200 + std::strlen(" destroyed"));
}

// The cursor starts at no entry, so Prev goes first to the newest line. At either end Prev and
// Next return that end again rather than null. Reset puts the cursor back to no entry.
TEST_F(MissionLog, BrowsingStartsAtTheNewestAndStopsAtBothEnds) {
    // The colour set starts at 9 so the test can see that Prev writes it.
    uint8_t set = 9;
    EXPECT_EQ(MissionLogPrev(&set), nullptr);
    EXPECT_EQ(MissionLogNext(&set), nullptr);
    EXPECT_EQ(gHud.missionLogCursor, kMissionLogNoEntry);
    MissionLogAdd(&player, nullptr, 2, "First", nullptr);
    MissionLogAdd(&player, nullptr, 2, "Second", nullptr);
    // A free text takes its time from the argument, not from the mission clock: 100 hundredths
    // reads "0:01".
    MissionLogAddText(100, "Third");
    EXPECT_STREQ(MissionLogPrev(&set), "0:01 Third");
    EXPECT_EQ(set, 0);
    EXPECT_STREQ(MissionLogPrev(&set), "0:00 Second destroyed");
    EXPECT_EQ(set, 1);
    EXPECT_STREQ(MissionLogPrev(&set), "0:00 First destroyed");
    EXPECT_STREQ(MissionLogPrev(&set), "0:00 First destroyed");
    EXPECT_STREQ(MissionLogNext(&set), "0:00 Second destroyed");
    EXPECT_STREQ(MissionLogNext(&set), "0:01 Third");
    EXPECT_STREQ(MissionLogNext(&set), "0:01 Third");
    MissionLogReset();
    EXPECT_EQ(gHud.missionLogCount, 0);
    EXPECT_EQ(gHud.missionLogCursor, kMissionLogNoEntry);
    EXPECT_EQ(MissionLogPrev(&set), nullptr);
}

// A free text is logged as kind 8. It is also handed to the feed as pending text, and the feed
// shows while subtitles are on.
TEST_F(MissionLog, FreeTextsGoToTheFeedWithSubtitles) {
    MissionLogAddText(6100, "Wingman - Hello");
    ASSERT_EQ(gHud.missionLogCount, 1);
    EXPECT_STREQ(gHud.missionLog[0].text, "1:01 Wingman - Hello");
    EXPECT_EQ(gHud.missionLog[0].kind, 8);
    EXPECT_STREQ(gGuiSharedState.feed.pending, "1:01 Wingman - Hello");
    EXPECT_TRUE(gGuiSharedState.feedShowing);
    gGuiSharedState.feedSubtitles = 0;
    // The feed is reset so that feedShowing from the first text does not carry into the check with
    // subtitles off.
    guiResetTextFeed();
    MissionLogAddText(0, "Quiet");
    EXPECT_EQ(gHud.missionLogCount, 2);
    EXPECT_FALSE(gGuiSharedState.feedShowing);
    // Recording off: nothing, not even counted.
    gHud.missionLogOff = 1;
    const uint32_t calls = gHud.missionLogCalls;
    MissionLogAddText(0, "Off");
    MissionLogAdd(&player, nullptr, 2, "Off", nullptr);
    EXPECT_EQ(gHud.missionLogCount, 2);
    EXPECT_EQ(gHud.missionLogCalls, calls);
}

// A text of kMissionLogStore bytes plus its time prefix cannot fit the store, so the log keeps
// nothing. The feed still receives it, cut to its own buffer.
TEST_F(MissionLog, ATextThatDoesNotFitStillGoesToTheFeed) {
    std::string big(kMissionLogStore, 'x');
    MissionLogAddText(0, big.c_str());
    EXPECT_EQ(gHud.missionLogCount, 0);
    EXPECT_EQ(gGuiSharedState.feed.pendingLength, kFeedBytes - 1);  // the feed holds 4999 of it
    EXPECT_TRUE(gGuiSharedState.feedShowing);
}

}  // namespace
