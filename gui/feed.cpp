/*
 * Runs three text outputs: a timed message line, a feed that types text out one character at a
 * time, and script dialogue lines. The message line keeps its text, duration and remaining time in
 * gGuiSharedState. guiDisplayMessage only arms it, and guiDrawMessageLine starts it, counts it
 * down and makes it blink once per frame. A posted feed text waits in a pending buffer, and
 * guiTextFeedTick types it into a colour-tagged history, wrapping words to the box and pausing
 * after lines and sentences. guiDrawTextFeed ticks the feed, then draws the newest lines that fit.
 * PlayDialogueLine loads a script's text and hands it to the dialogue system, the mission log or
 * the feed with its speech clip.
 */
#include "gui/feed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/redraw.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

// ---- Message line -------------------------------------------------------------------

namespace {
// The blank text. guiDrawMessageLine compares the line against it by content, and a line that
// shows it does not count down.
const char kBlankMessage[] = "---------";
}  // namespace

// Zeroing both times and the new flag makes the next guiDrawMessageLine return null until another
// message is armed.
void guiClearMessageLine() {
    std::memcpy(gGuiSharedState.messageText, kBlankMessage, sizeof kBlankMessage);
    gGuiSharedState.messageRemaining = gGuiSharedState.messageDuration = 0;
    gGuiSharedState.messageNew = 0;
}

// Only stores the text and its duration and raises the new flag. The countdown begins at the next
// guiDrawMessageLine, which turns the flag into remaining time. A null text leaves the current
// line unchanged.
void guiDisplayMessage(const char *text, int duration) {
    if (!text) return;
    // A text longer than kMessageLineLimit is reported through dunFatalError before the copy
    // below.
    if (std::strlen(text) > size_t(kMessageLineLimit)) dunFatalError("guiDisplayMessage String Overflow");
    // The line holds 79 characters; a longer text is cut there.
    const size_t n = std::min(std::strlen(text), sizeof gGuiSharedState.messageText - 1);
    std::memcpy(gGuiSharedState.messageText, text, n);
    gGuiSharedState.messageText[n] = 0;
    gGuiSharedState.messageDuration = duration;
    gGuiSharedState.messageNew = 1;
}

// Called once per frame, it returns the text to draw or null. The countdown runs before a newly
// armed message is taken up, so a new message starts with its full time, which is never under 25.
// During the first 100 units the text blinks: at 15 elapsed, 15 % 20 = 15 > 10, so it is hidden;
// at 25 elapsed, the remainder is 5, so it shows.
const char *guiDrawMessageLine() {
    if (gGuiSharedState.messageRemaining > 0 && std::strcmp(gGuiSharedState.messageText, kBlankMessage) != 0) {
        gGuiSharedState.messageRemaining -= gCoreState.frame.rawStep;
        if (gGuiSharedState.messageRemaining < 1) {
            std::memcpy(gGuiSharedState.messageText, kBlankMessage, sizeof kBlankMessage);
            gGuiSharedState.messageRemaining = 0;
            gGuiSharedState.messageNew = 0;
        }
    }
    if (gGuiSharedState.messageNew) {
        gGuiSharedState.messageRemaining = gGuiSharedState.messageDuration < 25 ? 25 : gGuiSharedState.messageDuration;
        gGuiSharedState.messageNew = 0;
    }
    if (gGuiSharedState.messageRemaining < 1) return nullptr;
    // Elapsed time is measured down from the stored duration. For a duration under 25 it starts
    // negative: 10 - 25 = -15, and -15 % 20 = -15 is never above 10, so such a short message shows
    // without blinking.
    const int32_t elapsed = gGuiSharedState.messageDuration - gGuiSharedState.messageRemaining;
    if (elapsed < 100 && elapsed % 20 > 10) return nullptr;
    return gGuiSharedState.messageText;
}

