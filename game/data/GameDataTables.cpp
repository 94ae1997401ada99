/*
 * Holds the fixed tables of animations, models, textures and display names, and the lookup
 * functions that read them. The tables are private to this code, except the sponsor spot table,
 * and are reached by index, so the order of rows is part of their meaning: several tables run in
 * parallel, and animation rows refer to each other by number. Lookups check signed indexes before
 * reading. File and texture lookups answer null for a bad index, animation id lookups answer -1,
 * and display names fall back to an entry of their table, so those can be used without a null
 * test.
 */
#include "game/data/GameDataTables.h"

namespace {

// Source form of an animation, with its length in frames. leftHanded is the row number of the
// variant for left-handed batters, or -1 when the row has none. Since it is a row number,
// inserting or removing a row means correcting these values, the position and batter lists and the
// model rows as well.
struct AnimationRow {
    int frames;
    bool loops;
    int32_t leftHanded;
    const char* file;
};

// Rows that name a player model have no frames.
constexpr AnimationRow kAnimationRows[kAnimationCount] = {
    {65, false, -1, "Back2Mound.NIF"},  // 0
    {80, false, -1, "BallIntoGlove.NIF"},  // 1
    {89, false, -1, "KickRubber.NIF"},  // 2
    {50, false, -1, "Pitch.NIF"},  // 3
    {29, true, -1, "ReadyForAction.NIF"},  // 4
    {11, false, -1, "ReadyForAction2WaitForBall.NIF"},  // 5
    {59, true, -1, "ReadyForPitch.NIF"},  // 6
    {41, false, -1, "StruckemOut.NIF"},  // 7
    {29, true, -1, "WaitForBall.NIF"},  // 8
    {60, false, -1, "Walkedem.NIF"},  // 9
    {12, false, -1, "Neutral2ReadyForPitch.nif"},  // 10
    {5, false, -1, "ReadyForAction2Run.nif"},  // 11
    {59, false, -1, "PitcherNeckRoll.nif"},  // 12
    {59, false, -1, "ShoulderRoll.nif"},  // 13
    {59, false, -1, "TapFoot.nif"},  // 14
    {35, false, 49, "BangPlate.NIF"},  // 15
    {16, true, -1, "BatterRun.NIF"},  // 16
    {30, true, 50, "CoilWag.NIF"},  // 17
    {10, false, 51, "CoilWag2SemiReadyWag.NIF"},  // 18
    {0, false, -1, "FemaleBatter.NIF"},  // 19
    {25, false, 52, "HalfSwing.NIF"},  // 20
    {56, false, 53, "Hit_n_Run.NIF"},  // 21
    {23, true, -1, "Jog.NIF"},  // 22
    {40, false, 54, "Looker.NIF"},  // 23
    {22, false, 55, "Miss.NIF"},  // 24
    {30, true, 56, "SemiReadyWag.NIF"},  // 25
    {10, false, 57, "SemiReadyWag2CoilWag.NIF"},  // 26
    {39, false, 58, "StrikeOut.NIF"},  // 27
    {216, false, 59, "Swing.NIF"},  // 28
    {47, false, 61, "Walk.NIF"},  // 29
    {1, false, 60, "SwingEndIdle.NIF"},  // 30
    {109, false, -1, "OverRun.NIF"},  // 31
    {5, false, -1, "Neutral2Jog.NIF"},  // 32
    {49, false, -1, "StretchBack.NIF"},  // 33
    {44, false, -1, "BrushPants.NIF"},  // 34
    {10, false, -1, "Neutral2ReadyForRun.NIF"},  // 35
    {30, true, -1, "ReadyForRun.NIF"},  // 36
    {10, false, -1, "ReadyForRun2Neutral.NIF"},  // 37
    {5, false, -1, "ReadyForRun2Run.NIF"},  // 38
    {38, false, -1, "TurnAround.NIF"},  // 39
    {30, false, -1, "Jog2Neutral.NIF"},  // 40
    {24, false, -1, "Slide.NIF"},  // 41
    {30, false, -1, "Neutral.nif"},  // 42
    {35, false, -1, "Run2Neutral.nif"},  // 43
    {89, false, 49, "HeadRoll.nif"},  // 44
    {34, false, 49, "WristRoll.nif"},  // 45
    {34, false, 49, "KickBatBox.nif"},  // 46
    {95, false, -1, "Mad.nif"},  // 47
    {1, false, -1, "bat.nif"},  // 48
    {35, false, -1, "LBangPlate.NIF"},  // 49
    {30, true, -1, "LCoilWag.NIF"},  // 50
    {10, false, -1, "LCoilWag2SemiReadyWag.NIF"},  // 51
    {25, false, -1, "LHalfSwing.NIF"},  // 52
    {47, false, -1, "LHit_n_Run.NIF"},  // 53
    {40, false, -1, "LLooker.NIF"},  // 54
    {22, false, -1, "LMiss.NIF"},  // 55
    {30, true, -1, "LSemiReadyWag.NIF"},  // 56
    {10, false, -1, "LSemiReadyWag2CoilWag.NIF"},  // 57
    {39, false, -1, "LStrikeOut.NIF"},  // 58
    {216, false, -1, "LSwing.NIF"},  // 59
    {1, false, -1, "LSwingEndIdle.NIF"},  // 60
    {86, false, -1, "LWalk.NIF"},  // 61
    {89, false, -1, "LHeadRoll.nif"},  // 62
    {34, false, -1, "LWristRoll.nif"},  // 63
    {34, false, -1, "LKickBatBox.nif"},  // 64
    {15, false, -1, "CatchBall.nif"},  // 65
    {45, false, -1, "HandIntoGlove.nif"},  // 66
    {45, false, -1, "KickDirt.nif"},  // 67
    {30, true, -1, "Neutral.nif"},  // 68
    {10, false, -1, "Neutral2ReadyForPlay.nif"},  // 69
    {5, false, -1, "Neutral2Run.nif"},  // 70
    {10, false, -1, "Neutral2TagBase.nif"},  // 71
    {30, true, -1, "ReadyForPlay.nif"},  // 72
    {10, false, -1, "ReadyForPlay2Neutral.nif"},  // 73
    {5, false, -1, "ReadyForPlay2Run.nif"},  // 74
    {16, true, -1, "Run.nif"},  // 75
    {35, false, -1, "Run2Neutral.nif"},  // 76
    {35, false, -1, "RunCatchHigh.nif"},  // 77
    {35, false, -1, "RunCatchLow.nif"},  // 78
    {35, false, -1, "RunCatchMid.nif"},  // 79
    {30, true, -1, "TagBase.nif"},  // 80
    {10, false, -1, "TagBase2Neutral.nif"},  // 81
    {66, false, -1, "ThrowFar.nif"},  // 82
    {48, false, -1, "ThrowNear.nif"},  // 83
    {0, false, -1, "FemaleFielder.NIF"},  // 84
    {0, false, -1, "MaleFielder.NIF"},  // 85
    {0, false, -1, "MaleBatter.NIF"},  // 86
    {30, true, -1, "Squat.NIF"},  // 87
    {20, false, -1, "Neutral2Squat.NIF"},  // 88
    {10, false, -1, "Squat2Neutral.NIF"},  // 89
    {60, false, -1, "CatcherThrow.NIF"},  // 90
    {59, false, -1, "LookAtGlove.nif"},  // 91
    {59, false, -1, "LookLeft.nif"},  // 92
    {59, false, -1, "LookRight.nif"},  // 93
    {35, false, -1, "flip.nif"},  // 94
    {14, false, -1, "NeutralGrounder.nif"},  // 95
    {14, false, -1, "ReadyGrounder.nif"},  // 96
    {0, false, -1, "MaleFielderSkinny.NIF"},  // 97
    {0, false, -1, "MaleFielderBrute.NIF"},  // 98
    {0, false, -1, "MaleFielderLarger.NIF"},  // 99
    {0, false, -1, "MaleBatterSkinny.NIF"},  // 100
    {0, false, -1, "MaleBatterBrute.NIF"},  // 101
    {0, false, -1, "MaleBatterLarger.NIF"},  // 102
    {0, false, -1, "FemaleFielderSkinny.NIF"},  // 103
    {0, false, -1, "FemaleFielderBrute.NIF"},  // 104
    {0, false, -1, "FemaleFielderLarger.NIF"},  // 105
    {0, false, -1, "FemaleBatterSkinny.NIF"},  // 106
    {0, false, -1, "FemaleBatterBrute.NIF"},  // 107
    {0, false, -1, "FemaleBatterLarger.NIF"},  // 108
};

// Turns the frame counts into seconds at 30 frames per second: row 0 with 65 frames lasts about
// 2.17 seconds, row 17 with 30 frames exactly 1. Model rows have 0 frames and so a duration of 0.
struct AnimationTable {
    AnimationEntry rows[kAnimationCount];
    constexpr AnimationTable() : rows() {
        for (int i = 0; i < kAnimationCount; ++i) {
            const AnimationRow& r = kAnimationRows[i];
            rows[i] = {float(r.frames) / 30.0f, uint8_t(r.loops ? 1 : 0), r.leftHanded, r.file};
        }
    }
};

// Being constexpr, the table is complete before any code runs, so lookups work even during the
// start-up of other static objects.
constexpr AnimationTable kAnimationTable;

// The lists map a running number k to an animation id, and the ids are not all in rising order: k
// = 11 is animation 11, k = 12 is 65 and k = 31 is 12.
constexpr int kPitcherList[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 65, 66,
                                67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
                                81, 82, 83, 12, 13, 14, 91, 92, 93, 94, 95, 96};
// Fielding animations 65 to 83 come first, at the same k as in the fielder list. From k = 19 on
// the lists differ: here that is 87, for a fielder 91.
constexpr int kCatcherList[] = {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                                80, 81, 82, 83, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96};
constexpr int kFielderList[] = {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
                                78, 79, 80, 81, 82, 83, 91, 92, 93, 94, 95, 96};
// The list ends with 47 and 48 after the left-handed rows, so k = 32 is animation 49 and k = 45 is
// 47. It also holds row 19, which is a model with a duration of 0, so a caller that walks the list
// must expect an entry that is not a motion.
constexpr int kBatterList[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                               31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                               49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 47, 48};
// These checks guard the counts written out in kPositionLists. A list that changes length stops
// the build here, instead of letting GetPositionAnimation read past its end or miss entries.
static_assert(sizeof kPitcherList / sizeof(int) == 40);
static_assert(sizeof kCatcherList / sizeof(int) == 29);
static_assert(sizeof kFielderList / sizeof(int) == 25);
static_assert(sizeof kBatterList / sizeof(int) == 47);

struct PositionList {
    int count;
    const int* ids;
};

// Indexed by position in the order of kPositionNames: pitcher, catcher, then eight positions that
// share the fielder list.
constexpr PositionList kPositionLists[kPositionCount] = {
    {40, kPitcherList}, {29, kCatcherList}, {25, kFielderList}, {25, kFielderList}, {25, kFielderList},
    {25, kFielderList}, {25, kFielderList}, {25, kFielderList}, {25, kFielderList}, {25, kFielderList},
};

// Model rows of the animation table by build: plain, Skinny, Brute, Larger.
constexpr int kMaleFielderRows[4] = {85, 97, 98, 99};
// Same column order as the male rows, so build 2 picks row 104, the Brute model.
constexpr int kFemaleFielderRows[4] = {84, 103, 104, 105};
constexpr int kMaleBatterRows[4] = {86, 100, 101, 102};
// The plain model sits apart from the others in the animation table, at row 19, which is why the
// rows are listed and not computed.
constexpr int kFemaleBatterRows[4] = {19, 106, 107, 108};

constexpr const char* kBatTextureNames[kBatCount] = {
    "bat01.tga", "bat02.tga", "bat03.tga", "bat04.tga", "bat05.tga",
};

// By sex (0 female, 1 male), then face.
constexpr const char* kFaceTextureNames[2][kFaceCount] = {
    {
        "FemaleFace01.tga", "FemaleFace02.tga", "FemaleFace03.tga", "FemaleFace04.tga", "FemaleFace05.tga",
        "FemaleFace06.tga", "FemaleFace07.tga", "FemaleFace08.tga", "FemaleFace09.tga", "FemaleFace10.tga",
        "FemaleFace11.tga", "FemaleFace12.tga", "FemaleFace13.tga", "FemaleFace14.tga", "FemaleFace15.tga",
        "FemaleFace16.tga", "FemaleFace17.tga", "FemaleFace18.tga", "FemaleFace19.tga", "FemaleFace20.tga",
        "FemaleFace21.tga", "FemaleFace22.tga", "FemaleFace23.tga", "FemaleFace24.tga", "FemaleFace25.tga",
        "FemaleFace26.tga", "FemaleFace27.tga", "FemaleFace28.tga", "FemaleFace29.tga", "FemaleFace30.tga",
        "FemaleFace31.tga",
    },
    {
        "MaleFace01.tga", "MaleFace02.tga", "MaleFace03.tga", "MaleFace04.tga", "MaleFace05.tga",
        "MaleFace06.tga", "MaleFace07.tga", "MaleFace08.tga", "MaleFace09.tga", "MaleFace10.tga",
        "MaleFace11.tga", "MaleFace12.tga", "MaleFace13.tga", "MaleFace14.tga", "MaleFace15.tga",
        "MaleFace16.tga", "MaleFace17.tga", "MaleFace18.tga", "MaleFace19.tga", "MaleFace20.tga",
        "MaleFace21.tga", "MaleFace22.tga", "MaleFace23.tga", "MaleFace24.tga", "MaleFace25.tga",
        "MaleFace26.tga", "MaleFace27.tga", "MaleFace28.tga", "MaleFace29.tga", "MaleFace30.tga",
        "MaleFace31.tga",
    },
};

// Parallel to kUniformNames: index 6 is Team01.tga and is called Brown/Purple. The first six are
// the uniforms of the built-in teams.
constexpr const char* kUniformTextureNames[kUniformCount] = {
    "TeamQVT.tga", "Bloomington.tga", "BlueDevils.tga", "Ponies.tga", "MVN.tga", "QuillionTeam.tga",
    "Team01.tga", "Team02.tga", "Team03.tga", "Team04.tga", "Team05.tga", "Team06.tga", "Team07.tga",
    "Team08.tga", "Team09.tga", "Team10.tga", "Team11.tga", "Team12.tga", "Team13.tga", "Team14.tga",
    "Team15.tga", "Team16.tga", "Team17.tga", "Team18.tga", "Team19.tga", "Team20.tga", "Team21.tga",
    "Team22.tga", "Team23.tga", "Team24.tga", "Team25.tga",
};

// Names are not unique: Royal/Red stands at index 13 and again at 21. Only the index identifies a
// uniform.
constexpr char kUniformNames[kUniformCount][20] = {
    "QVT", "Bloomington", "Blue Devils", "Ponies", "Morvane", "Quillion", "Brown/Purple", "Purple/Blue",
    "Blue/Navy", "Red/Navy", "Gold/Green", "Purple/Navy", "Red/Green", "Royal/Red", "Gold/Red",
    "Green/Gold", "Navy/Gold", "Gold/Navy", "Gold/Purple", "Purple/Gold", "Red/Gold", "Royal/Red",
    "Violet/Purple", "Gold/Orange", "Royal", "Red", "Green", "Pink", "Orange", "Gold", "Violet",
};

constexpr char kPositionNames[kPositionCount][20] = {
    "Pitcher", "Catcher", "1st Base", "2nd Base", "3rd Base",
    "Short Stop", "Left", "Left Center", "Right Center", "Right",
};

// Must keep the order of kPositionNames, since one position number is used for both tables.
constexpr char kPositionShortNames[kPositionCount][32] = {
    "Pitcher", "Catcher", "F. Base", "S. Base", "T. Base", "S. Stop", "Left", "L. Center", "R. Center", "Right",
};

constexpr char kSexNames[2][20] = {"Female", "Male"};

// Male table first, then female; both sexes share the texts, by build.
constexpr char kBatterTypeNames[2][4][20] = {
    {"Well Rounded", "Fast", "Strong", "Likes To Eat"},
    {"Well Rounded", "Fast", "Strong", "Likes To Eat"},
};

constexpr char kFaceNames[2][kFaceCount][20] = {};

// Same order as kBatTextureNames, so one bat number selects both name and texture.
constexpr char kBatModelNames[kBatCount][20] = {
    "Ash Classic", "Black Maple", "Silver Alloy", "Blue Thunder", "Gold Titan",
};

// 1.875 x 4.162 x 0.75 with each product taken to single precision.
const float kRunSpeed = float(float(1.875 * 4.162) * 0.75);

// Valid indexes run from 0 to count - 1; negative ones are refused, which matters because the
// lookups take signed values.
bool InRange(int index, int count) { return index >= 0 && index < count; }

// A build above 3 falls back to the plain model, so a file name always comes back. Build 1 with
// the male fielder rows goes to row 97 and gives MaleFielderSkinny.NIF.
const char* ModelName(const int (&rows)[4], uint32_t build) {
    return kAnimationTable.rows[rows[(build >= 1 && build <= 3) ? build : 0]].file;
}

}  // namespace

