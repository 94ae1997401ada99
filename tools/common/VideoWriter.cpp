/*
 * Turns RGB pictures and optional 16-bit sound into AVI bytes held in memory. Encode checks the
 * input, opens a picture encoder and, when there are samples, a sound encoder, then writes the
 * header, the frames and the trailer in that order. Each picture is followed by the sound that
 * plays with it, so the two streams advance together. Encoder owns the FFmpeg objects and its
 * Drain moves finished packets from a codec to the AVI writer, whose output lands in MemoryFile
 * through the two callbacks.
 */
#include "tools/common/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace VideoWriter {

namespace {

// The AVI writer goes back to fill in sizes, so it writes to a seekable buffer in memory.
struct MemoryFile {
    // Bytes before the position may be overwritten later, so the vector's size is the file length
    // and the position is kept apart from it.
    std::vector<uint8_t> bytes;
    int64_t at = 0;

    static int Write(void* opaque, uint8_t* data, int size) {
        auto* f = static_cast<MemoryFile*>(opaque);
        if (size <= 0) return 0;
        // Grows only when the write passes the end. With 100 bytes and the position at 4, a 4-byte
        // write replaces bytes 4 to 7 and the length stays 100.
        if (f->bytes.size() < size_t(f->at) + size_t(size)) f->bytes.resize(size_t(f->at) + size_t(size));
        std::memcpy(f->bytes.data() + f->at, data, size_t(size));
        f->at += size;
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* f = static_cast<MemoryFile*>(opaque);
        // FFmpeg may combine the force flag with the mode; it is stripped so that the comparisons
        // below match.
        whence &= ~AVSEEK_FORCE;
        // A size query answers the length and leaves the position alone.
        if (whence == AVSEEK_SIZE) return int64_t(f->bytes.size());
        int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : int64_t(f->bytes.size()) + offset;
        if (to < 0) return -1;
        f->at = to;
        return to;
    }
};

// Owns every FFmpeg object of one encode, so each early return in Encode releases whatever was
// made so far. The pointers start null because the free calls accept null.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    MemoryFile file;

    ~Encoder() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        // Freeing the I/O context does not free its buffer, so the buffer goes first. It is
        // reached through the context because the library may have replaced the one first handed
        // over.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        avformat_free_context(format);
    }

    // Takes packets until the codec wants more input or has reached its end; both count as
    // success. It must run after every frame sent and again after the final flush, or packets stay
    // behind in the codec.
    bool Drain(AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The codec counts in its own time base, while the stream's may have been changed when
            // the header was written.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The writer takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<uint8_t> SolidFrame(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return rgb;
}

