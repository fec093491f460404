/*
 * Exercises the key-word ring and the window-message handlers that fill it. A key-down queues a
 * word with the scan code in its high byte, and the character message that follows fills the low
 * byte of that same word, so the A key with 'a' gives 0x1E61. Repeats are kept or dropped by the
 * flight and front-end rules. The same handlers keep KeyDownTable and the mouse state in
 * gPlatformState, and mouse buttons queue words of their own. With the relative mouse on, window
 * mouse messages are ignored except the double click.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/options.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    // Clears the ring, the key table and the mouse, and starts in flight with the window mouse.
    // TearDown runs the same steps, so no state reaches the next test.
    void SetUp() override {
        ResetOptions();
        KeyQueueReset();
        for (uint8_t &k : gPlatformState.KeyDownTable) k = 0;
        MouseStateReset();
        gPlatformState.DirectInputMouse = 0;
        gPlatformState.inFrontEnd = 0;
    }
    void TearDown() override { SetUp(); }

    // Takes words, oldest first, until the count is zero.
    static std::vector<uint16_t> Drain() {
        std::vector<uint16_t> words;
        while (KeyQueueCount()) words.push_back(KeyQueueGet());
        return words;
    }
    // Builds the message data from the scan code, adding KEY_DATA_REPEAT to mark a repeat.
    static void Down(uint8_t scan, bool repeat = false) {
        OnKeyDown(nullptr, 0, 1, scan, static_cast<uint16_t>(scan | (repeat ? KEY_DATA_REPEAT : 0)));
    }
};

using Words = std::vector<uint16_t>;

TEST_F(Keyboard, RingCountWrapAndEmptyGet) {
    EXPECT_EQ(KeyQueueGet(), 0);
    EXPECT_EQ(KeyQueueCount(), 0);
    // Walk the pointers most of the way round, then across the wrap.
    for (int i = 0; i < 250; ++i) KeyQueuePut(1), KeyQueueGet();
    // The 250 put-and-get pairs move both ends near the end of the ring, so these 100 words cross
    // the wrap.
    for (int i = 0; i < 100; ++i) KeyQueuePut(static_cast<uint16_t>(i + 1));
    EXPECT_EQ(KeyQueueCount(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(KeyQueueGet(), i + 1);
    // An empty ring returns 0.
    EXPECT_EQ(KeyQueueGet(), 0);
    EXPECT_EQ(KeyQueueCount(), 0);
}

TEST_F(Keyboard, OverfullQueueDropsTheNewestWord) {
    for (int i = 0; i < kKeyQueueSize + 20; ++i) KeyQueuePut(static_cast<uint16_t>(i + 1));
    // One slot always stays empty, so the ring holds kKeyQueueSize - 1 words, 299 here. The 20
    // extra puts are the ones dropped, while the oldest words are kept.
    EXPECT_EQ(KeyQueueCount(), kKeyQueueSize - 1);
    Words words = Drain();
    ASSERT_EQ(words.size(), 299u);
    EXPECT_EQ(words.front(), 1);
    EXPECT_EQ(words.back(), 299);
}

TEST_F(Keyboard, KeyWordsAndCharacters) {
    struct Step {
        enum { DOWN, REPEAT, UP, CHAR, LCLICK, FRONT } kind;
        uint8_t value;
    };
    struct Case {
        const char *name;
        bool frontEnd;
        std::vector<Step> steps;
        Words want;
    } cases[] = {
        {"A then its character", false, {{Step::DOWN, 0x1E}, {Step::CHAR, 'a'}}, {0x1E61}},
        {"F1 has no character", false, {{Step::DOWN, 0x3B}}, {0x3B00}},
        {"held key in flight queues once",
         false,
         {{Step::DOWN, 0x1E}, {Step::CHAR, 'a'}, {Step::REPEAT, 0x1E}, {Step::CHAR, 'a'}, {Step::REPEAT, 0x1E}},
         {0x1E61}},
        {"up and down arrows repeat in flight",
         false,
         {{Step::DOWN, 0x48}, {Step::REPEAT, 0x48}, {Step::REPEAT, 0x50}},
         {0x4800, 0x4800, 0x5000}},
        {"every key repeats in the front end",
         true,
         {{Step::DOWN, 0x1E}, {Step::CHAR, 'a'}, {Step::REPEAT, 0x1E}, {Step::CHAR, 'a'}},
         {0x1E61, 0x1E61}},
        // The end key held through the mission's end: its repeats would go
        // on in the front end, back page after page and out of the game.
        {"a key held from the flight into the front end repeats no more",
         false,
         {{Step::DOWN, 0x10},
          {Step::CHAR, 'Q'},
          {Step::FRONT, 0},
          {Step::REPEAT, 0x10},
          {Step::CHAR, 'Q'},
          {Step::REPEAT, 0x10}},
         {0x1051}},
        {"pressed again in the front end, it repeats there",
         false,
         {{Step::DOWN, 0x10}, {Step::FRONT, 0}, {Step::UP, 0x10}, {Step::DOWN, 0x10}, {Step::REPEAT, 0x10}},
         {0x1000, 0x1000, 0x1000}},
        {"a repeat's character never lands on a click",
         false,
         {{Step::DOWN, 0x1E}, {Step::CHAR, 'a'}, {Step::LCLICK, 0}, {Step::REPEAT, 0x1E}, {Step::CHAR, 'a'}},
         {0x1E61, 0xA000}},
        {"a second character of one press is dropped",
         false,
         {{Step::DOWN, 0x1E}, {Step::CHAR, 'a'}, {Step::CHAR, 'b'}},
         {0x1E61}},
        {"Ctrl+A's control character",
         false,
         {{Step::DOWN, 0x1D}, {Step::DOWN, 0x1E}, {Step::CHAR, 1}},
         {0x1D00, 0x1E01}},
        {"a character before any key", false, {{Step::CHAR, 'x'}, {Step::DOWN, 0x01}}, {0x0100}},
    };
    // Each case resets through SetUp, sets its starting front-end flag and replays its steps. A
    // FRONT step switches to the front end mid-case.
    for (const Case &c : cases) {
        SetUp();
        gPlatformState.inFrontEnd = c.frontEnd ? 0xFF : 0;
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::DOWN: Down(s.value); break;
            case Step::REPEAT: Down(s.value, true); break;
            case Step::UP: OnKeyUp(nullptr, 0, 1, s.value, s.value); break;
            case Step::CHAR: OnCharMessage(nullptr, s.value); break;
            case Step::LCLICK: OnLeftButtonDown(nullptr, 1, 1, 1); break;
            case Step::FRONT: gPlatformState.inFrontEnd = 0xFF; break;
            }
        }
        // By these cases: in flight only the arrows 0x48 and 0x50 repeat, and a key-up queues
        // nothing. A second character for one press, and a character with no key before it, are
        // both dropped. Ctrl's own word keeps a zero low byte.
        EXPECT_EQ(Drain(), c.want) << c.name;
    }
}

TEST_F(Keyboard, CharacterReachesItsWordEvenWhenAlreadyTaken) {
    Down(0x10);
    EXPECT_EQ(KeyQueueGet(), 0x1000);
    OnCharMessage(nullptr, 'q');
    // The word left the ring before its character came; the next word of the
    // ring is untouched.
    Down(0x11);
    EXPECT_EQ(KeyQueueGet(), 0x1100);
}

TEST_F(Keyboard, KeyDownTableFollowsPressAndRelease) {
    Down(0x2A);
    Down(0x2A, true);
    EXPECT_EQ(GetKeyDownTable()[0x2A], 0xFF);
    // The release data carries the 0xC000 bits, and the entry still clears by scan code alone.
    OnKeyUp(nullptr, 0, 1, 0x2A, 0x2A | 0xC000);
    EXPECT_EQ(GetKeyDownTable()[0x2A], 0);
    // The extended bit is not looked at: the cursor Up and keypad 8 are one key.
    OnKeyDown(nullptr, 0, 1, 0x48, 0x0148);
    EXPECT_EQ(gPlatformState.KeyDownTable[0x48], 0xFF);
}

TEST_F(Keyboard, MouseButtonsAndDoubleClick) {
    // A double click as the window reports it: press, release, double click
    // in place of the second press, release.
    OnLeftButtonDown(nullptr, 10, 20, 1);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_BUTTON], 0xFF);
    OnLeftButtonUp(nullptr, 10, 20, 0);
    OnLeftDoubleClick(nullptr, 11, 21, 1);
    OnLeftButtonUp(nullptr, 11, 21, 0);
    // The double click queues 0xA300 in place of a second 0xA000 press word, and the releases
    // queue nothing.
    EXPECT_EQ(Drain(), (Words{0xA000, 0xA300}));
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_DOUBLE], 0xFF);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_BUTTON], 0);
    EXPECT_EQ(gPlatformState.mouse.leftDowns, 1);
    // Both releases count as ups and all four messages count as events. The position is the last
    // message's.
    EXPECT_EQ(gPlatformState.mouse.leftUps, 2);
    EXPECT_EQ(gPlatformState.mouse.events, 4);
    EXPECT_EQ(gPlatformState.mouse.x, 11);
    EXPECT_EQ(gPlatformState.mouse.y16, 21);
    // The next press clears the double-click entry.
    OnRightButtonDown(nullptr, 30, 40, 2);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_DOUBLE], 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_RIGHT_BUTTON], 0xFF);
    // A right press records where it happened.
    EXPECT_EQ(gPlatformState.mouse.rightHeld, 1);
    EXPECT_EQ(gPlatformState.mouse.rightPressX, 30);
    EXPECT_EQ(gPlatformState.mouse.rightPressY, 40);
    OnRightButtonUp(nullptr, 31, 41, 0);
    // The release of a right double click's unseen second press.
    OnRightButtonUp(nullptr, 31, 41, 0);
    EXPECT_EQ(gPlatformState.mouse.rightHeld, 0);
    // Each release counts, so rightUps reaches 2 and rightHeld is cleared.
    EXPECT_EQ(gPlatformState.mouse.rightUps, 2);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_RIGHT_BUTTON], 0);
    OnMiddleButtonDown(nullptr, 0, 0, 0x10);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_MIDDLE_BUTTON], 0xFF);
    // keyFlags takes the message's flags argument, 0x10 here.
    EXPECT_EQ(gPlatformState.mouse.keyFlags, 0x10u);
    OnMiddleButtonUp(nullptr, 0, 0, 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_MIDDLE_BUTTON], 0);
    EXPECT_EQ(Drain(), (Words{0xA200, 0xA100}));
}

TEST_F(Keyboard, RelativeMouseIgnoresWindowMessagesButTheDoubleClick) {
    gPlatformState.DirectInputMouse = 0xFF;
    OnMouseMove(nullptr, 5, 5, 0);
    OnLeftButtonDown(nullptr, 5, 5, 1);
    OnRightButtonDown(nullptr, 5, 5, 2);
    OnMiddleButtonDown(nullptr, 5, 5, 0x10);
    // With the relative mouse on, moves and presses count no event and queue no word. Only the
    // double click still gets through, as the same 0xA300 the window path queues.
    EXPECT_EQ(gPlatformState.mouse.events, 0);
    EXPECT_EQ(KeyQueueCount(), 0);
    OnLeftDoubleClick(nullptr, 5, 5, 1);
    EXPECT_EQ(Drain(), (Words{0xA300}));
}

TEST_F(Keyboard, MouseScale) {
    gPlatformState.mouse.x = 640;
    gPlatformState.mouse.y = 480;
    // Scaling from 1280 by 960 to 640 by 480 halves the position, so 640 becomes 320 and 480
    // becomes 240.
    AdjustMouseScaleTo(1280, 960, 640, 480);
    EXPECT_EQ(gPlatformState.mouse.x, 320);
    EXPECT_EQ(gPlatformState.mouse.y, 240);
    // A minimised window has an empty rectangle: the position stays.
    AdjustMouseScaleTo(0, 0, 640, 480);
    EXPECT_EQ(gPlatformState.mouse.x, 320);
}

}  // namespace
