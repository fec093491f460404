/*
 * Checks that SDL keyboard, text and mouse button events reach the key queue as 16-bit words after
 * passing through osPeekMessage and GameWndProc. SetUp makes the window once, then empties SDL's
 * queue, the message queue, the key queue, the key-down table and the mouse state. The helpers
 * push raw SDL events, and Run drains all messages before it reads the key queue. In the expected
 * words the high byte follows the key and the low byte holds its character, or zero when it has
 * none: F1 gives 0x3B00 and Enter gives 0x1C0D.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "app/game.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/display/window.h"
#include "os/input/events.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"

namespace {

// SDL events go through the message pump and the game window's procedure
// into the key queue, as they do in play.
class SdlKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(osInitVideo());
        if (!osMainWindowHandle()) {
            ASSERT_TRUE(osCreateMainWindow("test", OS_WINDOW_FRAMED, 64, 48));
        }
        // Events left over from making the window are pumped and then dropped, so they cannot add
        // words to a case.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        osFlushMessages();
        KeyQueueReset();
        // Each case starts with no key marked as held, so its first press counts as a fresh one.
        for (uint8_t &k : gPlatformState.KeyDownTable) k = 0;
        MouseStateReset();
        gPlatformState.DirectInputMouse = 0;
        gPlatformState.inFrontEnd = 0;
    }
    void TearDown() override {
        osFlushMessages();
        KeyQueueReset();
        gPlatformState.inFrontEnd = 0;
    }

    // The repeat flag stands for SDL's auto-repeat, and mod carries the modifier state that goes
    // with the key.
    static void Key(SDL_Scancode sc, SDL_Keycode sym, bool down, bool repeat = false, Uint16 mod = 0) {
        SDL_Event e{};
        e.key.keysym.mod = mod;
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    static void Text(const char *utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copying at most size minus one bytes keeps the zeroed last byte, so the text is always
        // terminated.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void Button(Uint8 button, bool down, Uint8 clicks) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = 10;
        e.button.y = 20;
        SDL_PushEvent(&e);
    }
    // All pushed events are handled before any word is read, so the vector holds every word in the
    // order it was queued.
    static std::vector<uint16_t> Run() {
        OsMessage m;
        while (osPeekMessage(&m)) GameWndProc(m);
        std::vector<uint16_t> words;
        while (KeyQueueCount()) words.push_back(KeyQueueGet());
        return words;
    }
};

using Words = std::vector<uint16_t>;

TEST_F(SdlKeys, EventsToKeyWords) {
    struct Case {
        const char *name;
        void (*events)();
        Words want;
    } cases[] = {
        {"a with its character",
         [] {
             Key(SDL_SCANCODE_A, SDLK_a, true);
             Text("a");
             Key(SDL_SCANCODE_A, SDLK_a, false);
         },
         {0x1E61}},
        {"F1 has no character", [] { Key(SDL_SCANCODE_F1, SDLK_F1, true); }, {0x3B00}},
        {"Enter and Esc get their control characters",
         [] {
             Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
             Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
         },
         {0x1C0D, 0x011B}},
        {"a held key repeats only in the word it first made",
         [] {
             Key(SDL_SCANCODE_Q, SDLK_q, true);
             Text("q");
             // The repeat of Q adds no word, while the repeat of Up below adds a second 0x4800.
             Key(SDL_SCANCODE_Q, SDLK_q, true, true);
             Text("q");
             Key(SDL_SCANCODE_UP, SDLK_UP, true);
             Key(SDL_SCANCODE_UP, SDLK_UP, true, true);
         },
         {0x1071, 0x4800, 0x4800}},
        {"Ctrl with a letter gives its control character",
         [] {
             Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, false, KMOD_LCTRL);
             // Ctrl alone gives 0x1D00, and C pressed with Ctrl gives 0x2E03, whose low byte 3 is
             // the control character.
             Key(SDL_SCANCODE_C, SDLK_c, true, false, KMOD_LCTRL);
         },
         {0x1D00, 0x2E03}},
        {"keypad 8 and the cursor Up are one key", [] { Key(SDL_SCANCODE_KP_8, SDLK_KP_8, true); }, {0x4800}},
        {"double click in the window's order",
         [] {
             Button(SDL_BUTTON_LEFT, true, 1);
             Button(SDL_BUTTON_LEFT, false, 1);
             // A press with clicks 2 gives 0xA300 after the first press's 0xA000, and neither
             // release adds a word.
             Button(SDL_BUTTON_LEFT, true, 2);
             Button(SDL_BUTTON_LEFT, false, 2);
         },
         {0xA000, 0xA300}},
        {"middle and right buttons",
         [] {
             Button(SDL_BUTTON_MIDDLE, true, 1);
             Button(SDL_BUTTON_RIGHT, true, 1);
             Button(SDL_BUTTON_RIGHT, false, 1);
         },
         {0xA100, 0xA200}},
        {"a right double click's second press is not seen",
         [] {
             Button(SDL_BUTTON_RIGHT, true, 1);
             Button(SDL_BUTTON_RIGHT, false, 1);
             // Only 0xA200 comes out for this right double click; the second press adds nothing.
             Button(SDL_BUTTON_RIGHT, true, 2);
             Button(SDL_BUTTON_RIGHT, false, 2);
         },
         {0xA200}},
    };
    for (const Case &c : cases) {
        // SetUp runs again for each case because the fixture ran it only once for the whole table.
        SetUp();
        c.events();
        EXPECT_EQ(Run(), c.want) << c.name;
    }
    // Each SetUp clears the key table, so these checks see only the state left by the last case,
    // the right double click.
    EXPECT_EQ(gPlatformState.mouse.rightHeld, 0);
    EXPECT_EQ(gPlatformState.KeyDownTable[KEY_LEFT_DOUBLE], 0);
}

TEST_F(SdlKeys, FrontEndRepeatsEveryKey) {
    // In the front end a held B repeats its word 0x3062, which play mode would drop.
    gPlatformState.inFrontEnd = 1;
    Key(SDL_SCANCODE_B, SDLK_b, true);
    Text("b");
    Key(SDL_SCANCODE_B, SDLK_b, true, true);
    Text("b");
    EXPECT_EQ(Run(), (Words{0x3062, 0x3062}));
}

TEST_F(SdlKeys, CardModeScalesTheMouseToTheSurface) {
    int width = 0, height = 0;
    osGetWindowSize(&width, &height);
    ASSERT_GT(width, 0);
    uint8_t pixel = 0;
    // The surface is made ten times the window's size, so the window point (3, 4) should map to
    // (30, 40).
    Surface saved = gPlatformState.ScreenSurface;
    gPlatformState.ScreenSurface.pixels = &pixel;
    gPlatformState.ScreenSurface.width = static_cast<int16_t>(width * 10);
    gPlatformState.ScreenSurface.height = static_cast<int16_t>(height * 10);
    uint8_t savedCard = gCoreState.options.CardMode;
    gCoreState.options.CardMode = 1;
    OnMouseMove(osMainWindowHandle(), 3, 4, 0);
    EXPECT_EQ(gPlatformState.mouse.x, 30);
    EXPECT_EQ(gPlatformState.mouse.y16, 40);
    gCoreState.options.CardMode = 0;
    OnMouseMove(osMainWindowHandle(), 3, 4, 0);
    EXPECT_EQ(gPlatformState.mouse.x, 3);
    // The card mode and the surface are put back so that later tests see their own values.
    gCoreState.options.CardMode = savedCard;
    gPlatformState.ScreenSurface = saved;
}

}  // namespace
