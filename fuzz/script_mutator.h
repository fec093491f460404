// A mutator for the script targets: half the time one number of the
// script's text becomes a number at the edge of what a statement can take
// (the 8-, 16- and 32-bit limits, past them, a figure a statement scales
// past them, the float's limits); the other
// half is libFuzzer's own mutation. A byte mutation seldom turns a "10"
// into "2147483647", and a statement's numbers are where its faults are.
// The same numbers are in the dictionary (fuzz/script_numbers.dict).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace fuzzscript {

inline const char *const kEdgeNumbers[] = {
    "0",           "-1",         "1",      "255",      "256",        "-129",       "32767",      "32768",
    "-32769",      "65535",      "65536",  "16777216", "2147483000", "2147483647", "2147483648", "-2147483648",
    "-2147483649", "4294967296", "1e10",   "1e30",     "-1e30",      "1e39",       "-1e39",      "0.5",
    "-0.5",        "99999",      "-99999", "3e9",      "-3e9"};

inline bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The numbers of the text: where each begins and ends (a sign, digits, a
// point and an exponent, as the script reads them).
inline std::vector<std::pair<size_t, size_t>> Numbers(const uint8_t *data, size_t size) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < size;) {
        const bool start = Digit(data[i]) || ((data[i] == '-' || data[i] == '+') && i + 1 < size && Digit(data[i + 1]));
        // A number is a word of its own: not the digits inside a name.
        const bool alone = i == 0 || data[i - 1] == ' ' || data[i - 1] == '\t' || data[i - 1] == ',';
        if (!start || !alone) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < size && (Digit(data[j]) || data[j] == '.' || data[j] == 'e' || data[j] == 'E' ||
                            ((data[j] == '-' || data[j] == '+') && (data[j - 1] == 'e' || data[j - 1] == 'E'))))
            ++j;
        out.emplace_back(i, j);
        i = j;
    }
    return out;
}

inline size_t Mutate(uint8_t *data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (random() % 2 == 0 || !LLVMFuzzerMutate) {
        const auto numbers = Numbers(data, size);
        if (!numbers.empty()) {
            const auto [from, to] = numbers[random() % numbers.size()];
            const char *edge = kEdgeNumbers[random() % std::size(kEdgeNumbers)];
            const size_t n = std::strlen(edge);
            if (size - (to - from) + n <= maxSize) {
                std::memmove(data + from + n, data + to, size - to);
                std::memcpy(data + from, edge, n);
                return size - (to - from) + n;
            }
        }
    }
    return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
}

}  // namespace fuzzscript
