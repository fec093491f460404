// Sound resources: one sound slot filled from a wave file.
#include <new>

#include "RES/fonts/font.h"
#include "platform/platform_state.h"
#include "platform/sound.h"

// The extra alignof-1 bytes let the slot be aligned wherever the block starts.
uint32_t SoundResourceSize(const char *) { return (uint32_t)(sizeof(SoundSlot) + alignof(SoundSlot) - 1); }

void *LoadSoundResource(const char *name, void *block, uint32_t *size) {
    if (!block || !gPlatformState.SoundEnabled) return nullptr;
    uintptr_t a = ((uintptr_t)block + alignof(SoundSlot) - 1) & ~(uintptr_t)(alignof(SoundSlot) - 1);
    // A given size too small for the aligned slot is refused; a zero size skips the check.
    if (size && *size && (size_t)*size < (a - (uintptr_t)block) + sizeof(SoundSlot)) return nullptr;
    SoundSlot *slot = new ((void *)a) SoundSlot();
    SoundCreateBuffer(slot, name);
    // Reports the full padded size.
    if (size) *size = SoundResourceSize(name);
    return slot;
}
