/*
 * Tests the input layer: SDL scancodes turned into set 1 codes with an extended flag, SDL events
 * turned into OsMessage entries, quit signals, and the single-instance lock. The Events fixture
 * opens a small framed main window, pumps its start-up events, and flushes both SDL's queue and
 * the message queue, so each test sees only what it pushes. Drain then reads with osPeekMessage
 * until it finds none, keeping the order the messages came in. The signal test runs in a forked
 * child because it must kill that process.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/temp_dir.h"
#include "os/display/window.h"
#include "os/files/instance.h"
#include "os/input/events.h"
#include "os/input/scancodes.h"

namespace {

TEST(Scancodes, SetOneTable) {
    const struct {
        SDL_Scancode sdl;
        uint8_t scan;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01, false},    {SDL_SCANCODE_1, 0x02, false},
        {SDL_SCANCODE_0, 0x0B, false},         {SDL_SCANCODE_Q, 0x10, false},
        {SDL_SCANCODE_P, 0x19, false},         {SDL_SCANCODE_A, 0x1E, false},
        {SDL_SCANCODE_Z, 0x2C, false},         {SDL_SCANCODE_M, 0x32, false},
        {SDL_SCANCODE_RETURN, 0x1C, false},    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
        {SDL_SCANCODE_LCTRL, 0x1D, false},     {SDL_SCANCODE_RCTRL, 0x1D, true},
        {SDL_SCANCODE_LSHIFT, 0x2A, false},    {SDL_SCANCODE_RSHIFT, 0x36, false},
        {SDL_SCANCODE_LALT, 0x38, false},      {SDL_SCANCODE_RALT, 0x38, true},
        {SDL_SCANCODE_SPACE, 0x39, false},     {SDL_SCANCODE_F1, 0x3B, false},
        {SDL_SCANCODE_F10, 0x44, false},       {SDL_SCANCODE_F11, 0x57, false},
        {SDL_SCANCODE_F12, 0x58, false},       {SDL_SCANCODE_UP, 0x48, true},
        {SDL_SCANCODE_KP_8, 0x48, false},      {SDL_SCANCODE_DOWN, 0x50, true},
        {SDL_SCANCODE_KP_2, 0x50, false},      {SDL_SCANCODE_LEFT, 0x4B, true},
        {SDL_SCANCODE_RIGHT, 0x4D, true},      {SDL_SCANCODE_HOME, 0x47, true},
        {SDL_SCANCODE_END, 0x4F, true},        {SDL_SCANCODE_PAGEUP, 0x49, true},
        {SDL_SCANCODE_PAGEDOWN, 0x51, true},   {SDL_SCANCODE_INSERT, 0x52, true},
        {SDL_SCANCODE_DELETE, 0x53, true},     {SDL_SCANCODE_KP_PLUS, 0x4E, false},
        {SDL_SCANCODE_KP_MINUS, 0x4A, false},  {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
        {SDL_SCANCODE_KP_DIVIDE, 0x35, true},  {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true},
        {SDL_SCANCODE_PAUSE, 0x45, false},     {SDL_SCANCODE_GRAVE, 0x29, false},
        {SDL_SCANCODE_BACKSLASH, 0x2B, false}, {SDL_SCANCODE_TAB, 0x0F, false},
        {SDL_SCANCODE_BACKSPACE, 0x0E, false}, {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    };
    for (const auto &c : cases) {
        // The flag starts as the opposite of the expected value, so the check passes only if
        // osScancodeToSet1 writes it.
        bool ext = !c.extended;
        EXPECT_EQ(osScancodeToSet1(c.sdl, &ext), c.scan) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(ext, c.extended) << SDL_GetScancodeName(c.sdl);
    }
    // Out of range on both sides, below zero and at SDL_NUM_SCANCODES, gives 0, and a null flag
    // pointer is accepted there.
    EXPECT_EQ(osScancodeToSet1(-1, nullptr), 0);
    EXPECT_EQ(osScancodeToSet1(SDL_NUM_SCANCODES, nullptr), 0);
}

struct Events : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(osInitVideo());
        ASSERT_TRUE(osCreateMainWindow("test", OS_WINDOW_FRAMED, 64, 48));
        // Pumping first queues the events from creating the window, so the flushes that follow
        // remove them too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        osFlushMessages();
    }
    std::vector<OsMessage> Drain() {
        std::vector<OsMessage> out;
        OsMessage m;
        while (osPeekMessage(&m)) out.push_back(m);
        return out;
    }
};

TEST_F(Events, KeyThenCharacter) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // Two characters in three UTF-8 bytes; they are expected as two OSM_CHAR messages, 0x61 and
    // 0xE4.
    SDL_strlcpy(t.text.text, "a\xC3\xA4", sizeof t.text.text);  // "a" and a-umlaut
    SDL_PushEvent(&t);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    auto m = Drain();
    // Key down, one message per character, then key up.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, OSM_KEYDOWN);
    // The low byte is the set 1 code: A gives 0x1E, as in the table above.
    EXPECT_EQ(m[0].keyData & 0xFF, 0x1E);
    EXPECT_EQ(m[0].keyData & OS_KD_REPEAT, 0);
    EXPECT_EQ(m[1].type, OSM_CHAR);
    EXPECT_EQ(m[1].wParam, 0x61u);
    EXPECT_EQ(m[2].wParam, 0xE4u);
    EXPECT_EQ(m[3].type, OSM_KEYUP);
}

TEST_F(Events, RepeatAndExtendedBits) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_UP;
    // A repeat of the Up key: 0x48 with the extended and repeat bits; with the keycode left zero,
    // only the key message comes.
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    auto m = Drain();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].keyData, 0x48 | OS_KD_EXTENDED | OS_KD_REPEAT);
}

TEST_F(Events, EscapeAlsoGivesItsCharacter) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    auto m = Drain();
    // Escape brings a key down and an OSM_CHAR of 27, while the A key above got its characters
    // only from SDL_TEXTINPUT.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].type, OSM_CHAR);
    EXPECT_EQ(m[1].wParam, 27u);
}

TEST_F(Events, DoubleClickInTheWindowsOrder) {
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    for (int clicks : {1, 2}) {
        e.type = SDL_MOUSEBUTTONDOWN;
        // The second press carries clicks = 2 and is expected as OSM_LBUTTONDBLCLK at the same
        // point; each release stays a plain button up.
        e.button.clicks = (Uint8)clicks;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }
    auto m = Drain();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, OSM_LBUTTONDOWN);
    EXPECT_EQ(m[1].type, OSM_LBUTTONUP);
    EXPECT_EQ(m[2].type, OSM_LBUTTONDBLCLK);
    EXPECT_EQ(m[3].type, OSM_LBUTTONUP);
    EXPECT_EQ(m[2].x, 10);
    EXPECT_EQ(m[2].y, 20);
}

TEST_F(Events, QuitSignalAndWindowClose) {
    osInstallQuitSignals();
    // The installed handler turns SIGTERM into OSM_QUIT with wParam 0, queued ahead of the pushed
    // SDL_QUIT, which becomes OSM_CLOSE.
    raise(SIGTERM);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    auto m = Drain();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].type, OSM_QUIT);
    EXPECT_EQ(m[0].wParam, 0u);
    EXPECT_EQ(m[1].type, OSM_CLOSE);
}

// A box waiting for its answer runs a loop of its own that reads no quit
// message: a SIGTERM then ends the program instead of being kept for later.
TEST(QuitSignal, EndsTheProgramWhileABoxWaits) {
    // Flushing stdio before fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        osInstallQuitSignals();
        // With a box marked as showing, SIGTERM is not kept for later, so the child dies before
        // reaching _exit(0).
        osModalBoxShowing(true);
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Both checks together show the child was ended by SIGTERM and did not exit normally.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(Instance, SecondTakerIsTurnedAway) {
    ruvotest::TempDir dir;
    // The lock lives under XDG_RUNTIME_DIR; pointing it at the temp folder keeps this run apart
    // from any other.
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    EXPECT_FALSE(osInstanceLockHeld("TestMutex"));
    EXPECT_EQ(osAcquireInstanceLock("TestMutex"), OS_INSTANCE_OWNED);
    // Even from the same process, a second take of a held name is turned away.
    EXPECT_EQ(osAcquireInstanceLock("TestMutex"), OS_INSTANCE_TAKEN);
    EXPECT_TRUE(osInstanceLockHeld("TestMutex"));
    // A runtime folder that does not exist gives OS_INSTANCE_FAILED, which is neither owned nor
    // taken.
    setenv("XDG_RUNTIME_DIR", (dir.path() + "/missing/folder").c_str(), 1);
    EXPECT_EQ(osAcquireInstanceLock("TestMutex"), OS_INSTANCE_FAILED);
    // Unset so later tests do not use the temp folder once it is gone.
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
