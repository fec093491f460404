/*
 * Mixes up to kMixVoices voices of 16-bit samples into 44100 Hz stereo. The result goes to the SDL
 * callback or to osAudioMix, or is discarded while the mix keeps pace with the steady clock.
 * Voices live in the fixed gOs.voices table and are reached through handles that pack a slot and a
 * generation, so a freed slot's old handles stop matching. Every voice call takes gLock through
 * Guard, which in Clock mode first mixes the time passed since the last call. Positions are 32.32
 * fixed-point frame counts, and streaming voices track their consumed head in streamStart.
 */
#include "os/media/audio.h"
#include "os/os_state.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Guards gOs.voices and the mode fields. The device callback holds it for a whole mix, and each
// call below holds it while it runs.
std::mutex gLock;

// Converts hundredths of a decibel to a linear factor: -2000 gives 0.1 and -600 about 0.5. Values
// of -10000 and below are silent.
float Gain(int32_t centibels) {
    if (centibels <= -10000) return 0.0f;
    if (centibels >= 0) return 1.0f;
    return float(std::pow(10.0, centibels / 2000.0));
}

// Pan only lowers the far side. Pan 2000 keeps the right side at the volume's gain and scales the
// left by a further 0.1.
void UpdateGains(OsVoice &v) {
    float g = Gain(v.volume);
    v.gainLeft = g * (v.pan > 0 ? Gain(-v.pan) : 1.0f);
    v.gainRight = g * (v.pan < 0 ? Gain(v.pan) : 1.0f);
}

// A frequency of 0 means the data's own rate.
int Rate(const OsVoice &v) { return v.frequency ? v.frequency : v.nativeRate; }

// The low byte of a handle is the slot plus one (1..96) and the next byte is the slot's
// generation. Slot 4 at generation 3 is 3<<8 | 5 = 773.
OsVoice *Find(int handle) {
    int index = (handle & 0xFF) - 1;
    if (handle <= 0 || index < 0 || index >= kMixVoices) return nullptr;
    OsVoice &v = gOs.voices[index];
    if (!v.used || v.generation != uint8_t(handle >> 8)) return nullptr;
    return &v;
}

// The first free slot wins. The generation is bumped before the slot is reset, so the new handle
// differs from the last one given for that slot. A return of 0 means every slot is taken.
int Allocate() {
    for (int i = 0; i < kMixVoices; ++i) {
        OsVoice &v = gOs.voices[i];
        if (v.used) continue;
        uint8_t gen = uint8_t(v.generation + 1);
        v = OsVoice{};
        v.used = true;
        v.generation = gen;
        return (gen << 8) | (i + 1);
    }
    return 0;
}

// Takes a free voice for sound of the given form; null when none is free.
OsVoice *Open(int channels, int bytesPerFrame, int rate, int &handle) {
    handle = Allocate();
    if (!handle) return nullptr;
    // Find cannot fail here, because the handle was just issued for a used slot.
    OsVoice &v = *Find(handle);
    v.channels = channels;
    v.bytesPerFrame = bytesPerFrame;
    v.nativeRate = rate;
    UpdateGains(v);
    return &v;
}

// Frees a voice; its generation stays, so old handles to it find nothing.
void Release(OsVoice &v) {
    uint8_t gen = v.generation;
    v = OsVoice{};
    v.generation = gen;
}

