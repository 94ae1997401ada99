/*
 * Pins the fixed game tables by sampling rows, counting entries and probing just past both ends.
 * Animation ids link the tables: the handed variants, position lists and batter list all yield ids
 * that the animation table resolves to a file, a duration and a loop flag. Lookups differ in how
 * they refuse a bad index: files and textures give null, list lookups give -1, and display names
 * fall back to a usable text. A change to a table row or to a fallback therefore shows up here as
 * a changed literal.
 */
#include "game/data/GameDataTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(GameDataTables, AnimationRows) {
    struct Case {
        int id;
        const char* file;
        int frames;
        bool loops;
    } cases[] = {
        {0, "Back2Mound.NIF", 65, false},   {4, "ReadyForAction.NIF", 29, true},
        {28, "Swing.NIF", 216, false},      {42, "Neutral.nif", 30, false},
        {68, "Neutral.nif", 30, true},      {48, "bat.nif", 1, false},
        {61, "LWalk.NIF", 86, false},       {19, "FemaleBatter.NIF", 0, false},
        {87, "Squat.NIF", 30, true},        {108, "FemaleBatterLarger.NIF", 0, false},
        {53, "LHit_n_Run.NIF", 47, false},  {94, "flip.nif", 35, false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetAnimationFile(c.id), c.file) << c.id;
        // Durations are frame counts at 30 frames a second, so the 216 frames of row 28 last 7.2
        // seconds. A row with 0 frames has a duration of 0. The comparison is exact, so the table
        // code must arrive at the same float as this division.
        EXPECT_EQ(GetAnimationDuration(c.id), float(c.frames) / 30.0f) << c.id;
        EXPECT_EQ(IsAnimationLooping(c.id), c.loops) << c.id;
        ASSERT_NE(GetAnimationEntry(c.id), nullptr);
        // Compares pointers, not text: both lookups must hand out the same string from the same
        // row.
        EXPECT_EQ(GetAnimationEntry(c.id)->file, GetAnimationFile(c.id));
    }
    EXPECT_EQ(GetAnimationDuration(28), 7.2f);
    int looping = 0;
    // Each looping row adds 1, so a flag flipped in a row that the cases above do not sample still
    // changes the total.
    for (int id = 0; id < kAnimationCount; ++id) looping += IsAnimationLooping(id);
    EXPECT_EQ(looping, 15);
}

TEST(GameDataTables, AnimationLookupsOutsideTheTable) {
    // The last valid id is 108, so 109 is the first one past the end. The lowest int is written as
    // a subtraction because 2147483648 does not fit an int literal.
    for (int id : {-1, 109, 1000, -2147483647 - 1}) {
        EXPECT_EQ(GetAnimationDuration(id), 0.0f) << id;
        EXPECT_EQ(GetAnimationFile(id), nullptr) << id;
        EXPECT_FALSE(IsAnimationLooping(id)) << id;
        EXPECT_EQ(GetAnimationEntry(id), nullptr) << id;
        // An unknown id comes back unchanged, unlike the other lookups, so the result still has to
        // be checked before it is used as a row.
        EXPECT_EQ(GetHandedAnimation(false, id), id) << id;
    }
}

TEST(GameDataTables, HandedAnimations) {
    struct Case {
        // left is the id expected when the flag is false. Several ids may share one variant, as
        // 15, 44, 45 and 46 all give 49, and an id without a variant maps to itself, as 42 does.
        int id, left;
    } cases[] = {{28, 59}, {44, 49}, {45, 49}, {46, 49}, {29, 61}, {42, 42}, {15, 49},
                 {30, 60}, {17, 50}, {62, 62}, {0, 0},   {108, 108}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetHandedAnimation(false, c.id), c.left) << c.id;
        EXPECT_EQ(GetHandedAnimation(true, c.id), c.id) << c.id;
    }
    // No row names 62-64 as its variant.
    for (int id = 0; id < kAnimationCount; ++id) {
        int v = GetHandedAnimation(false, id);
        // The v == id part lets 62, 63 and 64 map to themselves while no other row may lead to
        // them.
        EXPECT_TRUE(v < 62 || v > 64 || v == id) << id;
    }
}

