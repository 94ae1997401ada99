#pragma once
// One playing channel of the 3D sound system: a sound source with a list of sound file names that
// plays one of them at a time, by name or by index. Playing a file makes the source's sound object
// anew for it (sharing the wave data of another source that plays the same file), reads the file's
// bytes from the archives or the data folder and loads them as wave data. A sound that cannot be
// found or decoded leaves the channel silent; callers are not told.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/nixIdleObject.h"
#include "platform/NiA3dSource.h"

class nix3DSoundSet : public NiA3dSource, public nixIdleObject {
    NI_DECLARE_RTTI
public:
    using EndCallback = void (*)(uint32_t userValue, const std::string* name);

    explicit nix3DSoundSet(int32_t sourceType);
    ~nix3DSoundSet() override;

    // Appends a copy of the name (nothing for null); with unique, a name already listed is not added
    // again. Any addition marks the list changed.
    void AddSound(const char* name, bool unique);
    const std::vector<std::string>& GetSounds() const { return mSounds; }

    // Stops what plays, makes and loads the sound object for the file and starts it at this set's gain.
    void Play(const char* name);
    // Plays entry 'index' of the list; an index outside the list does nothing.
    void PlaySound(int32_t index);
    // Stops the source unless it is stopped already.
    void Stop();

    // The gain given to the source at every start; also given to it at once. Always true.
    bool SetGain(float gain);
    float GetGain() const { return mGain; }

    // Switching on from off requests a restart; switching off stops the sound unless keepPlaying.
    void SetEnabled(bool on, bool keepPlaying);
    bool IsEnabled() const { return mEnabled; }
    bool IsRestartRequested() const { return mRestartRequested; }
    bool IsListChanged() const { return mListChanged; }

    // The two steps of Play: name the file and make its sound object (shared with a source of the
    // same file when share is set), then read and load its wave data. LoadSource answers false when
    // there is no file name, it is loaded already, no sound object can be made, the file is missing
    // or its data is refused.
    void SetSoundFile(const char* name, bool share);
    bool LoadSource();

    // A new set of source type 0 with this set's source settings, enabled flag, sound list and last
    // sound; no end callback, gain 1.0 and no current sound.
    RefPtr<nix3DSoundSet> CreateClone() const;

    // End detection: a current sound whose source stopped or lost its sound object is done
    // (OnSoundDone); then the idle hook; the restart and list flags are cleared. Always true.
    bool OnIdle(double t, double dt) override;

    void SetEndCallback(EndCallback callback, uint32_t userValue) { mEndCallback = callback; mUserValue = userValue; }
    const std::string& GetCurrentSound() const { return mCurrentSound; }
    const std::string& GetLastSound() const { return mLastSound; }

    // The volume rule of every channel: a level 0-10 plays at gain level x 0.1, and a sound is left
    // out when level x 0.1 x master x 0.1, formed in single precision, is not above 0.01 (so only
    // when a level is 0).
    static float VolumeGain(int32_t level);
    static bool IsAudible(int32_t level, int32_t master);

    // Where sets read their files: hands the file's bytes to 'use' while they are held and answers
    // whether the file was found. By default the application's archives and data folder.
    using Consumer = std::function<bool(const uint8_t* bytes, uint32_t size)>;
    using FileReader = std::function<bool(const char* name, const Consumer& use)>;
    // Replaces the reader (an empty one restores the default); answers the one it replaces.
    static FileReader SetFileReader(FileReader reader);
    // Reads the file now and keeps its bytes, so that playing it later reads nothing (a game's
    // clips are read before its play); false when it cannot be read. A file kept already is not
    // read again; it is kept until each keeper has let it go.
    static bool KeepFile(const char* name);
    // One keeper lets go of a kept file; once none holds it, playing it reads the file again.
    static void ForgetFile(const char* name);

protected:
    // Hooks for subclasses: called each idle tick, and when a sound's end has been detected.
    virtual bool OnIdleHook(double t, double dt) { return true; }
    virtual void OnSoundFinished() {}

private:
    void OnSoundDone();
    bool MakeSoundObject(bool share);

    bool mEnabled = true;
    std::string mCurrentSound;
    std::string mLastSound;
    std::vector<std::string> mSounds;
    EndCallback mEndCallback = nullptr;
    uint32_t mUserValue = 0;
    bool mRestartRequested = false;
    bool mListChanged = false;
    float mGain = 1.0f;
};

// The sound files one owner keeps read (nix3DSoundSet::KeepFile) for as long as it lasts.
class nixKeptSounds {
public:
    nixKeptSounds() = default;
    ~nixKeptSounds();
    nixKeptSounds(const nixKeptSounds&) = delete;
    nixKeptSounds& operator=(const nixKeptSounds&) = delete;
    // Reads the file now unless this owner keeps it already; false when it cannot be read.
    bool Keep(const std::string& name);

private:
    std::vector<std::string> mNames;
};
