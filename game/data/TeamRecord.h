#pragma once
// A team of ten players with its league, uniform, id and name.

#include <cstdint>
#include <iosfwd>

#include "game/data/PlayerRecord.h"
#include "game/data/PolymorphicBase.h"
#include "platform/NiObject.h"

enum LeagueKind : uint32_t {
    LEAGUE_WOMENS = 0,
    LEAGUE_MENS = 1,
    LEAGUE_CO_REC = 2,
};

class TeamRecord : public NiObject, public PolymorphicBase {
    NI_DECLARE_RTTI
public:
    static constexpr int kPlayerCount = 10;
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kHeadSize = 46;
    static constexpr size_t kBinarySize = kHeadSize + kPlayerCount * PlayerRecord::kBinarySize;  // 1,456

    TeamRecord();
    ~TeamRecord() override = default;

    // The name of a team the player creates.
    static const char* GetDefaultName();

    const char* GetName() const { return mName; }
    // Copies at most 31 characters and terminates the name.
    void SetName(const char* name);

    // The player of slot 0-9; null for an empty slot or a slot outside 0-9.
    PlayerRecord* GetPlayer(int slot) const;
    // Stores the player (which may be null) in slot 0-9, releasing the previous one. A slot
    // outside 0-9 leaves the team unchanged and answers false.
    bool SetPlayer(PlayerRecord* player, int slot);

    void ResetGameStats();
    void AddGameStatsToSeason();
    // For each slot where both teams have a player, copies the other player's game counters.
    void CopyGameStats(const TeamRecord& other);

    // Same flags, league, uniform, id and name, and a clone of each player; null when memory runs out.
    TeamRecord* Clone() const;

    // The 46-byte head and the ten players. Both clear the stream's error state first. Read puts
    // a new player in each slot and succeeds only when all ten were read; it brings a league or
    // uniform outside its table into range ('adjusted' counts changed fields, players included).
    // Write answers false at the first empty slot, after writing what came before it.
    bool Read(std::istream& in, int* adjusted = nullptr);
    bool Write(std::ostream& out) const;

    uint8_t mBuiltIn = 0;   // a default-league team: neither edited nor deleted
    uint8_t mGeneric = 0;   // an opponent-only default team
    uint32_t mLeague = LEAGUE_MENS;
    uint32_t mUniform = 0;
    uint32_t mId = 0;
    char mName[kNameSize];
    RefPtr<PlayerRecord> mPlayers[kPlayerCount];
};
