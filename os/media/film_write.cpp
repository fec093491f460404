// Writing the sample films with the libraries' own encoders. Only the
// sample-data generator links this; the game never writes a film.
#include "os/media/film_write.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Owns every library object of one write, so each early `return false` in osFilmWrite frees them
// all through the destructor. The output file is closed apart from the context, and only when it
// was opened.
struct Writer {
    AVFormatContext *out = nullptr;
    AVCodecContext *venc = nullptr, *aenc = nullptr;
    AVStream *vst = nullptr, *ast = nullptr;
    SwsContext *sws = nullptr;
    AVFrame *vframe = nullptr, *aframe = nullptr;
    AVPacket *pkt = nullptr;
    ~Writer() {
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&pkt);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }
};

// Sends one frame, or null to flush, then writes each packet the encoder has ready. EAGAIN means
// it wants more input and EOF means the flush is done; both count as success. Timestamps are
// rescaled from the encoder's time base to the stream's.
bool Drain(Writer &w, AVCodecContext *enc, AVStream *st, AVFrame *frame) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    for (;;) {
        int r = avcodec_receive_packet(enc, w.pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        av_packet_rescale_ts(w.pkt, enc->time_base, st->time_base);
        w.pkt->stream_index = st->index;
        if (av_interleaved_write_frame(w.out, w.pkt) < 0) return false;
    }
}

}  // namespace

bool osFilmWrite(const char *hostPath, const char *container, int width, int height, int fps, int frames, int rate,
                 FilmPictureFn picture, FilmSoundFn sound, void *user) {
    av_log_set_level(AV_LOG_QUIET);
    Writer w;
    // The container name "mpeg" selects MPEG-1 video with MP2 sound. Any other name gets MS Video
    // 1 with 16-bit PCM.
    bool mpeg = !std::strcmp(container, "mpeg");
    if (avformat_alloc_output_context2(&w.out, nullptr, container, hostPath) < 0 || !w.out) return false;
    const AVCodec *vc = avcodec_find_encoder_by_name(mpeg ? "mpeg1video" : "msvideo1");
    const AVCodec *ac = avcodec_find_encoder_by_name(mpeg ? "mp2" : "pcm_s16le");
    if (!vc || !ac) return false;
    w.venc = avcodec_alloc_context3(vc);
    w.venc->width = width;
    w.venc->height = height;
    w.venc->time_base = AVRational{1, fps};
    w.venc->framerate = AVRational{fps, 1};
    // Each encoder's own input format; swscale converts the callback's RGB24 into it further down.
    w.venc->pix_fmt = mpeg ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_RGB555LE;
    w.venc->gop_size = 12;
    w.venc->bit_rate = 400000;
    w.venc->thread_count = 1;
    // Containers that want codec headers stored once, rather than in the stream, need this flag
    // set before avcodec_open2.
    if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.venc, vc, nullptr) < 0) return false;
    w.aenc = avcodec_alloc_context3(ac);
    w.aenc->sample_rate = rate;
    w.aenc->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&w.aenc->ch_layout, &mono);
    w.aenc->bit_rate = 64000;
    w.aenc->time_base = AVRational{1, rate};
    if (avcodec_open2(w.aenc, ac, nullptr) < 0) return false;
    w.vst = avformat_new_stream(w.out, nullptr);
    w.ast = avformat_new_stream(w.out, nullptr);
    if (!w.vst || !w.ast) return false;
    avcodec_parameters_from_context(w.vst->codecpar, w.venc);
    avcodec_parameters_from_context(w.ast->codecpar, w.aenc);
    // The muxer may still change a stream's time base when the header is written, which is why
    // Drain rescales every packet.
    w.vst->time_base = w.venc->time_base;
    w.ast->time_base = w.aenc->time_base;
    // The file is opened only after both streams are described, so a failure before this point
    // leaves no file behind.
    if (avio_open(&w.out->pb, hostPath, AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(w.out, nullptr) < 0) return false;

    w.pkt = av_packet_alloc();
    w.vframe = av_frame_alloc();
    w.aframe = av_frame_alloc();
    w.vframe->format = w.venc->pix_fmt;
    w.vframe->width = width;
    w.vframe->height = height;
    if (av_frame_get_buffer(w.vframe, 0) < 0) return false;
    w.sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, w.venc->pix_fmt, SWS_BILINEAR, nullptr,
                           nullptr, nullptr);
    if (!w.sws) return false;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // Encoders with a fixed frame size (MP2) report it here. The PCM encoder reports 0, so
    // 1024-sample chunks are used.
    int chunk = w.aenc->frame_size > 0 ? w.aenc->frame_size : 1024;
    // Sound length follows the picture length: 25 frames at 10 fps and 22050 Hz give 25 * 22050 /
    // 10 = 55125 samples.
    int64_t samplesTotal = int64_t(frames) * rate / fps, samplesDone = 0;
    for (int i = 0; i < frames; ++i) {
        picture(i, rgb.data(), width * 3, user);
        if (av_frame_make_writable(w.vframe) < 0) return false;
        const uint8_t *src[1] = {rgb.data()};
        int srcPitch[1] = {width * 3};
        sws_scale(w.sws, src, srcPitch, 0, height, w.vframe->data, w.vframe->linesize);
        w.vframe->pts = i;
        if (!Drain(w, w.venc, w.vst, w.vframe)) return false;
        int64_t want = int64_t(i + 1) * rate / fps;
        // Whole chunks are sent as long as they fit within the sound due by the end of frame i. At
        // 22050 Hz, 10 fps and chunk 1024, frame 0 wants 2205, so chunks start at 0 and 1024 and
        // the loop stops at 2048. On the last frame it goes on until every sample is covered.
        while (samplesDone + chunk <= want || (i == frames - 1 && samplesDone < samplesTotal)) {
            av_frame_unref(w.aframe);
            w.aframe->format = AV_SAMPLE_FMT_S16;
            av_channel_layout_copy(&w.aframe->ch_layout, &mono);
            w.aframe->sample_rate = rate;
            w.aframe->nb_samples = chunk;
            if (av_frame_get_buffer(w.aframe, 0) < 0) return false;
            int16_t *s = reinterpret_cast<int16_t *>(w.aframe->data[0]);
            // n is shorter than chunk only in the final chunk; the zeroing below pads the rest
            // with silence.
            int n = int(std::min<int64_t>(chunk, samplesTotal - samplesDone));
            sound(samplesDone, s, n, user);
            for (int k = n; k < chunk; ++k) s[k] = 0;
            // Sound pts counts samples because the sound time base is 1/rate.
            w.aframe->pts = samplesDone;
            if (!Drain(w, w.aenc, w.ast, w.aframe)) return false;
            samplesDone += chunk;
        }
    }
    // Null frames flush both encoders, so their buffered packets reach the file before the trailer
    // closes it.
    if (!Drain(w, w.venc, w.vst, nullptr) || !Drain(w, w.aenc, w.ast, nullptr)) return false;
    return av_write_trailer(w.out) == 0;
}
