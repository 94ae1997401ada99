#pragma once
// A sound source of the 3D sound system: a scene object that names a sound file and plays it
// through its sound object. Every source registers itself with the sound system while it lives.
//
// Source types: 0 is positional (heard from its world position, relative to the listener); any
// other type is heard at the listener's head wherever the source stands (the game's channels use 1).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/NiA3dSoundObject.h"
#include "platform/NiAVObject.h"

class NiA3dSource : public NiAVObject {
    NI_DECLARE_RTTI
public:
    // The state numbers callers test.
    enum State : int32_t {
        PLAYING = 0,
        PLAYING_LOOPED = 1,
        STOPPED = 3,
        NO_SOUND_OBJECT = 4,
    };

    explicit NiA3dSource(int32_t type = 0);
    ~NiA3dSource() override;
    NiA3dSource(const NiA3dSource&) = delete;
    NiA3dSource& operator=(const NiA3dSource&) = delete;

    int32_t GetType() const { return mType; }

    // The sound file: its name as given and the name without drive and directory.
    const std::string& GetFilename() const { return mFilename; }
    const std::string& GetShortName() const { return mShortName; }
    void SetFilename(const std::string& name);

    bool GetLoaded() const { return mLoaded; }
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    // Whether Play loops the sound.
    bool GetLoop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }

    NiA3dSoundObject* GetSoundObject() const { return mSoundObject.get(); }
    // Takes ownership of the object (null releases the current one).
    void SetSoundObject(std::unique_ptr<NiA3dSoundObject> object);
    // Releases the sound object; the state becomes NO_SOUND_OBJECT and the source is not loaded.
    void ReleaseSoundObject();

    // The sound object's load-wave-data; false without an object.
    bool LoadWaveData(const uint8_t* bytes, size_t size, std::string* error = nullptr);

    // Starts the wave data from its current position (looping when the loop flag is set); without
    // wave data nothing is heard. Stop halts it where it is; Rewind goes back to the start.
    void Play();
    void Stop();
    void Rewind();
    State GetState() const;

    // Gain of this source, clamped to [0, 1].
    void SetGain(float gain);
    float GetGain() const { return mGain; }

    // Copies what a clone of this source inherits: the name, the local transform and the loop flag.
    void CopySettingsFrom(const NiA3dSource& other);

private:
    friend class NiA3dSoundSystem;
    void ApplySettings();

    int32_t mType;
    std::string mFilename;
    std::string mShortName;
    bool mLoaded = false;
    bool mLoop = false;
    float mGain = 1.0f;
    std::unique_ptr<NiA3dSoundObject> mSoundObject;
};
