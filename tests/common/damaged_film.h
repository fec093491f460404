// A film whose sound changes form under the decoder: the sample MPEG film
// with the first two sound frames marked stereo, the rest left mono. The
// stream is opened as stereo and then, before its first picture is whole,
// gives mono frames (a damaged film that once crashed the sound conversion).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_bytes.h"

namespace ruvotest {

inline std::vector<uint8_t> StereoThenMonoMpeg(const std::string &samplePath) {
    std::vector<uint8_t> film = ReadBytes(samplePath);
    // The first sound packet (stream 0xC0) and its length.
    for (size_t at = 0; at + 6 < film.size(); ++at) {
        if (film[at] || film[at + 1] || film[at + 2] != 1 || film[at + 3] != 0xC0) continue;
        const size_t end = std::min(film.size(), at + 6 + (size_t(film[at + 4]) << 8 | film[at + 5]));
        // Its first two layer II frame headers: mode bits 11 (mono) become
        // 00 (stereo).
        int marked = 0;
        for (size_t k = at + 6; k + 3 < end && marked < 2; ++k)
            if (film[k] == 0xFF && film[k + 1] == 0xF5 && (film[k + 3] & 0xC0) == 0xC0) {
                film[k + 3] &= 0x3F;
                ++marked;
            }
        break;
    }
    return film;
}

}  // namespace ruvotest
