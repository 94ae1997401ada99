#pragma once
// One sound object of the 3D sound system: a voice on the sound device with the wave data it plays.
// Made by NiA3dSoundSystem::NewSource or DuplicateSource and owned by one NiA3dSource. Duplicates
// share their original's wave data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct NiA3dWaveBuffer;

class NiA3dSoundObject {
public:
    ~NiA3dSoundObject();
    NiA3dSoundObject(const NiA3dSoundObject&) = delete;
    NiA3dSoundObject& operator=(const NiA3dSoundObject&) = delete;

    // Decodes the bytes of a WAV file and gives them to this object (stopping it first). Wave data
    // equal to what the object already holds is kept as it is, so a duplicate keeps sharing it.
    // False, with the reason in 'error', for data that cannot be decoded; the object then holds no
    // wave data.
    bool LoadWaveData(const uint8_t* bytes, size_t size, std::string* error = nullptr);
    bool HasWaveData() const { return mBuffer != nullptr; }
    // True when both objects play the very same wave data.
    bool SharesWaveDataWith(const NiA3dSoundObject& other) const { return mBuffer && mBuffer == other.mBuffer; }
    int32_t GetType() const { return mType; }

private:
    friend class NiA3dSoundSystem;
    friend class NiA3dSource;
    friend class NiVideoStream;  // streams a video's sound through the voice
    NiA3dSoundObject(uint32_t voice, int32_t type) : mVoice(voice), mType(type) {}

    uint32_t mVoice;
    int32_t mType;
    std::shared_ptr<NiA3dWaveBuffer> mBuffer;
};
