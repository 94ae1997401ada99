/*
 * Runs the screen of a game in play. Activated builds the HUD and makes the window the session's
 * listener, Update steps and draws one frame, and Deactivated takes the HUD down. A step handles
 * input, counts down the timed panels, and then updates either the session or, once the game is
 * over, the closing sequence. HandleKeys, GameOverStep and OnGameOver share mGameOverTimer, which
 * is negative while no phase runs. Another screen is asked for through mNextWindow, which Update
 * returns.
 */
#include "shell/ingame/GameWindow.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/nixDebugText.h"
#include "framework/nixJoyStick.h"
#include "framework/nixFrameTrace.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRole.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/ClodTriangleCounter.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "game/match/presentation/ShadowManager.h"
#include "game/match/session/GameSession.h"
#include "platform/PlatformFont.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/StandingsWindow.h"
#include "shell/ingame/BannerText.h"
#include "shell/ingame/BoxScorePanel.h"
#include "shell/ingame/DerbyLeaderPanel.h"
#include "shell/ingame/DiamondPanel.h"
#include "shell/ingame/DueUpPanel.h"
#include "shell/ingame/PlayerStatsPanel.h"
#include "shell/ingame/Scoreboard.h"
#include "shell/ingame/ScreenRect.h"

namespace {

// Indices into the key mapper's state tables, where bit 0x80 of an entry means the key is down.
constexpr int kEscape = 0x01, kF1 = 0x3B;

int ScreenWidth() { return gGameServices.GetWidth(); }
int ScreenHeight() { return gGameServices.GetHeight(); }

// The control leaves the window before it is deleted, so the window never holds a dead pointer.
// Clearing the caller's pointer makes a second call do nothing, which DestroyHud relies on when
// EndGame and then Deactivated both run it.
template <class T>
void DeleteControl(GameWindow& window, int id, T*& control) {
    if (!control) return;
    window.RemoveControl(id);
    delete control;
    control = nullptr;
}

}  // namespace

GameWindow::GameWindow() {
    SetPointSize(8);
    if (nixDebugText* debug = gGameServices.GetDebugText()) debug->AddSource(this);
}

// The HUD goes first, while the window is still whole; then the debug text must drop its pointer
// to the window, which the constructor gave it.
GameWindow::~GameWindow() {
    Destroy();
    if (nixDebugText* debug = gGameServices.GetDebugText()) debug->RemoveSource(this);
}

// Looked up on each use and not kept, because EndGame can end the game while the window lives on.
// Callers must expect null.
GameSession* GameWindow::Session() const { return gRevarazaApp ? gRevarazaApp->GetGame() : nullptr; }

CrowdAmbience* GameWindow::Crowd() const {
    GameSession* session = Session();
    return session ? session->GetCrowd() : nullptr;
}

PlayManager* GameWindow::Manager() const {
    GameSession* session = Session();
    return session ? session->GetPlayManager() : nullptr;
}

