#pragma once
// The game's fixed data: the player animations, the animation lists of the field positions and of
// the batter, model and texture file names, display names and the running speed. Every lookup
// checks its index and has a defined answer outside its table.

#include <cstdint>

struct AnimationEntry {
    float duration;      // seconds: frames / 30
    uint8_t loops;       // 1: the clip repeats
    int32_t leftHanded;  // the clip a left-handed batter plays instead; -1 for none
    const char* file;    // model file in the animation folder
};

constexpr int kAnimationCount = 109;
constexpr int kPositionCount = 10;
constexpr int kUniformCount = 31;
constexpr int kFaceCount = 31;
constexpr int kBatCount = 5;
constexpr int kSponsorSpotCount = 5;

const AnimationEntry* GetAnimationEntry(int id);  // null outside 0-108

float GetAnimationDuration(int id);    // 0.0 outside 0-108
const char* GetAnimationFile(int id);  // null outside 0-108
bool IsAnimationLooping(int id);       // false outside 0-108
// With batsRight set, id itself; otherwise the row's left-handed variant, or id when the row has
// none or id lies outside the table.
int GetHandedAnimation(bool batsRight, int id);

int GetPositionAnimationCount(int position);    // 0 outside 0-9
int GetPositionAnimation(int position, int k);  // -1 outside the position's list
int GetBatterAnimationCount();                  // 47
int GetBatterAnimation(int k);                  // -1 outside 0-46

// Builds other than 1, 2, 3 give the plain model.
const char* GetFielderModelName(bool male, uint32_t build);
const char* GetBatterModelName(bool male, uint32_t build);

const char* GetBatTextureName(int bat);               // null outside 0-4
const char* GetFaceTextureName(int face, bool male);  // null outside 0-30
const char* GetUniformTextureName(int uniform);       // null outside 0-30

// Display names; row 0 of the table outside its range.
const char* GetUniformName(int uniform);
const char* GetPositionName(int position);
const char* GetPositionShortName(int position);
const char* GetSexName(int sex);  // 0 "Female", 1 "Male"
const char* GetBatterTypeName(uint32_t build, bool male);
const char* GetMaleFaceName(int face);
const char* GetFemaleFaceName(int face);
const char* GetBatModelName(int bat);

// The player character's running speed, with the full or the reduced scale.
void GetRunSpeedAndScale(float* speed, float* scale);
void GetRunSpeedAndReducedScale(float* speed, float* scale);

// Sound files of the sponsor spots, in the music folder.
extern const char kSponsorSpotTable[kSponsorSpotCount][32];
