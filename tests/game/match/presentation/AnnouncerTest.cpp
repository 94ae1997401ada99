// The announcer on OpenAL Soft's null device, with its clips served from memory: which clips are
// played when, in what order, at what gain, and which never are; every clip is read before the play.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/match/presentation/Announcer.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"

namespace {

// Length of the folder prefix that is cut off clip names. sizeof counts the closing zero, hence
// the minus one: 17 - 1 = 16 characters.
constexpr size_t kFolder = sizeof "Data\\Sounds\\nar\\" - 1;
// Where the file reader notes each clip. The reader captures nothing, so it reaches the running
// test's list through this pointer, which is valid only between SetUp and TearDown.
std::vector<std::string>* gRead = nullptr;

// Fixture with an announcer already initialised on the sound device. Reads made by Init are kept
// apart from later ones, so that TearDown can fail a test that made the announcer go back to the
// files.
class AnnouncerTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        gRead = &mRead;
        // Every narration clip is a two-second tone, so a clip is still playing when checked.
        mOldReader = nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
            // Built on the first read and shared by later ones, as the tone is the same for each
            // clip.
            static const std::vector<uint8_t> tone = ToneWav(2.0);
            std::string path = name;
            if (path.rfind("Data\\Sounds\\nar\\", 0) != 0) return false;
            gRead->push_back(path.substr(kFolder));
            use(tone.data(), uint32_t(tone.size()));
            return true;
        });
        // Both levels are above zero, because either one at zero silences the narrator. The reader
        // is already in place here, since Init reads the clips.
        SetLevels(5, 10);
        ASSERT_TRUE(mAnnouncer.Init());
        mReadAtInit = mRead;
        // From here on the list holds only reads made after Init, and TearDown expects it to be
        // empty.
        mRead.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(mRead.empty()) << "a clip was read after the announcer was made: " << mRead.front();
        // The old reader goes back before the pointer is cleared, because the test's reader writes
        // through that pointer.
        nix3DSoundSet::SetFileReader(mOldReader);
        gRead = nullptr;
        SoundDeviceTest::TearDown();
    }
    static void SetLevels(int narrator, int sound) {
        ASSERT_TRUE(GameSettings().SetNarratorVolume(narrator));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", sound));
    }
    // Copies names into strings so that tests compare the text and not the pointers, and keeps the
    // queue's own order.
    std::vector<std::pair<std::string, float>> Queued() const {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& cue : mAnnouncer.GetQueue()) out.emplace_back(cue->name, cue->start);
        return out;
    }
    bool Playing() const { return mAnnouncer.GetChannel()->GetState() == NiA3dSource::PLAYING; }
    // The clips the channel was given to play, in the order first played.
    static std::vector<std::string> Played(const Announcer& announcer) {
        std::vector<std::string> out;
        for (const std::string& s : announcer.GetChannel()->GetSounds()) out.push_back(s.substr(kFolder));
        return out;
    }
    std::vector<std::string> Played() const { return Played(mAnnouncer); }

    // Declared ahead of the announcer, so the scratch settings are in place before it is
    // constructed.
    ScratchSettings mSettings;
    nix3DSoundSet::FileReader mOldReader;
    std::vector<std::string> mRead, mReadAtInit;
    Announcer mAnnouncer;
};

TEST_F(AnnouncerTest, InitMakesOneHeadRelativeChannelAtFullSourceGain) {
    ASSERT_NE(mAnnouncer.GetChannel(), nullptr);
    EXPECT_EQ(mAnnouncer.GetChannel()->GetType(), 1);
    // The qualified call bypasses any override and asks for the source's own gain, which stays at
    // 1; the narrator's level shows in the channel's plain GetGain.
    EXPECT_FLOAT_EQ(mAnnouncer.GetChannel()->NiA3dSource::GetGain(), 1.0f);
    EXPECT_TRUE(mAnnouncer.GetQueue().empty());
    // Every clip of the six tables was read, once, when the channel was made.
    EXPECT_EQ(mReadAtInit, Announcer::AllClips());
}