namespace {

// Save-failure hook. It picks the sentence by save kind and language, using the first entry when
// either is out of range. A positive failedTries picks the "saved again" form with the count. The
// notice shows for 500 units, and frontNotice keeps a copy so front pages can recognise it.
void SaveFailedOnTheMessageLine(SaveKind kind, const char *name, int failedTries) {
    static const char *const kTexts[3][3] = {
        {"The career could not be saved",
         "La carri\xE8re n'a pas pu \xEAtre enregistr\xE9"
         "e",
         "Die Karriere konnte nicht gespeichert werden"},
        {"The checkpoint could not be saved", "Le point de reprise n'a pas pu \xEAtre enregistr\xE9",
         "Der Speicherpunkt konnte nicht gespeichert werden"},
        {"The settings could not be saved", "Les r\xE9glages n'ont pas pu \xEAtre enregistr\xE9s",
         "Die Einstellungen konnten nicht gespeichert werden"},
    };
    // Written again after failing: the tries that failed between.
    static const char *const kAgain[3][3] = {
        {"The career was saved again after %d failed tries",
         "La carri\xE8re a de nouveau \xE9t\xE9 enregistr\xE9"
         "e apr\xE8s %d essais manqu\xE9s",
         "Die Karriere wurde nach %d Fehlversuchen wieder gespeichert"},
        {"The checkpoint was saved again after %d failed tries",
         "Le point de reprise a de nouveau \xE9t\xE9 enregistr\xE9 apr\xE8s %d essais manqu\xE9s",
         "Der Speicherpunkt wurde nach %d Fehlversuchen wieder gespeichert"},
        {"The settings were saved again after %d failed tries",
         "Les r\xE9glages ont de nouveau \xE9t\xE9 enregistr\xE9s apr\xE8s %d essais manqu\xE9s",
         "Die Einstellungen wurden nach %d Fehlversuchen wieder gespeichert"},
    };
    const size_t k = size_t(kind) < 3 ? size_t(kind) : 0;
    const size_t language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    char said[kMessageLineBytes], text[kMessageLineLimit + 1];
    if (failedTries > 0) std::snprintf(said, sizeof said, kAgain[k][language], failedTries);
    else std::snprintf(said, sizeof said, "%s", kTexts[k][language]);
    // The line holds 79 characters: a long sentence (the French and German
    // ones) gives way to the name of the file, which the notice is about.
    if (!name) name = "";
    // Room left for the sentence after the terminator, the three characters of " ()" and the file
    // name. With 80 bytes and a 20-character name, 80 - 1 - 3 - 20 = 56 characters of the sentence
    // are kept. A very long name leaves 0, so only the name in brackets remains.
    const int room = std::max(0, kMessageLineBytes - 1 - 3 - int(std::strlen(name)));
    std::snprintf(text, sizeof text, "%.*s (%s)", room, said, name);
    guiDisplayMessage(text, 500);
    // guiDrawFrontMessageLine compares the whole line with this copy to tell the save notice from
    // any other message.
    std::memcpy(gGuiSharedState.frontNotice, gGuiSharedState.messageText, sizeof gGuiSharedState.frontNotice);
}

}  // namespace

// From here on, a failed save reports through SaveFailedOnTheMessageLine.
void guiInstallSaveFailureNotice() { SetSaveFailedHook(SaveFailedOnTheMessageLine); }

// Draws a band on the front pages only while the save notice is the running message; other
// messages are not drawn here. frontLineDrawn ensures that exactly one redraw is requested to wipe
// the band once the notice ends.
void guiDrawFrontMessageLine() {
    // Called for its countdown only; its return value is ignored, so the band stays steady rather
    // than blinking.
    guiDrawMessageLine();  // the line's time runs on
    Surface *s = guiScreen();
    const bool standing = gGuiSharedState.messageRemaining > 0 &&
                          std::strcmp(gGuiSharedState.messageText, gGuiSharedState.frontNotice) == 0;
    if (!standing || !s) {
        if (gGuiSharedState.frontLineDrawn) guiMarkRedraw();
        gGuiSharedState.frontLineDrawn = false;
        return;
    }
    const BitmapFont *font = guiFont(gGuiSharedState.guiGFont);
    if (!font) return;
    // A band as wide as the text, in the middle of the screen's foot: the
    // pages' corner buttons stay clear of it.
    const int w = s->width, h = s->height, band = font->lineHeight + 6;
    // The band is centred with 6 pixels of padding on each side: on a 640-wide screen, 200 pixels
    // of text give left = (640 - 200) / 2 - 6 = 214 and right = 214 + 212 = 426.
    const int width = guiTextWidth(gGuiSharedState.messageText, font), left = std::max(0, (w - width) / 2 - 6);
    const int right = std::min(w - 1, left + width + 12);
    FillRect(s, 0, left, h - band, right, h - 1);
    const ClipRect clip = {int16_t(left), int16_t(h - band), int16_t(right), int16_t(h - 1)};
    // The baseline sits 4 pixels above the screen's bottom, and the clip keeps the glyphs inside
    // the band.
    guiDrawFontText(s, left + 6, h - 4, gGuiSharedState.messageText, font, &clip);
    gGuiSharedState.frontLineDrawn = true;
}