// Builds the HUD anew on each entry, also on the way back from the pause menu, since Deactivated
// destroyed it. The controls exist before the session gets its listener, so a call from the
// session finds them in place.
void GameWindow::Activated(int previousId) {
    if (theApp) theApp->ClearInput();
    qvtRevarazaScene* scene = gRevarazaApp ? gRevarazaApp->GetScene() : nullptr;
    const bool panels = HudPanelsOn();
    if (scene) scene->SetFullViewport(panels);
    // Every texture of the park and the figures goes up now rather than when it first comes into view
    // (back from the pause menu they are up already).
    if (RefPtr<NiRenderer> renderer = gGameServices.GetRenderer(); renderer && scene && previousId != SCREEN_PAUSE)
        renderer->Prepare(scene);
    mNextWindow = 0;
    nixSimpleWindow::Activated(previousId);
    // A negative timer lets OnGameOver start the closing sequence. If the player paused during
    // that sequence, it begins again with the banner, as mSummaryShown is reset too.
    mGameOverTimer = -1.0f;
    // Sixteen points turned into pixels; the 36 is half of 72 and rounds to the nearest. At 96
    // dots per inch that is (1536 + 36) / 72 = 21.
    mBannerFont = PlatformFont::Create(GetFaceName() ? GetFaceName() : "Jade", -((16 * PlatformFont::LOGICAL_DPI + 36) / 72), 400);
    mSummaryShown = false;

    GameSession* session = Session();
    PlayManager* manager = Manager();
    MatchState* match = manager ? manager->GetMatchState() : nullptr;
    const bool derby = session && session->IsDerby();
    const int w = ScreenWidth(), h = ScreenHeight();

    // A failed allocation yields null here and for the other panels, and the game then runs
    // without that panel; hence the null tests wherever a panel is used.
    mScoreboard = new (std::nothrow) Scoreboard("");
    if (mScoreboard) {
        if (derby) mScoreboard->Init(10, 10, 346, 152, GetFont(), session->GetModeBitmap());
        else mScoreboard->Init(10, 10, 425, 152, GetFont(), session ? session->GetModeBitmap() : nullptr);
        AddControl(mScoreboard, SCOREBOARD);
        if (manager) {
            mScoreboard->mMatch = match;
            mScoreboard->mDerby = derby;
            mScoreboard->mOutsLimit = manager->GetDerbyOutsLimit();
            for (int side = 0; side < 2; ++side) mScoreboard->mSquads[side] = manager->GetSquad(side);
            // Shown for eight seconds on entry, after which UpdateCountdowns hides it unless it is
            // pinned.
            ShowScoreboard(8.0f);
        }
    }
    if (derby) {
        // The derby's summary is the top ten of its outs limit, shown once its results are entered.
        mDerbyLeaders = new (std::nothrow) DerbyLeaderPanel("");
        if (mDerbyLeaders) {
            const int32_t limit = manager ? manager->GetDerbyOutsLimit() : 10;
            mDerbyLeaders->Init(10, 162, 425, 459, GetFont(), "DerbySummary.bmp", DerbyLeaderPanel::TitleFor(limit));
            mDerbyLeaders->mManager = manager;
            mDerbyLeaders->mSession = session;
            // The leader table and the box score share the SUMMARY id. That works because a derby
            // creates the one and other games the other, never both.
            AddControl(mDerbyLeaders, SUMMARY);
            mDerbyLeaders->SetVisible(false);
        }
    } else {
        mDiamond = new (std::nothrow) DiamondPanel("");
        if (mDiamond) {
            mDiamond->Init(w - 179, 10, w - 10, 130);
            mDiamond->mMatch = match;
            AddControl(mDiamond, DIAMOND);
        }
        mDueUp = new (std::nothrow) DueUpPanel("");
        if (mDueUp) {
            mDueUp->SetPanelRect(w - 162, 286, w - 10, h - 10);
            AddControl(mDueUp, DUE_UP);
            // The card opens with the side now at bat.
            if (manager) ShowDueUp(manager->GetSquad(manager->GetBattingSide()));
        }
        mBoxScore = new (std::nothrow) BoxScorePanel("");
        if (mBoxScore) {
            const char* title = "GameSummaryD.bmp";
            if (session && session->GetGameType() == GAME_TOURNAMENT) {
                static const char* const kTitles[4] = {"GameSummaryC.bmp", "GameSummaryS.bmp", "GameSummaryR.bmp",
                                                       "GameSummaryN.bmp"};
                int level = session->GetTournamentLevel();
                // Levels 0, 1 and 2 take the first three titles; any other level, negative ones
                // included, takes the last. Games outside a tournament keep the D title.
                title = kTitles[level >= 0 && level < 3 ? level : 3];
            }
            mBoxScore->Init(10, 162, 425, 459, GetFont(), "GameSummary.bmp", title);
            mBoxScore->mMatch = match;
            AddControl(mBoxScore, SUMMARY);
            mBoxScore->SetVisible(false);
        }
    }
    mPlayerStats = new (std::nothrow) PlayerStatsPanel("");
    if (mPlayerStats) {
        mPlayerStats->SetPanelRect(w - 162, 140, w - 10, 276);
        AddControl(mPlayerStats, PLAYER_STATS);
        mPlayerStats->SetVisible(false);
    }
    if (session) {
        session->SetListener(this);
        session->SetCameraWindow(this);
        session->Resume();
    }
    // The crowd answers the batted balls of the game on screen.
    if (manager) manager->SetCrowd(Crowd());
    // The crowd comes back after a pause; a game just set up started its own.
    if (previousId == SCREEN_PAUSE)
        if (CrowdAmbience* crowd = Crowd()) crowd->Start();
    if (theApp) {
        theApp->ShowSoftwareCursor(false);
        nixScratchImage::ClearScreen(w, h);
    }
    // A step of almost no length brings the session up to date before the first picture is
    // rendered, without moving play on noticeably.
    if (session && manager) session->Update(0.0f, 0.00001f);
    if (scene) scene->RenderFrame(0.0f);
}

