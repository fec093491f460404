/*
 * Plays films through FFmpeg libraries that are loaded with dlopen on first use. Each OsFilm owns
 * a demuxer over a file or a private copy of memory, plus a video decoder. It may also own an
 * audio decoder, whose sound is resampled to 44100 Hz stereo and queued on a mixer stream voice.
 * osFilmNextFrame pulls packets until one picture decodes, feeding sound packets to the voice
 * along the way. The picture is stored either as 8-bit indices with a 768-byte palette or as RGB24
 * at the film's size. A decode failure marks the film finished, and only osFilmRewind, which
 * rebuilds every decoder from the start, can clear that.
 */
#include "os/media/film.h"

#include <dlfcn.h>
#include <time.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/media/audio.h"

namespace {

// The decoders and the hundred libraries behind them are loaded with the
// first film, not with the game: most runs show their first frames long
// before any film, and loading them all took most of a start-up.
#define RUVO_FFMPEG_CALLS(X)                  \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_get_bytes_per_sample)        \
    X(avutil, av_free)                        \
    X(avutil, av_freep)                       \
    X(avutil, av_log_set_level)               \
    X(avutil, av_malloc)                      \
    X(avutil, av_sample_fmt_is_planar)        \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, avformat_open_input)          \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_context_free)            \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_convert)                \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_init)                   \
    X(swscale, sws_scale)                     \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getCachedContext)

// Holds one pointer per FFmpeg call named in RUVO_FFMPEG_CALLS, each typed from its declaration in
// the headers.
struct FfmpegCalls {
#define RUVO_FFMPEG_FIELD(lib, name) decltype(&::name) name;
    RUVO_FFMPEG_CALLS(RUVO_FFMPEG_FIELD)
#undef RUVO_FFMPEG_FIELD
};
// All null until LoadFfmpeg succeeds. Each open path checks LoadFfmpeg before anything below uses
// these pointers.
FfmpegCalls gFf{};

void *OpenLibrary(const char *stem, int major) {
    // Names the library after the major version the headers were built with: stem avutil gives
    // libavutil.so.<major>.
    const std::string name = std::string("lib") + stem + ".so." + std::to_string(major);
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// True once every call is found; a machine without the libraries plays no
// films, as with a film that does not open.
bool LoadFfmpeg() {
    // Computed once per process: the libraries stay loaded, and a failure is not retried.
    static const bool loaded = [] {
        void *avutil = OpenLibrary("avutil", LIBAVUTIL_VERSION_MAJOR);
        void *swresample = OpenLibrary("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
        void *swscale = OpenLibrary("swscale", LIBSWSCALE_VERSION_MAJOR);
        void *avcodec = OpenLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR);
        void *avformat = OpenLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR);
        if (!avutil || !swresample || !swscale || !avcodec || !avformat) return false;
        bool all = true;
#define RUVO_FFMPEG_FIND(lib, name)                                    \
    gFf.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
    all = all && gFf.name;
        // Each call is looked up in its own library's handle, and one missing symbol fails the
        // whole load.
        RUVO_FFMPEG_CALLS(RUVO_FFMPEG_FIND)
#undef RUVO_FFMPEG_FIND
        return all;
    }();
    return loaded;
}

}  // namespace

struct OsFilm {
    std::string path;
    std::vector<uint8_t> memory;  // films opened from memory
    // Read offset into memory, shared by ReadMemory and SeekMemory.
    size_t memoryPos = 0;
    // Whether the caller asked for sound; sound also needs the mixer to be open.
    bool sound = false;

