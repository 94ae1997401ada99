/*
 * Plays one sound file at a time on a 3D source and reports its end from the idle tick. Play names
 * the file, obtains a sound object, loads the bytes and starts the source; OnIdle later sees that
 * the source has stopped and runs the end callback. File bytes come from the kept files when the
 * name is there, otherwise through the replaceable reader. Both of these are shared by all sets,
 * while nixKeptSounds ties keeping a file to the lifetime of an owner.
 */
#include "framework/nix3DSoundSet.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "framework/nixDataFile.h"
#include "platform/NiA3dSoundSystem.h"

NI_IMPLEMENT_RTTI(nix3DSoundSet, NiA3dSource)

namespace {

bool ReadFromApplication(const char* name, const nix3DSoundSet::Consumer& use) {
    return nixUseDataFile(name, nullptr, [&](const uint8_t* bytes, size_t size) {
        // A file whose size does not fit 32 bits is not handed on, so callers also check that
        // their consumer ran.
        if (size <= UINT32_MAX) use(bytes, uint32_t(size));
    });
}

nix3DSoundSet::FileReader& Reader() {
    static nix3DSoundSet::FileReader reader = ReadFromApplication;
    return reader;
}

struct KeptFile {
    std::vector<uint8_t> bytes;
    int keepers = 0;
};

std::map<std::string, KeptFile>& KeptFiles() {
    static std::map<std::string, KeptFile> kept;
    return kept;
}

}  // namespace

nix3DSoundSet::nix3DSoundSet(int32_t sourceType) : NiA3dSource(sourceType) {}

nix3DSoundSet::~nix3DSoundSet() { NiA3dSource::Stop(); }

nix3DSoundSet::FileReader nix3DSoundSet::SetFileReader(FileReader reader) {
    FileReader old = std::move(Reader());
    Reader() = reader ? std::move(reader) : FileReader(ReadFromApplication);
    return old;
}

bool nix3DSoundSet::KeepFile(const char* name) {
    if (!name) return false;
    if (auto kept = KeptFiles().find(name); kept != KeptFiles().end()) {
        ++kept->second.keepers;
        return true;
    }
    KeptFile file;
    bool held = false;
    const bool found = Reader()(name, [&](const uint8_t* data, uint32_t size) {
        // Copied, because the reader holds its bytes only during this call.
        file.bytes.assign(data, data + size);
        held = true;
        return true;
    });
    if (!found || !held) return false;
    file.keepers = 1;
    // Stored only after a successful read, so a failed one leaves no entry and the next call tries
    // again.
    KeptFiles()[name] = std::move(file);
    return true;
}

void nix3DSoundSet::ForgetFile(const char* name) {
    if (!name) return;
    auto kept = KeptFiles().find(name);
    // Two keeps and one forget leave keepers at 1 and the bytes in place.
    if (kept != KeptFiles().end() && --kept->second.keepers <= 0) KeptFiles().erase(kept);
}

float nix3DSoundSet::VolumeGain(int32_t level) { return float(level) * 0.1f; }

bool nix3DSoundSet::IsAudible(int32_t level, int32_t master) {
    // Level 1 with master 1 rounds to slightly more than 0.01f in this order of factors and still
    // counts as audible.
    float product = float(level) * 0.1f * float(master) * 0.1f;
    return product > 0.01f;
}

void nix3DSoundSet::AddSound(const char* name, bool unique) {
    if (!name) return;
    if (unique) {
        for (const std::string& s : mSounds)
            if (s == name) return;
    }
    mSounds.emplace_back(name);
    mListChanged = true;
}

void nix3DSoundSet::Play(const char* name) {
    if (!name) name = "";
    if (!mCurrentSound.empty() || GetState() != STOPPED) NiA3dSource::Stop();
    Rewind();
    // Cleared without OnSoundDone: a sound that Play replaces reaches neither the end callback nor
    // mLastSound.
    mCurrentSound.clear();
    std::string file = name;  // the name may be one of this set's own strings
    SetSoundFile(file.c_str(), true);
    LoadSource();
    NiA3dSource::SetGain(mGain);
    NiA3dSource::Play();
    // Set even when loading failed, so that OnIdle, finding the source stopped or without a sound
    // object, still reports an end.
    mCurrentSound = file;
}

void nix3DSoundSet::PlaySound(int32_t index) {
    if (index < 0 || size_t(index) >= mSounds.size()) return;
    std::string name = mSounds[size_t(index)];
    Play(name.c_str());
}