// The session is looked up again after the HUD is gone, because EndGame may already have ended the
// game; then there is nothing to pause.
void GameWindow::Deactivated(int nextId) {
    Destroy();
    if (GameSession* session = Session()) session->Pause();
    mNextWindow = 0;
    if (theApp) theApp->ShowSoftwareCursor(true);
}

// Banners borrow mBannerFont as a plain pointer, so they must be deleted before the font is
// released. The method runs on leaving the window and again in the destructor, so each part of it
// has to bear repeating.
void GameWindow::Destroy() {
    DestroyHud();
    mBannerFont.reset();
    nixSimpleWindow::Destroy();
}

// Withdraws the window from the session first, so that no call arrives while the panels are being
// deleted. Safe to repeat: every pointer is null after the first run.
void GameWindow::DestroyHud() {
    if (GameSession* session = Session()) {
        session->SetListener(nullptr);
        session->SetCameraWindow(nullptr);
    }
    if (mScoreboard) mScoreboard->ReleaseResources();
    DeleteControl(*this, SCOREBOARD, mScoreboard);
    DeleteControl(*this, DIAMOND, mDiamond);
    DeleteControl(*this, SUMMARY, mBoxScore);
    // At most one of the two SUMMARY controls exists; the call for the other returns at once, so
    // the shared id is removed just once.
    DeleteControl(*this, SUMMARY, mDerbyLeaders);
    DeleteControl(*this, PLAYER_STATS, mPlayerStats);
    DeleteControl(*this, DUE_UP, mDueUp);
    mPlayerStatsShown = mDueUpShown = false;
    for (int slot = 0; slot < BANNER_SLOTS; ++slot) HideBanner(slot);
}

// Without an application or renderer the frame is skipped, but a pending change of screen is still
// returned. When Step asks for a change, the frame is drawn all the same before the caller learns
// of it.
int GameWindow::Update(float t, float dt) {
    if (!theApp || !gGameServices.GetRenderer()) return mNextWindow;
    mFrameTime = t;
    mFrameDt = dt;
    Step(t, dt);
    Draw(t, dt);
    return mNextWindow;
}

// Keys come before the game-over step, so a key that ends a phase takes effect in the same frame.
void GameWindow::Step(float t, float dt) {
    nixFrameTrace::Mark(nixFrameTrace::UPDATE);
    HandleKeys();
    if (IsInputEnabled()) HandleMouse(t, dt);
    UpdateCountdowns(dt);
    if (GameSession* session = Session(); session && session->GetPlayManager()) {
        // Once the game is over the session is no longer updated; only the closing sequence
        // advances.
        if (session->GetPlayManager()->IsGameOver()) GameOverStep(dt);
        else session->Update(t, dt);
    }
    // The sound follows the camera of the step just taken.
    if (qvtRevarazaScene* scene = gRevarazaApp ? gRevarazaApp->GetScene() : nullptr) scene->UpdateSound();
}

// The order matters: shadows are rendered before the scene that uses them, the debug text and
// controls go over the scene, and the finished frame is presented last.
void GameWindow::Draw(float t, float dt) {
    nixFrameTrace::Mark(nixFrameTrace::SCENE);
    GameSession* session = Session();
    if (ShadowManager* shadows = session ? session->GetShadowManager() : nullptr) shadows->Render(t);
    qvtRevarazaScene* scene = gRevarazaApp ? gRevarazaApp->GetScene() : nullptr;
    if (scene) scene->DrawFrame();
    nixFrameTrace::Mark(nixFrameTrace::HUD);
    if (nixDebugText* debug = gGameServices.GetDebugText()) debug->Draw();
    RenderControls(t, dt);
    if (gRevarazaApp) gRevarazaApp->FinishFrame(t, dt);
    nixFrameTrace::Mark(nixFrameTrace::PRESENT);
    // Under the message box the box presents the frame it drew over this one.
    if (scene && theApp->GetCurrentScreen() == this) scene->PresentFrame();
    nixFrameTrace::End();
    // The triangle count starts again for the next frame, after the debug text and controls have
    // been drawn.
    ClodTriangleCounter::Reset();
}

