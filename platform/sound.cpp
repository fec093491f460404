/*
 * Keeps the game's seventy sound-effect slots and its speech slot on the mixer voices of the
 * operating-system layer. SoundCreateBuffer loads a WAV file, makes a voice from its samples and
 * then frees the wave data. Each effect slot that gets a voice joins the list of loaded slots in
 * the platform record, and stop, pause, resume and release walk that list; the speech slot never
 * joins it and is handled by name. Play calls load a slot on demand, apply the dialogue balance,
 * and store the asked volume, frequency and pan on the slot before passing them to the voice.
 * Volumes are in hundredths of a decibel and are scaled by the master volume; the last two
 * functions hold the arithmetic of positional sound.
 */
#include "platform/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/wave.h"

int32_t SoundScaledVolume(int32_t volume) {
    // In doubles, held to 32 bits: a script may give any 32-bit volume (the
    // mixer holds it to what it plays).
    const double scaled = std::trunc((double(volume) + 10000) * (100.0 + gPlatformState.MasterVolume) / 200.0);
    // (volume + 10000) is scaled by (100 + MasterVolume) / 200, so master 100 leaves a volume as
    // it is, and master 0 turns -2000 into 4000 - 10000 = -6000. The lower bound leaves room to
    // subtract 10000 within 32 bits.
    return int32_t(std::clamp(scaled, -2147483648.0 + 10000, 2147483647.0)) - 10000;
}

void SoundInit() {
    // With the sound option off, sound stays disabled, and the entry points that test SoundEnabled
    // then do nothing.
    if (!gCoreState.options.optSound) gPlatformState.SoundEnabled = 0;
    if (!gPlatformState.SoundEnabled) return;
    // An audio layer that is already open is kept; an open that comes back in Clock mode is taken
    // to mean there is no device.
    if (!osAudioIsOpen() && osAudioOpen(false) == AudioMode::Clock) {
        // Silence is no failure, but a user who hears nothing is told why,
        // once.
        if (!gPlatformState.noSoundTold) dunUserNotice("no sound device: the game runs silent");
        gPlatformState.noSoundTold = true;
    }
    gPlatformState.SoundListHead = gPlatformState.SoundListTail = nullptr;
}

void SoundLoad(int index) {
    if (!gPlatformState.SoundEnabled || index < 0 || index >= kSoundSlots) return;
    SoundSlot *slot = &gPlatformState.SoundSlots[index];
    if (!slot->name) return;
    char path[160];
    // The path is cut short if the name would make it longer than 159 characters.
    std::snprintf(path, sizeof path, "vek\\resource\\sounds\\%s.wav", slot->name);
    SoundCreateBuffer(slot, path);
}

void SoundLoadAll() {
    if (!gPlatformState.SoundEnabled) return;
    // Only slots with a nonzero low byte in keep are loaded up front; the others load on first
    // play.
    for (int i = 0; i < kSoundSlots; ++i)
        if (gPlatformState.SoundSlots[i].keep & 0xFF) SoundLoad(i);
}

static void ReleaseBuffer(SoundSlot *slot) {
    // The voice is stopped before it is destroyed, and the slot ends with no voice, no wave data
    // and no play flags.
    SoundStop(slot);
    if (slot->buffer) osVoiceDestroy(slot->buffer);
    slot->buffer = 0;
    WaveFree(slot->format);
    WaveFree(slot->waveData);
    slot->format = nullptr;
    slot->waveData = nullptr;
    slot->playing = slot->paused = 0;
}

static void Unlink(SoundSlot *slot) {
    SoundSlot *previous = nullptr;
    // The loop walks a pointer to each link, so the head and the inner links are cut the same way,
    // and previous lets the tail step back; a slot that is not in the list is left alone.
    for (SoundSlot **link = &gPlatformState.SoundListHead; *link; link = &(*link)->next) {
        if (*link != slot) {
            previous = *link;
            continue;
        }
        *link = slot->next;
        if (gPlatformState.SoundListTail == slot) gPlatformState.SoundListTail = previous;
        slot->next = nullptr;
        return;
    }
}