// ---- Text feed ------------------------------------------------------------------------

namespace {

// The two named font sets: the feed font and its three companions.
const char *const kFeedFonts[2][4] = {
    {"ConsFont", "ConsFont1", "ConsFont2", "GFont"},  // normal placement
    {"A2Font", "A2DimFont", "MidFont", "DimFont"},    // alternate placement
};

// Accepts a script symbol's value only when it points inside the resource manager's handle table.
// Anything else, null included, gives null, and callers then keep the current feed font.
BitmapFont *NamedFont(const char *name) {
    ResourceHandle *h = static_cast<ResourceHandle *>(GetScriptSymbolValue(name));
    // Only a registered resource handle stands for a font.
    if (!h || h < gRes.RESMAN.handles || h >= gRes.RESMAN.handles + ResourceHandleCount) return nullptr;
    return guiFont(h);
}

// An open briefing holds the feed. The hold timer is not started, typing stops when feedReplyHold
// is set, and dialogue lines go to the feed instead of the mission log.
bool ScriptHold() { return gScriptInterpState.briefingOpen != 0; }

// Pixel advance of a character in the feed font, or 0 when no font is set.
int Advance(char c) { return gGuiSharedState.feedFont ? gGuiSharedState.feedFont->advance[uint8_t(c)] : 0; }

// Drops the oldest typed line (up to and with its line feed, or everything
// when there is none).
void DropOldestLine() {
    // Example: for "ab\ncd" with write 5, n stops at the line feed (2) and becomes 3, "cd" moves
    // to the front, and write becomes 2. The colours move in step so each character keeps its
    // colour.
    TextFeed &f = gGuiSharedState.feed;
    if (f.write <= 0) return;
    int n = 0;
    while (n < f.write && f.chars[n] != '\n') ++n;
    if (n < f.write) ++n;  // the line feed goes with it
    std::memmove(f.chars, f.chars + n, size_t(f.write - n));
    std::memmove(f.colours, f.colours + n, size_t(f.write - n));
    f.write = int16_t(f.write - n);
    f.chars[f.write] = 0;
}

// Appends one typed character; the oldest lines make room when the buffer
// is full (wrapping adds line feeds a post did not count).
void Append(char c, uint8_t colour) {
    TextFeed &f = gGuiSharedState.feed;
    while (f.write >= kFeedBytes - 1) DropOldestLine();
    f.chars[f.write] = c;
    f.colours[f.write] = colour;
    ++f.write;
}

// Allocates the buffers on first use. A false result means allocation failed, and callers then do
// nothing.
bool EnsureFeed() {
    if (!gGuiSharedState.feed.chars) guiTextFeedInit();
    return gGuiSharedState.feed.chars != nullptr;
}

// The clip's length plus one second of slack.
int32_t SpeechCentiseconds(const SoundSlot *slot) { return SoundDurationCs(slot) + 100; }

}  // namespace

// Both buffers are zero-filled and kFeedBytes long. If either allocation fails, both are freed and
// chars stays null, which the tick and the drawing check. On a feed that already exists this only
// resets it.
void guiTextFeedInit() {
    if (!gGuiSharedState.feed.chars) {
        gGuiSharedState.feed.chars = static_cast<char *>(std::calloc(kFeedBytes, 1));
        gGuiSharedState.feed.colours = static_cast<uint8_t *>(std::calloc(kFeedBytes, 1));
        if (!gGuiSharedState.feed.chars || !gGuiSharedState.feed.colours) {
            std::free(gGuiSharedState.feed.chars);
            std::free(gGuiSharedState.feed.colours);
            gGuiSharedState.feed.chars = nullptr;
            gGuiSharedState.feed.colours = nullptr;
            return;
        }
    }
    guiResetTextFeed();
}