// Acts on key presses, not on held keys, and leaves everything alone while a message box covers
// the window.
void GameWindow::HandleKeys() {
    const uint8_t* now = nixKeyMapper::GetCurrentKeyStates();
    const uint8_t* before = nixKeyMapper::GetPreviousKeyStates();
    // Under the message box the keys are the box's, and so are those of the frame it was answered in.
    const bool covered = !IsInputEnabled(), answered = mCoveredLastFrame;
    // Last frame's value is read before it is replaced, and the store comes before the early
    // return so that it is kept up in skipped frames. If the box closes before frame 8, frame 8
    // still ignores keys and frame 9 is the first to handle them.
    mCoveredLastFrame = covered;
    if (!now || !before || covered || answered) return;
    // Down now and up in the previous poll, so a key held for many frames counts once.
    auto pressed = [&](int key) { return (now[key] & 0x80) && !(before[key] & 0x80); };
    const bool pause = pressed(kEscape);
    if (pause) {
        if (CrowdAmbience* crowd = Crowd()) crowd->Stop();
        mNextWindow = SCREEN_PAUSE;
    }
    // Escape opens the pause menu during the game-over sequence too, rather than ending its phase
    // (which would end the game in the same frame); every other key ends the phase on screen.
    if (mGameOverTimer > 0.0f && !pause) {
        for (int key = 0; key < 256; ++key)
            if (pressed(key)) {
                // Zero and not a negative value: OnGameOver would take a negative timer for a
                // sequence not yet begun and start it over. From zero, GameOverStep's subtraction
                // of dt ends the phase in this same frame.
                mGameOverTimer = 0.0f;
                break;
            }
    }
    // Pinning keeps the board up regardless of its countdown. Pressing F1 while the board is up
    // only for a time pins it; the next press hides it. During the closing sequence F1 also ends
    // the phase, as other keys do.
    if (pressed(kF1) && mScoreboard) {
        if (mScoreboardPinned) {
            mScoreboard->SetVisible(false);
            mScoreboardPinned = false;
        } else {
            mScoreboard->SetVisible(true);
            mScoreboardPinned = true;
        }
    }
}

// Each timed item is hidden once its time falls below zero. FOREVER is counted down like any other
// time, so it lasts only as long as its value does.
void GameWindow::UpdateCountdowns(float dt) {
    if (mPlayerStatsShown) {
        mPlayerStatsTime -= dt;
        if (mPlayerStatsTime < 0.0f) {
            mPlayerStatsShown = false;
            if (mPlayerStats) mPlayerStats->SetVisible(false);
        }
    }
    if (mDueUpShown && mDueUp) {
        mDueUpTime -= dt;
        if (mDueUpTime < 0.0f) {
            mDueUpShown = false;
            mDueUp->SetVisible(false);
        }
    }
    for (int slot = 0; slot < BANNER_SLOTS; ++slot) {
        if (!mBanners[slot]) continue;
        mBannerTimes[slot] -= dt;
        if (mBannerTimes[slot] < 0.0f) HideBanner(slot);
    }
    // The countdown stands still while the board is pinned. Unpinning hides the board directly and
    // does not wait for the time left.
    if (!mScoreboardPinned && mScoreboard) {
        mScoreboardTime -= dt;
        if (mScoreboardTime < 0.0f) mScoreboard->SetVisible(false);
    }
}

// Moves the closing sequence on: first the banner, then the summary, then the end of the game.
// Each phase lasts until mGameOverTimer falls below zero, and the expiring step either sets the
// timer for the next phase or ends the game.
void GameWindow::GameOverStep(float dt) {
    // Called on every step, but it acts only on the first, when the timer is still negative.
    OnGameOver();
    mGameOverTimer -= dt;
    if (mGameOverTimer >= 0.0f) return;
    GameSession* session = Session();
    if (!mSummaryShown) {
        // Set before anything else, so the next expiry goes to EndGame and the results are not
        // entered twice in one showing.
        mSummaryShown = true;
        mGameOverTimer = SUMMARY_SECONDS;
        // The banners make way for the summary, which would otherwise lie under the "Game Over"
        // text.
        for (int slot = 0; slot < BANNER_SLOTS; ++slot) HideBanner(slot);
        if (mScoreboard) mScoreboard->SetVisible(true);
        if (session && !session->IsDerby()) {
            // Once per game, however often the window is left and entered again.
            session->CommitGameStats();
            if (mBoxScore) mBoxScore->SetVisible(true);
        } else if (session) {
            // A result that could not be written is told to the player; the table still shows what
            // the file held with this derby entered.
            if (!session->RecordDerbyScores() && gRevarazaApp) gRevarazaApp->ReportHighScoreFailure();
            if (mDerbyLeaders) mDerbyLeaders->SetVisible(true);
        }
    } else {
        EndGame();
    }
}