static bool InList(const SoundSlot *slot) {
    for (SoundSlot *s = gPlatformState.SoundListHead; s; s = s->next)
        if (s == slot) return true;
    return false;
}

uint32_t SoundCreateBuffer(SoundSlot *slot, const char *path) {
    if (!gPlatformState.SoundEnabled || !slot) return 0;
    // Loading into a slot that already has a voice first releases that voice.
    if (slot->buffer) ReleaseBuffer(slot);
    uint32_t size = 0;
    if (WaveLoadFile(path, &size, nullptr, &slot->format, &slot->waveData) != kWaveOk) return 0;
    const WaveFormat *fmt = slot->format;
    // The buffer holds an even count of bytes; an odd tail gets the 8-bit
    // silence value.
    uint32_t bytes = (size + 1) & ~1u;
    // An odd 1001 bytes make a 1002-byte buffer whose last byte is 128; a size of 0 asks malloc
    // for 1 byte.
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(bytes ? bytes : 1));
    int voice = 0;
    if (copy) {
        std::memcpy(copy, slot->waveData, size);
        if (bytes != size) copy[size] = 128;
        // Only PCM data gets a voice; any other format ends with a return of 0.
        if (fmt->formatTag == kWaveFormatPcm)
            voice = osVoiceCreate(copy, bytes, fmt->channels, fmt->bitsPerSample, int(fmt->samplesPerSec));
        std::free(copy);
    }
    // Without an average rate the value is worked out: 22050 Hz, 2 channels and 16 bits give 88200
    // bytes a second.
    const uint32_t bytesPerSecond =
        fmt->avgBytesPerSec ? fmt->avgBytesPerSec : fmt->samplesPerSec * fmt->channels * (fmt->bitsPerSample / 8u);
    // The wave data and format are freed on every path past the load, whether or not a voice was
    // made.
    WaveFree(slot->waveData);
    WaveFree(slot->format);
    slot->waveData = nullptr;
    slot->format = nullptr;
    if (!voice) return 0;
    // Only a slot whose buffer exists joins the loaded list, and only once.
    slot->buffer = voice;
    slot->size = size;
    slot->paused = 0;
    slot->playing = 0;
    slot->baseFrequency = osVoiceNativeRate(voice);
    slot->bytesPerSecond = bytesPerSecond;
    slot->inHardware = 0;
    // A new voice starts at volume 0 and centre pan; the slot's stored values reach it at the next
    // start.
    osVoiceSetVolume(voice, 0);
    osVoiceSetPan(voice, 0);
    // InList keeps a reloaded slot from being appended twice, which would make the list loop.
    if (slot != &gPlatformState.SpeechSlot && !InList(slot)) {
        slot->next = nullptr;
        if (gPlatformState.SoundListTail) gPlatformState.SoundListTail->next = slot;
        else gPlatformState.SoundListHead = slot;
        gPlatformState.SoundListTail = slot;
    }
    // Slots loaded after start-up are marked so that SoundReleaseMarked frees them and keeps the
    // start-up ones.
    if (gPlatformState.SoundInitDone) slot->releaseMark = 1;
    return size;
}

void SoundSetVolume(SoundSlot *slot, int32_t volume) {
    if (!gPlatformState.SoundEnabled || !slot) return;
    // The unscaled volume is stored even without a voice; SoundRestart scales it again from there.
    slot->volume = volume;
    if (!slot->buffer) return;
    int32_t scaled = SoundScaledVolume(volume);
    if (osVoiceGetVolume(slot->buffer) != scaled) osVoiceSetVolume(slot->buffer, scaled);
}

void SoundSetFrequency(SoundSlot *slot, int32_t hz) {
    if (!gPlatformState.SoundEnabled || !slot) return;
    slot->frequency = hz;
    if (!slot->buffer) return;
    int32_t now = osVoiceGetFrequency(slot->buffer);
    // A request of 0 is compared as the voice's own rate, so asking for 0 on a voice already at
    // that rate changes nothing.
    int32_t want = hz ? hz : slot->baseFrequency;
    if (now != want) osVoiceSetFrequency(slot->buffer, hz);
}

