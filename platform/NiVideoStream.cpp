#include "platform/NiVideoStream.h"

#include <AL/al.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/NiA3dSoundObject.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/PlatformPath.h"

namespace {

// Sound is decoded this far ahead of the frame being shown, so the device never runs dry between
// two frames of a slow loop.
constexpr double SOUND_LEAD_SECONDS = 0.5;
// Decoded sound goes to the device in pieces of about this length.
constexpr double SOUND_PIECE_SECONDS = 0.05;
// Buffers in flight on the voice at most; with the lead above about a dozen are used.
constexpr size_t MAX_SOUND_BUFFERS = 64;
// Video packets held back while reading ahead for sound; a badly interleaved file gets less lead
// rather than unbounded memory.
constexpr size_t MAX_HELD_PACKETS = 256;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void QuietLibraryLog() {
    // Damaged files are reported by our own answers; the library's lines would only repeat them.
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

}  // namespace

struct NiVideoStream::State {
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool fileEnded = false;    // no more packets in the file
    bool streamEnded = false;  // no more frames: the end was seen or a frame failed

    // video
    int videoIndex = -1;
    AVCodecContext* video = nullptr;
    SwsContext* scaler = nullptr;
    int width = 0, height = 0;
    double frameDuration = 1.0 / 25.0;
    AVRational videoTimeBase{1, 25};
    int64_t videoStart = 0;
    double lastTime = -1.0;
    bool videoFlushed = false;
    std::deque<AVPacket*> heldPackets;

    // sound
    int soundIndex = -1;
    AVCodecContext* sound = nullptr;
    SwrContext* resampler = nullptr;
    int soundChannels = 0, soundRate = 0;
    std::unique_ptr<NiA3dSoundObject> voice;
    std::vector<ALuint> buffers;      // every buffer made for the voice
    std::vector<ALuint> freeBuffers;  // those not queued
    std::vector<int16_t> pending;     // decoded, not yet on the device
    double soundQueuedSeconds = 0.0;  // sound decoded from the start of the file

    ~State() {
        DropSound();
        for (AVPacket* p : heldPackets) av_packet_free(&p);
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avformat_close_input(&format);
    }

    ALuint Voice() const { return voice ? voice->mVoice : 0; }

    void DropSound() {
        ALuint v = Voice();
        if (v) {
            alSourceStop(v);
            alSourcei(v, AL_BUFFER, 0);
            if (!buffers.empty()) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
        }
        // Without a voice the sound system was shut down under us: its buffers went with the
        // device, and their names may already belong to someone else's.
        buffers.clear();
        freeBuffers.clear();
        pending.clear();
        voice.reset();
    }

    void ReclaimBuffers() {
        ALuint v = Voice();
        if (!v) return;
        ALint done = 0;
        alGetSourcei(v, AL_BUFFERS_PROCESSED, &done);
        while (done-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v, 1, &b);
            if (b) freeBuffers.push_back(b);
        }
    }

    // Hands the pending samples to the device and keeps the voice playing.
    void QueuePending(bool all) {
        ALuint v = Voice();
        if (!v) {
            pending.clear();
            return;
        }
        ReclaimBuffers();
        size_t piece = size_t(SOUND_PIECE_SECONDS * soundRate) * size_t(soundChannels);
        while (!pending.empty() && (all || pending.size() >= piece)) {
            if (freeBuffers.empty()) {
                if (buffers.size() >= MAX_SOUND_BUFFERS) break;  // kept pending until one comes back
                ALuint b = 0;
                alGetError();
                alGenBuffers(1, &b);
                if (alGetError() != AL_NO_ERROR || !b) break;
                buffers.push_back(b);
                freeBuffers.push_back(b);
            }
            size_t count = std::min(pending.size(), std::max(piece, size_t(soundChannels)));
            count -= count % size_t(soundChannels);
            ALuint b = freeBuffers.back();
            freeBuffers.pop_back();
            alBufferData(b, soundChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pending.data(),
                         ALsizei(count * sizeof(int16_t)), soundRate);
            alSourceQueueBuffers(v, 1, &b);
            pending.erase(pending.begin(), pending.begin() + ptrdiff_t(count));
        }
        ALint state = 0, queued = 0;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        alGetSourcei(v, AL_BUFFERS_QUEUED, &queued);
        // A voice that ran dry stops; it starts again with what was queued since.
        if (state != AL_PLAYING && queued > 0) alSourcePlay(v);
    }

