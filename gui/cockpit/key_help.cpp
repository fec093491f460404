// What the keys do, said on the message line: the help key's pages, built
// from the bindings the key script made (so they name the keys the player
// really has), and the names of bound keys for other hints.
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "script/compile/tokens.h"
#include "script/mission/settings.h"

namespace {

// The slot of the help's labels, "|" between them, in the order of kEntries.
constexpr int kHelpLabels = 263;
constexpr const char *kEnglishLabels =
    "stations|target|contacts|fire|throttle|drive|objective|last message|pause|back|end mission|full view|"
    "camera|zoom|wing|autopilot|more|views|docking view";
constexpr int kHelpTime = 600;  // centiseconds a page stays

struct Entry {
    uint16_t first, last;  // a run of commands shown as one
    int page;
};

const Entry kEntries[] = {
    {R_SEL_CMD, R_SEL_ENG, 0},
    {R_TARG_NEAREST, R_TARG_NEAREST, 0},
    {R_NEXT_CONTACT, R_NEXT_CONTACT, 0},
    {R_FIRE, R_FIRE, 0},
    {R_THR_DEC, R_THR_DEC, 0},  // with R_THR_INC, below
    {R_LDS_TOGGLE, R_LDS_TOGGLE, 1},
    {R_DISPLAY_OBJECTIVE, R_DISPLAY_OBJECTIVE, 1},
    {R_LAST_MESSAGE, R_LAST_MESSAGE, 1},
    {R_PAUSE, R_PAUSE, 1},
    {R_ESCAPE, R_ESCAPE, 1},
    {R_QUIT, R_QUIT, 1},
    {R_TOGGLE_FULLSCREEN, R_TOGGLE_FULLSCREEN, 2},
    {R_CYCLE_CAMERA, R_CYCLE_CAMERA, 2},
    {R_ZOOM_IN, R_ZOOM_IN, 2},
    {R_WINGMAN_MENU, R_WINGMAN_MENU, 2},
    {R_AUTO_STOP, R_AUTO_MATCHV, 2},
    {R_HELP, R_HELP, 2},
    {R_FULLSCREEN_NORMAL, R_FULLSCREEN_CONTACT, 3},
    {R_FULLSCREEN_DOCKING, R_FULLSCREEN_DOCKING, 3},
};
constexpr int kPages = 4;

// The key's own name: a few written as a player reads them, the others as
// the key script names them without "KEY_".
std::string ScanName(int scan) {
    static const struct {
        int scan;
        const char *name;
    } kNames[] = {{28, "Enter"},
                  {1, "Esc"},
                  {57, "Space"},
                  {15, "Tab"},
                  {14, "Backspace"},
                  {26, "["},
                  {27, "]"},
                  {12, "-"},
                  {13, "="},
                  {72, "Up"},
                  {80, "Down"},
                  {75, "Left"},
                  {77, "Right"},
                  {160, "left button"},
                  {162, "right button"}};
    for (const auto &n : kNames)
        if (n.scan == scan) return n.name;
    // The table holds the commands' names too.
    for (const ScriptWord *w = ScriptKeyNameTable; w->text; ++w)
        if (int(w->code) == scan && std::strncmp(w->text, "KEY_", 4) == 0) return w->text + 4;
    return "?";
}

// The key of a command: unshifted keyboard keys first, then shifted ones,
// then the mouse's and the stick's.
bool KeyOf(uint16_t command, int *modifier, int *scan) {
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < kBindModifiers; ++row)
            for (int key = 1; key < kBindKeys; ++key) {
                const bool keyboard = key < 128;
                if (gGuiCockpitState.KeyBindingTable[row][key] == command && keyboard == (pass == 0)) {
                    *modifier = row;
                    *scan = key;
                    return true;
                }
            }
    return false;
}

std::string KeyText(uint16_t command) {
    int modifier = 0, scan = 0;
    if (!KeyOf(command, &modifier, &scan)) return "";
    static const char *const kModifiers[kBindModifiers] = {"", "Shift+", "Ctrl+"};
    return kModifiers[modifier] + ScanName(scan);
}

// "F1-F4" for a run of commands whose keys follow each other, else the keys
// one after the other.
std::string EntryKeys(const Entry &e) {
    if (e.first == R_THR_DEC) {
        const std::string down = KeyText(R_THR_DEC), up = KeyText(R_THR_INC);
        return down.empty() ? up : up.empty() ? down : down + " " + up;
    }
    if (e.first == e.last) return KeyText(e.first);
    const std::string a = KeyText(e.first), b = KeyText(e.last);
    if (a.empty() || b.empty()) return a.empty() ? b : a;
    return a + "-" + b;
}

std::string Label(int index) {
    const char *slot = ScriptTextSlot(kHelpLabels);
    const char *labels = slot && *slot ? slot : kEnglishLabels;
    for (int i = 0; i < index && labels; ++i) {
        labels = std::strchr(labels, '|');
        if (labels) ++labels;
    }
    if (!labels) return "";
    const char *end = labels + std::strcspn(labels, "|\r\n");
    return std::string(labels, end);
}

}  // namespace

bool guiKeyText(uint16_t command, char *out, size_t size) {
    const std::string text = KeyText(command);
    if (text.empty() || !out || !size) return false;
    std::snprintf(out, size, "%s", text.c_str());
    return true;
}

void guiKeyHelpPage(int page, char *out, size_t size) {
    std::string line;
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        if (kEntries[i].page != page) continue;
        const std::string keys = EntryKeys(kEntries[i]);
        if (keys.empty()) continue;
        const std::string item = keys + " " + Label(int(i));
        // The line holds 79 characters.
        if (line.size() + 2 + item.size() > 79) break;
        line += (line.empty() ? "" : "  ") + item;
    }
    std::snprintf(out, size, "%s", line.c_str());
}

void guiShowKeyHelp() {
    // A page whose keys the key script left unbound is passed over.
    char line[96] = "";
    for (int tries = 0; tries < kPages && !line[0]; ++tries) {
        guiKeyHelpPage(gGuiCockpitState.keyHelpPage, line, sizeof line);
        gGuiCockpitState.keyHelpPage = (gGuiCockpitState.keyHelpPage + 1) % kPages;
    }
    guiDisplayMessage(line, kHelpTime);
}

void guiResetKeyHelp() { gGuiCockpitState.keyHelpPage = 0; }