void SoundSetPan(SoundSlot *slot, int32_t pan) {
    if (!gPlatformState.SoundEnabled || !slot) return;
    slot->pan = pan;
    if (slot->buffer && osVoiceGetPan(slot->buffer) != pan) osVoiceSetPan(slot->buffer, pan);
}

void SoundStart(SoundSlot *slot, int32_t volume, int32_t frequency, int32_t pan, uint8_t loop) {
    if (!gPlatformState.SoundEnabled || !slot || !slot->buffer) return;
    slot->paused = 0;
    slot->loop = loop;
    SoundSetVolume(slot, volume);
    SoundSetFrequency(slot, frequency);
    SoundSetPan(slot, pan);
    // A slot that is already sounding starts again from the top rather than
    // as a second copy; it keeps the loop mode it was started with (the new
    // flag is stored for the next start or resume).
    osVoiceSetPosition(slot->buffer, 0);
    if (!osVoiceIsPlaying(slot->buffer)) osVoicePlay(slot->buffer, loop != 0);
    slot->playing = 1;
}

void SoundStartFaded(SoundSlot *slot, int32_t volume, int32_t frequency, int32_t pan, uint8_t loop) {
    if (!gPlatformState.SoundEnabled) return;
    // A positive balance fades effects toward -10000: volume -1000 at balance 0.5 becomes 9000 ×
    // 0.5 - 10000 = -5500.
    if (gPlatformState.DialogueBalance > 0)
        volume = int32_t((double(volume) + 10000) * (1.0 - gPlatformState.DialogueBalance) - 10000);
    SoundStart(slot, volume, frequency, pan, loop);
}

void SoundStartFadedIn(SoundSlot *slot, int32_t volume, int32_t frequency, int32_t pan, uint8_t loop) {
    if (!gPlatformState.SoundEnabled) return;
    // A negative balance fades speech in the same way, by a factor of 1 + balance.
    if (gPlatformState.DialogueBalance < 0)
        volume = int32_t((double(volume) + 10000) * (1.0 + gPlatformState.DialogueBalance) - 10000);
    SoundStart(slot, volume, frequency, pan, loop);
}

void SoundPlay(int index, int32_t volume, int32_t frequency, int32_t pan, uint8_t loop) {
    if (!gPlatformState.SoundEnabled || index < 0 || index >= kSoundSlots) return;
    SoundSlot *slot = &gPlatformState.SoundSlots[index];
    // If loading fails, SoundStart finds no voice and does nothing.
    if (!slot->buffer) SoundLoad(index);
    SoundStartFaded(slot, volume, frequency, pan, loop);
}

void SoundPlayVaried(int index, int32_t volume, int32_t, int32_t pan, uint8_t loop, int32_t spread) {
    if (!gPlatformState.SoundEnabled || index < 0 || index >= kSoundSlots) return;
    SoundSlot *slot = &gPlatformState.SoundSlots[index];
    if (!slot->buffer) SoundLoad(index);
    // No spread means the slot's own pitch (and no division by zero).
    int32_t offset = spread > 0 ? dunRand15() % spread - spread / 2 : 0;
    // The frequency argument is unused; the offset moves the voice's own rate, which is then
    // floored at 0. With spread 1000 and a non-negative draw, offsets run from -500 to 499.
    int32_t frequency = slot->baseFrequency + offset;
    if (frequency < 0) frequency = 0;
    SoundStartFaded(slot, volume, frequency, pan, loop);
}

void SoundRestart(SoundSlot *slot) {
    if (!gPlatformState.SoundEnabled || !slot || !slot->buffer) return;
    slot->paused = 0;
    // A paused sound goes on from where the pause stopped it: the slot's
    // stored position is what pausing kept. One still sounding starts again.
    if (osVoiceIsPlaying(slot->buffer)) osVoiceSetPosition(slot->buffer, 0);
    else osVoicePlay(slot->buffer, slot->loop != 0);
    slot->playing = 1;
    // The stored volume already carries the dialogue fade; the master level
    // is applied again so that a resumed sound is no louder than before.
    osVoiceSetVolume(slot->buffer, SoundScaledVolume(slot->volume));
}

