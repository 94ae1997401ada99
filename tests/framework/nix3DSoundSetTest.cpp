/*
 * Checks how a nix3DSoundSet picks, loads, replaces, shares and ends its sounds. The fixture swaps
 * the set's file reader for one that serves generated waves from a map and counts requests by
 * name, which lets a test tell a fresh read from a reuse. Playback runs in real time: a test that
 * needs a sound to finish polls the state, then calls OnIdle, where the end is noticed and the
 * callback runs. The callback is a plain function, so it records into the file-wide gEnd, which a
 * test clears before it counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "framework/nix3DSoundSet.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/SoundDevice.h"

namespace {

// Sound files served from memory in place of the archives.
class nix3DSoundSetTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        // SetFileReader hands back the reader it replaces, kept in mOld for TearDown. The lambda
        // holds this, so it must not stay installed after the fixture is gone.
        mOld = nix3DSoundSet::SetFileReader([this](const char* name, const nix3DSoundSet::Consumer& use) {
            // Counted before the lookup, so a request for a name that is not in the map counts
            // too.
            ++mReads[name];
            auto it = mFiles.find(name);
            // An unknown name returns false without calling the consumer. For a known one the
            // comma drops whatever the consumer returns: the answer says the file was found, not
            // that its bytes were good.
            return it != mFiles.end() && (use(it->second.data(), uint32_t(it->second.size())), true);
        });
        // Three seconds, long enough for a test to find the sound still playing after a few calls.
        mFiles["Data\\Sounds\\long.wav"] = ToneWav(3.0);
        mFiles["Data\\Sounds\\other.wav"] = ToneWav(3.0, 0.3, 660.0);
        mFiles["Data\\Sounds\\blip.wav"] = ToneWav(0.03);
        std::vector<uint8_t> bad = ToneWav(1.0);
        // The header still describes the whole second while the last ten bytes are missing.
        bad.resize(bad.size() - 10);
        mFiles["Data\\Sounds\\cut.wav"] = bad;
    }
    void TearDown() override {
        nix3DSoundSet::SetFileReader(mOld);
        SoundDeviceTest::TearDown();
    }
    std::map<std::string, std::vector<uint8_t>> mFiles;
    std::map<std::string, int> mReads;
    nix3DSoundSet::FileReader mOld;
};

// Polls for about two seconds at most (200 times 10 ms). The state is read once more after the
// loop, so a stop during the last sleep counts. It does not call OnIdle, so the caller must do
// that to have the end reported.
bool WaitUntilStopped(nix3DSoundSet& set) {
    for (int i = 0; i < 200 && set.GetState() != NiA3dSource::STOPPED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return set.GetState() == NiA3dSource::STOPPED;
}

struct EndRecord {
    int calls = 0;
    uint32_t user = 0;
    std::string name;
};
EndRecord gEnd;

void RecordEnd(uint32_t user, const std::string* name) {
    ++gEnd.calls;
    gEnd.user = user;
    // A null name gets its own text, so it can't be mistaken for an empty one.
    gEnd.name = name ? *name : "<null>";
}

}  // namespace

TEST(nix3DSoundSetVolume, ASoundIsLeftOutOnlyWhenALevelIsZero) {
    const struct { int level, master; bool audible; } cases[] = {
        {0, 10, false}, {10, 0, false}, {0, 0, false}, {1, 1, true}, {1, 10, true}, {5, 5, true}, {10, 10, true},
    };
    for (auto c : cases) EXPECT_EQ(nix3DSoundSet::IsAudible(c.level, c.master), c.audible) << c.level << "," << c.master;
    // The gain is the level over ten, so level 5 gives 0.5. The three values are exact as floats,
    // which is why plain equality works.
    EXPECT_EQ(nix3DSoundSet::VolumeGain(10), 1.0f);
    EXPECT_EQ(nix3DSoundSet::VolumeGain(5), 0.5f);
    EXPECT_EQ(nix3DSoundSet::VolumeGain(0), 0.0f);
}

TEST(nix3DSoundSetList, UniqueAdditionsKeepOneEntryAndEveryAdditionMarksTheList) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    // A null name is ignored and does not mark the list as changed.
    set->AddSound(nullptr, false);
    EXPECT_FALSE(set->IsListChanged());
    set->AddSound("a.wav", true);
    set->AddSound("a.wav", true);
    EXPECT_EQ(set->GetSounds(), std::vector<std::string>({"a.wav"}));
    // Without the unique flag the same name goes in again, so the list now holds it twice.
    set->AddSound("a.wav", false);
    set->AddSound("A.wav", true);  // names compare byte for byte
    EXPECT_EQ(set->GetSounds(), std::vector<std::string>({"a.wav", "a.wav", "A.wav"}));
    EXPECT_TRUE(set->IsListChanged());
    // The update takes note of the new list and clears the mark.
    set->OnIdle(0.0, 0.0);
    EXPECT_FALSE(set->IsListChanged());
    EXPECT_STREQ(set->GetRTTI()->GetName(), "nix3DSoundSet");
    EXPECT_TRUE(set->IsKindOf(&NiA3dSource::ms_RTTI));
}

TEST_F(nix3DSoundSetTest, PlaySoundPlaysTheListedFileAndIgnoresIndicesOutsideTheList) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->AddSound("Data\\Sounds\\blip.wav", true);
    set->AddSound("Data\\Sounds\\long.wav", true);
    // With two entries the valid indices are 0 and 1, so 2 is the first one past the end. A
    // refused index must not even create a sound object.
    for (int index : {2, -1, 100}) {
        set->PlaySound(index);
        EXPECT_EQ(set->GetCurrentSound(), "") << index;
        EXPECT_EQ(set->GetState(), NiA3dSource::NO_SOUND_OBJECT) << index;
    }
    set->PlaySound(1);
    EXPECT_EQ(set->GetCurrentSound(), "Data\\Sounds\\long.wav");
    EXPECT_EQ(set->GetFilename(), "Data\\Sounds\\long.wav");
    // The short name is what follows the last backslash.
    EXPECT_EQ(set->GetShortName(), "long.wav");
    EXPECT_TRUE(set->GetLoaded());
    EXPECT_EQ(set->GetState(), NiA3dSource::PLAYING);
}

TEST_F(nix3DSoundSetTest, PlayingAnotherFileReplacesTheSoundAndTheSameFilePlaysOnWithoutAReload) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->Play("Data\\Sounds\\long.wav");
    // The name is the one already playing, so this call must not go to the reader: the count below
    // stays at 1.
    set->Play("Data\\Sounds\\long.wav");
    EXPECT_EQ(set->GetState(), NiA3dSource::PLAYING);
    EXPECT_EQ(mReads["Data\\Sounds\\long.wav"], 1);
    set->Play("Data\\Sounds\\other.wav");
    EXPECT_EQ(set->GetCurrentSound(), "Data\\Sounds\\other.wav");
    EXPECT_EQ(set->GetState(), NiA3dSource::PLAYING);
    EXPECT_EQ(mReads["Data\\Sounds\\other.wav"], 1);
}

TEST_F(nix3DSoundSetTest, MissingOrDamagedFilesLeaveTheChannelSilent) {
    for (const char* name : {"Data\\Sounds\\none.wav", "Data\\Sounds\\cut.wav", ""}) {
        RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
        // Captured around Play alone, so err holds just what loading this file printed.
        testing::internal::CaptureStderr();
        set->Play(name);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(set->GetLoaded()) << name;
        EXPECT_NE(set->GetState(), NiA3dSource::PLAYING) << name;
        // The name becomes the current sound even though loading failed.
        EXPECT_EQ(set->GetCurrentSound(), name);
        // The message is required for the damaged file only; the missing and empty names may fail
        // without one.
        if (std::string(name).find("cut") != std::string::npos) {
            EXPECT_NE(err.find("cut.wav"), std::string::npos) << err;
        }
    }
}

TEST_F(nix3DSoundSetTest, SetsOfTheSameFileShareItsWaveData) {
    RefPtr<nix3DSoundSet> a = new nix3DSoundSet(1);
    RefPtr<nix3DSoundSet> b = new nix3DSoundSet(1);
    a->Play("Data\\Sounds\\long.wav");
    b->Play("Data\\Sounds\\long.wav");
    // Fatal, because the next line dereferences the object.
    ASSERT_NE(b->GetSoundObject(), nullptr);
    EXPECT_TRUE(b->GetSoundObject()->SharesWaveDataWith(*a->GetSoundObject()));
    EXPECT_EQ(a->GetState(), NiA3dSource::PLAYING);
    EXPECT_EQ(b->GetState(), NiA3dSource::PLAYING);
}

TEST_F(nix3DSoundSetTest, SetsOfOneFilePlayAgainAfterTheSystemIsRestarted) {
    RefPtr<nix3DSoundSet> a = new nix3DSoundSet(1);
    RefPtr<nix3DSoundSet> b = new nix3DSoundSet(1);
    a->Play("Data\\Sounds\\long.wav");
    b->Play("Data\\Sounds\\long.wav");
    // Shutdown takes the sound objects from sets that are still alive. Their current name still
    // matches the next Play, so that Play must look at the object as well as the name to start the
    // sound again.
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    EXPECT_EQ(a->GetState(), NiA3dSource::NO_SOUND_OBJECT);
    ASSERT_TRUE(NiA3dSoundSystem::GetSoundSystem()->Startup());
    a->Play("Data\\Sounds\\long.wav");
    EXPECT_EQ(a->GetState(), NiA3dSource::PLAYING);
    b->Play("Data\\Sounds\\long.wav");
    EXPECT_EQ(b->GetState(), NiA3dSource::PLAYING);
}

TEST_F(nix3DSoundSetTest, DisablingStopsUnlessKeepPlayingAndEnablingRequestsARestart) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->Play("Data\\Sounds\\long.wav");
    // The second argument keeps the sound playing while the set is turned off.
    set->SetEnabled(false, true);
    EXPECT_FALSE(set->IsEnabled());
    EXPECT_EQ(set->GetState(), NiA3dSource::PLAYING);
    EXPECT_FALSE(set->IsRestartRequested());
    set->SetEnabled(true, false);
    EXPECT_TRUE(set->IsRestartRequested());
    set->SetEnabled(true, false);  // on from on: still only the one request
    // The update consumes the restart request.
    set->OnIdle(1.0, 0.1);
    EXPECT_FALSE(set->IsRestartRequested());
    set->SetEnabled(false, false);
    EXPECT_EQ(set->GetState(), NiA3dSource::STOPPED);
    set->Stop();  // stopping a stopped set does nothing
    EXPECT_EQ(set->GetState(), NiA3dSource::STOPPED);
}

TEST_F(nix3DSoundSetTest, CloneTakesTheListAndSettingsButNotTheGainOrTheCurrentSound) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    for (const char* n : {"Data\\Sounds\\blip.wav", "Data\\Sounds\\long.wav", "Data\\Sounds\\other.wav"}) set->AddSound(n, true);
    set->SetGain(0.3f);
    set->SetEndCallback(RecordEnd, 7);
    // Played to its end before cloning, so that the last sound is set and the current one is
    // empty.
    set->PlaySound(0);
    ASSERT_TRUE(WaitUntilStopped(*set));
    set->OnIdle(0.0, 0.0);
    set->SetLoop(true);
    set->SetEnabled(false, false);

    RefPtr<nix3DSoundSet> clone = set->CreateClone();
    EXPECT_EQ(clone->GetSounds(), set->GetSounds());
    EXPECT_EQ(clone->GetGain(), 1.0f);
    EXPECT_EQ(clone->GetCurrentSound(), "");
    EXPECT_EQ(clone->GetLastSound(), "Data\\Sounds\\blip.wav");
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_TRUE(clone->GetLoop());
    EXPECT_EQ(clone->GetType(), 0);
    clone->PlaySound(1);  // no end callback was copied
    clone->Stop();
    // Cleared here because the first set's callback has already run in the OnIdle above; whatever
    // is counted from now on comes from the clone.
    gEnd = {};
    clone->OnIdle(0.0, 0.0);
    EXPECT_EQ(gEnd.calls, 0);
}

TEST_F(nix3DSoundSetTest, TheEndOfASoundIsReportedOnceToTheCallback) {
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->SetEndCallback(RecordEnd, 42);
    gEnd = {};
    set->Play("Data\\Sounds\\blip.wav");
    set->OnIdle(0.0, 0.0);
    // A 30 ms sound may be over already on a slow machine. The state is read after OnIdle: if it
    // is playing now, it was playing during that update, and no end may have been reported.
    if (set->GetState() == NiA3dSource::PLAYING) {
        EXPECT_EQ(gEnd.calls, 0);
    }
    ASSERT_TRUE(WaitUntilStopped(*set));
    set->OnIdle(0.5, 0.5);
    EXPECT_EQ(gEnd.calls, 1);
    EXPECT_EQ(gEnd.user, 42u);
    EXPECT_EQ(gEnd.name, "Data\\Sounds\\blip.wav");
    EXPECT_EQ(set->GetLastSound(), "Data\\Sounds\\blip.wav");
    EXPECT_EQ(set->GetCurrentSound(), "");
    // The current name is empty by now, so a further update has no end left to report.
    set->OnIdle(1.0, 0.5);
    EXPECT_EQ(gEnd.calls, 1);
}

TEST_F(nix3DSoundSetTest, WithoutASoundDevicePlayIsSilent) {
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->Play("Data\\Sounds\\long.wav");
    EXPECT_EQ(set->GetState(), NiA3dSource::NO_SOUND_OBJECT);
    EXPECT_FALSE(set->GetLoaded());
    // Without a device Play gives up before it asks for the file.
    EXPECT_EQ(mReads["Data\\Sounds\\long.wav"], 0);
}