    void DecodeSound(const AVPacket* p) {
        if (avcodec_send_packet(sound, p) < 0) return;  // a damaged sound packet is left out
        while (avcodec_receive_frame(sound, frame) == 0) {
            int room = swr_get_out_samples(resampler, frame->nb_samples);
            if (room > 0) {
                size_t at = pending.size();
                pending.resize(at + size_t(room) * size_t(soundChannels));
                uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + at);
                int got = swr_convert(resampler, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
                pending.resize(at + size_t(std::max(got, 0)) * size_t(soundChannels));
                soundQueuedSeconds += double(std::max(got, 0)) / soundRate;
            }
            av_frame_unref(frame);
        }
    }

    // Reads one packet: video packets are held for NextFrame, sound packets decoded when the sound
    // runs. False at the end of the file.
    bool ReadPacket() {
        if (fileEnded) return false;
        int r = av_read_frame(format, packet);
        if (r < 0) {
            fileEnded = true;
            if (voice) {
                DecodeSound(nullptr);
                QueuePending(true);
            }
            return false;
        }
        if (packet->stream_index == videoIndex) {
            AVPacket* held = av_packet_alloc();
            if (held) {
                av_packet_move_ref(held, packet);
                heldPackets.push_back(held);
            }
        } else if (packet->stream_index == soundIndex && voice) {
            DecodeSound(packet);
        }
        av_packet_unref(packet);
        return true;
    }

    void FeedSound(double until) {
        if (!voice) return;
        while (soundQueuedSeconds < until && heldPackets.size() < MAX_HELD_PACKETS && ReadPacket()) {
        }
        QueuePending(fileEnded);
    }

    bool OpenSound() {
        const AVCodec* codec = nullptr;
        int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &codec, 0);
        if (index < 0 || !codec) return false;
        AVCodecParameters* par = format->streams[index]->codecpar;
        if (par->sample_rate <= 0 || par->sample_rate > 192000 || par->ch_layout.nb_channels <= 0 ||
            par->ch_layout.nb_channels > 16)
            return false;
        sound = avcodec_alloc_context3(codec);
        if (!sound || avcodec_parameters_to_context(sound, par) < 0 || avcodec_open2(sound, codec, nullptr) < 0)
            return false;
        AVChannelLayout in{};
        if (sound->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, sound->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &sound->ch_layout) < 0) return false;
        soundChannels = std::min(in.nb_channels, 2);
        soundRate = sound->sample_rate;
        AVChannelLayout out{};
        av_channel_layout_default(&out, soundChannels);
        int r = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, soundRate, &in, sound->sample_fmt,
                                    sound->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (r < 0 || swr_init(resampler) < 0) return false;
        soundIndex = index;
        return true;
    }
};

NiVideoStream::NiVideoStream() = default;
NiVideoStream::~NiVideoStream() = default;

bool NiVideoStream::IsAvailable() {
    return av_find_input_format("avi") && avcodec_find_decoder(AV_CODEC_ID_MJPEG) &&
           avcodec_find_decoder(AV_CODEC_ID_MPEG4) && avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE) &&
           sws_isSupportedOutput(AV_PIX_FMT_RGB24);
}

bool NiVideoStream::Open(const std::string& path, std::string* error) {
    Close();
    QuietLibraryLog();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        mState.reset();
        return false;
    };
    mState = std::make_unique<State>();
    State& s = *mState;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame) return fail("out of memory");

    // The name is a plain file: no other protocol, whatever it looks like.
    std::string file = "file:" + PlatformPath::Resolve(path);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(&s.format, file.c_str(), av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (r < 0) return fail("cannot open " + path + " as AVI: " + AvError(r));
    if ((r = avformat_find_stream_info(s.format, nullptr)) < 0) return fail("cannot read the streams: " + AvError(r));

    const AVCodec* codec = nullptr;
    s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.videoIndex < 0 || !codec) return fail("no decodable video stream");
    AVStream* stream = s.format->streams[s.videoIndex];
    AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > MAX_SIDE || par->height > MAX_SIDE)
        return fail("frame size " + std::to_string(par->width) + " x " + std::to_string(par->height));
    s.video = avcodec_alloc_context3(codec);
    if (!s.video || avcodec_parameters_to_context(s.video, par) < 0) return fail("out of memory");
    if ((r = avcodec_open2(s.video, codec, nullptr)) < 0) return fail("cannot start the decoder: " + AvError(r));
    s.width = par->width;
    s.height = par->height;
    s.videoTimeBase = stream->time_base;
    s.videoStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        double d = av_q2d(av_inv_q(rate));
        if (d >= 0.001 && d <= 10.0) s.frameDuration = d;
    }
    if (s.videoTimeBase.num <= 0 || s.videoTimeBase.den <= 0) s.videoTimeBase = av_inv_q(rate.num > 0 ? rate : AVRational{25, 1});
    if (!s.OpenSound()) {
        avcodec_free_context(&s.sound);
        swr_free(&s.resampler);
        s.soundIndex = -1;
    }
    return true;
}

