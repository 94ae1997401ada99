/*
 * Maps row numbers to clip names and plays the clips, at once or when their start time has passed.
 * The Cue methods go through one check of the row, tell the observer, and then lead either
 * straight to PlayNow or into mQueue, which Update empties as cues fall due. Init has to make the
 * channel first; without it cues are still queued and taken out when due, but nothing is heard.
 */
#include "game/match/presentation/Announcer.h"

#include <new>

#include "game/data/GameSettings.h"
#include "game/data/InstallVolumes.h"

// Callers name a clip by its row, so moving an entry changes what a given row says. An entry
// removed without lowering BAT_ROWS would leave an empty name in the last row.
const char Announcer::kBat[BAT_ROWS][32] = {
    "bat01b.wav", "bat01c.wav", "bat02a.wav", "bat02c.wav", "bat03a.wav", "bat03c.wav", "bat04c.wav",
    "bat05b.wav", "bat05c.wav", "bat06b.wav", "bat07a.wav", "bat07c.wav", "bat08b.wav", "bat09c.wav",
    "bat10b.wav", "bat10d.wav", "bat11b.wav", "bat12c.wav", "bat13b.wav", "bat14a.wav", "bat14b.wav",
};

const char Announcer::kField[FIELD_ROWS][32] = {
    "field01a.wav", "field02a.wav", "field02d.wav", "field03d.wav", "field04a.wav", "field05a.wav",
    "field05d.wav", "field06a.wav", "field07d.wav", "field08a.wav", "field08d.wav", "field09b.wav",
    "field09c.wav", "field10e.wav", "field11d.wav", "field12d.wav", "field13a.wav", "field14b.wav",
    "field14c.wav", "field15c.wav", "field16e.wav", "field18b.wav", "field19a.wav", "field20a.wav",
    "field21a.wav", "field22a.wav", "field23a.wav", "field24b.wav", "field25a.wav", "field26a.wav",
    "field27b.wav", "field28c.wav", "field29a.wav", "field30c.wav", "field31a.wav", "field32b.wav",
    "field33a.wav", "field34a.wav", "field35b.wav", "field36a.wav", "field37b.wav", "field38c.wav",
    "field39b.wav",
};

const char Announcer::kOver[OVER_ROWS][32] = {
    "over01a.wav", "over02b.wav", "over03a.wav", "over04b.wav", "over05b.wav", "over07b.wav", "over08a.wav",
};

// Rows 0-22 comment the hit, 23-33 a ball down a line, 34-38 a ball in the gap, 39-59 a fly ball.
const char Announcer::kHit[HIT_ROWS][32] = {
    "hit01a.wav",  "hit02b.wav",  "hit03c.wav",  "hit04a.wav",  "hit05d.wav",  "hit06b.wav",
    "hit07a.wav",  "hit08a.wav",  "hit09a.wav",  "hit10b.wav",  "hit10d.wav",  "hit11f.wav",
    "hit12a.wav",  "hit13b.wav",  "hit14d.wav",  "hit15b.wav",  "hit16b.wav",  "hit17f.wav",
    "hit18d.wav",  "hit19a.wav",  "hit20c.wav",  "hit21c.wav",  "hit22a.wav",  "side01a.wav",
    "side03b.wav", "side02a.wav", "side04a.wav", "side05a.wav", "side06a.wav", "side06b.wav",
    "side07c.wav", "side08c.wav", "side09a.wav", "side10a.wav", "gap01c.wav",  "gap01e.wav",
    "gap02b.wav",  "gap03c.wav",  "gap04a.wav",  "fly01b.wav",  "fly02a.wav",  "fly03a.wav",
    "fly04c.wav",  "fly05b.wav",  "fly06a.wav",  "fly07a.wav",  "fly08b.wav",  "fly09a.wav",
    "FLY09B.WAV",  "fly10a.wav",  "fly11e.wav",  "fly12a.wav",  "FLY12D.WAV",  "fly13a.wav",
    "fly13b.wav",  "fly14b.wav",  "fly15c.wav",  "fly16b.wav",  "fly17a.wav",  "fly18b.wav",
};

const char Announcer::kPitch[PITCH_ROWS][32] = {"pitch01a.wav", "pitch01b.wav", "pitch02a.wav", "pitch03c.wav"};

