// The front end's text files over arbitrary bytes: option captions
// ("initTable.txt"), rank titles ("ratings.txt") and the settings file as
// saving rewrites it, in both renderer modes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bytes.h"
#include "gui/front/front_state.h"
#include "gui/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const ByteView bytes = BytesOf(data, size);
    ResetOptionTable();
    ParseOptionCaptions(bytes);
    for (const OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o)
        for (const char *label : o->labels)
            if (label && std::strlen(label) > size) std::abort();
    ParseRatings(bytes);
    if (gGuiFrontState.rankTitleCount < 0 || gGuiFrontState.rankTitleCount > kRankTitles) std::abort();
    for (int i = 0; i < gGuiFrontState.rankTitleCount; ++i)
        if (!std::memchr(gGuiFrontState.rankTitles[i].title, 0, sizeof gGuiFrontState.rankTitles[i].title))
            std::abort();
    RankTitleFor(int32_t(size) - 100);
    for (bool card : {false, true}) {
        const std::string text = RewriteSettings(bytes, card);
        // Every option's current line is there, and saving again changes
        // nothing; besides those lines only old ones are kept.
        for (const OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o)
            if (text.find(SettingsLine(*o, card, "")) == std::string::npos) std::abort();
        if (RewriteSettings(BytesOf(reinterpret_cast<const uint8_t *>(text.data()), text.size()), card) != text)
            std::abort();
        if (text.size() > size + 64 * kOptionCount) std::abort();
    }
    ResetOptionTable();
    return 0;
}