// Empties history and pending text, hides the feed and restores the 640x480 box and the default
// delays. RFont becomes the feed font when the script defines it; otherwise the previous font
// stays.
void guiResetTextFeed() {
    TextFeed &f = gGuiSharedState.feed;
    f.write = 0;
    if (f.chars) f.chars[0] = 0;
    f.pending[0] = 0;
    f.pendingLength = f.read = 0;
    gGuiSharedState.feedShowing = 0;
    f.boxWidth = 640;
    f.boxHeight = 480;
    f.penX = 0;
    f.charDelay = kFeedCharDelay;
    f.pauseDelay = kFeedPauseDelay;
    f.hold = 0;
    f.accumulator = 0;
    gGuiSharedState.speechTime = 0;
    // A cue lost with the text must not play its clip for a later one.
    f.speech[0] = 0;
    if (BitmapFont *standard = NamedFont("RFont")) gGuiSharedState.feedFont = standard;
    f.fonts[0] = gGuiSharedState.feedFont;
}

// Setting chars to null lets EnsureFeed allocate again on the next post.
void guiFreeTextFeed() {
    std::free(gGuiSharedState.feed.chars);
    std::free(gGuiSharedState.feed.colours);
    gGuiSharedState.feed.chars = nullptr;
    gGuiSharedState.feed.colours = nullptr;
    gGuiSharedState.feed.write = 0;
}

bool guiFeedTyping() { return gGuiSharedState.feed.read < gGuiSharedState.feed.pendingLength; }

// Ignored while missionEndState is 2. The font set follows the placement, with the first font
// falling back to the current feed font. Without history, the old feed is wiped first. With
// history, old lines are dropped so that history, the new text and any untyped remainder fit. The
// remainder is then typed at once, and lines are trimmed again for the new text alone.
void guiPostFeedText(const char *text, int colourSet) {
    if (!text || gScriptMissionState.missionEndState == 2) return;
    const char *const *set = kFeedFonts[gGuiSharedState.feedAltPlacement ? 1 : 0];
    BitmapFont *font = NamedFont(set[0]);
    if (!font) font = gGuiSharedState.feedFont;
    if (!font) return;
    if (!EnsureFeed()) return;
    TextFeed &f = gGuiSharedState.feed;
    if (!gGuiSharedState.feedKeepHistory) {
        // The reset also clears the speech time the caller may have just set.
        const int32_t speech = gGuiSharedState.speechTime;
        guiResetTextFeed();
        gGuiSharedState.speechTime = speech;
    }
    gGuiSharedState.feedFont = f.fonts[0] = font;
    for (int i = 1; i < 4; ++i) f.fonts[i] = NamedFont(set[i]);
    f.fonts[4] = nullptr;
    // A feed text holds at most 4999 characters.
    size_t length = std::strlen(text);
    if (length > size_t(kFeedBytes - 1)) length = kFeedBytes - 1;
    while (f.write > 0 && f.write + int(length) + f.pendingLength >= kFeedBytes) DropOldestLine();
    while (guiFeedTyping()) guiTypeNextChar();
    while (f.write > 0 && f.write + int(length) >= kFeedBytes) DropOldestLine();
    std::memcpy(f.pending, text, length);
    f.pending[length] = 0;
    f.pendingLength = int16_t(length);
    f.colour = uint8_t(colourSet);
    f.read = 0;
    f.penX = 0;
    f.accumulator = 0;
    // A negative hold is not counted down. The tick sets a real hold only after typing ends.
    f.hold = -1;
    gGuiSharedState.feedShowing = 1;
}