const char kSponsorSpotTable[kSponsorSpotCount][32] = {
    "KRUNDL61.wav", "KRUNDL91.wav", "KRUNDL71.wav", "GRIVEL.wav", "SPORTS05.wav",
};

// The entry belongs to the static table and stays valid for the whole run; callers must not free
// it. Null for an id outside the table.
const AnimationEntry* GetAnimationEntry(int id) {
    return InRange(id, kAnimationCount) ? &kAnimationTable.rows[id] : nullptr;
}

// A result of 0 can mean either an id outside the table or a model row.
float GetAnimationDuration(int id) { return InRange(id, kAnimationCount) ? kAnimationTable.rows[id].duration : 0.0f; }

const char* GetAnimationFile(int id) { return InRange(id, kAnimationCount) ? kAnimationTable.rows[id].file : nullptr; }

bool IsAnimationLooping(int id) { return InRange(id, kAnimationCount) && kAnimationTable.rows[id].loops != 0; }

// A left-handed batter gets the mirrored row where there is one: 28 becomes 59, while 16 stays 16.
// The mirrored rows have no variant of their own, so applying this twice changes nothing. An id
// outside the table comes back unchanged, so the caller's next lookup has to deal with it.
int GetHandedAnimation(bool batsRight, int id) {
    if (batsRight || !InRange(id, kAnimationCount)) return id;
    int variant = kAnimationTable.rows[id].leftHanded;
    return variant < 0 ? id : variant;
}

