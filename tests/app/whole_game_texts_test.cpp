// Texts of the flight in each language: the first mission's fire prompt at
// the first target fits the view it is written across; the full-screen
// view's drive label is the drive's name alone; Deep Patrol's places take
// the language's names; the weapons
// station's contact panel says its words with their umlauts, in a font that
// draws them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "RES/fonts/font.h"
#include "gui/widgets/window.h"
#include "hud/overlay/overlay.h"
#include "present/present_state.h"
#include "script/mission/settings.h"
#include "script/story/dialogue.h"
#include "whole_game.h"
#include "world/universe/universe.h"

namespace {

using namespace wholegame;

TEST_F(WholeGame, TheFirePromptFitsTheViewInEachLanguage) {
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", nullptr, language);
        auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
        ASSERT_NE(raider, nullptr);
        dunai_DefaultOrders(raider);
        ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
        Key(0x01);
        char prompt[256] = "";
        ASSERT_TRUE(TurnsUntil(
            [&] {
                dunPromptText(prompt, sizeof prompt);
                return prompt[0] != 0 && !gPresentState.guiFullScreen;
            },
            400));
        const int view = gPresentState.HudViewRect.right - gPresentState.HudViewRect.left + 1;
        EXPECT_LE(hudOverlayTextWidth(prompt), view - 16) << prompt;
        exitMission();
        Stop();
    }
}

// The full-screen view labels the drive with its text from the sixth
// character on: in every language the sample's texts leave the drive's
// name alone there, with no colon or space in front of it.
TEST_F(WholeGame, TheDriveLabelIsTheDrivesNameInEachLanguage) {
    for (int language = 0; language < 3; ++language) {
        Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", "-nobrief", language);
        for (int slot = 50; slot <= 52; ++slot) {
            const std::string label = hudTextFrom(ScriptTextSlot(slot), 5);
            EXPECT_TRUE(!label.empty() && std::isalpha(static_cast<unsigned char>(label[0])))
                << "text " << slot << " in language " << language << ": \"" << label << "\"";
        }
        exitMission();
        Stop();
    }
}

// Deep Patrol's places are named in the game's language, as the other
// missions' ships are: the beacons and the gate of Kelvar, and Vessar's
// relay waypoints once the corvette is there.
TEST_F(WholeGame, TheDeepPatrolsPlacesAreNamedInEachLanguage) {
    const char *const kPlaces[] = {"Beacon1", "Beacon2", "Beacon3", "Gate", "Relay1", "Relay2"};
    const std::vector<std::string> kNames[3] = {
        {"Beacon A", "Beacon B", "Beacon C", "Kelvar Gate", "Relay Out", "Relay In"},
        {"Balise A", "Balise B", "Balise C", "Porte de Kelvar", "Relais ext\xE9rieur", "Relais int\xE9rieur"},
        {"Bake A", "Bake B", "Bake C", "Kelvar-Tor",
         "Relais au\xDF"
         "en",
         "Relais innen"}};
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Start(8, false, "vek\\resource\\scripts\\missions\\mission03.scr", "-nobrief", language);
        for (int i = 0; i < 3; ++i) Turn();
        // To Vessar, where the relay's waypoints are laid.
        MoveToSystem("Vessar", "Vessar L5");
        ASSERT_TRUE(TurnsUntil([] { return GetScriptSymbolValue("Relay2") != nullptr; }, 50));
        std::vector<std::string> names;
        for (const char *place : kPlaces) {
            const auto *o = static_cast<const SceneItem *>(GetScriptSymbolValue(place));
            names.emplace_back(o && o->avatar && o->avatar->waypointName ? o->avatar->waypointName : "");
        }
        EXPECT_EQ(names, kNames[language]);
        exitMission();
        Stop();
    }
}

TEST_F(WholeGame, TheContactPanelsGermanWordsKeepTheirUmlauts) {
    constexpr int kGerman = 2, kF3 = 0x3D, kR = 0x13;
    Start(8, false, "vek\\resource\\scripts\\missions\\mission05.scr", "-nobrief", kGerman);
    ScriptSetSymbolInt(FindScriptSymbol("STOPCLOCK"), 1);
    ASSERT_TRUE(TurnsUntil([] { return gWorldSharedState.StationId == Station::Com; }, 20));
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    auto caption = [](const char *name) {
        const GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        return std::string(w && w->text ? static_cast<const char *>(w->text) : "");
    };
    const GuiWindow *sort = guiLiveWindow(GetScriptSymbolValue("CdWSor"));
    ASSERT_TRUE(sort && sort->font);
    const auto *font = static_cast<const BitmapFont *>(sort->font->data);
    ASSERT_NE(font, nullptr);
    auto drawn = [&](const std::string &text) {
        for (unsigned char c : text)
            if (!font->glyph[c] || font->glyph[c]->width == 0) return false;
        return true;
    };
    for (int i = 0; i < 3; ++i) Turn();
    EXPECT_EQ(caption("CdWSor"), "ST\xC4RKE");
    EXPECT_TRUE(drawn(caption("CdWSor")));
    // The filter's words: ships, munitions, debris, bodies.
    const char *const kFilters[] = {"MUNITION", "TR\xDCMMER", "NAVIGATION", "SCHIFFE"};
    for (const char *expected : kFilters) {
        Press(kR);
        EXPECT_EQ(caption("CdWM"), expected);
        EXPECT_TRUE(drawn(caption("CdWM"))) << expected;
    }
    exitMission();
    Stop();
}

}  // namespace
