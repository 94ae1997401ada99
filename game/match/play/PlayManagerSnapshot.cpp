// The play manager's snapshot of each play's start, and a saved game put back on the field.

#include <algorithm>
#include <sstream>

#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayManager.h"

namespace {

// The static_cast is unchecked, so it relies on GetOffenseRole returning an OffenseRole or null. A
// null figure gives a null role, so callers test only the role before they use either pointer.
OffenseRole* OffenseRoleOf(PlayerCharacter* c) { return c ? static_cast<OffenseRole*>(c->GetOffenseRole()) : nullptr; }

}  // namespace

// Copies the match state, the batting side's runners, both batting orders and the players' game
// counters into mSnapshot, overwriting each part so that nothing of the previous play survives.
// Without a match state the old snapshot stands. Save writes this copy, and TeamAsAtSnapshot takes
// its counters from it.
void PlayManager::TakeSnapshot() {
    if (!mState) return;
    PlaySnapshot& s = mSnapshot;
    s.firstScore = mState->GetScore0();
    s.balls = mState->GetBalls();
    s.half = mState->GetHalf();
    s.secondScore = mState->GetScore1();
    // At least one inning is recorded, because Read refuses a count below 1.
    s.innings = std::max<int32_t>(1, mState->GetInning());
    s.inningRuns.assign(size_t(s.innings), {0, 0});
    for (int32_t i = 0; i < s.innings; ++i)
        s.inningRuns[size_t(i)] = {mState->GetInningRuns(1, i + 1), mState->GetInningRuns(0, i + 1)};
    s.outs = mState->GetOuts();
    s.strikes = mState->GetStrikes();
    s.phase = int32_t(mState->mTimeOut);
    s.batterIndex = mState->mBatterIndex;
    s.gameOver = mState->mGameOver;

    // The runners are the batting figures standing on a base now, lead runner first; the
    // coordinator's list is the one of the last live play and misses a batter who walked.
    std::fill(std::begin(s.runnerIds), std::end(s.runnerIds), -1);
    std::fill(std::begin(s.runnerLocations), std::end(s.runnerLocations), 0);
    if (TeamSquad* batting = GetSquad(GetBattingSide())) {
        // Location comes first in the pair, so sorting downwards puts the runner nearest home in
        // front. With figure 4 on first and figure 7 on third, runnerIds becomes 7, 4, -1, -1.
        std::vector<std::pair<int32_t, int32_t>> onBase;  // (location, figure)
        for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) {
            PlayerCharacter* c = batting->GetCharacter(i);
            OffenseRole* role = OffenseRoleOf(c);
            // The role test must stay first, since it also covers a null figure. The batter is
            // left out because Read rejects a file whose batter is also a runner.
            if (!role || !c->IsBatting() || c->IsOut() || i == mState->mBatterIndex) continue;
            if (role->mState >= FIRST_BASE && role->mState <= THIRD_BASE) onBase.push_back({role->mState, i});
        }
        std::sort(onBase.begin(), onBase.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < onBase.size() && k < size_t(PlaySnapshot::RUNNERS); ++k) {
            s.runnerIds[k] = onBase[k].second;
            s.runnerLocations[k] = onBase[k].first;
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (TeamSquad* squad = GetSquad(side)) {
            s.lineups[side].slot = squad->GetLineupSlot();
            for (int k = 0; k < TeamSquad::PLAYERS; ++k) s.lineups[side].order[k] = squad->GetLineup(k);
        }
        for (int p = 0; p < PlaySnapshot::PLAYERS; ++p) {
            PlayerRecord* record = mTeams[side] ? mTeams[side]->GetPlayer(p) : nullptr;
            // A missing team or player is stored as zeros rather than skipped, so counters of an
            // earlier snapshot can't linger.
            for (int c = 0; c < PlaySnapshot::COUNTERS; ++c) s.counters[side][p][c] = record ? record->mGameCounters[c] : 0;
        }
    }
    s.countersTaken = true;
}

// The play is written as it stood at the last TakeSnapshot, not as it stands now; only the match
// state's own block comes from the live state.
bool PlayManager::Save(std::ostream& out) const {
    if (!mState) return false;
    return PlayBlock::Write(out, mSnapshot, *mState);
}

bool PlayManager::Load(std::istream& in, std::string* error) {
    PlaySnapshot snapshot;
    // The file is read into a local snapshot and checked in full first, so a bad file leaves the
    // game untouched.
    if (!PlayBlock::Read(in, &snapshot, error)) return false;
    if (!RestoreSnapshot(snapshot)) {
        if (error) *error = "the game has no field to restore the play on";
        return false;
    }
    return true;
}