int GetPositionAnimationCount(int position) {
    return InRange(position, kPositionCount) ? kPositionLists[position].count : 0;
}

int GetPositionAnimation(int position, int k) {
    // The position is tested first because the second test already reads that position's row for
    // its count.
    if (!InRange(position, kPositionCount) || !InRange(k, kPositionLists[position].count)) return -1;
    return kPositionLists[position].ids[k];
}

// Taken from the array itself, so the list can grow without a second number to keep in step.
int GetBatterAnimationCount() { return int(sizeof kBatterList / sizeof kBatterList[0]); }

int GetBatterAnimation(int k) { return InRange(k, GetBatterAnimationCount()) ? kBatterList[k] : -1; }

// Sex picks the set of rows, build the model within it; the result is never null.
const char* GetFielderModelName(bool male, uint32_t build) {
    return ModelName(male ? kMaleFielderRows : kFemaleFielderRows, build);
}

const char* GetBatterModelName(bool male, uint32_t build) {
    return ModelName(male ? kMaleBatterRows : kFemaleBatterRows, build);
}

const char* GetBatTextureName(int bat) { return InRange(bat, kBatCount) ? kBatTextureNames[bat] : nullptr; }

// The same face number is valid for both sexes but names a different picture in each.
const char* GetFaceTextureName(int face, bool male) {
    return InRange(face, kFaceCount) ? kFaceTextureNames[male ? 1 : 0][face] : nullptr;
}