    AVFormatContext *format = nullptr;
    AVIOContext *io = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwrContext *resampler = nullptr;
    // The sound as the resampler was opened for it: every frame the decoder
    // gives must be of this form, or the resampler reads what is not there.
    AVSampleFormat audioFormat = AV_SAMPLE_FMT_NONE;
    int audioRate = 0;
    int audioChannels = 0;
    // Set at the first sound frame that does not fit. Sound then stays off for this film, even
    // across a rewind, because nothing resets the flag.
    bool soundDamaged = false;
    SwsContext *scaler = nullptr;
    AVFrame *frame = nullptr;
    AVFrame *audioFrame = nullptr;
    AVPacket *packet = nullptr;
    // Handle of the mixer stream, created once and kept across rewinds; 0 when there is no sound.
    int voice = 0;

    OsFilmInfo info{};
    std::vector<uint8_t> pixels;
    // Bytes per row of pixels: the width for palette indices, or 3 × the width for RGB24.
    int pitch = 0;
    uint8_t palette[768] = {};
    bool paletteChanged = false;
    bool havePalette = false;
    // Frames decoded since the open or the last rewind.
    int decoded = 0;
    // Set once the file is read through and the decoder is being drained.
    bool demuxEnded = false;
    bool finished = false;
};

namespace {

// Largest accepted width or height, which keeps pixels at most 4096 × 4096 × 3 bytes.
constexpr int kMaxSide = 4096;

int ReadMemory(void *opaque, uint8_t *buf, int size) {
    OsFilm *f = static_cast<OsFilm *>(opaque);
    // Reads at most size bytes from memoryPos, and reports end of file once everything has been
    // read.
    size_t left = f->memory.size() - f->memoryPos;
    if (left == 0) return AVERROR_EOF;
    size_t n = std::min(left, size_t(size));
    std::memcpy(buf, f->memory.data() + f->memoryPos, n);
    f->memoryPos += n;
    return int(n);
}

int64_t SeekMemory(void *opaque, int64_t offset, int whence) {
    OsFilm *f = static_cast<OsFilm *>(opaque);
    int64_t size = int64_t(f->memory.size());
    // AVSEEK_SIZE asks only for the total size. The low two bits pick SEEK_SET, SEEK_CUR or
    // SEEK_END, and other flag bits are ignored. A target outside 0..size fails with -1 and leaves
    // the position alone.
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = (whence & 3) == SEEK_CUR ? int64_t(f->memoryPos) : (whence & 3) == SEEK_END ? size : 0;
    int64_t pos = base + offset;
    if (pos < 0 || pos > size) return -1;
    f->memoryPos = size_t(pos);
    return pos;
}

// Frees whatever was set up, whatever stage a partial open reached. The FFmpeg free calls null
// their pointers, and the scaler is nulled by hand, so a second call is harmless.
void CloseStreams(OsFilm *f) {
    gFf.avcodec_free_context(&f->video);
    gFf.avcodec_free_context(&f->audio);
    gFf.swr_free(&f->resampler);
    gFf.sws_freeContext(f->scaler);
    f->scaler = nullptr;
    if (f->format) gFf.avformat_close_input(&f->format);
    if (f->io) {
        // With custom IO, closing the format leaves the AVIO context alone, so its buffer and the
        // context are freed here.
        gFf.av_freep(&f->io->buffer);
        gFf.avio_context_free(&f->io);
    }
    gFf.av_frame_free(&f->frame);
    gFf.av_frame_free(&f->audioFrame);
    gFf.av_packet_free(&f->packet);
    f->videoStream = f->audioStream = -1;
}

AVCodecContext *OpenDecoder(AVStream *st) {
    const AVCodec *codec = gFf.avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext *c = gFf.avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    // Decoding runs on the caller's thread only.
    c->thread_count = 1;
    // A damaged film ends rather than showing concealed garbage.
    c->err_recognition |= AV_EF_EXPLODE;
    if (gFf.avcodec_parameters_to_context(c, st->codecpar) < 0 || gFf.avcodec_open2(c, codec, nullptr) < 0) {
        gFf.avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

bool OpenStreams(OsFilm *f) {
    f->format = gFf.avformat_alloc_context();
    if (!f->format) return false;
    // An empty path means the film is in memory.
    if (!f->path.empty()) {
        if (gFf.avformat_open_input(&f->format, f->path.c_str(), nullptr, nullptr) < 0) return false;
    } else {
        f->memoryPos = 0;
        uint8_t *buf = static_cast<uint8_t *>(gFf.av_malloc(4096));
        if (!buf) return false;
        // Sets up read-only IO (write flag 0) over the memory copy, with this film as the opaque
        // pointer for the callbacks.
        f->io = gFf.avio_alloc_context(buf, 4096, 0, f, ReadMemory, nullptr, SeekMemory);
        if (!f->io) {
            gFf.av_free(buf);
            return false;
        }
        f->format->pb = f->io;
        // Marks pb as supplied by the caller, so avformat_close_input does not free it.
        f->format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (gFf.avformat_open_input(&f->format, nullptr, nullptr, nullptr) < 0) return false;
    }
    // Stream probing reads at most 5 seconds of the film.
    f->format->max_analyze_duration = 5 * AV_TIME_BASE;
    if (gFf.avformat_find_stream_info(f->format, nullptr) < 0) return false;
    f->videoStream = gFf.av_find_best_stream(f->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (f->videoStream < 0) return false;
    AVStream *vs = f->format->streams[f->videoStream];
    int w = vs->codecpar->width, h = vs->codecpar->height;
    // A picture size outside 1..4096 on either side refuses the film.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    f->video = OpenDecoder(vs);
    if (!f->video) return false;

    f->info.width = w;
    f->info.height = h;
    // Smacker video counts as paletted before any frame has decoded.
    f->info.paletted = f->video->pix_fmt == AV_PIX_FMT_PAL8 || vs->codecpar->codec_id == AV_CODEC_ID_SMACKVIDEO;
    // For Smacker the stream duration is taken as the frame count. Otherwise nb_frames is used
    // when it is positive and below 2^30, else 0 for unknown.
    if (vs->codecpar->codec_id == AV_CODEC_ID_SMACKVIDEO && vs->duration > 0) f->info.frames = int(vs->duration);
    else f->info.frames = vs->nb_frames > 0 && vs->nb_frames < (1 << 30) ? int(vs->nb_frames) : 0;
    // Uses the average frame rate when it is known, else r_frame_rate. Smacker uses the inverse of
    // its time base instead.
    AVRational rate = vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (vs->codecpar->codec_id == AV_CODEC_ID_SMACKVIDEO && vs->time_base.num > 0 && vs->time_base.den > 0)
        rate = AVRational{vs->time_base.den, vs->time_base.num};
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 10.0;
    // A missing or absurd rate falls back to 10 fps. As an example, 15 fps gives frameMicros of
    // 66666.
    if (!(fps > 0.1 && fps < 1000.0)) fps = 10.0;
    f->info.frameMicros = int64_t(1000000.0 / fps);
    // Counts every audio stream, whether or not one of them is played.
    f->info.audioTracks = 0;
    for (unsigned i = 0; i < f->format->nb_streams; ++i)
        if (f->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++f->info.audioTracks;

    // A film 640 wide gives a pitch of 640 when paletted or 1920 as RGB24. The pixels start
    // zeroed.
    f->pitch = f->info.paletted ? w : w * 3;
    f->pixels.assign(size_t(f->pitch) * size_t(h), 0);
    f->frame = gFf.av_frame_alloc();
    f->audioFrame = gFf.av_frame_alloc();
    f->packet = gFf.av_packet_alloc();
    if (!f->frame || !f->audioFrame || !f->packet) return false;

    // Sound only when it was asked for and the mixer is open. Any failure from here on leaves the
    // film open but silent.
    if (f->sound && osAudioIsOpen()) {
        int a = gFf.av_find_best_stream(f->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (a >= 0 && (f->audio = OpenDecoder(f->format->streams[a])) != nullptr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            // A decoder that reports no channels is treated as mono.
            if (f->audio->ch_layout.nb_channels <= 0) gFf.av_channel_layout_default(&f->audio->ch_layout, 1);
            if (gFf.swr_alloc_set_opts2(&f->resampler, &stereo, AV_SAMPLE_FMT_S16, kMixRate, &f->audio->ch_layout,
                                        f->audio->sample_fmt, f->audio->sample_rate, 0, nullptr) < 0 ||
                gFf.swr_init(f->resampler) < 0) {
                gFf.swr_free(&f->resampler);
                gFf.avcodec_free_context(&f->audio);
            } else {
                f->audioStream = a;
                // The form the resampler was built for; SoundFrameFits holds every later frame to
                // it.
                f->audioFormat = f->audio->sample_fmt;
                f->audioRate = f->audio->sample_rate;
                f->audioChannels = f->audio->ch_layout.nb_channels;
                // The voice is made only once, and a rewind reuses the existing one.
                if (!f->voice) f->voice = osStreamCreate(2, kMixRate);
            }
        }
    }
    return true;
}

// A decoded sound frame the resampler can take as it was opened: the same
// sample form, rate and channels, a sane count of samples, and every plane
// there and long enough for them. A damaged stream can make the decoder give
// frames that are none of these.
constexpr int kMostFrameSamples = 1 << 20;

bool SoundFrameFits(const OsFilm *f, const AVFrame *fr) {
    if (fr->format != f->audioFormat || fr->ch_layout.nb_channels != f->audioChannels) return false;
    // A sample rate of 0 in a frame is accepted as unset.
    if (fr->sample_rate != 0 && fr->sample_rate != f->audioRate) return false;
    if (fr->nb_samples <= 0 || fr->nb_samples > kMostFrameSamples || !fr->extended_data) return false;
    const bool planar = gFf.av_sample_fmt_is_planar(f->audioFormat);
    const int planes = planar ? f->audioChannels : 1;
    // Bytes one plane must hold. 1024 planar float samples need 4096 bytes per plane, and 1024
    // packed stereo 16-bit samples need 4096 in the single plane. Only linesize[0] is compared.
    const int64_t bytes =
        int64_t(fr->nb_samples) * gFf.av_get_bytes_per_sample(f->audioFormat) * (planar ? 1 : f->audioChannels);
    if (planes <= 0 || bytes <= 0 || fr->linesize[0] < bytes) return false;
    for (int i = 0; i < planes; ++i)
        if (!fr->extended_data[i]) return false;
    return true;
}

// Decodes the packet's sound into the voice. At the first frame that does
// not fit what was opened the film's sound stops for good; the pictures go on.
void PushAudio(OsFilm *f) {
    // A packet the decoder refuses is skipped. Otherwise the loop takes every frame the packet
    // yields.
    if (f->soundDamaged || gFf.avcodec_send_packet(f->audio, f->packet) < 0) return;
    while (gFf.avcodec_receive_frame(f->audio, f->audioFrame) == 0) {
        if (!SoundFrameFits(f, f->audioFrame)) {
            f->soundDamaged = true;
            gFf.av_frame_unref(f->audioFrame);
            // Sound already queued from this film is dropped as well.
            if (f->voice) osStreamClear(f->voice);
            return;
        }
        // An upper bound on the output samples for this input, including what the resampler holds
        // back. The buffer is sized for two channels.
        int out = gFf.swr_get_out_samples(f->resampler, f->audioFrame->nb_samples);
        if (out > 0 && out < (1 << 22)) {
            std::vector<int16_t> buf(size_t(out) * 2);
            uint8_t *dst = reinterpret_cast<uint8_t *>(buf.data());
            int got =
                gFf.swr_convert(f->resampler, &dst, out, const_cast<const uint8_t **>(f->audioFrame->extended_data),
                                f->audioFrame->nb_samples);
            // got counts stereo frames, which are pushed as they are.
            if (got > 0 && f->voice) osStreamPush(f->voice, buf.data(), got);
        }
        gFf.av_frame_unref(f->audioFrame);
    }
}

bool StoreFrame(OsFilm *f) {
    AVFrame *fr = f->frame;
    // In the paletted copy, a frame larger than the film's size is cropped. A smaller frame leaves
    // the rest of the picture from earlier frames.
    int w = std::min(fr->width, f->info.width), h = std::min(fr->height, f->info.height);
    if (w <= 0 || h <= 0 || !fr->data[0]) return false;
    if (f->info.paletted) {
        if (fr->format != AV_PIX_FMT_PAL8 || !fr->data[1]) return false;
        for (int y = 0; y < h; ++y)
            std::memcpy(&f->pixels[size_t(y) * size_t(f->pitch)], fr->data[0] + ptrdiff_t(y) * fr->linesize[0],
                        size_t(w));
        uint8_t pal[768];
        // FFmpeg's PAL8 palette is 256 32-bit ARGB words, and each becomes an R, G, B byte triple.
        const uint32_t *src = reinterpret_cast<const uint32_t *>(fr->data[1]);
        for (int i = 0; i < 256; ++i) {
            pal[3 * i] = uint8_t(src[i] >> 16);
            pal[3 * i + 1] = uint8_t(src[i] >> 8);
            pal[3 * i + 2] = uint8_t(src[i]);
        }
        // paletteChanged is true for the first palette and whenever any entry differs from the
        // previous frame's palette.
        f->paletteChanged = !f->havePalette || std::memcmp(pal, f->palette, 768) != 0;
        f->havePalette = true;
        std::memcpy(f->palette, pal, 768);
    } else {
        // The scaler is reused while the source size and format stay the same. It converts every
        // frame to RGB24 at the film's size.
        f->scaler = gFf.sws_getCachedContext(f->scaler, fr->width, fr->height, AVPixelFormat(fr->format), f->info.width,
                                             f->info.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!f->scaler) return false;
        uint8_t *dst[4] = {f->pixels.data(), nullptr, nullptr, nullptr};
        int dstPitch[4] = {f->pitch, 0, 0, 0};
        gFf.sws_scale(f->scaler, fr->data, fr->linesize, 0, fr->height, dst, dstPitch);
        // RGB films never report a palette change.
        f->paletteChanged = false;
    }
    return true;
}

}  // namespace

// On failure everything is freed, including a voice made during the open, and the film is deleted.
static OsFilm *Open(OsFilm *f) {
    if (!OpenStreams(f)) {
        CloseStreams(f);
        if (f->voice) osVoiceDestroy(f->voice);
        delete f;
        return nullptr;
    }
    return f;
}

OsFilm *osFilmOpen(const char *hostPath, bool sound) {
    if (!hostPath || !*hostPath || !LoadFfmpeg()) return nullptr;
    // FFmpeg's own logging is silenced before each open.
    gFf.av_log_set_level(AV_LOG_QUIET);
    OsFilm *f = new OsFilm;
    f->path = hostPath;
    f->sound = sound;
    return Open(f);
}

OsFilm *osFilmOpenMemory(const uint8_t *data, size_t size, bool sound) {
    if (!data || !size || !LoadFfmpeg()) return nullptr;
    gFf.av_log_set_level(AV_LOG_QUIET);
    OsFilm *f = new OsFilm;
    // The data is copied, so the caller's buffer need not outlive the film.
    f->memory.assign(data, data + size);
    f->sound = sound;
    return Open(f);
}

void osFilmClose(OsFilm *film) {
    if (!film) return;
    CloseStreams(film);
    if (film->voice) osVoiceDestroy(film->voice);
    delete film;
}

const OsFilmInfo *osFilmGetInfo(const OsFilm *film) { return film ? &film->info : nullptr; }
bool osFilmSoundDamaged(const OsFilm *film) { return film && film->soundDamaged; }
int osFilmFramesDecoded(const OsFilm *film) { return film ? film->decoded : 0; }

bool osFilmNextFrame(OsFilm *f) {
    if (!f || f->finished || !f->format) return false;
    for (;;) {
        // Takes a frame the decoder already holds first; a packet is read only when the decoder
        // wants more input.
        int r = gFf.avcodec_receive_frame(f->video, f->frame);
        if (r == 0) {
            bool ok = StoreFrame(f);
            gFf.av_frame_unref(f->frame);
            if (!ok) break;
            ++f->decoded;
            return true;
        }
        if (r != AVERROR(EAGAIN) || f->demuxEnded) break;  // the end, or a frame that does not decode
        r = gFf.av_read_frame(f->format, f->packet);
        if (r < 0) {
            // At the end of the file a null packet puts the decoder into draining. The loop then
            // collects the held frames until receive reports the end, which breaks out.
            f->demuxEnded = true;
            gFf.avcodec_send_packet(f->video, nullptr);  // drain what the decoder holds
            continue;
        }
        if (f->packet->stream_index == f->videoStream) {
            int s = gFf.avcodec_send_packet(f->video, f->packet);
            gFf.av_packet_unref(f->packet);
            // EAGAIN on send is tolerated; any other error ends the film.
            if (s < 0 && s != AVERROR(EAGAIN)) break;
        } else {
            // Sound packets are decoded as they pass, and packets of other streams are simply
            // dropped.
            if (f->packet->stream_index == f->audioStream && f->audio) PushAudio(f);
            gFf.av_packet_unref(f->packet);
        }
    }
    // Once finished, every later call returns false at once until a rewind.
    f->finished = true;
    return false;
}

bool osFilmRewind(OsFilm *f) {
    if (!f) return false;
    // The old info is saved so it can be put back if the reopened film has another size.
    OsFilmInfo keep = f->info;
    CloseStreams(f);
    // Sound queued before the rewind is dropped.
    if (f->voice) osStreamClear(f->voice);
    f->decoded = 0;
    f->demuxEnded = f->finished = false;
    // The film is opened from scratch: a file is reopened by its path, and memory is read again
    // from offset 0.
    if (!OpenStreams(f)) {
        CloseStreams(f);
        f->finished = true;
        return false;
    }
    // If the reopened picture has another size, the film ends instead and the old info is put
    // back.
    if (f->info.width != keep.width || f->info.height != keep.height) {
        f->info = keep;
        f->finished = true;
        return false;
    }
    return true;
}

const uint8_t *osFilmPixels(const OsFilm *film, int *pitch) {
    if (!film) return nullptr;
    if (pitch) *pitch = film->pitch;
    // Rows of pitch bytes, holding palette indices or RGB24 triples as info.paletted says.
    return film->pixels.data();
}

// 768 bytes, one R, G, B triple per entry, all zero until a paletted frame is stored.
const uint8_t *osFilmPalette(const OsFilm *film) { return film ? film->palette : nullptr; }
bool osFilmPaletteChanged(const OsFilm *film) { return film && film->paletteChanged; }

void osFilmToRgb565(const OsFilm *f, uint8_t *dst, int pitch) {
    if (!f || !dst) return;
    for (int y = 0; y < f->info.height; ++y) {
        const uint8_t *s = &f->pixels[size_t(y) * size_t(f->pitch)];
        uint8_t *d = dst + ptrdiff_t(y) * pitch;
        for (int x = 0; x < f->info.width; ++x) {
            const uint8_t *c = f->info.paletted ? &f->palette[3 * s[x]] : &s[3 * x];
            // Takes 5, 6 and 5 bits from the top of each byte. (200,100,50) gives 25<<11 | 25<<5 |
            // 6 = 0xCB26, stored low byte first.
            uint16_t v = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
            d[2 * x] = uint8_t(v);
            d[2 * x + 1] = uint8_t(v >> 8);
        }
    }
}

int64_t osFilmTimeMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Monotonic time in microseconds, the same unit as frameMicros.
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
