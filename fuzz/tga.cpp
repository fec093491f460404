// TGA reader.
#include <cstdint>

#include "RES/pictures/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint8_t kEmpty[1] = {};
    // An absent data pointer becomes a one-byte array, so the loader never receives null.
    tgaFree(tgaLoadBytes(data ? data : kEmpty, size));
    return 0;
}
