#pragma once
// An AVI file opened for playback: its primary video stream decoded frame by frame into RGB pixels,
// and its primary sound stream streamed to the 3D sound system while the video runs. The stream
// knows no clock: its caller paces the frames by their time stamps.

#include <cstdint>
#include <memory>
#include <string>

class NiVideoStream {
public:
    NiVideoStream();
    ~NiVideoStream();
    NiVideoStream(const NiVideoStream&) = delete;
    NiVideoStream& operator=(const NiVideoStream&) = delete;

    // Whether this build can play the game's videos at all: the AVI reader and the picture and
    // sound decoders they are made with.
    static bool IsAvailable();

    // Opens the file (a game path, resolved on disk) and its primary video stream; the primary
    // sound stream is optional. False with the reason for a missing or unreadable file, a file
    // without a decodable video stream, or a frame size no video has.
    bool Open(const std::string& path, std::string* error = nullptr);
    bool IsOpen() const;
    void Close();

    int GetWidth() const;
    int GetHeight() const;
    // Seconds a frame stays on screen, from the stream's frame rate (1/25 when it names none).
    double GetFrameDuration() const;
    bool HasSound() const;

    // Starts the sound track from the start of the file on the sound system; silent (but the video
    // still plays) when the sound system has no device or the file has no sound.
    void StartSound();
    // Silences the sound track and gives its voice back.
    void StopSound();

    // Decodes the next frame into the top-left width x height area of an RGB picture (3 bytes a
    // pixel, 'pitch' bytes a row, top row first) and gives its time in seconds from the start of
    // the video. Keeps the sound track fed ahead of it. False at the end of the stream, and for a
    // frame that cannot be decoded (the stream then stays at its end).
    bool NextFrame(uint8_t* rgb, int pitch, double* seconds);

    // Frames and sound larger than any video the game plays are refused at Open.
    static constexpr int MAX_SIDE = 4096;

private:
    struct State;
    std::unique_ptr<State> mState;
};