// Types one character. The pen moves by its advance, then the rest of the word is measured up to a
// blank, '\r', '~' or '#'. With a 300-pixel box, a pen at 250 and a 50-pixel word, 250 + 50 + 12 >
// 300, so a line feed goes first. A word wider than the box on its own just runs on. Returns true
// after a full stop not followed by another, and before a line feed or '~'.
bool guiTypeNextChar() {
    if (!EnsureFeed()) return false;
    TextFeed &f = gGuiSharedState.feed;
    if (f.read >= f.pendingLength) return false;
    const char c = f.pending[f.read];
    f.penX = int16_t(f.penX + Advance(c));
    int word = 0;
    for (int i = f.read + 1; i < f.pendingLength; ++i) {
        const char n = f.pending[i];
        if (n == ' ' || n == '\r' || n == '~' || n == '#') break;
        word += Advance(n);
    }
    if (f.penX + word + 12 > f.boxWidth && word + 12 <= f.boxWidth) {
        f.penX = 0;
        Append('\n', f.colour);
    }
    const bool last = f.read == f.pendingLength - 1;
    // A blank at the start of a wrapped line is dropped unless it is the text's last character.
    // The marks '\r', '~' and '#' are never typed.
    const bool skipBlank = f.penX == 0 && c == ' ' && !last;
    if (!skipBlank && c != '\r' && c != '~' && c != '#') Append(c, f.colour);
    ++f.read;
    bool pause = false;
    const char next = f.read < f.pendingLength ? f.pending[f.read] : 0;
    if (next == '\n') {
        f.penX = 0;
        pause = true;
    } else if (next == '~' || (c == '.' && next != '.')) {
        pause = true;
    }
    // The '#' mark plays the stored speech cue once and then clears it. A clip that fails to load
    // is reported with its path.
    if (c == '#' && f.speech[0]) {
        if (SoundSlot *slot = SpeechPlayFile(f.speech)) gGuiSharedState.speechTime = SpeechCentiseconds(slot);
        else dunErrorBox("Could NOT Load!", f.speech);
        f.speech[0] = 0;
    }
    // A line feed closes each post so the next one starts on a fresh line.
    if (f.read >= f.pendingLength) Append('\n', f.colour);
    f.chars[f.write] = 0;
    if (gGuiSharedState.feedWindow) guiReload(gGuiSharedState.feedWindow);
    return pause;
}

// Estimates typing time with the default delays. Each character costs kFeedCharDelay; a line feed,
// a '~' or a full stop not followed by another costs kFeedPauseDelay; and 100 is added. "Hi."
// gives 2 × kFeedCharDelay + kFeedPauseDelay + 100. A null text gives 100. hasCue reports whether
// there is a '#'.
int32_t guiMessageTime(const char *text, bool *hasCue) {
    if (hasCue) *hasCue = false;
    if (!text) return 100;
    // Counted wide and held to the range the callers store.
    int64_t total = 0;
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\n':
        case '~': total += kFeedPauseDelay; break;
        case '.':
            if (p[1] != '.') total += kFeedPauseDelay;
            break;
        case '#':
            if (hasCue) *hasCue = true;
            total += kFeedCharDelay;
            break;
        default: total += kFeedCharDelay; break;
        }
    }
    total += 100;
    return total > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(total);
}

// Per frame: a running hold counts down, and when it expires it hides the feed, clears the mission
// log cursor and adds three line feeds of spacing. Once typing ends, a hold starts unless the
// script holds the feed. While typing, each character costs charDelay from the accumulator and a
// pausing character also costs pauseDelay. With a step of 10, delays of 4 and no pauses, 0 goes to
// -10, -6, -2, then 2, so three characters are typed.
void guiTextFeedTick() {
    TextFeed &f = gGuiSharedState.feed;
    if (!f.chars) return;
    if (f.hold > 0) {
        f.hold = int16_t(f.hold - gCoreState.frame.rawStep);
        if (f.hold < 1) {
            gGuiSharedState.feedShowing = 0;
            gHud.missionLogCursor = kMissionLogNoEntry;
            for (int i = 0; i < 3; ++i) Append('\n', f.colour);
            f.chars[f.write] = 0;
        }
    }
    if (!guiFeedTyping()) {
        if (!ScriptHold() && gGuiSharedState.feedShowing && f.hold <= 0) f.hold = kFeedHoldTime;
        return;
    }
    // A briefing waiting on a reply freezes typing mid-text.
    if (ScriptHold() && gGuiSharedState.feedReplyHold) return;
    f.accumulator -= gCoreState.frame.rawStep;
    while (f.accumulator < 0) {
        f.accumulator += f.charDelay;
        if (guiTypeNextChar()) f.accumulator += f.pauseDelay;
    }
}

