// Builds small RIFF WAVE files for the platform tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "os/media/audio.h"

namespace wavetest {

// Writes the low byte first, as RIFF fields are little-endian; only the low 16 bits of v are kept.
inline void Put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half, then high half: 0x12345678 becomes the bytes 78 56 34 12.
inline void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters, the chunk or form identifier, with no terminator.
inline void PutId(std::vector<uint8_t> &b, const char *id) { b.insert(b.end(), id, id + 4); }

// The defaults give 8-bit mono PCM at 22050 Hz with a 16-byte fmt chunk; tests change single
// fields to make odd or broken files.
struct WaveRecipe {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
    uint32_t fmtSize = 16;      // declared size of "fmt "
    int extraCount = -1;        // written after the 16 bytes when >= 0
    uint32_t extraBytes = 0;    // bytes actually written after the count
    std::vector<uint8_t> data;  // the samples
    // Below zero, the data chunk declares its real sample count; otherwise it declares this value,
    // whatever number of bytes follows.
    int64_t dataSizeOverride = -1;
    bool listChunkFirst = false;
    const char *riff = "RIFF";
    const char *form = "WAVE";
};

inline std::vector<uint8_t> Build(const WaveRecipe &s) {
    std::vector<uint8_t> b;
    PutId(b, s.riff);
    // The RIFF size is left as 0 here and patched once the whole file is built.
    Put32(b, 0);
    PutId(b, s.form);
    if (s.listChunkFirst) {
        PutId(b, "LIST");
        Put32(b, 5);
        // The chunk declares 5 bytes ("INFOx"); the trailing 0 is the pad byte that keeps the next
        // chunk on an even offset.
        b.insert(b.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    PutId(b, "fmt ");
    Put32(b, s.fmtSize);
    size_t fmtStart = b.size();
    // For example, stereo at 16 bits gives 4, so 44100 Hz declares 176400 bytes per second.
    uint16_t align = uint16_t(s.channels * s.bits / 8);
    Put16(b, s.tag);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * align);
    Put16(b, align);
    Put16(b, s.bits);
    // The extra bytes count 0, 1, 2 and so on, which the tests compare against fmt->extra.
    if (s.extraCount >= 0) Put16(b, uint32_t(s.extraCount));
    for (uint32_t i = 0; i < s.extraBytes; ++i) b.push_back(uint8_t(i));
    while (b.size() - fmtStart < s.fmtSize) b.push_back(0);
    // An odd-sized chunk gets one pad byte, as RIFF chunks start on even offsets.
    if (s.fmtSize & 1) b.push_back(0);
    PutId(b, "data");
    Put32(b, s.dataSizeOverride >= 0 ? uint32_t(s.dataSizeOverride) : uint32_t(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
    if (s.data.size() & 1) b.push_back(0);
    // Counts everything after "RIFF" and the size field itself, written little-endian at offset 4.
    uint32_t riffSize = uint32_t(b.size() - 8);
    b[4] = uint8_t(riffSize);
    b[5] = uint8_t(riffSize >> 8);
    b[6] = uint8_t(riffSize >> 16);
    b[7] = uint8_t(riffSize >> 24);
    return b;
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    // Creates the parent directory, or "." when the path has none.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    FILE *f = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened is skipped without any report; an empty vector leaves an empty
    // file.
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A constant-level 8-bit mono wave: every sample `level` (128 = silence).
inline std::vector<uint8_t> Constant8(uint32_t frames, uint8_t level, uint32_t rate = 22050) {
    WaveRecipe s;
    s.rate = rate;
    s.data.assign(frames, level);
    return Build(s);
}

// The mean loudness of the next `frames` frames the mixer mixes (0 when
// nothing plays).
inline double MixLevel(int frames = 256) {
    // Two samples per frame; the absolute values of both are summed and divided by the frame
    // count.
    std::vector<int16_t> out(size_t(frames) * 2);
    osAudioMix(out.data(), frames);
    double sum = 0;
    for (int16_t v : out) sum += v < 0 ? -double(v) : double(v);
    return sum / frames;
}

}  // namespace wavetest
