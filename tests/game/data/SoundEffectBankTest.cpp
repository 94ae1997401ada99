// The sound-effect bank on OpenAL Soft's null device: which channel and file each operation plays,
// the volume rule, and which effects cut off which.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <set>
#include <string>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"

namespace {

class SoundEffectBankTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        // Every row is served as a two-second tone: long enough to be still playing when checked.
        mOldReader = nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
            static const std::vector<uint8_t> tone = ToneWav(2.0);
            ++sReads;
            for (const auto& row : SoundEffectBank::kTable)
                if (std::string(name) == row) return use(tone.data(), uint32_t(tone.size())), true;
            return false;
        });
        SetLevels(5, 10);
        sReads = 0;
        ASSERT_TRUE(mBank.Load());
        mReadsAtLoad = sReads;
    }
    void TearDown() override {
        nix3DSoundSet::SetFileReader(mOldReader);
        SoundDeviceTest::TearDown();
    }
    static void SetLevels(int fx, int sound) {
        ASSERT_TRUE(GameSettings().SetFXVolume(fx));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", sound));
    }
    // The channels that have a sound playing now.
    std::set<int> PlayingChannels() const {
        std::set<int> out;
        for (int c = 0; c < SoundEffectBank::CHANNEL_COUNT; ++c)
            if (mBank.GetChannel(c)->GetState() == NiA3dSource::PLAYING) out.insert(c);
        return out;
    }

    static inline int sReads = 0;  // files the reader was asked for
    int mReadsAtLoad = 0;
    ScratchSettings mSettings;
    nix3DSoundSet::FileReader mOldReader;
    SoundEffectBank mBank;
};

TEST_F(SoundEffectBankTest, LoadMakesEightSilentChannelsAtFullSourceGain) {
    for (int c = 0; c < SoundEffectBank::CHANNEL_COUNT; ++c) {
        nix3DSoundSet* channel = mBank.GetChannel(c);
        ASSERT_NE(channel, nullptr) << c;
        EXPECT_FLOAT_EQ(channel->NiA3dSource::GetGain(), 1.0f);
        EXPECT_EQ(channel->GetType(), 1);
        EXPECT_TRUE(channel->GetSounds().empty());
    }
    EXPECT_EQ(mBank.GetChannel(8), nullptr);
    EXPECT_EQ(mBank.GetChannel(-1), nullptr);
}