TEST_F(AnnouncerTest, EachTableTakesItsRowsAndRefusesTheRest) {
    using CueOp = void (Announcer::*)(int32_t, float);
    // Pairs each cue method with its row count and its table of names, so the same bounds check
    // runs over all six.
    struct Case { CueOp op; int32_t rows; const char (*table)[32]; };
    const Case cases[] = {
        {&Announcer::CueBat, 21, Announcer::kBat},     {&Announcer::CueField, 43, Announcer::kField},
        {&Announcer::CueOver, 7, Announcer::kOver},    {&Announcer::CueHit, 60, Announcer::kHit},
        {&Announcer::CuePitch, 4, Announcer::kPitch},  {&Announcer::CueStand, 4, Announcer::kStand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table[0]);
        // Without Init there is no channel, which is enough here: positive starts only go into the
        // queue. Rows -1 and the count itself lie just outside each table and must leave no entry.
        Announcer a;
        (a.*c.op)(-1, 1.0f);
        (a.*c.op)(c.rows, 1.0f);
        EXPECT_TRUE(a.GetQueue().empty());
        (a.*c.op)(0, 1.0f);
        (a.*c.op)(c.rows - 1, 2.0f);
        ASSERT_EQ(a.GetQueue().size(), 2u);
        EXPECT_EQ(a.GetQueue()[0]->name, c.table[0]);
        EXPECT_EQ(a.GetQueue()[1]->name, c.table[c.rows - 1]);
        EXPECT_FLOAT_EQ(a.GetQueue()[1]->start, 2.0f);
    }
    // Rows the commentary names by number, and the two names written in capitals.
    EXPECT_STREQ(Announcer::kHit[24], "side03b.wav");
    EXPECT_STREQ(Announcer::kHit[25], "side02a.wav");
    EXPECT_STREQ(Announcer::kHit[48], "FLY09B.WAV");
    EXPECT_STREQ(Announcer::kHit[52], "FLY12D.WAV");
    EXPECT_STREQ(Announcer::kHit[59], "fly18b.wav");
    EXPECT_STREQ(Announcer::kField[35], "field32b.wav");
    EXPECT_STREQ(Announcer::kBat[17], "bat12c.wav");
}

TEST_F(AnnouncerTest, ANegativeStartPlaysAtOnceAndZeroIsQueued) {
    mAnnouncer.CueOver(2, -1.0f);
    EXPECT_EQ(Played(), std::vector<std::string>{"over03a.wav"});
    EXPECT_EQ(mAnnouncer.GetChannel()->GetCurrentSound(), "Data\\Sounds\\nar\\over03a.wav");
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(mAnnouncer.GetQueue().empty());

    mAnnouncer.CueBat(3, 0.0f);
    EXPECT_EQ(Played().size(), 1u);
    ASSERT_EQ(Queued().size(), 1u);
    // Due means start strictly less than the time: 0 < 0 fails, so the cue waits, and 0 < 0.0001
    // lets it play.
    mAnnouncer.Update(0.0f, 0.016f);
    EXPECT_EQ(Queued().size(), 1u);
    mAnnouncer.Update(0.0001f, 0.016f);
    EXPECT_EQ(Played().back(), "bat02c.wav");
    EXPECT_EQ(mAnnouncer.GetChannel()->GetCurrentSound(), "Data\\Sounds\\nar\\bat02c.wav");
    EXPECT_TRUE(mAnnouncer.GetQueue().empty());
}

TEST_F(AnnouncerTest, UpdatePlaysCuesDueStrictlyBeforeItsTimeInQueueOrder) {
    // Queued out of time order on purpose. At 2.5 the cues at 1.0, 2.0 and 1.5 are due and play in
    // that order; sorting by start would put the pitch clip before the hit clip.
    mAnnouncer.CueField(9, 3.0f);
    mAnnouncer.CueBat(10, 1.0f);
    mAnnouncer.CueHit(48, 2.0f);
    mAnnouncer.CuePitch(1, 1.5f);

    mAnnouncer.Update(1.0f, 0.1f);  // the cue at 1.0 is due now, not before: it waits
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(Queued().size(), 4u);

    mAnnouncer.Update(2.5f, 0.1f);
    // Three were due: played in the order they were queued, each cutting off the one before.
    EXPECT_EQ(Played(), (std::vector<std::string>{"bat07a.wav", "FLY09B.WAV", "pitch01b.wav"}));
    EXPECT_EQ(mAnnouncer.GetChannel()->GetCurrentSound(), "Data\\Sounds\\nar\\pitch01b.wav");
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, float>>{{"field08a.wav", 3.0f}}));

    mAnnouncer.Update(3.5f, 0.1f);
    EXPECT_EQ(Played().back(), "field08a.wav");
    EXPECT_EQ(mAnnouncer.GetChannel()->GetCurrentSound(), "Data\\Sounds\\nar\\field08a.wav");
    EXPECT_TRUE(mAnnouncer.GetQueue().empty());
}