TEST(GameDataTables, PositionLists) {
    EXPECT_EQ(GetPositionAnimationCount(0), 40);
    EXPECT_EQ(GetPositionAnimationCount(1), 29);
    for (int p = 2; p < 10; ++p) EXPECT_EQ(GetPositionAnimationCount(p), 25) << p;
    EXPECT_EQ(GetPositionAnimationCount(10), 0);
    EXPECT_EQ(GetPositionAnimationCount(-1), 0);
    EXPECT_EQ(GetPositionAnimation(1, 28), 96);
    // Position 1 has 29 entries, so index 28 is the last and 29 already gives -1. An unknown
    // position gives -1 as well, and its count is 0, so a loop over it does nothing.
    EXPECT_EQ(GetPositionAnimation(1, 29), -1);
    EXPECT_EQ(GetPositionAnimation(1, -1), -1);
    EXPECT_EQ(GetPositionAnimation(10, 0), -1);
    EXPECT_EQ(GetPositionAnimation(0, 11), 11);
    EXPECT_EQ(GetPositionAnimation(0, 12), 65);
    EXPECT_EQ(GetPositionAnimation(0, 31), 12);
    EXPECT_EQ(GetPositionAnimation(0, 34), 91);
    EXPECT_EQ(GetPositionAnimation(1, 19), 87);
    EXPECT_EQ(GetPositionAnimation(7, 19), 91);
    EXPECT_EQ(GetPositionAnimation(9, 24), 96);
    // Every list names real clips, each once.
    for (int p = 0; p < 10; ++p) {
        std::set<int> seen;
        for (int k = 0; k < GetPositionAnimationCount(p); ++k) {
            int id = GetPositionAnimation(p, k);
            // A positive duration also rules out a -1 from the list and rows with 0 frames such as
            // 19 and 108, because both have a duration of 0.
            EXPECT_GT(GetAnimationDuration(id), 0.0f) << p << "/" << k;
            // The second member of insert's result is false when the id is already in the set,
            // which exposes a repeated clip.
            EXPECT_TRUE(seen.insert(id).second) << p << "/" << k;
        }
    }
}

TEST(GameDataTables, BatterList) {
    EXPECT_EQ(GetBatterAnimationCount(), 47);
    EXPECT_EQ(GetBatterAnimation(0), 15);
    EXPECT_EQ(GetBatterAnimation(31), 46);
    EXPECT_EQ(GetBatterAnimation(32), 49);
    EXPECT_EQ(GetBatterAnimation(44), 61);
    EXPECT_EQ(GetBatterAnimation(45), 47);
    EXPECT_EQ(GetBatterAnimation(46), 48);
    EXPECT_EQ(GetBatterAnimation(47), -1);
    EXPECT_EQ(GetBatterAnimation(-1), -1);
}

// The sex picks the family and the build picks the suffix. A build above 3, even 0xFFFFFFFF, gets
// the model without a suffix, so a bad build still names a model of the right sex.
TEST(GameDataTables, ModelNames) {
    struct Case {
        bool male;
        uint32_t build;
        const char* fielder;
        const char* batter;
    } cases[] = {
        {true, 0, "MaleFielder.NIF", "MaleBatter.NIF"},
        {true, 1, "MaleFielderSkinny.NIF", "MaleBatterSkinny.NIF"},
        {true, 2, "MaleFielderBrute.NIF", "MaleBatterBrute.NIF"},
        {true, 3, "MaleFielderLarger.NIF", "MaleBatterLarger.NIF"},
        {false, 0, "FemaleFielder.NIF", "FemaleBatter.NIF"},
        {false, 1, "FemaleFielderSkinny.NIF", "FemaleBatterSkinny.NIF"},
        {false, 2, "FemaleFielderBrute.NIF", "FemaleBatterBrute.NIF"},
        {false, 3, "FemaleFielderLarger.NIF", "FemaleBatterLarger.NIF"},
        {false, 7, "FemaleFielder.NIF", "FemaleBatter.NIF"},
        {true, 0xFFFFFFFF, "MaleFielder.NIF", "MaleBatter.NIF"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetFielderModelName(c.male, c.build), c.fielder) << c.male << c.build;
        EXPECT_STREQ(GetBatterModelName(c.male, c.build), c.batter) << c.male << c.build;
    }
}

