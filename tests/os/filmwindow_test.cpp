/*
 * Checks how osFilmPlayModal ends the intro film: it plays through stray keys and clicks, stops
 * early on Escape, and reports a quit on SDL_QUIT or a window's close while leaving that event
 * queued. Each test pushes its events before the call, so the player finds them already waiting.
 * SetUp starts the video subsystem, and TearDown flushes the queue so kept events never reach the
 * next test.
 */
#include "os/media/filmwindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// The film is found under RUVO_DATA when that is set, else under a relative "data" folder.
std::string Mpeg() {
    const char *root = std::getenv("RUVO_DATA");
    return std::string(root ? root : "data") + "/vek/resource/video/intro.mpg";
}

// Wall seconds since the given point, on the steady clock so a change to the system clock cannot
// skew the timing checks.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Fills both the scancode and the keycode SDL maps it to, as a real key press carries both.
void PushKey(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

class ModalFilm : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0); }
    void TearDown() override {
        // A quit or close event the player leaves queued would otherwise still be waiting in the
        // next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The film is 30 frames at 25 per second.
TEST_F(ModalFilm, OnlyEscapeEndsItEarly) {
    PushKey(SDL_SCANCODE_A);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    auto t0 = std::chrono::steady_clock::now();
    // 30 frames at 25 per second take 1.2 seconds, so more than 1.0 shows the A key and the click
    // did not cut the film short.
    EXPECT_EQ(osFilmPlayModal(Mpeg().c_str()), OS_FILM_FINISHED);
    EXPECT_GT(Seconds(t0), 1.0);

    PushKey(SDL_SCANCODE_ESCAPE);
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(osFilmPlayModal(Mpeg().c_str()), OS_FILM_ESCAPE);
    // Well under the film's 1.2 seconds, so Escape stopped it near its start.
    EXPECT_LT(Seconds(t0), 0.5);
}

TEST_F(ModalFilm, QuitEndsItAndStaysQueued) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(osFilmPlayModal(Mpeg().c_str()), OS_FILM_QUIT);
    // Pump, then peek without removing: a count of 1 means the player put back or left the quit it
    // read.
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

// With the film's window open beside the game's, a window's close button
// gives no quit event, only the window's close: it ends the film as a quit
// does and stays for the game.
TEST_F(ModalFilm, AWindowsCloseButtonEndsItAndStaysQueued) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_EQ(osFilmPlayModal(Mpeg().c_str()), OS_FILM_QUIT);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
}

}  // namespace
