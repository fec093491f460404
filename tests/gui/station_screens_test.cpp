// The four stations' screens as the game loads them: every window the
// stations name, on its screen with its routines; each station built from a
// screens file with each of its windows (and each of its pictures) missing
// in turn; the contact rows and the arm's windows at work; and what the
// screen's build says of a window declared twice or of one no routine knows.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RES/store/slab.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "os/files/paths.h"
#include "platform/sound.h"
#include "screens_fixture.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/script.h"
#include "script/story/dialogue.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace guitest {
namespace {

class StationScreens : public ScreensTest {
protected:
    void TearDown() override {
        gAiState.dunCurrentContact = nullptr;
        ScreensTest::TearDown();
    }
    static bool OnScreen(const char *screen, const GuiWindow *w) {
        const GuiScreen *s = guiFindScreen(screen);
        for (const GuiWindow *o = s ? s->windows : nullptr; o; o = o->next)
            if (o == w) return true;
        return false;
    }
};

// Every window the stations name, on its screen in the screens file the game
// loads, with the routines its station binds: P press, A activate, U an
// update of its own, D a draw, E event, V shown by a flag. Where the routine
// is one of the gadgets, it is that one.
TEST_F(StationScreens, EveryWindowOfTheStationsIsOnItsScreenWithItsRoutines) {
    ScriptToken *pc = TokeniseScript("vek\\resource\\scripts\\gui\\test0_x.gui");
    ASSERT_NE(pc, nullptr);
    gGuiWidgetsState.guiScriptLoading = 1;
    ScriptProcessor(&pc, 0);
    gGuiWidgetsState.guiScriptLoading = 0;
    struct Row {
        const char *screen;
        std::vector<const char *> names;
        const char *slots;
        GuiDrawProc draw;
    };
    const auto rows_ = [](const char *prefix, const char *screen, std::vector<Row> &out) {
        // The comms arm's set of a station, by its prefix.
        const std::string p = prefix;
        static std::deque<std::string> names;
        const auto keep = [&](const std::string &n) {
            names.push_back(n);
            return names.back().c_str();
        };
        out.push_back({screen, {keep(p + "ComArmDummy")}, "D", guiDrawComArmWindow});
        out.push_back({screen, {keep(p + "DialogueWindow")}, "ADV", guiDrawDialogueSpeakers});
        out.push_back(
            {screen,
             {keep(p + "ComButA"), keep(p + "ComButB"), keep(p + "ComButC"), keep(p + "ComButD"), keep(p + "ComButE")},
             "ADV",
             guiDrawDialogueChoice});
        out.push_back({screen, {keep(p + "ComArmOut")}, "AUD", guiDrawLitButton});
        out.push_back({screen, {keep(p + "ComArmIn")}, "AV", nullptr});
        if (p != "Nv") out.push_back({screen, {keep(p + "ComArmArm")}, "DV", guiClearDialogueChoice});
    };
    std::vector<Row> rows = {
        {"COM", {"COMQuit"}, "AD", guiDrawCornerArrow},
        {"COM",
         {"CMDDoc", "CMDBrief", "CMDLocal", "CMDGlobal", "CMDLd", "CMDObjv", "REMLink", "AlienBt"},
         "AUD",
         guiDrawLitButton},
        {"COM", {"LdWinGun"}, "AV", nullptr},
        {"COM", {"SPoint"}, "ADV", guiDrawSaveList},
        {"COM", {"LdWin"}, "DV", nullptr},
        {"COM", {"LdWinLM", "LdWinRM", "LdWinCM"}, "DV", guiDrawWireIcon},
        {"COM", {"LdWinSubRM0", "LdWinSubRM1", "LdWinSubRM2", "LdWinSubRM3"}, "DV", guiDrawCellRow},
        {"COM", {"LdBt1", "LdBt2", "LdBt3", "LdBt4", "LdBt5"}, "EDV", guiDrawTextButton},
        {"COM", {"LdBox"}, "EV", nullptr},
        {"COM", {"LdBt0"}, "AEV", nullptr},
        {"COM", {"AlFill"}, "V", nullptr},
        {"COM",
         {"FPSMeter", "FPSMeterN", "CMseX", "CMseY", "SpeedMeter", "SpeedNum", "Anal0", "Anal1", "Anal2", "Anal3",
          "CdCSor"},
         "U",
         nullptr},
        {"COM", {"CInfC"}, "UD", guiDrawContactSlot},
        {"COM", {"CdCM"}, "UA", nullptr},
        {"COM", {"CdCSBar"}, "UD", guiDrawScrollBar},
        {"COM", {"CMDRealV"}, "PUDV", MainViewDraw},
        {"COM", {"CMDRemV"}, "DV", guiDrawRemoteLabel},
        {"COM", {"BRFCPlay", "BRFCPse", "BRFCBck", "BRFCFwd"}, "AV", nullptr},
        {"NAV",
         {"NAVQuit", "NAutoX", "AutPrmL", "AutPrmH", "NavButt4", "NavButt5", "NavButt6", "NavButt7"},
         "A",
         nullptr},
        {"NAV", {"NAVRealV"}, "PD", MainViewDraw},
        {"NAV", {"MseX", "MseY", "NStat", "AutPrm", "XThr", "YThr", "ZThr", "NEmit", "CdNSor"}, "U", nullptr},
        {"NAV",
         {"NvMd0", "NvMd1", "NvMd2", "NvMd3", "NvMd4", "NvMd5", "NvMd6", "NvMd7", "NvMd7b", "NvMd8"},
         "AUD",
         guiDrawLitButton},
        {"NAV", {"NavMd0", "NavMd1", "NavMd2", "NAuto1"}, "AU", nullptr},
        {"NAV", {"NDUp", "NDDn"}, "PA", nullptr},
        {"NAV", {"NDLf"}, "PAD", guiDrawArrowLeft},
        {"NAV", {"NDRt"}, "PAD", guiDrawArrowRight},
        {"NAV", {"CdN0", "CdN1", "CdN2", "CdN3", "CdN4", "CdN5", "CdN6"}, "UDA", nullptr},
        {"NAV", {"CInfN"}, "UD", guiDrawContactSlot},
        {"NAV", {"NTarget"}, "UDA", guiDrawContactSlot},
        {"NAV", {"CdNM"}, "UA", nullptr},
        {"NAV", {"CdNSBar"}, "UD", guiDrawScrollBar},
        {"NAV", {"NOrb"}, "UD", nullptr},
        {"NAV", {"NAVSysStat1", "NAVSysStat2"}, "D", guiDrawLevelBars},
        {"WEP", {"WEPQuit"}, "P", nullptr},
        {"WEP", {"WpSlot0", "WpSlot1", "WpSlot2", "WpSlot3", "WEPULDA", "WEPLLDA", "WEPFire"}, "A", nullptr},
        {"WEP", {"WEPRealV"}, "PD", MainViewDraw},
        {"WEP", {"WEPRealVR"}, "PD", guiDrawMainViewPane},
        {"WEP", {"WpIcons", "WOrb"}, "UD", nullptr},
        {"WEP", {"WpMd0", "WpMd1"}, "AUD", nullptr},
        {"WEP", {"WEPAuto", "WEPBotR1", "WEPBotR2"}, "AU", nullptr},
        {"WEP", {"WEPState", "WEPMags", "WEPShots", "WEPMagL", "WEPMagR", "WMseX", "WMseY", "CdWSor"}, "U", nullptr},
        {"WEP", {"WEPTarget"}, "UDEA", guiDrawContactSlot},
        {"WEP", {"WEPStatL", "WEPStatR"}, "UD", guiDrawBarHorizBanded},
        {"WEP", {"CdW0", "CdW1", "CdW2", "CdW3", "CdW4", "CdW5", "CdW6"}, "UDA", nullptr},
        {"WEP", {"CInfW"}, "UD", guiDrawContactSlot},
        {"WEP", {"CdWM"}, "UA", nullptr},
        {"WEP", {"CdWSBar"}, "UD", guiDrawScrollBar},
        {"ENG", {"ENGQuit", "ENGSys"}, "A", nullptr},
        {"ENG", {"EMseX", "EMseY", "Ess1", "Ess2", "Ess3", "Ess4"}, "U", nullptr},
        {"ENG", {"ENGRealV"}, "PD", nullptr},
        {"ENG", {"Team1", "Team2", "Team3", "Team4"}, "AD", guiDrawRepairTeam},
        {"ENG", {"SysS0", "SysS1", "SysS2", "SysS3", "SysS4"}, "AD", guiDrawSystemButton},
        {"ENG", {"SysSX0", "SysSX1", "SysSX2", "SysSX3", "SysSX4"}, "PD", nullptr},
        {"ENG", {"Promote"}, "AD", guiDrawTeamButton},
        {"ENG", {"EOrb"}, "UD", nullptr},
    };
    rows_("Cm", "COM", rows);
    rows_("Nv", "NAV", rows);
    rows_("Wp", "WEP", rows);
    rows_("Eg", "ENG", rows);
    for (const Row &r : rows)
        for (const char *name : r.names) {
            GuiWindow *w = guiFindWindow(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(OnScreen(r.screen, w)) << name << " on " << r.screen;
            const std::string slots = r.slots;
            const auto has = [&](char c) { return slots.find(c) != std::string::npos; };
            EXPECT_EQ(w->onPress != nullptr, has('P')) << name;
            EXPECT_EQ(w->onActivate != nullptr, has('A')) << name;
            EXPECT_EQ(w->onEvent != nullptr, has('E')) << name;
            EXPECT_EQ(w->update && w->update != guiDefaultHandler, has('U')) << name;
            EXPECT_EQ((w->flags & GuiFlag::Visibility) != 0, has('V')) << name;
            if (has('D')) {
                EXPECT_NE(w->draw, nullptr) << name;
            }
            if (r.draw) {
                EXPECT_EQ(w->draw, r.draw) << name;
            }
        }
    // The gauges' ranges of components and the radar's place under the arm.
    EXPECT_EQ(guiFindWindow("NAVSysStat1")->max, 16.0f);
    EXPECT_EQ(guiFindWindow("NAVSysStat2")->value, 17.0f);
    EXPECT_EQ(guiFindWindow("NAVSysStat2")->max, 33.0f);
    EXPECT_TRUE(guiFindWindow("NOrb")->flags & GuiFlag::HideUnderArm);
    // The arm's windows show with the open arm.
    EXPECT_EQ(guiFindWindow("WpComButC")->visible, &gGuiCockpitState.comArmShown);
}

// A modder's screens file may lack any window or picture: each station is
// built from the sample file with each of its windows, and each picture the
// file registers, missing in turn, and runs with the arm out and a line
// waiting on every station.
TEST_F(StationScreens, EachStationStandsWithAnyOfItsWindowsOrPicturesMissing) {
    const std::string text = ScreensText();
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The lines to take out: every window of the four stations and every
    // picture registered.
    std::vector<size_t> out;
    std::string screen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (l.rfind("SCREEN_BEGIN", 0) == 0) screen = l.substr(13);
        if (l.rfind("SCREEN_END", 0) == 0) screen.clear();
        const bool station = screen.find("\"COM\"") == 0 || screen.find("\"NAV\"") == 0 ||
                             screen.find("\"WEP\"") == 0 || screen.find("\"ENG\"") == 0;
        if ((station && l.rfind("WIN_", 0) == 0 && l.rfind("WIN_FONT", 0) != 0) || l.rfind("REGISTER", 0) == 0)
            out.push_back(i);
    }
    ASSERT_GT(out.size(), 200u);
    std::string talk = "<A=Wingman>\n(\nA: Incoming\n)";
    ResourceHandle handle{};
    std::snprintf(handle.name, sizeof handle.name, "%s", "talk.txt");
    handle.data = talk.data();
    for (size_t cut : out) {
        SCOPED_TRACE(lines[cut]);
        std::string variant;
        for (size_t i = 0; i < lines.size(); ++i) variant += (i == cut ? std::string(";") : lines[i]) + "\n";
        // The start-up's scripts stay; the screens and their names go.
        ResetScriptForMission();
        dunMsgInit();
        guiResetWindows();
        guiInit();
        LoadScreens(variant);
        dunStartDialogue(&handle, nullptr, nullptr, nullptr);
        for (const char *station : {"COM", "NAV", "WEP", "ENG"}) {
            guiSetScreen(station);
            guiToggleComArm();
            for (int pass = 0; pass < 3; ++pass) guiUpdate();
        }
        dunClearDialogue();
        guiCloseComArmVideos();
    }
}

// The rows show the contact list's window from its top; a click on a row
// makes its contact the current one.
TEST_F(StationScreens, TheRowsShowTheListsWindowAndAClickChoosesARow) {
    LoadScreens(ScreensText());
    SceneItem near{}, far{};
    dunInitContacts();
    gAiState.dunContacts[0] = Contact{};
    gAiState.dunContacts[0].object = &near;
    gAiState.dunContacts[0].flags = ContactFlag::InUse | ContactFlag::Listed;
    gAiState.dunContacts[1] = Contact{};
    gAiState.dunContacts[1].object = &far;
    gAiState.dunContacts[1].flags = ContactFlag::InUse | ContactFlag::Listed;
    gAiState.dunContactDisplay[0] = &gAiState.dunContacts[0];
    gAiState.dunContactDisplay[1] = &gAiState.dunContacts[1];
    gAiState.dunContactsInMode = 2;
    gAiState.dunContactWindowTop = 0;
    EXPECT_EQ(guiContactOfRow(0), &gAiState.dunContacts[0]);
    EXPECT_EQ(guiContactOfRow(1), &gAiState.dunContacts[1]);
    EXPECT_EQ(guiContactOfRow(2), nullptr);
    EXPECT_EQ(guiContactOfRow(-1), nullptr);
    gAiState.dunContactWindowTop = 1;
    EXPECT_EQ(guiContactOfRow(0), &gAiState.dunContacts[1]);
    gAiState.dunContactWindowTop = 0;
    // A click on a row; at the weapons station the row's contact is also the
    // weapon target: the player's selection and the goal.
    SceneItem player{};
    Sim playerSim{};
    player.sim = &playerSim;
    gWorldObjectsState.dunControlledObject = &player;
    const struct {
        const char *screen;
        int16_t station;
        const char *row;
        Contact *chosen;
        SceneItem *weaponTarget;
    } clicks[] = {{"NAV", 2, "CdN1", &gAiState.dunContacts[1], nullptr},
                  {"WEP", 3, "CdW0", &gAiState.dunContacts[0], &near}};
    for (const auto &c : clicks) {
        guiSetScreen(c.screen);
        gWorldSharedState.StationId = c.station;
        GuiWindow *row = guiFindWindow(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        row->onActivate(row);
        EXPECT_EQ(gAiState.dunCurrentContact, c.chosen) << c.row;
        EXPECT_EQ(dunPlayerWeaponTarget(), c.weaponTarget) << c.row;
        EXPECT_EQ(gAiState.dunSelectedTarget, c.weaponTarget) << c.row;
    }
    gWorldObjectsState.dunControlledObject = nullptr;
    dunInitContacts();
    for (Contact *&c : gAiState.dunContactDisplay) c = nullptr;
    gAiState.dunContactsInMode = 0;
}

// The screen's build names, once each with its line in the screens file, a
// window declared twice on its screen and a window no routine knows.
TEST_F(StationScreens, AWindowDeclaredTwiceOrUnknownIsSaidOnceWithItsLine) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ruvo_screens_said";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path data = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string text =
        "SCREEN_BEGIN \"NAV\"\n"
        "WIN_MAIN NvRootX 0\n"
        "WIN_BUTT TOP_L NvMd0 0 \"A\" 0 0 20 10\n"
        "WIN_BUTT TOP_L NvMd0 0 \"B\" 0 20 20 10\n"
        "WIN_BUTT TOP_L NvMdO 0 \"C\" 0 40 20 10\n"
        "WIN_STRNG TOP_L NvLabel 0 \"D\" 0 60 20 10\n"
        "SCREEN_END \"NAV\"\n";
    LoadScreens(text);
    std::stringstream log;
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    std::filesystem::current_path(data);
    std::filesystem::remove_all(dir);
    const std::string said = log.str();
    const auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("declared twice on its screen 'NvMd0': vek\\resource\\scripts\\gui\\screens.gui(4)"), 1u) << said;
    EXPECT_EQ(count("knows 'NvMdO': vek\\resource\\scripts\\gui\\screens.gui(5)"), 1u) << said;
    // The label is a decoration, the bound button known: neither is said.
    EXPECT_EQ(count("NvLabel"), 0u) << said;
    EXPECT_EQ(count("knows 'NvMd0'"), 0u) << said;
}

}  // namespace
}  // namespace guitest
