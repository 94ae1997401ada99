/*
 * Drives OpenAL for the 3D sound system: it opens and closes the device, hands out sound objects
 * that each hold one voice, and sends listener and source placement each time Update runs. Wave
 * data sits in reference-counted device buffers, so duplicates share one buffer, which is deleted
 * with its last holder. A list of live sound objects lets Shutdown strip voices from objects that
 * no source holds. After that a voice of 0 marks an object as dead, and the code tests for it
 * before using a voice.
 */
#include "platform/NiA3dSoundSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/NiA3dSource.h"
#include "platform/NiA3dWaveData.h"
#include "platform/PlatformHash.h"

// Wave data on the device, shared by the sound objects that play it. The hash and size of the file
// bytes it came from tell a reload of the same file from a changed one.
struct NiA3dWaveBuffer {
    ALuint name = 0;
    uint64_t hash = 0;
    size_t byteCount = 0;
    ~NiA3dWaveBuffer() {
        // OpenAL refuses to delete a buffer still attached to a source, so holders detach their
        // voice before dropping their reference.
        if (name) alDeleteBuffers(1, &name);
    }
};

namespace {

// The comparison is written so that NaN also gives 0.
float Clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// Sound objects alive now, so that Shutdown can take their voices from them before the device goes.
std::vector<NiA3dSoundObject*>& LiveObjects() {
    // Never deleted, so a sound object destroyed while the program exits can still take itself off
    // the list.
    static auto* objects = new std::vector<NiA3dSoundObject*>;
    return *objects;
}

void DetachVoice(ALuint voice) {
    // The stop comes first because OpenAL does not let the buffer of a playing or paused source be
    // changed.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
}

}  // namespace

// --- NiA3dSoundObject ---------------------------------------------------------------------------

NiA3dSoundObject::~NiA3dSoundObject() {
    // The voice is 0 when Shutdown has already taken it. Otherwise it is detached and deleted
    // before the buffer reference goes, which may be the last one.
    if (mVoice) {
        DetachVoice(mVoice);
        alDeleteSources(1, &mVoice);
    }
    mBuffer.reset();
    auto& live = LiveObjects();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool NiA3dSoundObject::LoadWaveData(const uint8_t* bytes, size_t size, std::string* error) {
    if (!mVoice) {
        if (error) *error = "the sound system is shut down";
        return false;
    }
    uint64_t hash = PlatformHash::Of(bytes, bytes ? size : 0);
    // Matching hash and size skip the decoding and leave the voice untouched, so a sound that is
    // playing goes on.
    if (mBuffer && mBuffer->hash == hash && mBuffer->byteCount == size) return true;

    DetachVoice(mVoice);
    // Drops only this object's share; duplicates keep playing the old buffer. From here on, any
    // failure leaves the object without wave data.
    mBuffer.reset();
    NiA3dWaveData wave;
    if (!NiA3dWaveData::Decode(bytes, size, wave, error)) return false;

    auto buffer = std::make_shared<NiA3dWaveBuffer>();
    // Clears any earlier error, so that the checks below report only on the calls made here.
    alGetError();
    alGenBuffers(1, &buffer->name);
    if (alGetError() != AL_NO_ERROR) {
        // A zero name keeps the destructor from deleting a buffer that was never made.
        buffer->name = 0;
        if (error) *error = "the sound device has no room for more wave data";
        return false;
    }
    alBufferData(buffer->name, wave.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, wave.samples.data(),
                 ALsizei(wave.samples.size() * sizeof(int16_t)), wave.sampleRate);
    alSourcei(mVoice, AL_BUFFER, ALint(buffer->name));
    if (alGetError() != AL_NO_ERROR) {
        // Detaches the buffer before the local shared pointer goes out of scope and deletes it.
        alSourcei(mVoice, AL_BUFFER, 0);
        if (error) *error = "the sound device refused the wave data";
        return false;
    }
    buffer->hash = hash;
    buffer->byteCount = size;
    mBuffer = std::move(buffer);
    return true;
}

// --- NiA3dSoundSystem ---------------------------------------------------------------------------

NiA3dSoundSystem::NiA3dSoundSystem() : mListener(new NiA3dListener) {}

NiA3dSoundSystem* NiA3dSoundSystem::GetSoundSystem() {
    // Never destroyed: sources held by other long-lived objects may unregister after main returns.
    static NiA3dSoundSystem* system = new NiA3dSoundSystem;
    return system;
}

bool NiA3dSoundSystem::Startup() {
    if (mDevice) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        // OpenAL's own error code says nothing useful here (it reports running out of memory when no
        // backend offered a device), so the reason is told from the devices it can list.
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        const char* devices = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
                                  ? alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER)
                                  : nullptr;
        // OpenAL returns the device list as consecutive null-terminated names, so this message
        // quotes only the first.
        std::string reason = devices && *devices
                                 ? std::string("the playback device \"") + devices + "\" is listed but cannot be opened"
                                 : std::string("no sound system on this machine offers a playback device");
        std::fprintf(stderr, "Sound: no sound device could be opened (%s%s%s).\n", reason.c_str(),
                     drivers ? "; ALSOFT_DRIVERS=" : "", drivers ? drivers : "");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        std::fprintf(stderr, "Sound: the sound device \"%s\" could not be started (OpenAL: %s).\n",
                     alcGetString(device, ALC_DEVICE_SPECIFIER), alcGetString(device, alcGetError(device)));
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    mDevice = device;
    mContext = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Brings the new context up to date: a master gain set before Startup was only stored, and
    // Update sends the listener's placement.
    alListenerf(AL_GAIN, mMasterGain);
    Update();
    return true;
}