// Unlike GetUniformName, this gives null for a bad index, so callers have to test the result.
const char* GetUniformTextureName(int uniform) {
    return InRange(uniform, kUniformCount) ? kUniformTextureNames[uniform] : nullptr;
}

// Never null, which GenerateDefaultLeague relies on when it appends the name to a string. A bad
// index gives the name of uniform 0.
const char* GetUniformName(int uniform) { return kUniformNames[InRange(uniform, kUniformCount) ? uniform : 0]; }

const char* GetPositionName(int position) { return kPositionNames[InRange(position, kPositionCount) ? position : 0]; }

const char* GetPositionShortName(int position) {
    return kPositionShortNames[InRange(position, kPositionCount) ? position : 0];
}

// Anything other than 0 or 1 reads as Female, the entry at index 0.
const char* GetSexName(int sex) { return kSexNames[InRange(sex, 2) ? sex : 0]; }

// Row 0 is the male one here, the reverse of kSexNames and kFaceTextureNames, hence the swapped
// choice. The build is unsigned, so one upper test is enough; above 3 it reads Well Rounded.
const char* GetBatterTypeName(uint32_t build, bool male) {
    if (build > 3) return kBatterTypeNames[0][0];
    return kBatterTypeNames[male ? 0 : 1][build];
}

// As in the batter types, the male row comes first, so the row numbers are the reverse of those in
// kFaceTextureNames.
const char* GetMaleFaceName(int face) { return kFaceNames[0][InRange(face, kFaceCount) ? face : 0]; }

const char* GetFemaleFaceName(int face) { return kFaceNames[1][InRange(face, kFaceCount) ? face : 0]; }

const char* GetBatModelName(int bat) { return kBatModelNames[InRange(bat, kBatCount) ? bat : 0]; }

// Either pointer may be null when the caller wants only the other value. The speed is about 5.85.
void GetRunSpeedAndScale(float* speed, float* scale) {
    if (speed) *speed = kRunSpeed;
    if (scale) *scale = 1.0f;
}

// Only the scale differs from GetRunSpeedAndScale. The speed is not reduced along with it, so a
// caller that wants both combined has to multiply them itself.
void GetRunSpeedAndReducedScale(float* speed, float* scale) {
    if (speed) *speed = kRunSpeed;
    if (scale) *scale = 0.75f;
}