const char Announcer::kStand[STAND_ROWS][32] = {"stand01c.wav", "stand02c.wav", "stand03c.wav", "stand04b.wav"};

std::vector<std::string> Announcer::AllClips() {
    std::vector<std::string> names;
    // Each row converts to a string up to its terminator, so the padding of the 32 characters is
    // left behind. The six tables give 21 + 43 + 7 + 60 + 4 + 4 = 139 names.
    auto add = [&](const char (*table)[32], int32_t rows) { names.insert(names.end(), table, table + rows); };
    add(kBat, BAT_ROWS);
    add(kField, FIELD_ROWS);
    add(kOver, OVER_ROWS);
    add(kHit, HIT_ROWS);
    add(kPitch, PITCH_ROWS);
    add(kStand, STAND_ROWS);
    return names;
}

Announcer::~Announcer() {
    mQueue.clear();
    mChannel = nullptr;
}

bool Announcer::Init() {
    mChannel = new (std::nothrow) nix3DSoundSet(1);
    if (!mChannel) return false;
    // The qualified name calls NiA3dSource's own SetGain, past any version in a derived class.
    mChannel->NiA3dSource::SetGain(1.0f);
    for (const std::string& clip : AllClips()) mKept.Keep(GameSettings::NarrationPath(clip.c_str()));
    return true;
}

void Announcer::Cue(const char (*table)[32], int32_t rows, int32_t row, float start) {
    if (row < 0 || row >= rows) return;
    // The observer is told before the clip is played or queued, so it also hears of cues that a
    // volume of 0 then keeps silent.
    if (mObserver) mObserver(table[row], start);
    if (start < 0.0f)
        PlayNow(table[row]);
    else
        Queue(table[row], start);
}

void Announcer::CueBat(int32_t row, float start) { Cue(kBat, BAT_ROWS, row, start); }
void Announcer::CueField(int32_t row, float start) { Cue(kField, FIELD_ROWS, row, start); }
void Announcer::CueOver(int32_t row, float start) { Cue(kOver, OVER_ROWS, row, start); }
void Announcer::CueHit(int32_t row, float start) { Cue(kHit, HIT_ROWS, row, start); }
void Announcer::CuePitch(int32_t row, float start) { Cue(kPitch, PITCH_ROWS, row, start); }
void Announcer::CueStand(int32_t row, float start) { Cue(kStand, STAND_ROWS, row, start); }

// Called directly, this takes any clip name and does not tell the observer; only Cue does that.
void Announcer::Queue(const char* name, float start) {
    if (!name) return;
    auto cue = std::make_unique<NarrationCue>();
    cue->name = name;
    cue->start = start;
    mQueue.push_back(std::move(cue));
}

void Announcer::PlayNow(const char* name) {
    if (!mChannel || !name) return;
    // Returning before the channel is touched means that a muted cue neither adds a sound nor cuts
    // off one that is playing.
    if (!nix3DSoundSet::IsAudible(GameSettings().GetNarratorVolume(), ReadInstallSound())) return;
    std::string path = GameSettings::NarrationPath(name);
    mChannel->AddSound(path.c_str(), true);
    // Set again for each clip, so that a volume changed since the last comment takes effect.
    ApplyVolume();
    mChannel->Play(path.c_str());
}

void Announcer::Update(float t, float dt) {
    if (mQueue.empty()) return;
    // Taken out before playing, so that nothing PlayNow does can disturb the walk.
    std::vector<std::unique_ptr<NarrationCue>> due, waiting;
    // The comparison is strict: at t = 12.0 a cue for 11.9 is due, while one for 12.0 waits for a
    // later call. Moving the cues leaves null pointers in mQueue, which the next line replaces
    // with the waiting list.
    for (auto& cue : mQueue) (cue->start < t ? due : waiting).push_back(std::move(cue));
    mQueue = std::move(waiting);
    for (const auto& cue : due) PlayNow(cue->name.c_str());
}

void Announcer::ApplyVolume() {
    if (mChannel) mChannel->SetGain(nix3DSoundSet::VolumeGain(GameSettings().GetNarratorVolume()));
}

void Announcer::Clear() {
    if (mChannel) mChannel->Stop();
    mQueue.clear();
}