// Maps a result to a cue number, or -1 for the two derby types. With r = 7, a lost tournament game
// gives 4 + 1 = 5, or 6 in round 2 whatever r is; a loss outside a tournament gives 1; every other
// result gives 7 % 4 = 3.
int32_t GameWindow::ChooseEndCue(uint32_t gameType, bool humanLost, int32_t tournamentRound, uint32_t r) {
    if (gameType == GAME_DERBY_BOTH || gameType == GAME_DERBY_TARGET) return -1;
    if (gameType == GAME_TOURNAMENT && humanLost) return tournamentRound == 2 ? 6 : 4 + int32_t(r % 2);
    if (gameType != GAME_TOURNAMENT && humanLost) return r % 2 == 0 ? 3 : 1;
    return int32_t(r % 4);
}

void GameWindow::OnGameOver() {
    // Zero counts as running too, since HandleKeys sets the timer to zero to cut a phase short.
    if (mGameOverTimer >= 0.0f) return;
    GameSession* session = Session();
    if (session && session->IsDerby()) {
        char leader[64];
        session->GetLeaderName(leader, sizeof leader);
        char text[128];
        // An empty leader name is the session's sign that nobody leads alone. The longest name, 63
        // characters, fits the text with room to spare.
        if (leader[0]) std::snprintf(text, sizeof text, "Home Run Derby Champ is %s", leader);
        else std::snprintf(text, sizeof text, "Its a Tie!!!!");
        ShowBanner(text, 0, FOREVER);
        mEndCue = -1;
    } else {
        ShowBanner("Game Over", 0, FOREVER);
        if (session) {
            // The draw is made with or without a narrator, so a seeded game goes on the same.
            const uint32_t r = gRandom.Next();
            mEndCue = ChooseEndCue(session->GetGameType(), session->HumanTeamLost(), session->GetTournamentRound(), r);
            // A tournament game the player's team lost ends its tournament at the standings.
            auto* standings = theApp ? dynamic_cast<StandingsWindow*>(theApp->GetScreen(SCREEN_STANDINGS)) : nullptr;
            if (session->GetGameType() == GAME_TOURNAMENT && standings) standings->SetKnockedOut(session->HumanTeamLost());
            if (Announcer* announcer = session->GetAnnouncer()) announcer->CueOver(mEndCue, -1.0f);
        }
    }
    if (theApp) theApp->ShowSoftwareCursor(true);
    // This marks the sequence as begun; without it the banner, the random draw and the cue would
    // be repeated on every step.
    mGameOverTimer = GAME_OVER_BANNER_SECONDS;
    ShowScoreboard(FOREVER);
}

// Closes the game and chooses the next screen. The session must be used before the application
// ends the game, so its results, sounds and type are all dealt with first, and nothing touches it
// afterwards.
void GameWindow::EndGame() {
    GameSession* session = Session();
    if (!session) return;
    if (!session->FinishGame() && gRevarazaApp) gRevarazaApp->ReportTeamFileFailure();
    if (Announcer* announcer = session->GetAnnouncer()) announcer->Clear();
    session->StopSponsorSpot();
    if (CrowdAmbience* crowd = Crowd()) crowd->Stop();
    // The panels read the play manager's state, which goes with the game's end.
    DestroyHud();
    // A tournament goes on after this game, so its session stays and only the play managers are
    // released; other games end altogether and lead to the main menu.
    if (session->GetGameType() == GAME_TOURNAMENT) {
        mNextWindow = SCREEN_STANDINGS;
        session->ReleasePlayManagers();
    } else {
        mNextWindow = SCREEN_MAIN_MENU;
        // The statistics are in the file already; nothing is left for the end to clear.
        if (gRevarazaApp) gRevarazaApp->EndGame();
    }
}