// Puts a snapshot into the match state and squads, stands the runners on their bases and leaves
// play dead with the batter pending. The order matters: the sides must be set to batting or
// fielding before the runners are placed, and the closing TakeSnapshot reads back what was set
// here.
bool PlayManager::RestoreSnapshot(const PlaySnapshot& s) {
    if (!mState || !mSquads[0] || !mSquads[1]) return false;
    const float t = mState->mTime;
    for (int side = 0; side < 2; ++side) {
        // The squad loads its order from a stream, so the order is passed in the same form the
        // file uses.
        std::stringstream block;
        if (!PlayBlock::WriteLineup(block, s.lineups[side]) || !mSquads[side]->Load(block)) return false;
    }
    mState->ClearCount();
    mState->mVisitorRuns = s.firstScore;
    mState->mHomeTeamRuns = s.secondScore;
    mState->mBalls = s.balls;
    mState->mStrikes = s.strikes;
    mState->mOuts = s.outs;
    mState->mHalf = s.half;
    mState->mInning = s.innings;
    mState->mLineScore.clear();
    for (int32_t i = 1; i <= s.innings; ++i) {
        mState->AddInningRecord(i);
        // Innings count from 1 but the pairs from 0. An inning without a pair gets 0 and 0, so a
        // short list can't be read past its end.
        const auto pair = size_t(i - 1) < s.inningRuns.size() ? s.inningRuns[size_t(i - 1)] : std::pair<int32_t, int32_t>();
        mState->SetInningRuns(1, i, pair.first);
        mState->SetInningRuns(0, i, pair.second);
    }
    // Side 1 bats in half 0 and side 0 in half 1.
    const int32_t battingSide = s.half == 0 ? 1 : 0;
    mSquads[battingSide]->SetBatting(1, mState);
    mSquads[1 - battingSide]->SetBatting(0, mState);
    mState->mGameOver = uint8_t(s.gameOver);
    mState->mBatter = nullptr;
    // The index is set although no batter figure is up yet, because TakeSnapshot below needs it to
    // keep the batter out of the runners.
    mState->mBatterIndex = s.batterIndex;

    TeamSquad* batting = mSquads[battingSide].Get();
    for (int i = 0; i < PlaySnapshot::RUNNERS; ++i) {
        PlayerCharacter* runner = batting->GetCharacter(s.runnerIds[i]);
        OffenseRole* role = OffenseRoleOf(runner);
        if (!role) continue;
        // Two numberings meet here. For location FIRST_BASE + 1, base is 1: mRunnerBase and
        // GetBasePoint take 1, while mBaseValue and FaceBase take 2.
        const int32_t base = s.runnerLocations[i] - FIRST_BASE;
        runner->SetBatting(1, mState);
        runner->UseOffenseRole();
        role->mState = s.runnerLocations[i];
        if (base < 0 || base > 2) continue;
        role->mBaseValue = base + 1;
        role->mRunnerBase = base;
        Vec3 p;
        mState->GetBasePoint(p, base);
        runner->SetTranslate(p);
        runner->ShowBat(1);
        runner->SetRunnerAction(NOTHING);
        runner->ShowBatterModel(1);
        role->StandNeutral(t);
        runner->Update(t, 0.0f, mState);
        role->FaceBase(t, base + 1, mState);
    }
    mSideChanging = 0;
    // Play comes back dead whatever phase the snapshot holds.
    SetPhase(1, t);
    // The dead period runs from now: the players settle before the play starts again.
    mDeadSince = t;
    mDeadNudged = 0;
    BallToPitcher(t, 0.0f);
    FieldersTakeField(t, 0.0f);
    mPendingBatter = s.batterIndex;
    // The snapshot stands until the next play begins; its counters are those of the teams now.
    TakeSnapshot();
    return true;
}

// Clearing mBatter first means that a batter found after SetBatter was put there by this call, so
// the listener is not shown the stats of an earlier one.
void PlayManager::RestoreBatter(float t, int32_t batterIndex) {
    if (!mState) return;
    mState->mBatter = nullptr;
    TeamSquad* batting = GetSquad(GetBattingSide());
    if (!batting) return;
    batting->SetBatter(batterIndex, mState, static_cast<uint32_t>(t));
    if (mListener && mState->mBatter) mListener->ShowPlayerStats(mState->mBatter);
}

// Gives a clone whose game counters are put back to the play's start: a counter that was 3 then
// and is 4 now reads 3 in the clone and stays 4 in the team. Other fields are cloned as they are
// now. Before the first snapshot, or for a team not in this game, the caller gets the very record
// passed in, so changing the result would change that record.
RefPtr<TeamRecord> PlayManager::TeamAsAtSnapshot(TeamRecord* team) const {
    if (!team || !mSnapshot.countersTaken || (team != mTeams[0].Get() && team != mTeams[1].Get())) return team;
    const int side = team == mTeams[0].Get() ? 0 : 1;
    RefPtr<TeamRecord> copy = team->Clone();
    if (!copy) return nullptr;
    for (int p = 0; p < PlaySnapshot::PLAYERS; ++p)
        if (PlayerRecord* record = copy->GetPlayer(p))
            for (int c = 0; c < PlaySnapshot::COUNTERS; ++c) record->mGameCounters[c] = mSnapshot.counters[side][p][c];
    return copy;
}