// Adds one voice into the 32-bit accumulator.
void MixVoice(OsVoice &v, int32_t *acc, int frames) {
    // Frames of data per output frame, in 32.32 fixed point. A 22050 Hz voice steps 2^31, half a
    // frame, per 44100 Hz output frame.
    const uint64_t step = (uint64_t(Rate(v)) << 32) / kMixRate;
    const int16_t *s = v.samples.data();
    const int ch = v.channels;
    const float gl = v.gainLeft, gr = v.gainRight;
    // Silent voices skip the arithmetic but still advance, so their position and status keep time.
    const bool audible = gl > 0.0f || gr > 0.0f;
    for (int i = 0; i < frames; ++i) {
        size_t f = size_t(v.position >> 32);
        // A stream's position counts from streamStart, the first frame not yet dropped from the
        // queue.
        if (v.stream) f += v.streamStart;
        if (f >= v.frames) {
            // A stream that runs dry marks every queued frame consumed and stops mixing for this
            // call. Frames pushed later start at position 0, after those.
            if (v.stream) {
                v.position = 0;
                v.streamStart = v.frames;
                return;
            }
            if (v.loop && v.frames) {
                // Wraps a looping buffer by its length and keeps the fraction. A step longer than
                // the whole buffer resets to frame 0.
                v.position -= uint64_t(v.frames) << 32;
                f = size_t(v.position >> 32);
                if (f >= v.frames) v.position = 0, f = 0;
            } else {
                // A buffer that plays out stops and goes back to its start.
                v.playing = false;
                v.position = 0;
                return;
            }
        }
        if (audible) {
            // The low 32 bits of position are the fraction between frame f and the next one, used
            // for linear interpolation.
            float t = float(uint32_t(v.position)) * (1.0f / 4294967296.0f);
            size_t g = f + 1;
            // Past the last frame, the neighbour is frame 0 for a looping buffer and otherwise the
            // last frame itself.
            if (g >= v.frames) g = (v.loop && !v.stream) ? 0 : f;
            float l0 = s[f * ch], l1 = s[g * ch];
            // Mono data feeds the same value to both sides.
            float left = l0 + (l1 - l0) * t, right = left;
            if (ch == 2) {
                float r0 = s[f * ch + 1], r1 = s[g * ch + 1];
                right = r0 + (r1 - r0) * t;
            }
            // Samples are added unclamped into 32-bit sums; MixLocked clamps once every voice is
            // in.
            acc[2 * i] += int32_t(left * gl);
            acc[2 * i + 1] += int32_t(right * gr);
        }
        v.position += step;
    }
    if (v.stream) {
        // Drop what has been consumed so the queue does not grow for ever.
        size_t consumed = size_t(v.position >> 32);
        v.streamStart += consumed;
        v.position -= uint64_t(consumed) << 32;
        // The front is erased only when more than 65536 frames are consumed and they make up over
        // half the queue. Each erase therefore moves fewer frames than it frees.
        if (v.streamStart > 65536 && v.streamStart * 2 > v.frames) {
            v.samples.erase(v.samples.begin(), v.samples.begin() + ptrdiff_t(v.streamStart * ch));
            v.frames -= v.streamStart;
            v.streamStart = 0;
        }
    }
}

void MixLocked(int16_t *out, int frames) {
    // A plain array: the device's thread may still mix while the process
    // runs its exit, after a vector's destructor would have freed it.
    static int32_t acc[4096 * 2];
    while (frames > 0) {
        // Works in chunks of at most 4096 frames, the size of acc.
        int n = std::min(frames, 4096);
        std::fill_n(acc, size_t(n) * 2, 0);
        for (OsVoice &v : gOs.voices)
            if (v.used && v.playing) MixVoice(v, acc, n);
        // A null out only advances the voices, as Clock mode needs.
        if (out) {
            for (int i = 0; i < 2 * n; ++i) out[i] = int16_t(std::clamp(acc[size_t(i)], -32768, 32767));
            out += 2 * n;
        }
        frames -= n;
    }
}

// Without a device the voices play out against the wall clock.
void AdvanceClockLocked() {
    // Runs only while the mixer is open in Clock mode; in Device and Manual mode voices advance
    // only through MixLocked calls made elsewhere.
    if (gOs.mode != AudioMode::Clock || !gOs.open) return;
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - gOs.lastTick).count();
    gOs.lastTick = now;
    // A gap of more than 10 seconds counts as 10, which bounds the work of one catch-up.
    seconds = std::min(seconds, 10.0);
    double frames = seconds * kMixRate + gOs.clockCarry;
    int whole = int(frames);
    // The fraction carries over. For example, 0.0105 s is 463.05 frames, so 463 are mixed and 0.05
    // waits for the next call.
    gOs.clockCarry = frames - whole;
    if (whole > 0) MixLocked(nullptr, whole);
}