bool SoundIsPlaying(SoundSlot *slot) {
    if (!gPlatformState.SoundEnabled || !slot || !slot->buffer) return false;
    return osVoiceIsPlaying(slot->buffer);
}

void SoundStop(SoundSlot *slot) {
    // The check uses the slot's own playing flag, not the voice's state.
    if (!gPlatformState.SoundEnabled || !slot || !slot->playing) return;
    if (slot->buffer) osVoiceStop(slot->buffer);
    slot->playing = 0;
}

void SoundStopIndex(int index) {
    if (!gPlatformState.SoundEnabled || index < 0 || index >= kSoundSlots || !gPlatformState.SoundSlots[index].buffer)
        return;
    SoundStop(&gPlatformState.SoundSlots[index]);
}

void SoundStopAll() {
    if (!gPlatformState.SoundEnabled) return;
    for (SoundSlot *s = gPlatformState.SoundListHead; s; s = s->next) {
        SoundStop(s);
        // A stopped slot loses its paused mark, so a later SoundResumeAll leaves it silent.
        s->paused = 0;
    }
}

void SoundPauseAll() {
    if (!gPlatformState.SoundEnabled) return;
    for (SoundSlot *s = gPlatformState.SoundListHead; s; s = s->next) {
        // Only voices still sounding are paused; slots whose sound had finished keep paused at 0
        // and are not resumed.
        if (s->buffer && osVoiceIsPlaying(s->buffer)) {
            osVoiceStop(s->buffer);
            s->playing = 0;
            s->paused = 1;
        }
    }
    // The speech slot is not in the list, so it is paused here; its playing flag is cleared even
    // when its voice had already ended.
    if (gPlatformState.SpeechSlot.playing) {
        if (gPlatformState.SpeechSlot.buffer && osVoiceIsPlaying(gPlatformState.SpeechSlot.buffer)) {
            osVoiceStop(gPlatformState.SpeechSlot.buffer);
            gPlatformState.SpeechSlot.paused = 1;
        }
        gPlatformState.SpeechSlot.playing = 0;
    }
}

void SoundResumeAll() {
    if (!gPlatformState.SoundEnabled) return;
    for (SoundSlot *s = gPlatformState.SoundListHead; s; s = s->next) {
        if (s->paused) {
            // SoundRestart also clears paused, except when it returns early for a slot with no
            // voice.
            SoundRestart(s);
            s->paused = 0;
        }
    }
    if (gPlatformState.SpeechSlot.paused) {
        SoundRestart(&gPlatformState.SpeechSlot);
        gPlatformState.SpeechSlot.paused = 0;
    }
}

void SoundRelease(SoundSlot *slot) {
    if (!gPlatformState.SoundEnabled || !slot) return;
    ReleaseBuffer(slot);
    // A released slot may be freed by its owner (a sound resource block):
    // the list must not lead to it any more.
    Unlink(slot);
}

void SoundReleaseAll() {
    if (!gPlatformState.SoundEnabled) return;
    SoundStopAll();
    while (gPlatformState.SoundListHead) SoundRelease(gPlatformState.SoundListHead);
    // Each SoundRelease above unlinks the head, so the loop ends on an empty list; speech is
    // released separately because it is never listed.
    SoundRelease(&gPlatformState.SpeechSlot);
}

void SoundShutdown() {
    if (!gPlatformState.SoundEnabled) return;
    SoundReleaseAll();
    osAudioClose();
}

void SoundReleaseMarked() {
    if (!gPlatformState.SoundEnabled) return;
    SoundStopAll();
    SoundSlot **link = &gPlatformState.SoundListHead;
    // The tail is rebuilt from the slots that are kept during the walk.
    gPlatformState.SoundListTail = nullptr;
    while (SoundSlot *s = *link) {
        // The slot is unlinked before SoundRelease, so that call's own Unlink finds nothing; for
        // that reason next is cleared here, and the mark is reset.
        if (s->releaseMark) {
            *link = s->next;
            SoundRelease(s);
            s->next = nullptr;
            s->releaseMark = 0;
        } else {
            gPlatformState.SoundListTail = s;
            link = &s->next;
        }
    }
    SoundRelease(&gPlatformState.SpeechSlot);
}