bool NiVideoStream::IsOpen() const { return mState != nullptr; }
void NiVideoStream::Close() { mState.reset(); }
int NiVideoStream::GetWidth() const { return mState ? mState->width : 0; }
int NiVideoStream::GetHeight() const { return mState ? mState->height : 0; }
double NiVideoStream::GetFrameDuration() const { return mState ? mState->frameDuration : 0.0; }
bool NiVideoStream::HasSound() const { return mState && mState->soundIndex >= 0; }

void NiVideoStream::StartSound() {
    if (!mState || mState->soundIndex < 0 || mState->voice) return;
    State& s = *mState;
    s.voice = NiA3dSoundSystem::GetSoundSystem()->NewSource(1);
    ALuint v = s.Voice();
    if (!v) {
        s.voice.reset();
        return;
    }
    // Heard at the listener's head, like every channel of the game's own sound.
    alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(v, AL_LOOPING, AL_FALSE);
    s.FeedSound(std::max(s.lastTime, 0.0) + SOUND_LEAD_SECONDS);
}

void NiVideoStream::StopSound() {
    if (mState) mState->DropSound();
}

bool NiVideoStream::NextFrame(uint8_t* rgb, int pitch, double* seconds) {
    if (!mState || mState->streamEnded || !rgb || pitch < mState->width * 3) return false;
    State& s = *mState;
    auto end = [&] {
        s.streamEnded = true;
        // The rest of the sound still plays out.
        if (s.voice) {
            while (s.ReadPacket()) {
            }
            s.QueuePending(true);
        }
        return false;
    };
    for (;;) {
        int r = avcodec_receive_frame(s.video, s.frame);
        if (r == 0) break;
        if (r != AVERROR(EAGAIN)) return end();
        while (s.heldPackets.empty() && s.ReadPacket()) {
        }
        if (s.heldPackets.empty()) {
            if (s.videoFlushed) return end();
            s.videoFlushed = true;
            avcodec_send_packet(s.video, nullptr);
            continue;
        }
        AVPacket* p = s.heldPackets.front();
        s.heldPackets.pop_front();
        r = avcodec_send_packet(s.video, p);
        av_packet_free(&p);
        if (r < 0 && r != AVERROR(EAGAIN)) return end();
    }

    AVFrame* f = s.frame;
    bool ok = f->width > 0 && f->height > 0 && f->width <= MAX_SIDE && f->height <= MAX_SIDE;
    if (ok) {
        // A frame of another size than the stream declared (a damaged file) is scaled to the declared
        // size, so it always fits the caller's picture.
        s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, AVPixelFormat(f->format), s.width, s.height,
                                        AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
        int pitches[4] = {pitch, 0, 0, 0};
        ok = s.scaler && sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, pitches) == s.height;
    }
    int64_t ts = f->best_effort_timestamp;
    av_frame_unref(f);
    if (!ok) return end();

    double t = ts == AV_NOPTS_VALUE ? s.lastTime + s.frameDuration
                                    : (double(ts) - double(s.videoStart)) * av_q2d(s.videoTimeBase);
    if (s.lastTime >= 0.0 && !(t >= s.lastTime)) t = s.lastTime + s.frameDuration;  // never backwards
    if (!(t >= 0.0)) t = 0.0;
    s.lastTime = t;
    if (seconds) *seconds = t;
    s.FeedSound(t + SOUND_LEAD_SECONDS);
    return true;
}