void Callback(void *, Uint8 *stream, int len) {
    std::lock_guard<std::mutex> hold(gLock);
    // len is in bytes of 16-bit stereo, 4 bytes per frame.
    MixLocked(reinterpret_cast<int16_t *>(stream), len / 4);
}

// The lock member is built before the constructor body runs. The clock catch-up therefore happens
// under gLock, and the lock stays held until the Guard leaves scope.
struct Guard {
    std::lock_guard<std::mutex> hold{gLock};
    Guard() { AdvanceClockLocked(); }
};

}  // namespace

AudioMode osAudioOpen(bool manual) {
    // Any previous device and every voice are released first, so handles from before this call
    // find nothing.
    osAudioClose();
    AudioMode mode = manual ? AudioMode::Manual : AudioMode::Clock;
    if (!manual && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Callback;
        gOs.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (gOs.device) {
            mode = AudioMode::Device;
            // An exit that skips the shutdown (a fatal error, a failed start)
            // stops the device's thread before the voices' samples are
            // destroyed under it.
            static const bool closesAtExit = std::atexit([] { osAudioClose(); }) == 0;
            (void)closesAtExit;
        } else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    {
        // The state is set under the lock, and the device is unpaused only afterwards, so no
        // callback runs before it is in place.
        std::lock_guard<std::mutex> hold(gLock);
        gOs.mode = mode;
        gOs.open = true;
        gOs.lastTick = std::chrono::steady_clock::now();
        gOs.clockCarry = 0;
    }
    if (gOs.device) SDL_PauseAudioDevice(gOs.device, 0);
    return mode;
}

void osAudioClose() {
    // The device is closed before gLock is taken, because closing waits for a running callback and
    // that callback needs gLock.
    if (gOs.device) {
        SDL_CloseAudioDevice(gOs.device);  // waits for the callback to finish
        gOs.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard<std::mutex> hold(gLock);
    // Every voice is freed with its generation kept, so handles from before the close stop
    // matching.
    for (OsVoice &v : gOs.voices) Release(v);
    gOs.open = false;
    gOs.mode = AudioMode::Clock;
}

AudioMode osAudioMode() {
    std::lock_guard<std::mutex> hold(gLock);
    return gOs.mode;
}

bool osAudioIsOpen() {
    std::lock_guard<std::mutex> hold(gLock);
    return gOs.open;
}

void osAudioMix(int16_t *out, int frames) {
    std::lock_guard<std::mutex> hold(gLock);
    MixLocked(out, frames);
}

int osVoiceCreate(const void *pcm, uint32_t bytes, int channels, int bits, int rate) {
    // Only 8-bit or 16-bit PCM in one or two channels at a positive rate is taken.
    if (!pcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0) return 0;
    int bpf = channels * bits / 8;
    // A trailing partial frame is dropped: 1001 bytes of 16-bit stereo give 250 frames. The
    // conversion happens before the lock is taken.
    size_t frames = bytes / uint32_t(bpf);
    std::vector<int16_t> samples(frames * size_t(channels));
    const uint8_t *p = static_cast<const uint8_t *>(pcm);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = bits == 8 ? int16_t((int(p[i]) - 128) << 8) : int16_t(p[2 * i] | p[2 * i + 1] << 8);
    Guard g;
    int h;
    OsVoice *v = Open(channels, bpf, rate, h);
    if (!v) return 0;
    v->samples = std::move(samples);
    v->frames = frames;
    return h;
}

void osVoiceDestroy(int voice) {
    Guard g;
    if (OsVoice *v = Find(voice)) Release(*v);
}

int osVoiceNativeRate(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    return v ? v->nativeRate : 0;
}

void osVoiceSetVolume(int voice, int32_t centibels) {
    Guard g;
    if (OsVoice *v = Find(voice)) {
        // The volume is clamped to -10000..0, and the gains are recomputed at once.
        v->volume = std::clamp<int32_t>(centibels, -10000, 0);
        UpdateGains(*v);
    }
}

int32_t osVoiceGetVolume(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    return v ? v->volume : 0;
}

void osVoiceSetPan(int voice, int32_t pan) {
    Guard g;
    if (OsVoice *v = Find(voice)) {
        v->pan = std::clamp<int32_t>(pan, -10000, 10000);
        UpdateGains(*v);
    }
}

int32_t osVoiceGetPan(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    return v ? v->pan : 0;
}

void osVoiceSetFrequency(int voice, int32_t hz) {
    Guard g;
    // Zero or less returns the voice to the data's own rate. Other values are clamped to
    // 100..200000 Hz.
    if (OsVoice *v = Find(voice)) v->frequency = hz <= 0 ? 0 : std::clamp<int32_t>(hz, 100, 200000);
}

int32_t osVoiceGetFrequency(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    // Reports the rate actually used, which is the native one when no frequency is set.
    return v ? Rate(*v) : 0;
}

void osVoicePlay(int voice, bool loop) {
    Guard g;
    if (OsVoice *v = Find(voice)) {
        v->loop = loop;
        v->playing = true;
    }
}

void osVoiceStop(int voice) {
    Guard g;
    if (OsVoice *v = Find(voice)) v->playing = false;
}

void osVoiceSetPosition(int voice, uint32_t byteOffset) {
    Guard g;
    // Streams have no settable position. The offset is cut to whole frames and clamped to the end,
    // so offset 10 on 4-byte frames lands on frame 2.
    if (OsVoice *v = Find(voice); v && !v->stream) {
        uint64_t f = byteOffset / uint32_t(v->bytesPerFrame);
        v->position = std::min<uint64_t>(f, v->frames) << 32;
    }
}

uint32_t osVoiceGetPosition(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    // Converts whole frames back to bytes, so the fraction within a frame is not reported.
    return v ? uint32_t((v->position >> 32) * uint64_t(v->bytesPerFrame)) : 0;
}

bool osVoiceIsPlaying(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    if (!v) return false;
    // A stream counts as playing while queued frames remain, whatever its playing flag says.
    if (v->stream) return v->frames > v->streamStart + size_t(v->position >> 32);
    return v->playing;
}

int osStreamCreate(int channels, int rate) {
    if ((channels != 1 && channels != 2) || rate <= 0) return 0;
    Guard g;
    int h;
    // Streams hold signed 16-bit frames at 2 bytes per channel. They are marked playing at once,
    // but with nothing queued they advance nothing.
    OsVoice *v = Open(channels, 2 * channels, rate, h);
    if (!v) return 0;
    v->stream = true;
    v->playing = true;
    return h;
}

void osStreamPush(int voice, const int16_t *frames, int count) {
    if (!frames || count <= 0) return;
    Guard g;
    OsVoice *v = Find(voice);
    if (!v || !v->stream) return;
    // count is in frames, so count * channels samples are copied.
    v->samples.insert(v->samples.end(), frames, frames + size_t(count) * size_t(v->channels));
    v->frames += size_t(count);
}

int osStreamQueued(int voice) {
    Guard g;
    OsVoice *v = Find(voice);
    if (!v || !v->stream) return 0;
    // The frames used are those already dropped (streamStart) plus the whole frames played since.
    size_t used = v->streamStart + size_t(v->position >> 32);
    return v->frames > used ? int(v->frames - used) : 0;
}

void osStreamClear(int voice) {
    Guard g;
    if (OsVoice *v = Find(voice); v && v->stream) {
        // Drops everything queued. The voice stays playing and takes new frames from position 0.
        v->samples.clear();
        v->frames = 0;
        v->streamStart = 0;
        v->position = 0;
    }
}
