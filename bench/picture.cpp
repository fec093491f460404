// Decoding a 640 x 480 PCX against the floor, in the same run: a fill of
// the decoded picture's bytes in the decoder's own output. The ratio
// counter is decode time over fill time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "RES/pictures/picture.h"
#include "core/options.h"

#include "timing.h"

namespace {

constexpr uint32_t W = 640, H = 480;

// A load-screen-like picture: smooth bands (long runs) with a textured area.
std::vector<uint8_t> MakePcx(bool textured) {
    std::vector<uint8_t> pixels(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            pixels[y * W + x] = textured ? uint8_t((x * 7 + y * 13) ^ (x >> 3)) : uint8_t(10 + y / 16);
    uint8_t palette[768] = {};
    PcxImage *image = MakePcxImage(nullptr, PcxFlagEncoded, pixels.data(), W, H, palette);
    std::vector<uint8_t> file(image->header, image->header + 128);
    file.insert(file.end(), image->pixels, image->pixels + image->encodedSize);
    file.push_back(12);
    file.insert(file.end(), palette, palette + 768);
    pcxFree(image);
    return file;
}

void Decode(benchmark::State &state) {
    const bool textured = state.range(0) != 0;
    const uint16_t bpp = uint16_t(state.range(1));
    const std::vector<uint8_t> file = MakePcx(textured);
    const size_t bytes = size_t(W) * H * bpp;
    std::vector<uint8_t> out(bytes);
    Raster r{};
    r.bytesPerPixel = bpp;
    auto decode = [&] {
        pcxDecodeBytes(file.data(), file.size(), &r, nullptr, out.data(), bytes);
        benchmark::DoNotOptimize(out.data());
    };
    uint8_t shade = 0;
    auto fill = [&] {
        std::memset(out.data(), ++shade, bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    for (auto _ : state) decode();
    // The baseline, measured here in the same process.
    double tDecode = SecondsPer(decode, 50), tFill = SecondsPer(fill, 500);
    state.counters["decode_us"] = tDecode * 1e6;
    state.counters["fill_us"] = tFill * 1e6;
    state.counters["ratio_to_fill"] = tDecode / tFill;
    state.SetLabel("floor: a fill of the decoded bytes in the decoder's own output");
    state.counters["file_bytes"] = double(file.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(Decode)->ArgNames({"textured", "bpp"})->Args({0, 1})->Args({1, 1})->Args({0, 2})->Args({1, 2});

}  // namespace