bool Encode(const Video& v, std::vector<uint8_t>& bytes, std::string* error) {
    // Both pixel formats used below store colour at half width and half height, hence the even
    // sizes.
    if (v.width <= 0 || v.height <= 0 || v.width % 2 || v.height % 2) return Fail(error, "frame size must be even");
    if (v.framesPerSecond <= 0 || v.frames.empty()) return Fail(error, "no frames");
    for (const auto& f : v.frames)
        if (f.size() != size_t(v.width) * size_t(v.height) * 3) return Fail(error, "a frame of the wrong size");
    bool withSound = !v.sound.empty();
    if (withSound && (v.soundChannels < 1 || v.soundChannels > 2 || v.soundRate <= 0))
        return Fail(error, "sound must be mono or stereo");

    // The JPEG colour range draws a library warning on every conversion; real faults are answered here.
    av_log_set_level(AV_LOG_ERROR);
    // The I/O context keeps the address of this object's file member, so the object stays in place
    // until the end.
    Encoder e;
    if (avformat_alloc_output_context2(&e.format, nullptr, "avi", nullptr) < 0) return Fail(error, "no AVI writer");
    // The bit-exact flags, here and on the codecs and the scaler, keep library version strings and
    // machine-dependent results out of the output.
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    constexpr int IO_SIZE = 1 << 16;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(IO_SIZE));
    e.io = avio_alloc_context(ioBuffer, IO_SIZE, 1, &e.file, nullptr, &MemoryFile::Write, &MemoryFile::Seek);
    if (!e.io) return Fail(error, "out of memory");
    e.format->pb = e.io;
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();

    bool jpeg = v.codec == "mjpeg";
    const AVCodec* videoCodec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
    // Any name but "mjpeg" looks up the MPEG-4 encoder, so the name itself is tested too and
    // "h264" is refused.
    if (!videoCodec || (!jpeg && v.codec != "mpeg4")) return Fail(error, "no encoder for " + v.codec);
    e.video = avcodec_alloc_context3(videoCodec);
    e.video->width = v.width;
    e.video->height = v.height;
    e.video->time_base = {1, v.framesPerSecond};
    e.video->framerate = {v.framesPerSecond, 1};
    e.video->pix_fmt = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    e.video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // The quantiser is clamped to 2-31 and scaled to FFmpeg's lambda units: quality 3 gives 3 *
    // 118 = 354, and 0 is treated as 2.
    e.video->global_quality = FF_QP2LAMBDA * std::clamp(v.quality, 2, 31);
    // Without B-frames the packets leave the encoder in display order.
    e.video->max_b_frames = 0;
    e.video->gop_size = 12;
    // Has to be settled before the codec is opened, since that is when its header data is made.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.video, videoCodec, nullptr) < 0) return Fail(error, "cannot start the picture encoder");
    e.videoStream = avformat_new_stream(e.format, nullptr);
    e.videoStream->time_base = e.video->time_base;
    avcodec_parameters_from_context(e.videoStream->codecpar, e.video);

    if (withSound) {
        const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e.sound = avcodec_alloc_context3(soundCodec);
        e.sound->sample_fmt = AV_SAMPLE_FMT_S16;
        e.sound->sample_rate = v.soundRate;
        av_channel_layout_default(&e.sound->ch_layout, v.soundChannels);
        e.sound->time_base = {1, v.soundRate};
        e.sound->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(e.sound, soundCodec, nullptr) < 0) return Fail(error, "cannot start the sound encoder");
        e.soundStream = avformat_new_stream(e.format, nullptr);
        e.soundStream->time_base = e.sound->time_base;
        avcodec_parameters_from_context(e.soundStream->codecpar, e.sound);
    }
    // Streams cannot be added once the header is written, so both exist by now.
    if (avformat_write_header(e.format, nullptr) < 0) return Fail(error, "cannot write the AVI header");

    e.scaler = sws_getContext(v.width, v.height, AV_PIX_FMT_RGB24, v.width, v.height, e.video->pix_fmt,
                              SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!e.scaler) return Fail(error, "no colour converter");
    // Samples per channel. The channel count is not checked for a silent video, so the maximum
    // guards against dividing by zero.
    size_t soundFrames = v.sound.size() / size_t(std::max(v.soundChannels, 1));
    size_t soundAt = 0;
    // The colour converter's vector code reads up to a few bytes past the last pixel, so each frame
    // is converted from a copy with room to spare rather than from the caller's exact buffer.
    const size_t frameBytes = size_t(v.width) * size_t(v.height) * 3;
    std::vector<uint8_t> padded(frameBytes + 64, 0);
    for (size_t i = 0; i < v.frames.size(); ++i) {
        std::copy(v.frames[i].begin(), v.frames[i].end(), padded.begin());
        // The frame object is shared by pictures and sound. Unreferencing clears its fields, and a
        // new buffer is taken each time because the encoder may still hold the last one.
        av_frame_unref(e.frame);
        e.frame->format = e.video->pix_fmt;
        e.frame->width = v.width;
        e.frame->height = v.height;
        if (av_frame_get_buffer(e.frame, 0) < 0) return Fail(error, "out of memory");
        const uint8_t* src[4] = {padded.data(), nullptr, nullptr, nullptr};
        int srcPitch[4] = {v.width * 3, 0, 0, 0};
        sws_scale(e.scaler, src, srcPitch, 0, v.height, e.frame->data, e.frame->linesize);
        // Counted in frames of 1/framesPerSecond: picture 40 at 20 a second plays at 2 s.
        e.frame->pts = int64_t(i);
        e.frame->quality = e.video->global_quality;
        if (avcodec_send_frame(e.video, e.frame) < 0 || !e.Drain(e.video, e.videoStream))
            return Fail(error, "cannot encode frame " + std::to_string(i));

        if (withSound) {
            // The sound that plays with this frame; the last frame takes whatever is left.
            size_t until = i + 1 == v.frames.size() ? soundFrames
                                                    : std::min(soundFrames, (i + 1) * size_t(v.soundRate) / size_t(v.framesPerSecond));
            // The end is computed from the start of the video, so rounding never adds up: at 22050
            // Hz and 20 pictures a second the first takes 1102 samples and the second 1103, ending
            // at 2205. Once the sound has run out nothing is sent.
            if (until > soundAt) {
                av_frame_unref(e.frame);
                e.frame->format = AV_SAMPLE_FMT_S16;
                e.frame->sample_rate = v.soundRate;
                av_channel_layout_default(&e.frame->ch_layout, v.soundChannels);
                e.frame->nb_samples = int(until - soundAt);
                if (av_frame_get_buffer(e.frame, 0) < 0) return Fail(error, "out of memory");
                std::memcpy(e.frame->data[0], v.sound.data() + soundAt * size_t(v.soundChannels),
                            (until - soundAt) * size_t(v.soundChannels) * sizeof(int16_t));
                e.frame->pts = int64_t(soundAt);
                if (avcodec_send_frame(e.sound, e.frame) < 0 || !e.Drain(e.sound, e.soundStream))
                    return Fail(error, "cannot encode the sound");
                soundAt = until;
            }
        }
    }
    // A null frame tells the codec that no more input follows, so the drain can fetch what it held
    // back.
    avcodec_send_frame(e.video, nullptr);
    if (!e.Drain(e.video, e.videoStream)) return Fail(error, "cannot finish the pictures");
    if (e.sound) {
        avcodec_send_frame(e.sound, nullptr);
        if (!e.Drain(e.sound, e.soundStream)) return Fail(error, "cannot finish the sound");
    }
    if (av_write_trailer(e.format) < 0) return Fail(error, "cannot finish the AVI file");
    // Pushes what is still in the I/O buffer into the memory file before its bytes are moved out.
    // The caller's vector is touched only here, on success.
    avio_flush(e.io);
    bytes = std::move(e.file.bytes);
    return true;
}

}  // namespace VideoWriter
