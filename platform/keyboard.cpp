#include "platform/keyboard.h"

#include "core/core_state.h"
#include "core/options.h"
#include "os/display/display.h"
#include "os/input/input.h"
#include "platform/display.h"
#include "platform/platform_state.h"

namespace {

// Returns the slot written, or -1 when the queue was full.
int Put(uint16_t word) {
    int next = (gPlatformState.keyWrite + 1) % kKeyQueueSize;
    gPlatformState.charSlot = -1;
    if (next == gPlatformState.keyRead) return -1;
    int slot = gPlatformState.keyWrite;
    gPlatformState.keyQueue[slot] = word;
    gPlatformState.keyWrite = next;
    return slot;
}

void TakeMessage(int32_t x, int32_t y, uint32_t keyFlags, void *window) {
    ++gPlatformState.mouse.events;
    gPlatformState.mouse.x = x;
    gPlatformState.mouse.y = y;
    AdjustMouseScale(window);
    gPlatformState.mouse.x16 = static_cast<int16_t>(gPlatformState.mouse.x);
    gPlatformState.mouse.y16 = static_cast<int16_t>(gPlatformState.mouse.y);
    gPlatformState.mouse.keyFlags = keyFlags;
}

// A window mouse message, taken unless the device layer owns the mouse.
bool TakeWindowMouse(int32_t x, int32_t y, uint32_t keyFlags, void *window) {
    if (gPlatformState.DirectInputMouse) return false;
    TakeMessage(x, y, keyFlags, window);
    return true;
}

// A mouse button as a key: held, and queued as its own word.
void PressButton(uint8_t key) {
    gPlatformState.KeyDownTable[key] = 0xFF;
    Put(static_cast<uint16_t>(key << 8));
}

}  // namespace

void KeyQueuePut(uint16_t word) { Put(word); }

uint16_t KeyQueueCount() {
    int n = gPlatformState.keyWrite - gPlatformState.keyRead;
    if (n < 0) n += kKeyQueueSize;
    return static_cast<uint16_t>(n);
}

uint16_t KeyQueueGet() {
    if (gPlatformState.keyRead == gPlatformState.keyWrite) return 0;
    uint16_t word = gPlatformState.keyQueue[gPlatformState.keyRead];
    gPlatformState.keyRead = (gPlatformState.keyRead + 1) % kKeyQueueSize;
    return word;
}

void KeyQueueReset() {
    gPlatformState.keyWrite = gPlatformState.keyRead = 0;
    gPlatformState.charSlot = -1;
}

uint8_t *GetKeyDownTable() { return gPlatformState.KeyDownTable; }

void OnKeyDown(void *, uint32_t, int, uint8_t, uint16_t keyData) {
    uint8_t scan = static_cast<uint8_t>(keyData & 0xFF);
    gPlatformState.KeyDownTable[scan] = 0xFF;
    // In flight a held key gives one word; only the up and down arrows
    // repeat. The extended bit is not looked at: the cursor keys and the
    // keypad keys with the same scan codes are one key.
    const bool repeat = (keyData & KEY_DATA_REPEAT) != 0;
    if (!repeat) gPlatformState.keyDownInFlight[scan] = gPlatformState.inFrontEnd ? 0 : 1;
    if (!gPlatformState.inFrontEnd && repeat && scan != 0x48 && scan != 0x50) {
        gPlatformState.charSlot = -1;
        return;
    }
    // The end key held through a mission's end would go on in the front
    // end, page after page back to the home page and out of the game.
    if (gPlatformState.inFrontEnd && repeat && gPlatformState.keyDownInFlight[scan]) {
        gPlatformState.charSlot = -1;
        return;
    }
    gPlatformState.charSlot = Put(static_cast<uint16_t>(scan << 8));
}

void OnKeyUp(void *, uint32_t, int, uint8_t, uint16_t keyData) { gPlatformState.KeyDownTable[keyData & 0xFF] = 0; }

