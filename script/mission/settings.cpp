// The settings the start-up scripts write.
#include "script/mission/settings.h"

#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "script/script_state.h"

const char *ScriptTextSlot(int index) {
    if (index < 0 || index >= kTextSlots || !gScriptMissionState.textSlots[index]) return "";
    return gScriptMissionState.textSlots[index];
}

void FormatTextSlot(int index, const char *value, char *out, size_t size) {
    if (!out || size == 0) return;
    const char *text = ScriptTextSlot(index);
    // Each '%' not followed by s, i or d is skipped together with its next byte, so "%%s" holds no
    // marker and a lone final '%' ends the scan.
    const char *at = text;
    while ((at = std::strchr(at, '%')) && at[1] != 's' && at[1] != 'i' && at[1] != 'd') at += at[1] ? 2 : 1;
    // Only the first marker is replaced: "Done: %s!" with "Rescue" gives "Done: Rescue!", and
    // snprintf cuts the result to the buffer's size.
    if (at) std::snprintf(out, size, "%.*s%s%s", int(at - text), text, value ? value : "", at + 2);
    else std::snprintf(out, size, "%s", text);
}