// Slot 0 is the middle, slot 1 directly above it, and 2 to 4 run along the bottom from left to
// right. For a 200 by 30 banner on a 640 by 480 screen, slot 0 is at (220, 225), slot 1 at (220,
// 195) and slot 4 at (430, 440).
void GameWindow::PlaceBanner(int slot, int w, int h, int& left, int& top) {
    const int sw = ScreenWidth(), sh = ScreenHeight();
    switch (slot) {
        case 0: left = (sw - w) / 2, top = (sh - h) / 2; break;
        case 1: left = (sw - w) / 2, top = (sh - h) / 2 - h; break;
        case 2: left = 10, top = sh - 10 - h; break;
        case 3: left = (sw - w) / 2, top = sh - 10 - h; break;
        default: left = sw - 10 - w, top = sh - 10 - h; break;
    }
}

// Both sizes are zero without a font or text, so the caller gets a usable result in any case.
void GameWindow::MeasureBannerText(const char* text, int& width, int& height) const {
    width = height = 0;
    if (!mBannerFont || !text) return;
    width = mBannerFont->TextWidth(text, std::strlen(text));
    height = mBannerFont->GetHeight();
}

// Puts a banner in a slot for a number of seconds, replacing the one already there. A bad slot or
// null text changes nothing.
void GameWindow::ShowBanner(const char* text, int32_t slot, float seconds) {
    if (slot < 0 || slot >= BANNER_SLOTS || !text) return;
    // The old banner must go first: the new one takes the same control id, and its pointers would
    // be overwritten and lost.
    HideBanner(slot);
    auto* banner = new (std::nothrow) BannerText(text);
    if (!banner) return;
    int w = 0, h = 0;
    MeasureBannerText(text, w, h);
    // The centred text thus gets 10 pixels of room on the left and right and 5 above and below.
    w += 20;
    h += 10;
    int left = 0, top = 0;
    PlaceBanner(slot, w, h, left, top);
    banner->SetRect(left, top, left + w, top + h);
    // The font stays the window's own; the banner must not outlive it.
    banner->SetFont(mBannerFont.get());
    banner->SetAlignment(4);
    banner->SetColor(0xFFFFFF);
    mBanners[slot] = banner;
    AddControl(banner, FIRST_BANNER + slot);
    // The backing is separate from the control and owned by the slot; if it cannot be allocated,
    // the banner shows without one.
    mBannerBackings[slot] = new (std::nothrow) ScreenRect(left, top, w, h);
    if (mBannerBackings[slot]) mBannerBackings[slot]->Show(true);
    mBannerTimes[slot] = seconds;
}

// Works on an empty slot too. The backing is deleted outside the test for a banner, as deleting
// null does nothing.
void GameWindow::HideBanner(int slot) {
    if (slot < 0 || slot >= BANNER_SLOTS) return;
    if (mBanners[slot]) {
        RemoveControl(FIRST_BANNER + slot);
        delete mBanners[slot];
        mBanners[slot] = nullptr;
    }
    mBannerTimes[slot] = 0.0f;
    delete mBannerBackings[slot];
    mBannerBackings[slot] = nullptr;
}

// The new time replaces what was left of the old one, even when it is shorter.
void GameWindow::ShowScoreboard(float seconds) {
    mScoreboardTime = seconds;
    if (mScoreboard) mScoreboard->SetVisible(true);
}

// Restarts the panel's time for the given batter. The card is marked dirty even when the batter is
// the same as before. Without a batter the card on show is left as it is.
void GameWindow::ShowPlayerStats(PlayerCharacter* batter) {
    if (!mPlayerStats || !batter) return;
    mPlayerStatsShown = true;
    mPlayerStatsTime = PANEL_SECONDS;
    mPlayerStats->SetPlayer(batter->GetRecord());
    mPlayerStats->MarkDirty();
    mPlayerStats->SetVisible(true);
}

// Works like ShowPlayerStats, for the squad whose batters come next; a null squad neither hides
// the card nor restarts its time.
void GameWindow::ShowDueUp(TeamSquad* squad) {
    if (!mDueUp || !squad) return;
    mDueUpShown = true;
    mDueUpTime = PANEL_SECONDS;
    mDueUp->SetSquad(squad);
    mDueUp->MarkDirty();
    mDueUp->SetVisible(true);
}