// mCurrentSound is left as it is, so the next OnIdle that finds the source stopped treats the
// sound as done and calls the end callback.
void nix3DSoundSet::Stop() {
    if (GetState() != STOPPED) NiA3dSource::Stop();
}

bool nix3DSoundSet::SetGain(float gain) {
    mGain = gain;
    NiA3dSource::SetGain(gain);
    return true;
}

void nix3DSoundSet::SetEnabled(bool on, bool keepPlaying) {
    if (on && !mEnabled) mRestartRequested = true;
    mEnabled = on;
    if (!on && !keepPlaying) Stop();
}

void nix3DSoundSet::SetSoundFile(const char* name, bool share) {
    if (!name) name = "";
    if (!GetFilename().empty()) {
        // Replaying the same file keeps its sound object and loaded data.
        if (GetFilename() == name && GetSoundObject()) return;
        if (GetFilename() != name) ReleaseSoundObject();
    }
    SetLoaded(false);
    SetFilename(name);
    if (GetSoundObject() || !NiA3dSoundSystem::GetSoundSystem()->HasDevice()) return;
    MakeSoundObject(share);
}

// Duplicates the sound object of another source playing the same file, or makes a new one. Only a
// source that still has a sound object is taken: one that lost it (the system was shut down and
// started again) would otherwise leave every set of that file silent for good.
bool nix3DSoundSet::MakeSoundObject(bool share) {
    NiA3dSoundSystem* system = NiA3dSoundSystem::GetSoundSystem();
    if (share) {
        for (NiA3dSource* other : system->GetSources()) {
            if (other != this && other->GetSoundObject() && other->GetFilename() == GetFilename()) {
                SetSoundObject(system->DuplicateSource(other->GetSoundObject()));
                return GetSoundObject() != nullptr;
            }
        }
    }
    SetSoundObject(system->NewSource(GetType()));
    return GetSoundObject() != nullptr;
}

bool nix3DSoundSet::LoadSource() {
    if (GetFilename().empty() || GetLoaded()) return false;
    // SetSoundFile makes no object while there is no device, so another attempt is made here.
    if (!GetSoundObject() && !MakeSoundObject(true)) return false;
    std::string error;
    bool decoded = false;
    auto load = [&](const uint8_t* bytes, uint32_t size) {
        decoded = NiA3dSource::LoadWaveData(bytes, size, &error);
        return decoded;
    };
    bool found;
    if (auto kept = KeptFiles().find(GetFilename()); kept != KeptFiles().end()) {
        found = true;
        load(kept->second.bytes.data(), uint32_t(kept->second.bytes.size()));
    } else {
        found = Reader()(GetFilename().c_str(), load);
    }
    if (!found) return false;
    if (!decoded) {
        std::fprintf(stderr, "Sound \"%s\" is not played: %s.\n", GetFilename().c_str(), error.c_str());
        return false;
    }
    SetLoaded(true);
    return true;
}

RefPtr<nix3DSoundSet> nix3DSoundSet::CreateClone() const {
    RefPtr<nix3DSoundSet> clone = new nix3DSoundSet(0);
    clone->CopySettingsFrom(*this);
    // A new set starts enabled, so copying the flag this way raises no restart request.
    clone->SetEnabled(mEnabled, false);
    clone->mLastSound = mLastSound;
    clone->mSounds = mSounds;
    return clone;
}

bool nix3DSoundSet::OnIdle(double t, double dt) {
    if (!mCurrentSound.empty()) {
        State state = GetState();
        if (state == STOPPED || state == NO_SOUND_OBJECT) OnSoundDone();
    }
    OnIdleHook(t, dt);
    // The hook above still sees flags raised since the last tick; after it they are spent.
    mRestartRequested = false;
    mListChanged = false;
    return true;
}

void nix3DSoundSet::OnSoundDone() {
    // The callback gets a pointer to mCurrentSound itself, so the name is cleared only afterwards.
    if (mEndCallback) mEndCallback(mUserValue, &mCurrentSound);
    OnSoundFinished();
    mLastSound = mCurrentSound;
    mCurrentSound.clear();
}

nixKeptSounds::~nixKeptSounds() {
    // Gives back one keep per name, matching Keep, which lists a name once and only after KeepFile
    // succeeded.
    for (const std::string& name : mNames) nix3DSoundSet::ForgetFile(name.c_str());
}

bool nixKeptSounds::Keep(const std::string& name) {
    for (const std::string& n : mNames)
        if (n == name) return true;
    if (!nix3DSoundSet::KeepFile(name.c_str())) return false;
    mNames.push_back(name);
    return true;
}