void SoundForgetSlots() {
    for (SoundSlot &slot : gPlatformState.SoundSlots) ReleaseBuffer(&slot);
    ReleaseBuffer(&gPlatformState.SpeechSlot);
    gPlatformState.SoundListHead = gPlatformState.SoundListTail = nullptr;
}

SoundSlot *SpeechPlayFile(const char *path) {
    if (!gPlatformState.SoundEnabled) return nullptr;
    // Any earlier line is released first, so only one speech sample is held at a time.
    SoundRelease(&gPlatformState.SpeechSlot);
    if (!SoundCreateBuffer(&gPlatformState.SpeechSlot, path)) return nullptr;
    // Speech plays at volume 0, its own rate and centre pan, once; a negative dialogue balance
    // fades it.
    SoundStartFadedIn(&gPlatformState.SpeechSlot, 0, 0, 0, 0);
    return &gPlatformState.SpeechSlot;
}

void SpeechRelease() { SoundRelease(&gPlatformState.SpeechSlot); }

int32_t SoundDurationCs(const SoundSlot *slot) {
    if (!slot || !slot->buffer || !slot->bytesPerSecond) return 0;
    // 176400 bytes at 88200 bytes a second give 200 centiseconds; 64 bits keep size × 100 from
    // overflowing.
    return int32_t(uint64_t(slot->size) * 100 / slot->bytesPerSecond);
}

SoundSlot *SoundGetSlot(int index) {
    return index >= 0 && index < kSoundSlots ? &gPlatformState.SoundSlots[index] : nullptr;
}

double SoundPlacePosition(const SoundPlace *source, const SoundPlace *camera, int32_t playerSystem, int32_t *volume,
                          int32_t *pan, Vec3 *direction) {
    if (!source || !camera) return 0.0;
    Vec3 rel{float(source->position.x - camera->position.x), float(source->position.y - camera->position.y),
             float(source->position.z - camera->position.z)};
    Vec3 v;
    // The offset from camera to source is turned into the camera's axes and normalised; len is the
    // distance.
    MatTransformPoint(v, rel, camera->orientation);
    float len = VecNormalise(v);
    if (direction) *direction = v;
    // A source in another star system is silent and reported at distance 1e11. Otherwise, pan is
    // the x component of the unit direction times 10000, and volume falls by 1 per 500 units:
    // 1,000,000 units give -2000, and from 5,000,000 on the volume is -10000.
    if (source->starSystem != playerSystem) {
        *pan = 0;
        *volume = -10000;
        return 1e11;
    }
    *pan = int32_t(v.x * 10000.0f);
    *volume = len <= 5000000.0f ? int32_t(-len / 500.0f) : -10000;
    return len;
}

void SoundPlaceParams(const SoundPlace *source, const SoundPlace *camera, int32_t playerSystem, bool sourceIsCamera,
                      int32_t *frequency, float scale) {
    if (!source || !camera || source->starSystem != playerSystem) return;
    *frequency = 22050;
    // The camera's own sounds keep 22050 Hz.
    if (sourceIsCamera) return;
    double dx = source->position.x - camera->position.x;
    double dy = source->position.y - camera->position.y;
    double dz = source->position.z - camera->position.z;
    double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A source at the camera keeps 22050 Hz, which avoids a division by zero.
    if (len == 0.0) return;
    // closing is the relative velocity along the line from camera to source, and it is positive
    // when the two draw apart.
    double closing = (dx * (source->velocity.x - camera->velocity.x) + dy * (source->velocity.y - camera->velocity.y) +
                      dz * (source->velocity.z - camera->velocity.z)) /
                     len;
    // Once clamped, closing shifts pitch by at most 5000 × scale Hz: drawing apart at 50000 with
    // scale 1 gives 22050 - 2500 = 19550.
    if (closing < -100000.0) closing = -100000.0;
    if (closing > 100000.0) closing = 100000.0;
    *frequency = int32_t(-closing / 100000.0 * scale * 5000.0) + 22050;
}