void OnCharMessage(void *, uint8_t character) {
    // Only into the word of the press that made the character, once; a
    // character of a dropped repeat, or one after a mouse click was queued,
    // goes nowhere.
    if (gPlatformState.charSlot < 0) return;
    gPlatformState.keyQueue[gPlatformState.charSlot] |= character;
    gPlatformState.charSlot = -1;
}

void OnMouseMove(void *window, int32_t x, int32_t y, uint32_t keyFlags) { TakeWindowMouse(x, y, keyFlags, window); }

void OnLeftButtonDown(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    ++gPlatformState.mouse.leftDowns;
    gPlatformState.mouse.leftPressX = gPlatformState.mouse.x;
    gPlatformState.mouse.leftPressY = gPlatformState.mouse.y;
    gPlatformState.KeyDownTable[KEY_LEFT_DOUBLE] = 0;
    PressButton(KEY_LEFT_BUTTON);
}

void OnLeftButtonUp(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    ++gPlatformState.mouse.leftUps;
    gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] = 0;
}

void OnLeftDoubleClick(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    TakeMessage(x, y, keyFlags, window);
    PressButton(KEY_LEFT_DOUBLE);
}

void OnRightButtonDown(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    ++gPlatformState.mouse.rightHeld;
    gPlatformState.mouse.rightPressX = gPlatformState.mouse.x;
    gPlatformState.mouse.rightPressY = gPlatformState.mouse.y;
    gPlatformState.KeyDownTable[KEY_LEFT_DOUBLE] = 0;
    PressButton(KEY_RIGHT_BUTTON);
}

void OnRightButtonUp(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    ++gPlatformState.mouse.rightUps;
    // A right double click's second press never reaches the game, yet its
    // release does: the held count must not go below 0.
    if (gPlatformState.mouse.rightHeld > 0) --gPlatformState.mouse.rightHeld;
    gPlatformState.KeyDownTable[KEY_RIGHT_BUTTON] = 0;
}

void OnMiddleButtonDown(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    PressButton(KEY_MIDDLE_BUTTON);
}

void OnMiddleButtonUp(void *window, int32_t x, int32_t y, uint32_t keyFlags) {
    if (!TakeWindowMouse(x, y, keyFlags, window)) return;
    gPlatformState.KeyDownTable[KEY_MIDDLE_BUTTON] = 0;
}

void AdjustMouseScaleTo(int windowRight, int windowBottom, int surfaceWidth, int surfaceHeight) {
    if (windowRight <= 0 || windowBottom <= 0) return;
    gPlatformState.mouse.x =
        static_cast<int32_t>(static_cast<int64_t>(gPlatformState.mouse.x) * surfaceWidth / windowRight);
    gPlatformState.mouse.y =
        static_cast<int32_t>(static_cast<int64_t>(gPlatformState.mouse.y) * surfaceHeight / windowBottom);
}

void MouseStateReset() { gPlatformState.mouse = MouseState{}; }

bool MouseScreenSize(int *width, int *height) {
    if (!gPlatformState.ScreenSurface.pixels || gPlatformState.ScreenSurface.width <= 0 ||
        gPlatformState.ScreenSurface.height <= 0)
        return false;
    *width = gPlatformState.ScreenSurface.width;
    *height = gPlatformState.ScreenSurface.height;
    return true;
}

void AdjustMouseScale(void *window) {
    if (!gCoreState.options.CardMode) return;
    // A shown display scales the window's mouse messages to the frame itself.
    int x, y;
    if (osDisplayPointer(&x, &y)) return;
    int surfaceWidth, surfaceHeight, right, bottom;
    if (!MouseScreenSize(&surfaceWidth, &surfaceHeight) || !osWindowClientSize(window, &right, &bottom)) return;
    AdjustMouseScaleTo(right, bottom, surfaceWidth, surfaceHeight);
}
