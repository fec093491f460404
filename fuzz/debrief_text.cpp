// The debriefing texts: any bytes as a mission's debriefing, read as the
// front end reads it and typed out through the text feed, drawn into a
// small surface frame after frame.
#include <cstdint>
#include <cstring>
#include <vector>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/options.h"
#include "fuzz_files.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/career/career.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    // Runs once per process: the debrief folder, the slab option, sound off and the text feed set
    // up.
    static bool ready = [] {
        std::filesystem::create_directories("vek/resource/text/debrief");
        gCoreState.options.optNoSlab = 0xFF;
        gPlatformState.SoundEnabled = 0;
        guiTextFeedInit();
        return true;
    }();
    (void)ready;
    // Mission 1's debriefing file; the path cache is flushed so the reader sees the new file.
    fuzzfiles::Write("vek/resource/text/debrief/dbf_01_0.txt", data, size);
    osFlushPathCache();
    MissionRecord mission{};
    mission.missionNumber = 1;
    mission.index = 1;
    static std::vector<uint8_t> pixels(200 * 150);
    // A 200 by 150 surface at one byte per pixel over the static buffer, cleared again at the end.
    gPlatformState.ScreenSurface = Surface{pixels.data(), 200, 150, 0, 0, 200, 1};
    for (int outcome : {0, 1, 2}) {
        char *text = frontLoadDebrief(&mission, outcome);
        if (!text) continue;
        // Text read from the file can never be longer than the file.
        if (std::strlen(text) > size) __builtin_trap();
        guiResetTextFeed();
        guiPostFeedText(text, outcome);
        dunFree(text);
        // At most 200 frames per outcome, ending early once the feed has finished typing.
        for (int frame = 0; frame < 200 && guiFeedTyping(); ++frame) {
            guiTypeNextChar();
            guiTextFeedTick();
            guiDrawTextFeed(4, 4, 190, 140);
        }
    }
    guiResetTextFeed();
    gPlatformState.ScreenSurface = Surface{};
    fuzzfiles::ForgetInput();
    return 0;
}