TEST_F(SoundEffectBankTest, EachOperationPlaysItsRowOnItsChannelAndOthersStaySilent) {
    enum Op { BAT, CATCH, PITCH, UMPIRE, GROUND };
    struct Case { Op op; int arg; int channel; int row; };  // channel -1: nothing plays
    const Case cases[] = {
        {BAT, 0, 0, 0}, {BAT, 1, 1, 1}, {BAT, 2, 1, 2}, {BAT, 3, -1, 0}, {BAT, 4, -1, 0}, {BAT, 5, 1, 5},
        {BAT, 6, 2, 6}, {BAT, 7, 2, 7}, {BAT, 8, -1, 0}, {BAT, -1, -1, 0},
        {CATCH, 0, 3, 8}, {CATCH, 3, 3, 11}, {CATCH, -1, -1, 0}, {CATCH, 4, -1, 0},
        {PITCH, 0, 4, 12}, {PITCH, 1, 4, 13}, {PITCH, 3, 4, 15}, {PITCH, 4, -1, 0},
        {UMPIRE, 0, 5, 16}, {UMPIRE, 2, 5, 18}, {UMPIRE, 6, 5, 22}, {UMPIRE, 7, -1, 0}, {UMPIRE, -1, -1, 0},
        {GROUND, 0, 7, 24}, {GROUND, 2, 7, 26}, {GROUND, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SoundEffectBank bank;
        ASSERT_TRUE(bank.Load());
        switch (c.op) {
            case BAT: bank.PlayBat(c.arg); break;
            case CATCH: bank.PlayCatch(c.arg); break;
            case PITCH: bank.PlayPitch(c.arg); break;
            case UMPIRE: bank.PlayUmpire(c.arg); break;
            case GROUND: bank.PlayGroundHit(c.arg); break;
        }
        for (int ch = 0; ch < SoundEffectBank::CHANNEL_COUNT; ++ch) {
            nix3DSoundSet* channel = bank.GetChannel(ch);
            SCOPED_TRACE(testing::Message() << "op " << c.op << " arg " << c.arg << " channel " << ch);
            if (ch == c.channel) {
                EXPECT_EQ(channel->GetCurrentSound(), SoundEffectBank::kTable[c.row]);
                EXPECT_EQ(channel->GetState(), NiA3dSource::PLAYING);
                EXPECT_EQ(channel->GetSounds(), std::vector<std::string>{SoundEffectBank::kTable[c.row]});
            } else {
                EXPECT_TRUE(channel->GetCurrentSound().empty());
                EXPECT_TRUE(channel->GetSounds().empty());
            }
        }
    }
}

TEST_F(SoundEffectBankTest, VolumeRuleReadsBothLevelsAtEveryCall) {
    struct Case { int fx, sound; bool plays; float gain; };
    const Case cases[] = {{0, 10, false, 0}, {10, 0, false, 0}, {10, 1, true, 1.0f},
                          {1, 1, true, 0.1f}, {3, 10, true, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FXVolume " << c.fx << " Sound " << c.sound);
        SetLevels(c.fx, c.sound);
        mBank.GetChannel(3)->Stop();
        mBank.PlayCatch(1);
        EXPECT_EQ(PlayingChannels() == std::set<int>{3}, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(mBank.GetChannel(3)->NiA3dSource::GetGain(), c.gain);
        }
    }
}

TEST_F(SoundEffectBankTest, AnEffectCutsOnlyItsOwnFamily) {
    mBank.PlayUmpire(1);
    mBank.PlayCatch(0);
    mBank.PlayCatch(2);
    // The second catch took over channel 3; the umpire's call goes on.
    EXPECT_EQ(mBank.GetChannel(3)->GetCurrentSound(), SoundEffectBank::kTable[10]);
    EXPECT_EQ(PlayingChannels(), (std::set<int>{3, 5}));
    EXPECT_EQ(mBank.GetChannel(5)->GetCurrentSound(), SoundEffectBank::kTable[17]);
    // Each path is listed once however often it is played.
    mBank.PlayCatch(0);
    EXPECT_EQ(mBank.GetChannel(3)->GetSounds().size(), 2u);
}

// A game's effects are read when its bank is loaded: playing each of them then reads no file, and
// each still plays. They are read again only once no bank holds them.
TEST_F(SoundEffectBankTest, EffectsAreReadWhenTheBankIsLoadedNotWhenPlayed) {
    EXPECT_EQ(mReadsAtLoad, SoundEffectBank::ROW_COUNT) << "each row once";
    sReads = 0;
    const struct { void (SoundEffectBank::*play)(int); int arg, channel; } plays[] = {
        {&SoundEffectBank::PlayBat, 0, 0},       {&SoundEffectBank::PlayBat, 5, 1},   {&SoundEffectBank::PlayBat, 7, 2},
        {&SoundEffectBank::PlayCatch, 3, 3},     {&SoundEffectBank::PlayPitch, 2, 4}, {&SoundEffectBank::PlayUmpire, 6, 5},
        {&SoundEffectBank::PlayGroundHit, 1, 7}, {&SoundEffectBank::PlayCatch, 0, 3},
    };
    for (const auto& p : plays) {
        (mBank.*p.play)(p.arg);
        EXPECT_EQ(mBank.GetChannel(p.channel)->GetState(), NiA3dSource::PLAYING) << p.channel;
    }
    EXPECT_EQ(sReads, 0) << "no file is read in play";

    // The files outlast a second bank's end while the first holds them, and the second reads none.
    auto next = std::make_unique<SoundEffectBank>();
    ASSERT_TRUE(next->Load());
    next.reset();
    nix3DSoundSet set(1);
    set.Play(SoundEffectBank::kTable[0]);
    EXPECT_EQ(set.GetState(), NiA3dSource::PLAYING);
    EXPECT_EQ(sReads, 0) << "the first bank still holds the files";
    // Let go by every keeper, a file is read again when played.
    mBank.~SoundEffectBank();
    new (&mBank) SoundEffectBank;
    set.Play(SoundEffectBank::kTable[1]);
    EXPECT_EQ(sReads, 1) << "no bank holds them any longer";
}

TEST(SoundEffectBankUnloaded, PlaysNothingWithoutChannels) {
    ScratchSettings settings;
    SoundEffectBank bank;
    bank.PlayBat(0);
    bank.PlayUmpire(0);
    bank.Play(6, SoundEffectBank::kTable[0]);
    for (int c = 0; c < SoundEffectBank::CHANNEL_COUNT; ++c) EXPECT_EQ(bank.GetChannel(c), nullptr);
}

}  // namespace