TEST_F(AnnouncerTest, SilencedNarratorPlaysNothingButStillDropsDueCues) {
    struct Case { int narrator, sound; bool plays; float gain; };
    // Sound acts only as a switch, while the narrator's level sets the gain in tenths: 7 with
    // Sound at 3 gives 0.7, not 0.21.
    const Case cases[] = {{0, 10, false, 0.0f}, {10, 0, false, 0.0f}, {1, 1, true, 0.1f}, {7, 3, true, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NarratorVolume " << c.narrator << " Sound " << c.sound);
        SetLevels(c.narrator, c.sound);
        // A narrator of its own for each case, so that its channel has played nothing before.
        Announcer a;
        // TearDown counts this announcer's reads too, so its Init must manage without reading the
        // clips from file again.
        ASSERT_TRUE(a.Init());
        a.CueBat(0, 0.5f);
        a.CueBat(1, 5.0f);
        // At 1.0 the cue at 0.5 is due and leaves the queue whether or not it is heard. If silence
        // kept it there, it would play late once the volume was raised.
        a.Update(1.0f, 0.1f);
        ASSERT_EQ(a.GetQueue().size(), 1u);
        EXPECT_EQ(a.GetQueue()[0]->name, "bat01c.wav");
        EXPECT_FLOAT_EQ(a.GetQueue()[0]->start, 5.0f);
        EXPECT_EQ(Played(a), c.plays ? std::vector<std::string>{"bat01b.wav"} : std::vector<std::string>{});
        EXPECT_EQ(a.GetChannel()->GetState() == NiA3dSource::PLAYING, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(a.GetChannel()->GetGain(), c.gain);
        }
        // The immediate path must obey the silence as well, not only the queue.
        a.CueField(0, -1.0f);
        EXPECT_EQ(Played(a), c.plays ? (std::vector<std::string>{"bat01b.wav", "field01a.wav"}) : std::vector<std::string>{});
        a.Clear();
    }
}

TEST_F(AnnouncerTest, ClearStopsTheClipAndQueuedCuesNeverPlay) {
    mAnnouncer.CueOver(0, -1.0f);
    mAnnouncer.CueBat(0, 1.0f);
    mAnnouncer.CueHit(59, 2.0f);
    ASSERT_TRUE(Playing());
    mAnnouncer.Clear();
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(mAnnouncer.GetQueue().empty());
    // Time 10 is past both starts, so either cue would be heard now if Clear had left it queued.
    mAnnouncer.Update(10.0f, 0.1f);
    EXPECT_EQ(Played(), std::vector<std::string>{"over01a.wav"});
}

TEST_F(AnnouncerTest, ObserverHearsEveryAcceptedCueWithItsStart) {
    std::vector<std::pair<std::string, float>> heard;
    mAnnouncer.SetCueObserver([&](const char* name, float start) { heard.emplace_back(name, start); });
    mAnnouncer.CueStand(3, 1.0f);
    mAnnouncer.CueField(31, -1.0f);
    // One past the last row, 59. A refused cue must not reach the observer either.
    mAnnouncer.CueHit(60, 1.0f);
    mAnnouncer.Queue("direct.wav", 1.0f);  // not a table cue
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, float>>{{"stand04b.wav", 1.0f}, {"field28c.wav", -1.0f}}));
}

// Uses no sound device and never calls Init, so each call has to cope with a null channel. A null
// name is not queued, and a cue that falls due is dropped unheard.
TEST(AnnouncerWithoutChannel, QueuesAndDropsButPlaysNothing) {
    ScratchSettings settings;
    Announcer announcer;
    announcer.Queue(nullptr, 1.0f);
    EXPECT_TRUE(announcer.GetQueue().empty());
    announcer.CueBat(0, -1.0f);
    announcer.CueBat(0, 1.0f);
    announcer.Update(2.0f, 0.1f);
    EXPECT_TRUE(announcer.GetQueue().empty());
    announcer.Clear();
    EXPECT_EQ(announcer.GetChannel(), nullptr);
}

}  // namespace