namespace {

const char* RunnerActionWord(const PlayerCharacter* runner) {
    static const char* const kWords[4] = {"Stop", "Slide", "Go", "Idle"};
    // A missing runner becomes -1 and so falls to "X", like an action outside the table.
    const int32_t action = runner ? runner->GetRunnerAction() : -1;
    return action >= 0 && action < 4 ? kWords[action] : "X";
}

const char* RunnerBaseWord(const PlayerCharacter* runner) {
    static const char* const kWords[6] = {"1st", "2nd", "3rd", "Home", "HBench", "ABench"};
    const PlayerRole* role = runner ? runner->GetOffenseRole() : nullptr;
    // Six is one past the last word, so a runner without an offense role prints "X".
    const int32_t base = role ? role->mBaseValue : 6;
    return base >= 0 && base < 6 ? kWords[base] : "X";
}

}  // namespace

void GameWindow::GetDebugLine(std::string& out, int line) {
    out.clear();
    char text[160];
    if (line == 19) {
        PlayManager* manager = Manager();
        TeamSquad* batting = manager ? manager->GetSquad(manager->GetBattingSide()) : nullptr;
        BaseRunnerCoordinator* runners = batting ? batting->GetRunnerCoordinator() : nullptr;
        if (!runners) return;
        PlayerCharacter* r[4];
        for (int i = 0; i < 4; ++i) r[i] = runners->GetRunner(i);
        std::snprintf(text, sizeof text, "Runners [%d] Lead [%s,%s], 2 [%s,%s] 3 [%s,%s] 4 [%s,%s]",
                      int(runners->CountRunners()), RunnerActionWord(r[0]), RunnerBaseWord(r[0]), RunnerActionWord(r[1]),
                      RunnerBaseWord(r[1]), RunnerActionWord(r[2]), RunnerBaseWord(r[2]), RunnerActionWord(r[3]),
                      RunnerBaseWord(r[3]));
        out = text;
        return;
    }
    if (line < 21 || line > 24) return;
    nixJoyStick* sticks = gGameServices.GetJoyStick();
    // Asks a stick one yes-or-no question through a member pointer; without joysticks the answer
    // is 0.
    auto bit = [&](bool (nixJoyStick::*query)(int) const, int j) { return sticks && (sticks->*query)(j) ? 1 : 0; };
    if (line == 21) {
        int b[2][10];
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 10; ++i) b[j][i] = sticks && sticks->ButtonDown(i, j) ? 1 : 0;
        std::snprintf(text, sizeof text, "1 [%d,%d,%d,%d,%d,%d,%d,%d,%d,%d], 2 [%d,%d,%d,%d,%d,%d,%d,%d,%d,%d]", b[0][0],
                      b[0][1], b[0][2], b[0][3], b[0][4], b[0][5], b[0][6], b[0][7], b[0][8], b[0][9], b[1][0], b[1][1],
                      b[1][2], b[1][3], b[1][4], b[1][5], b[1][6], b[1][7], b[1][8], b[1][9]);
        out = text;
        return;
    }
    // Down, up, right, left: held (22), released since the last poll (23), pressed since it (24).
    using Query = bool (nixJoyStick::*)(int) const;
    static const Query kQueries[3][4] = {
        {&nixJoyStick::IsDown, &nixJoyStick::IsUp, &nixJoyStick::IsRight, &nixJoyStick::IsLeft},
        {&nixJoyStick::DownReleased, &nixJoyStick::UpReleased, &nixJoyStick::RightReleased, &nixJoyStick::LeftReleased},
        {&nixJoyStick::DownPressed, &nixJoyStick::UpPressed, &nixJoyStick::RightPressed, &nixJoyStick::LeftPressed}};
    const Query* q = kQueries[line - 22];
    std::snprintf(text, sizeof text, "1 [%d,%d,%d,%d], 2 [%d,%d,%d,%d]", bit(q[0], 0), bit(q[1], 0), bit(q[2], 0),
                  bit(q[3], 0), bit(q[0], 1), bit(q[1], 1), bit(q[2], 1), bit(q[3], 1));
    out = text;
}

// False as well when the panel does not exist, such as after DestroyHud.
bool GameWindow::IsPlayerStatsShown() { return mPlayerStats && mPlayerStats->IsShown(); }