TEST(GameDataTables, TextureNames) {
    EXPECT_STREQ(GetBatTextureName(0), "bat01.tga");
    // File numbers start at 1 and indices at 0, so index 4 is bat05 and face 30 is MaleFace31.
    EXPECT_STREQ(GetBatTextureName(4), "bat05.tga");
    EXPECT_EQ(GetBatTextureName(5), nullptr);
    EXPECT_EQ(GetBatTextureName(-1), nullptr);
    EXPECT_STREQ(GetFaceTextureName(0, true), "MaleFace01.tga");
    EXPECT_STREQ(GetFaceTextureName(30, true), "MaleFace31.tga");
    EXPECT_STREQ(GetFaceTextureName(0, false), "FemaleFace01.tga");
    EXPECT_STREQ(GetFaceTextureName(12, false), "FemaleFace13.tga");
    EXPECT_EQ(GetFaceTextureName(31, false), nullptr);
    EXPECT_EQ(GetFaceTextureName(-1, true), nullptr);
    const char* uniforms[] = {"TeamQVT.tga", "Bloomington.tga", "BlueDevils.tga", "Ponies.tga",
                              "MVN.tga",     "QuillionTeam.tga", "Team01.tga"};
    for (int u = 0; u < 7; ++u) EXPECT_STREQ(GetUniformTextureName(u), uniforms[u]) << u;
    // Six named uniforms come before Team01 at index 6, so the number is the index minus 5: index
    // 30 gives Team25.
    EXPECT_STREQ(GetUniformTextureName(30), "Team25.tga");
    EXPECT_EQ(GetUniformTextureName(31), nullptr);
    EXPECT_EQ(GetUniformTextureName(-1), nullptr);
}

TEST(GameDataTables, DisplayNames) {
    EXPECT_STREQ(GetUniformName(0), "QVT");
    EXPECT_STREQ(GetUniformName(4), "Morvane");
    EXPECT_STREQ(GetUniformName(22), "Violet/Purple");
    EXPECT_STREQ(GetUniformName(30), "Violet");
    // A display name needs no null check: index 31 or -5 gets the name of uniform 0, where the
    // texture lookup for 31 gives null.
    EXPECT_STREQ(GetUniformName(31), "QVT");
    EXPECT_STREQ(GetUniformName(-5), "QVT");
    EXPECT_STREQ(GetPositionName(5), "Short Stop");
    EXPECT_STREQ(GetPositionName(9), "Right");
    EXPECT_STREQ(GetPositionName(10), "Pitcher");
    EXPECT_STREQ(GetPositionShortName(2), "F. Base");
    EXPECT_STREQ(GetPositionShortName(8), "R. Center");
    EXPECT_STREQ(GetPositionShortName(-1), "Pitcher");
    EXPECT_STREQ(GetSexName(0), "Female");
    EXPECT_STREQ(GetSexName(1), "Male");
    EXPECT_STREQ(GetSexName(2), "Female");
    EXPECT_STREQ(GetBatterTypeName(3, false), "Likes To Eat");
    EXPECT_STREQ(GetBatterTypeName(1, true), "Fast");
    EXPECT_STREQ(GetBatterTypeName(9, false), "Well Rounded");
    EXPECT_STREQ(GetMaleFaceName(3), "");
    EXPECT_STREQ(GetFemaleFaceName(40), "");
    for (int b = 0; b < 5; ++b) {
        std::string name = GetBatModelName(b);
        EXPECT_FALSE(name.empty());
        // Keeps each bat name within 19 characters, or 20 bytes with its terminator.
        EXPECT_LE(name.size(), 19u);
    }
    EXPECT_STREQ(GetBatModelName(5), GetBatModelName(0));
}

TEST(GameDataTables, RunSpeed) {
    float speed = 0, scale = 0;
    GetRunSpeedAndScale(&speed, &scale);
    // The tolerance allows about two float steps at this size, so a slightly different order of
    // arithmetic still passes.
    EXPECT_NEAR(speed, 5.852813f, 1e-6f);
    EXPECT_EQ(scale, 1.0f);
    float reduced = 0;
    GetRunSpeedAndReducedScale(&reduced, &scale);
    // Only the scale is reduced, from 1 to 0.75; the speed must be the identical float.
    EXPECT_EQ(reduced, speed);
    EXPECT_EQ(scale, 0.75f);
}

TEST(GameDataTables, SponsorSpots) {
    EXPECT_STREQ(kSponsorSpotTable[0], "KRUNDL61.wav");
    EXPECT_STREQ(kSponsorSpotTable[4], "SPORTS05.wav");
}
