#pragma once
// The 3D sound system: the one sound device, its listener and the sources registered with it. It
// exists for the whole run (GetSoundSystem) and plays only between Startup and Shutdown.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/NiA3dListener.h"
#include "platform/NiA3dSoundObject.h"
#include "platform/NiObject.h"

class NiA3dSource;

class NiA3dSoundSystem {
public:
    static NiA3dSoundSystem* GetSoundSystem();

    // The application window the sound belongs to; kept for the caller, no device needs it here.
    void SetWindow(void* window) { mWindow = window; }
    void* GetWindow() const { return mWindow; }

    // Opens the default sound device. True when it is open (also when it already was); false when
    // no device can be opened, with the reason on standard error.
    bool Startup();
    // Releases every source's sound object and closes the device. Safe to call when not started.
    void Shutdown();
    bool HasDevice() const { return mDevice != nullptr; }

    // Gain of everything heard, clamped to [0, 1].
    void SetMasterGain(float gain);
    float GetMasterGain() const { return mMasterGain; }

    NiA3dListener* GetListener() const { return mListener; }
    // Scene units in one metre, the Doppler factor and the distance roll-off of positional sources.
    void SetUnitsPerMeter(float units);
    void SetDopplerFactor(float factor);
    void SetRolloffFactor(float factor);

    // Per-frame update: the listener's and the positional sources' world placement go to the device.
    void Update();

    // A new sound object of the source type, without wave data; null without a device.
    std::unique_ptr<NiA3dSoundObject> NewSource(int32_t type);
    // A new sound object that shares the original's wave data; null without a device or original.
    std::unique_ptr<NiA3dSoundObject> DuplicateSource(const NiA3dSoundObject* original);

    // The registered sources, in the order they were made.
    const std::vector<NiA3dSource*>& GetSources() const { return mSources; }

private:
    friend class NiA3dSource;
    friend class NiA3dSoundObject;
    NiA3dSoundSystem();
    void Register(NiA3dSource* source) { mSources.push_back(source); }
    void Unregister(NiA3dSource* source);
    void PlaceSource(const NiA3dSource& source) const;

    void* mWindow = nullptr;
    void* mDevice = nullptr;
    void* mContext = nullptr;
    float mMasterGain = 1.0f;
    float mUnitsPerMeter = 1.0f;
    float mRolloff = 1.0f;
    RefPtr<NiA3dListener> mListener;
    std::vector<NiA3dSource*> mSources;
};