// The feed box relative to the panel at x0, y0 with width w: 80 pixels high in the alternate
// placement, 94 otherwise.
void guiFeedPlacement(int x0, int y0, int w, int *x, int *y, int *width, int *height) {
    if (gGuiSharedState.feedAltPlacement) *x = x0 + 4, *y = y0 + 10, *width = w - 168, *height = 80;
    else *x = x0 + 74, *y = y0 - 4, *width = w - 238, *height = 94;
}

namespace {

// The first character the feed shows in a box of that height: the lines
// that no longer fit above the box's bottom are not drawn.
int FirstShown(const TextFeed &f, int line, int height) {
    // Starts at two lines plus 4 pixels and adds one line per line feed, walking back from the
    // newest character. With a 10-pixel line and a height of 50, the count reaches 54 at the third
    // line feed back, so drawing starts after it. If the start alone reaches the height, the
    // result is write and nothing is shown.
    int total = 2 * line + 4;
    for (int i = f.write - 1; i >= 0; --i) {
        if (f.chars[i] == '\n') total += line;
        if (total >= height) return i + 1;
    }
    return 0;
}

}  // namespace

// Gives callers the bottom of the text drawn, and y when the feed is hidden. Three lines of 12
// pixels give y + 4 + 36 + 3 = y + 43, limited to y + height.
int guiFeedTextBottom(int y, int height) {
    const TextFeed &f = gGuiSharedState.feed;
    const BitmapFont *font = f.fonts[0] ? f.fonts[0] : gGuiSharedState.feedFont;
    if (!gGuiSharedState.feedShowing || gGuiWidgetsState.guiHelpMode || !f.chars || !font) return y;
    const int line = font->lineHeight;
    int lines = 1;
    // A line feed at the very end starts a line with nothing on it yet.
    for (int i = FirstShown(f, line, height); i + 1 < f.write; ++i) lines += f.chars[i] == '\n';
    // The last line's descenders (and the cursor) reach a quarter line below
    // its baseline; the lines end at the box's bottom.
    return std::min(y + height, y + 4 + lines * line + line / 4);
}

// Ticking first puts this frame's characters into the drawing. The stored box size is what
// guiTypeNextChar wraps against. The cursor blinks in the upper half of each 50-unit game-clock
// cycle and is drawn only while the pen is still inside the box.
void guiDrawTextFeed(int x, int y, int width, int height) {
    guiTextFeedTick();
    TextFeed &f = gGuiSharedState.feed;
    if (!gGuiSharedState.feedShowing || gGuiWidgetsState.guiHelpMode || !f.chars) return;
    f.boxWidth = int16_t(width);
    f.boxHeight = int16_t(height);
    const BitmapFont *font = f.fonts[0] ? f.fonts[0] : gGuiSharedState.feedFont;
    Surface *surface = guiScreen();
    if (!font || !surface) return;
    const int line = font->lineHeight;
    const int first = FirstShown(f, line, height);
    ClipRect clip = {int16_t(x), int16_t(y), int16_t(x + width - 1), int16_t(y + height - 1)};
    int px = x + 4, py = y + line + 4;
    const BitmapFont *fonts[5] = {font, f.fonts[1], f.fonts[2], f.fonts[3], f.fonts[4]};
    dunDrawTextColoured(surface, &px, &py, f.chars + first, f.colours + first, fonts, &clip);
    if (gCoreState.frame.dunGameClock % 50 >= 26 && px < x + width - 8 && py < y + height) {
        const int top = py - line + (gGuiSharedState.feedAltPlacement ? 2 : 6);
        FillRectClipped(surface, 160, &clip, px, top, px + 4, py);
    }
}

// ---- Dialogue line ---------------------------------------------------------------------

