/*
 * Keeps the pairing and result of one bracket game and moves them to and from a saved record.
 * Teams are not saved, only their slots, so after Read both team pointers are null until the owner
 * calls Set again.
 */
#include "game/match/session/BracketGame.h"

#include "game/data/RecordStream.h"
#include "game/match/play/PlayManager.h"

NI_IMPLEMENT_RTTI(BracketGame, NiObject)

using namespace RecordStream;

void BracketGame::Set(TeamRecord* first, TeamRecord* second, int32_t firstSlot, int32_t secondSlot) {
    mFirstTeam = first;
    mSecondTeam = second;
    mFirstSlot = firstSlot;
    mSecondSlot = secondSlot;
}

void BracketGame::Clear() {
    Set(nullptr, nullptr, kNoSlot, kNoSlot);
    SetResult(false, 0, 0);
}

void BracketGame::TakeResult(PlayManager* manager) {
    if (!manager) return;
    manager->GetScores(mFirstScore, mSecondScore);
    mPlayed = manager->IsGameOver() ? 1 : 0;
}

bool BracketGame::Write(std::ostream& out) const {
    static const char kZero[64] = {};
    // The sizes add up to kBinarySize: 1 + 3 + 4 x 4 + 64 = 84 bytes.
    return WriteU8(out, mPlayed) && WriteBytes(out, kZero, 3) && WriteI32(out, mSecondSlot) &&
           WriteI32(out, mSecondScore) && WriteI32(out, mFirstSlot) && WriteI32(out, mFirstScore) &&
           WriteBytes(out, kZero, sizeof kZero);
}

bool BracketGame::Read(std::istream& in, bool* slotsInRange) {
    uint32_t word = 0;
    int32_t secondSlot = 0, secondScore = 0, firstSlot = 0, firstScore = 0;
    char rest[64];
    // Everything is read into locals first, so a short stream leaves the game as it was.
    if (!ReadU32(in, &word) || !ReadI32(in, &secondSlot) || !ReadI32(in, &secondScore) || !ReadI32(in, &firstSlot) ||
        !ReadI32(in, &firstScore) || !ReadBytes(in, rest, sizeof rest))
        return false;
    auto inRange = [](int32_t slot) { return slot == kNoSlot || (slot >= 0 && slot < kSlotCount); };
    if (slotsInRange) *slotsInRange = inRange(firstSlot) && inRange(secondSlot);
    // Slot 32 becomes kNoSlot here and was reported above as out of range, while a stored -1
    // counts as in range.
    auto slotOrNone = [](int32_t slot) { return slot >= 0 && slot < kSlotCount ? slot : kNoSlot; };
    Set(nullptr, nullptr, slotOrNone(firstSlot), slotOrNone(secondSlot));
    SetResult((word & 0xFF) != 0, firstScore, secondScore);
    return true;
}