void NiA3dSoundSystem::Shutdown() {
    if (!mDevice) return;
    // Each destroyed object removes itself from LiveObjects, so this loop runs over the sources,
    // and the next one meets only objects held elsewhere.
    for (NiA3dSource* source : mSources) source->ReleaseSoundObject();
    // Objects that no source holds lose their voice and wave data too; they answer as shut down.
    for (NiA3dSoundObject* object : LiveObjects()) {
        if (object->mVoice) {
            DetachVoice(object->mVoice);
            alDeleteSources(1, &object->mVoice);
            object->mVoice = 0;
        }
        object->mBuffer.reset();
    }
    // The order matters: voices and buffers go while the context is current, then the context is
    // released and destroyed, and the device is closed last.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(mContext));
    alcCloseDevice(static_cast<ALCdevice*>(mDevice));
    mContext = nullptr;
    mDevice = nullptr;
}

void NiA3dSoundSystem::SetMasterGain(float gain) {
    mMasterGain = Clamp01(gain);
    if (mDevice) alListenerf(AL_GAIN, mMasterGain);
}

void NiA3dSoundSystem::SetUnitsPerMeter(float units) {
    // The value is a divisor in PlaceSource and Update, so zero, negative and NaN values are
    // ignored and the old one stays.
    if (units > 0.0f) mUnitsPerMeter = units;
}

void NiA3dSoundSystem::SetDopplerFactor(float factor) {
    if (mDevice && factor >= 0.0f) alDopplerFactor(factor);
}

void NiA3dSoundSystem::SetRolloffFactor(float factor) {
    // Only stored here; a positional source gets it the next time PlaceSource runs for it.
    if (factor >= 0.0f) mRolloff = factor;
}

void NiA3dSoundSystem::PlaceSource(const NiA3dSource& source) const {
    NiA3dSoundObject* object = source.GetSoundObject();
    if (!mDevice || !object || !object->mVoice) return;
    ALuint voice = object->mVoice;
    if (source.GetType() == 0) {
        // Scene units become metres: at 100 units per metre, a source at x = 250 is placed at 2.5.
        Vec3 p = source.GetWorldTranslate() / mUnitsPerMeter;
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
        alSourcef(voice, AL_ROLLOFF_FACTOR, mRolloff);
    } else {
        // A position of zero relative to the listener keeps the sound at the head, and zero
        // roll-off rules out any fading with distance.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void NiA3dSoundSystem::Update() {
    if (!mDevice) return;
    Vec3 p = mListener->GetWorldTranslate() / mUnitsPerMeter;
    Vec3 f = mListener->GetWorldForward();
    Vec3 u = mListener->GetWorldUp();
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // Other types are skipped because their placement is constant and was set by ApplySettings.
    for (NiA3dSource* source : mSources)
        if (source->GetType() == 0) PlaceSource(*source);
}

std::unique_ptr<NiA3dSoundObject> NiA3dSoundSystem::NewSource(int32_t type) {
    if (!mDevice) return nullptr;
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    // The device can run out of voices, so callers must expect null even while it is open.
    if (alGetError() != AL_NO_ERROR) return nullptr;
    std::unique_ptr<NiA3dSoundObject> object(new NiA3dSoundObject(voice, type));
    LiveObjects().push_back(object.get());
    return object;
}

std::unique_ptr<NiA3dSoundObject> NiA3dSoundSystem::DuplicateSource(const NiA3dSoundObject* original) {
    // An original that outlived Shutdown has voice 0 and cannot be duplicated, even after a new
    // Startup.
    if (!original || !original->mVoice) return nullptr;
    std::unique_ptr<NiA3dSoundObject> object = NewSource(original->mType);
    if (!object) return nullptr;
    if (original->mBuffer) {
        // The same device buffer is attached to the new voice without decoding again, and the
        // shared pointer keeps it alive for both objects.
        alSourcei(object->mVoice, AL_BUFFER, ALint(original->mBuffer->name));
        object->mBuffer = original->mBuffer;
    }
    return object;
}

void NiA3dSoundSystem::Unregister(NiA3dSource* source) {
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
}