namespace {

ResourceHandle *ResourceOf(ScriptSymbol *symbol) {
    // Rejects unbound symbols, Word symbols and pointers outside the handle table, so only a
    // resource handle is ever loaded.
    if (!symbol || !ScriptSymbolBound(symbol) || (symbol->flags & SymFlag::Word)) return nullptr;
    ResourceHandle *h = static_cast<ResourceHandle *>(ScriptSymbolPointer(symbol));
    if (!h || h < gRes.RESMAN.handles || h >= gRes.RESMAN.handles + ResourceHandleCount) return nullptr;
    return h;
}

}  // namespace

// Example: "scripts\M1\intro" gives the code "M1" and the line "intro", and in English the result
// is the audio folder followed by "\mM1_intro_0.wav". With no backslash, or fewer than two
// characters before it, the code is empty. The language selects the French or German subfolder
// pattern.
void guiDialogueLineSpeechPath(const char *name, char *out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    if (!name) return;
    const char *slash = std::strrchr(name, '\\');
    char code[3] = {0, 0, 0};
    if (slash && slash - name >= 2) {
        code[0] = slash[-2];
        code[1] = slash[-1];
    }
    const char *line = slash ? slash + 1 : name;
    static const char *const kPatterns[3] = {"%s\\m%s_%s_0.wav", "%sFrench\\m%s_%s_0.wav", "%sGerman\\m%s_%s_0.wav"};
    std::snprintf(out, size_t(size), kPatterns[gCoreState.options.language < 3 ? gCoreState.options.language : 0],
                  gCoreState.files.audioFolder, code, line);
}

// Returns 0 when the text cannot be found or a dialogue refuses to start, and 255 otherwise. A
// text starting with '<' is handed to the dialogue system. Any other text gets an estimated speech
// time. It goes to the mission log unless a briefing holds the feed; then it is posted to the feed
// with its clip, played at once or kept for its '#' cue.
uint8_t PlayDialogueLine(ScriptSymbol *symbol, ScriptSymbol *replyVariable, ScriptSymbol *owner, SceneItem *speaker) {
    ResourceHandle *handle = ResourceOf(symbol);
    const char *text = handle ? static_cast<const char *>(resmanLoad(handle)) : nullptr;
    if (!text) {
        char report[160];
        std::snprintf(report, sizeof report, "Could not find dialogue script '%s'",
                      symbol && symbol->name ? symbol->name : "");
        dunErrorBox(report, "DIALOGUE error");
        return 0;
    }
    if (text[0] == '<') {
        // Once the player's ship is lost no new dialogue starts. One that is
        // refused (its text damaged) is not started: the script goes on.
        if (!gWorldObjectsState.dunPlayerDestroyed && !dunStartDialogue(handle, replyVariable, owner, speaker))
            return 0;
        return 255;
    }
    bool cue = false;
    gGuiSharedState.speechTime = guiMessageTime(text, &cue);
    if (!ScriptHold()) {
        MissionLogAddText(gWorldSharedState.missionClock, text);
    } else {
        guiPostFeedText(text, 0);
        char path[260];
        guiDialogueLineSpeechPath(symbol->name, path, sizeof path);
        if (path[0] && gPlatformState.SoundEnabled && GameFileExists(path)) {
            if (!cue) {
                if (SoundSlot *slot = SpeechPlayFile(path)) gGuiSharedState.speechTime = SpeechCentiseconds(slot);
            } else {
                std::snprintf(gGuiSharedState.feed.speech, sizeof gGuiSharedState.feed.speech, "%s", path);
                // Until the cue is typed, 360000 centiseconds are used; guiTypeNextChar then sets
                // speechTime to the clip's length plus 100.
                gGuiSharedState.speechTime = 360000;
            }
        }
    }
    gScriptDialogueState.scriptSpeechTime = gGuiSharedState.speechTime;
    return 255;
}

// The world's warning (friendly fire and the like) waits in its text slot
// until the world asks the feed to type it.
void guiPostPendingFeedText(int colourSet) {
    // Posts only when the cockpit has a warning text waiting.
    if (const char *text = guiCockpitText(kWarningFeedText)) guiPostFeedText(text, colourSet);
}
