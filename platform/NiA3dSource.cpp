/*
 * Lets a scene object control one OpenAL voice through the sound object it owns. Gain and loop
 * flag are kept in the source as well, so they survive a change of sound object and are sent again
 * by ApplySettings. Calls that need a voice do nothing without one, whether no object was set or
 * the sound system was shut down.
 */
#include "platform/NiA3dSource.h"

#include <AL/al.h>

#include "platform/NiA3dSoundSystem.h"

NI_IMPLEMENT_RTTI(NiA3dSource, NiAVObject)

NiA3dSource::NiA3dSource(int32_t type) : mType(type) { NiA3dSoundSystem::GetSoundSystem()->Register(this); }

NiA3dSource::~NiA3dSource() {
    mSoundObject.reset();
    NiA3dSoundSystem::GetSoundSystem()->Unregister(this);
}

void NiA3dSource::SetFilename(const std::string& name) {
    mFilename = name;
    // "C:\sfx\door.wav" becomes "door.wav"; a name without any separator is kept whole.
    size_t cut = name.find_last_of("\\/:");
    mShortName = cut == std::string::npos ? name : name.substr(cut + 1);
}

void NiA3dSource::SetSoundObject(std::unique_ptr<NiA3dSoundObject> object) {
    mSoundObject = std::move(object);
    if (!mSoundObject) mLoaded = false;
    // A new voice has OpenAL's default settings, so this source's gain, loop flag and placement
    // are sent to it.
    ApplySettings();
}

void NiA3dSource::ReleaseSoundObject() {
    mSoundObject.reset();
    mLoaded = false;
}

bool NiA3dSource::LoadWaveData(const uint8_t* bytes, size_t size, std::string* error) {
    if (!mSoundObject) {
        if (error) *error = "the source has no sound object";
        return false;
    }
    return mSoundObject->LoadWaveData(bytes, size, error);
}

void NiA3dSource::ApplySettings() {
    if (!mSoundObject || !mSoundObject->mVoice) return;
    alSourcef(mSoundObject->mVoice, AL_GAIN, mGain);
    alSourcei(mSoundObject->mVoice, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    NiA3dSoundSystem::GetSoundSystem()->PlaceSource(*this);
}

void NiA3dSource::Play() {
    if (!mSoundObject || !mSoundObject->mVoice || !mSoundObject->HasWaveData()) return;
    ALuint voice = mSoundObject->mVoice;
    // SetLoop changes only the flag, so a change made since the last ApplySettings reaches the
    // voice here.
    alSourcei(voice, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    alSourcef(voice, AL_GAIN, mGain);
    alSourcePlay(voice);
}

// Stop holds the sound where it is (a following Play goes on from there); Rewind goes to the start.
void NiA3dSource::Stop() {
    if (mSoundObject && mSoundObject->mVoice) {
        ALint state = AL_STOPPED;
        alGetSourcei(mSoundObject->mVoice, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) alSourcePause(mSoundObject->mVoice);
    }
}

void NiA3dSource::Rewind() {
    if (mSoundObject && mSoundObject->mVoice) alSourceRewind(mSoundObject->mVoice);
}

NiA3dSource::State NiA3dSource::GetState() const {
    if (!mSoundObject || !mSoundObject->mVoice) return NO_SOUND_OBJECT;
    ALint state = AL_STOPPED;
    alGetSourcei(mSoundObject->mVoice, AL_SOURCE_STATE, &state);
    // A voice paused by Stop, rewound or played to its end counts as STOPPED.
    if (state != AL_PLAYING) return STOPPED;
    ALint looping = AL_FALSE;
    // Asks the voice rather than mLoop, which may have changed since the sound started.
    alGetSourcei(mSoundObject->mVoice, AL_LOOPING, &looping);
    return looping ? PLAYING_LOOPED : PLAYING;
}

void NiA3dSource::SetGain(float gain) {
    // NaN fails the first comparison and gives 0.
    mGain = gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
    if (mSoundObject && mSoundObject->mVoice) alSourcef(mSoundObject->mVoice, AL_GAIN, mGain);
}

void NiA3dSource::CopySettingsFrom(const NiA3dSource& other) {
    mName = other.mName;
    mLocal = other.mLocal;
    mLoop = other.mLoop;
    // Sends the loop flag and this source's own gain to the voice; the other's gain, file name and
    // loaded flag are not taken over.
    ApplySettings();
}
