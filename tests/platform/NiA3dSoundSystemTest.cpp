/*
 * Drives the sound system through its sources, sound objects and listener against a started
 * device. A source does nothing audible until it has been given a sound object and that object has
 * wave data, so the tests attach, load and play in that order. The system is one shared instance:
 * sources register with it while they live, and its listener keeps its state from one test to the
 * next. Shutdown strips the sources of their objects, after which a new start needs new objects
 * and a fresh load.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>

#include "platform/NiA3dSoundSystem.h"
#include "platform/NiA3dSource.h"
#include "platform/NiCamera.h"
#include "platform/NiNode.h"
#include "tests/support/SoundDevice.h"

namespace {

NiA3dSoundSystem* Sys() { return NiA3dSoundSystem::GetSoundSystem(); }

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

class NiA3dSoundSystemTest : public SoundDeviceTest {};

TEST_F(NiA3dSoundSystemTest, StatesFollowTheSourceFromNoObjectToLoopingPlay) {
    RefPtr<NiA3dSource> source = new NiA3dSource(1);
    EXPECT_EQ(source->GetState(), NiA3dSource::NO_SOUND_OBJECT);
    // Playing without a sound object must be harmless and leave the state unchanged.
    source->Play();
    EXPECT_EQ(source->GetState(), NiA3dSource::NO_SOUND_OBJECT);

    source->SetSoundObject(Sys()->NewSource(1));
    ASSERT_NE(source->GetSoundObject(), nullptr);
    source->Play();  // no wave data yet: nothing starts
    EXPECT_EQ(source->GetState(), NiA3dSource::STOPPED);

    std::vector<uint8_t> wav = ToneWav(2.0);
    ASSERT_TRUE(source->LoadWaveData(wav.data(), wav.size()));
    source->Play();
    EXPECT_EQ(source->GetState(), NiA3dSource::PLAYING);
    source->Stop();
    EXPECT_EQ(source->GetState(), NiA3dSource::STOPPED);
    source->SetLoop(true);
    source->Play();
    EXPECT_EQ(source->GetState(), NiA3dSource::PLAYING_LOOPED);
    source->ReleaseSoundObject();
    EXPECT_EQ(source->GetState(), NiA3dSource::NO_SOUND_OBJECT);
    EXPECT_FALSE(source->GetLoaded());
}

TEST_F(NiA3dSoundSystemTest, DuplicatesShareWaveDataUntilOtherDataIsLoaded) {
    std::vector<uint8_t> wav = ToneWav(2.0);
    RefPtr<NiA3dSource> a = new NiA3dSource(1);
    a->SetSoundObject(Sys()->NewSource(1));
    ASSERT_TRUE(a->LoadWaveData(wav.data(), wav.size()));

    RefPtr<NiA3dSource> b = new NiA3dSource(1);
    // The duplicate refers to the wave data already held by the first object, so b can play
    // without loading. Sharing survives a reload of identical bytes and ends when different bytes
    // arrive.
    b->SetSoundObject(Sys()->DuplicateSource(a->GetSoundObject()));
    ASSERT_NE(b->GetSoundObject(), nullptr);
    EXPECT_TRUE(b->GetSoundObject()->SharesWaveDataWith(*a->GetSoundObject()));
    b->Play();  // plays the shared data without a load of its own
    EXPECT_EQ(b->GetState(), NiA3dSource::PLAYING);

    // The first source is started before b reloads, so the later check shows that replacing b's
    // data does not interrupt a sound using the old data.
    a->Play();
    ASSERT_TRUE(b->LoadWaveData(wav.data(), wav.size()));  // the same file again
    EXPECT_TRUE(b->GetSoundObject()->SharesWaveDataWith(*a->GetSoundObject()));

    std::vector<uint8_t> other = ToneWav(1.0, 0.25, 660.0);
    ASSERT_TRUE(b->LoadWaveData(other.data(), other.size()));
    EXPECT_FALSE(b->GetSoundObject()->SharesWaveDataWith(*a->GetSoundObject()));
    EXPECT_EQ(a->GetState(), NiA3dSource::PLAYING);  // the original keeps playing its own data
    EXPECT_EQ(b->GetSoundObject()->GetType(), 1);

    EXPECT_EQ(Sys()->DuplicateSource(nullptr), nullptr);
}

TEST_F(NiA3dSoundSystemTest, RefusedWaveDataLeavesTheObjectSilent) {
    std::vector<uint8_t> wav = ToneWav(1.0);
    RefPtr<NiA3dSource> source = new NiA3dSource(1);
    source->SetSoundObject(Sys()->NewSource(1));
    ASSERT_TRUE(source->LoadWaveData(wav.data(), wav.size()));
    // Cutting the file in half leaves its header announcing more bytes than are present. The
    // refused load also discards the data from the earlier successful one, which is why the
    // following Play stays at STOPPED.
    wav.resize(wav.size() / 2);
    std::string error;
    EXPECT_FALSE(source->LoadWaveData(wav.data(), wav.size(), &error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    EXPECT_FALSE(source->GetSoundObject()->HasWaveData());
    source->Play();
    EXPECT_EQ(source->GetState(), NiA3dSource::STOPPED);
}

TEST_F(NiA3dSoundSystemTest, GainsAreClampedToTheUnitRange) {
    RefPtr<NiA3dSource> source = new NiA3dSource(1);
    // NaN needs its own case because comparisons with it are false, so it can slip through a
    // simple pair of range tests. It must come out as 0. Values already in range pass through
    // unchanged, which allows the exact comparison.
    const struct { float in, out; } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.5f, 1.0f}, {NAN, 0.0f}};
    for (auto c : cases) {
        source->SetGain(c.in);
        EXPECT_EQ(source->GetGain(), c.out) << c.in;
        Sys()->SetMasterGain(c.in);
        EXPECT_EQ(Sys()->GetMasterGain(), c.out) << c.in;
    }
}

TEST_F(NiA3dSoundSystemTest, SourcesAreListedInTheOrderMadeWhileTheyLive) {
    // Sources from elsewhere may still be registered, so positions are counted from this size
    // rather than from zero.
    size_t before = Sys()->GetSources().size();
    RefPtr<NiA3dSource> a = new NiA3dSource(1);
    RefPtr<NiA3dSource> b = new NiA3dSource(0);
    RefPtr<NiA3dSource> c = new NiA3dSource(1);
    // Held by reference, so the size and entries read after b is released show the live list and
    // not a snapshot.
    const auto& list = Sys()->GetSources();
    ASSERT_EQ(list.size(), before + 3);
    EXPECT_EQ(list[before], a.Get());
    EXPECT_EQ(list[before + 1], b.Get());
    EXPECT_EQ(list[before + 2], c.Get());
    // This drops the last reference to b. The source leaves the list as it dies and c moves down
    // one place, which shows that the list itself does not keep sources alive.
    b = nullptr;
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(list[before + 1], c.Get());
}

TEST_F(NiA3dSoundSystemTest, ShutdownTakesEverySoundObjectAndAStartAfterItPlaysAgain) {
    std::vector<uint8_t> wav = ToneWav(1.0);
    RefPtr<NiA3dSource> source = new NiA3dSource(1);
    source->SetSoundObject(Sys()->NewSource(1));
    ASSERT_TRUE(source->LoadWaveData(wav.data(), wav.size()));
    source->SetLoaded(true);
    source->Play();
    // This object belongs to no source. Shutdown must reach it as well: the pointer stays valid,
    // but loading into it afterwards fails.
    std::unique_ptr<NiA3dSoundObject> loose = Sys()->NewSource(1);
    ASSERT_TRUE(loose);

    Sys()->Shutdown();
    EXPECT_FALSE(Sys()->HasDevice());
    EXPECT_EQ(source->GetState(), NiA3dSource::NO_SOUND_OBJECT);
    EXPECT_FALSE(source->GetLoaded());
    EXPECT_FALSE(loose->LoadWaveData(wav.data(), wav.size()));
    EXPECT_EQ(Sys()->NewSource(1), nullptr);
    Sys()->Shutdown();  // a second shutdown does nothing

    ASSERT_TRUE(Sys()->Startup());
    EXPECT_TRUE(Sys()->Startup());  // already started
    source->SetSoundObject(Sys()->NewSource(1));
    ASSERT_TRUE(source->LoadWaveData(wav.data(), wav.size()));
    source->Play();
    EXPECT_EQ(source->GetState(), NiA3dSource::PLAYING);
}

TEST_F(NiA3dSoundSystemTest, ListenerPlacedAtACameraHearsFromItsPositionAndFacing) {
    RefPtr<NiNode> rig = new NiNode;
    rig->SetTranslate({5.0f, 1.0f, -2.0f});
    rig->SetRotate(Mat3::RotationY(0.7f));
    RefPtr<NiCamera> camera = new NiCamera;
    camera->SetTranslate({0.0f, 2.0f, 3.0f});
    camera->SetRotate(Mat3::RotationZ(-0.3f));
    rig->AttachChild(camera);

    // The listener hangs under another, turned and scaled node: its placement must undo that.
    RefPtr<NiNode> holder = new NiNode;
    holder->SetTranslate({-4.0f, 0.0f, 9.0f});
    holder->SetRotate(Mat3::RotationX(1.1f));
    holder->SetScale(2.0f);
    NiA3dListener* listener = Sys()->GetListener();
    // The listener is the one of the whole run: a game scene made earlier leaves its own vectors on it.
    listener->SetOrientation(Vec3::UNIT_X, Vec3::UNIT_Y);
    holder->AttachChild(listener);
    // Both trees need current world transforms before the listener is placed, because its local
    // placement depends on the camera's world placement and on the holder's.
    rig->Update(0.0f);
    holder->Update(0.0f);

    listener->PlaceAtCamera(*camera);
    // No update of the holder runs between placing and reading, so PlaceAtCamera itself must leave
    // the listener's world values current.
    ExpectNear(listener->GetWorldTranslate(), camera->GetWorldTranslate());
    ExpectNear(listener->GetWorldForward(), camera->GetWorldDirection());
    ExpectNear(listener->GetWorldUp(), camera->GetWorldUpVector());

    // The system's update passes the listener's placement on to OpenAL, so the values are read
    // back after it. AL_ORIENTATION returns six floats: the facing direction first, then the up
    // vector.
    Sys()->Update();
    ALfloat p[3], o[6];
    alGetListenerfv(AL_POSITION, p);
    alGetListenerfv(AL_ORIENTATION, o);
    ExpectNear({p[0], p[1], p[2]}, camera->GetWorldTranslate());
    ExpectNear({o[0], o[1], o[2]}, camera->GetWorldDirection());
    ExpectNear({o[3], o[4], o[5]}, camera->GetWorldUpVector());
    // The listener outlives this test, so it is taken off the temporary holder before that node
    // goes away.
    holder->DetachChild(listener);
}
