#pragma once
// A match for the camera director's tests: the game scene with its follow camera (recording
// renderer, OpenAL Soft's null device), and a game set up by the play manager on the flat field
// with two computer squads of a generated league and their real figures (side 0 fields first),
// opened by the game's own frames at the fixed 0.05 s step. A stand-in session counts the sponsor
// spots it is asked for, and a stand-in game window answers whether the player statistics panel
// is up.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixSlushCamera.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/CameraDirector.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/FlatFieldGame.h"
#include "tests/support/SoundDevice.h"

// A data folder of the stand-in generator's pieces named, packed as the game reads them, removed
// with the object. Ok() is false (Error() says why) when it could not be written.
class ScratchDataSet {
public:
    explicit ScratchDataSet(std::initializer_list<const char*> pieces);
    ~ScratchDataSet();
    ScratchDataSet(const ScratchDataSet&) = delete;
    ScratchDataSet& operator=(const ScratchDataSet&) = delete;
    bool Ok() const { return mOk; }
    const std::string& Error() const { return mError; }
    const std::filesystem::path& Folder() const { return mFolder; }

private:
    std::filesystem::path mFolder;
    std::string mError;
    bool mOk = false;
};

class FakeDirectorSession : public CameraDirectorSession {
public:
    bool IsSponsorSpotPlaying() override { return playing; }
    void PlaySponsorSpot() override {
        ++started;
        playing = true;
    }
    bool playing = false;
    int started = 0;
};

class FakeDirectorWindow : public CameraDirectorWindow {
public:
    bool IsPlayerStatsShown() override { return shown; }
    bool shown = false;
};

class CameraDirectorFixture : public SoundDeviceTest {
protected:
    static constexpr float STEP = 0.05f;

    void SetUp() override;
    void TearDown() override;

    // Makes the match (play mode as given, the game-wide generator seeded; the derby's match state
    // is handed its squads too, so the tests can place figures) and a director on it, initialised,
    // with its own generator seeded.
    void MakeMatch(int32_t playMode = 0, uint32_t seed = 11);
    // A fresh director on the scene, the stand-in session and window, initialised, its own
    // generator seeded.
    void NewDirector(uint32_t seed);
    // One director frame with the ball status given (the match state keeps it).
    void Frame(BallStatus status, float dt = STEP);
    void Frames(BallStatus status, float seconds, float dt = STEP);

    // Puts the ball at p with velocity v, free (nobody holds it).
    void PlaceBall(const Vec3& p, const Vec3& v = Vec3::ZERO);
    void Hold(PlayerCharacter* figure);
    // Puts a batting figure of the batting side on base 0-3 (or running to it) as a runner.
    void PutRunner(int32_t base, bool running);
    void ClearRunners();

    TeamSquad* Fielding() const { return squads[1 - manager->GetBattingSide()]; }
    TeamSquad* Batting() const { return squads[manager->GetBattingSide()]; }
    nixSlushCamera* Camera() const { return scene->GetFollowCamera(); }
    Vec3 CameraPosition() const { return Camera()->GetTranslate(); }
    // The point the camera looks along its sight line, at the given distance.
    Vec3 CameraSight() const { return Camera()->GetWorldDirection(); }

    FlatFieldGame game;
    RefPtr<NiHeadlessRenderer> renderer;
    RefPtr<qvtRevarazaScene> scene;
    PlayManager* manager = nullptr;
    MatchState* match = nullptr;
    RefPtr<TeamSquad> squads[2];
    RefPtr<CameraDirector> director;
    FakeDirectorSession session;
    FakeDirectorWindow window;
    float time = 1.0f;
};
