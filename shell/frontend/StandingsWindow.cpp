/*
 * Draws a tournament bracket from the game session and decides what its Continue button leads to.
 * Activated moves the session to its next position, reads level and round from it and lays out the
 * results known so far, either between games or as a review of a finished level. OnContinue then
 * starts a game, re-enters this screen or ends the tournament, and reports the choice through
 * mNextWindow, which Update returns. The session is looked up again on use, so no stored pointer
 * to it outlasts EndTournament. mReview carries the kind of view from one activation to the next.
 */
#include "shell/frontend/StandingsWindow.h"

#include <cstdio>
#include <new>
#include <utility>

#include "framework/nixRandom.h"
#include "framework/nixTextButton.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/session/GameSession.h"
#include "platform/PlatformFont.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/qvtInterfaceScene.h"

namespace {

// A control id with the left and top of its text. Ids must be unique and stay below CONTINUE_ID,
// because controls are found by id.
struct Place {
    int id, x, y;
};

// The eight teams (ids 1-8), the first-round winners and scores (9-16), the second round's
// (17-20) and the final's (21-22).
constexpr Place kTeams[8] = {{1, 37, 112}, {2, 37, 152}, {3, 37, 201}, {4, 37, 241},
                             {5, 37, 289}, {6, 37, 330}, {7, 37, 379}, {8, 37, 419}};
// Entry g of the first-round tables belongs to game g and entry g of the second-round tables to
// game 4 + g; the final is game 6. The order of the entries therefore matters as much as their
// ids.
constexpr Place kFirstWinners[4] = {{9, 196, 132}, {10, 196, 222}, {11, 196, 310}, {12, 196, 399}};
constexpr Place kFirstScores[4] = {{13, 196, 159}, {14, 196, 249}, {15, 196, 337}, {16, 196, 426}};
constexpr Place kSecondWinners[2] = {{17, 338, 178}, {18, 338, 357}};
constexpr Place kSecondScores[2] = {{19, 338, 205}, {20, 338, 384}};
constexpr Place kFinalScore = {21, 474, 292};
constexpr Place kChampion = {22, 474, 260};
constexpr int kTextWidth = 150, kTextHeight = 20;

}  // namespace

StandingsWindow::StandingsWindow() : MenuWindow(10, SMALL) {}

// Null without an app; callers test the result before using it.
GameSession* StandingsWindow::Session() const { return gRevarazaApp ? gRevarazaApp->GetGame() : nullptr; }

const char* StandingsWindow::BackgroundOf(int32_t level) {
    static const char* const kPictures[4] = {"CityStandings.bmp", "StateStandings.bmp", "RegionalStandings.bmp",
                                             "NationalStandings.bmp"};
    // A level outside 0 to 3 falls back to entry 0, which keeps the index inside the table: 3
    // gives the National picture, while 4 and -1 give the City one.
    return kPictures[level >= 0 && level < 4 ? level : 0];
}

// Has the same fallback as BackgroundOf. Both tables must keep the same level order, or the text's
// key colour would belong to another picture.
uint32_t StandingsWindow::LevelColorOf(int32_t level) {
    static const uint32_t kColors[4] = {0x395885, 0x1C007D, 0x0B6D0B, 0x633428};
    return kColors[level >= 0 && level < 4 ? level : 0];
}

void StandingsWindow::OrderScores(int32_t& first, int32_t& second) {
    if (second > first) std::swap(first, second);
}

std::string StandingsWindow::FormatScore(int32_t first, int32_t second, bool wide) {
    // The parameters are copies, so the caller's scores stay as they were. 3 and 5 become "( 5 - 3
    // )"; in the wide form the space flag of "% d" writes one more blank where a minus sign would
    // stand.
    OrderScores(first, second);
    char text[64];
    std::snprintf(text, sizeof text, wide ? "( %d - % d )" : "( %d - %d )", int(first), int(second));
    return text;
}

// Returns a pointer into the given name, not a copy, so it is valid only as long as that name is.
// Null and a name of nothing but blanks both read as empty.
const char* StandingsWindow::TrimName(const char* name) {
    if (!name) return "";
    while (*name == ' ') ++name;
    return name;
}

void StandingsWindow::AddStandingsText(int id, int x, int y, int w, int h, const char* text, uint32_t keyColor,
                                       uint32_t textColor) {
    auto* label = new (std::nothrow) nixStaticText(text);
    if (!label) return;
    // The rectangle wants edges, not sizes: a 150 by 20 text at 37, 112 ends at 187, 132.
    label->SetRect(x, y, x + w, y + h);
    label->SetAlignment(0);
    label->SetFont(GetFont());
    label->SetShadow(false);
    label->mBackgroundColor = keyColor;
    // One colour for the three states, so the text does not change under the pointer or the focus.
    label->mNormalColor = label->mFocusedColor = label->mPressedColor = textColor;
    AddControl(label, id);
}

void StandingsWindow::AddStandingsButton(int id, int x, int y, int w, int h, const char* text, uint32_t keyColor) {
    auto* button = new (std::nothrow) nixTextButton(text);
    if (!button) return;
    button->SetRect(x, y, x + w, y + h);
    // Without a face name, or if the font could not be made, the window's own font serves.
    button->SetFont(mButtonFont ? mButtonFont.get() : GetFont());
    button->SetShadow(false);
    button->mBackgroundColor = keyColor;
    if (gRevarazaApp) button->SetClickSounds(gRevarazaApp->GetClickSounds());
    AddControl(button, id);
}

void StandingsWindow::AddScore(GameSession& session, int id, int game, int x, int y, uint32_t keyColor,
                               uint32_t textColor, bool wide) {
    // The zeros are what is shown if the session writes no scores for the game.
    int32_t first = 0, second = 0;
    session.GetBracketScores(game, first, second);
    AddStandingsText(id, x, y, kTextWidth, kTextHeight, FormatScore(first, second, wide).c_str(), keyColor, textColor);
}

// The session's position has to be settled before any control is added, since level picks the
// picture and colour and round picks which results appear. The base call names nixSimpleWindow, so
// an override in MenuWindow is passed over.
void StandingsWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(false);
    nixSimpleWindow::Activated(previousId);
    // Turns 14 points into pixels; adding 36, half of 72, rounds to the nearest. At 96 dots per
    // inch, 1380 / 72 gives 19.
    const int pixels = (14 * PlatformFont::LOGICAL_DPI + 36) / 72;
    mButtonFont = GetFaceName() ? PlatformFont::Create(GetFaceName(), -pixels, 400) : nullptr;

    GameSession* session = Session();
    int32_t level = 0, round = 0;
    if (session) {
        // Advancing comes first: landing on round 0 of a level above 0 is the sign that the level
        // before it has just ended.
        session->NextTournamentPosition();
        level = session->GetTournamentLevel();
        round = session->GetTournamentRound();
        if (round == 0 && level > 0 && !mReview) {
            // A level was just won: its finished bracket is shown once more before the next.
            session->PrevTournamentPosition();
            level = session->GetTournamentLevel();
            round = session->GetTournamentRound();
            mReview = 1;
        } else {
            // The entry after a review comes here. The advance above has undone the step back, and
            // clearing the flag lets the next finished level have its review.
            mReview = 0;
        }
        if (Announcer* announcer = session->GetAnnouncer()) {
            // Round 0 cues row 0 and round 1 row 2; otherwise row 1 or 3 is drawn at random.
            int32_t row = round == 0 ? 0 : round == 1 ? 2 : (gRandom.Next() % 2 ? 1 : 3);
            announcer->CueStand(row, 1.0f);
        }
    }
    // In a review, level is the one stepped back to, so colour and picture are those of the
    // finished level.
    const uint32_t key = LevelColorOf(level);
    auto dark = [&](bool on) { return on ? DARK_TEXT : WHITE_TEXT; };

    // Scores exist only for rounds already played: round 1 shows games 0 to 3 and round 2 adds
    // games 4 and 5. The player's team can win only games 0 and 4 of these, so just those are
    // tested for the dark colour.
    if (session && !mReview && (round == 1 || round == 2)) {
        for (int g = 0; g < 4; ++g)
            AddScore(*session, kFirstScores[g].id, g, kFirstScores[g].x, kFirstScores[g].y, key,
                     dark(g == 0 && session->IsUserBracketWinner(0)), false);
        if (round == 2)
            for (int g = 0; g < 2; ++g)
                AddScore(*session, kSecondScores[g].id, 4 + g, kSecondScores[g].x, kSecondScores[g].y, key,
                         dark(g == 0 && session->IsUserBracketWinner(4)), false);
    } else if (session && mReview) {
        // The champion's name and the final score share one colour, dark when the player's team
        // won game 6.
        const bool champion = session->IsUserBracketWinner(6);
        AddScore(*session, kFinalScore.id, 6, kFinalScore.x, kFinalScore.y, key, dark(champion), false);
        AddStandingsText(kChampion.id, kChampion.x, kChampion.y, kTextWidth, kTextHeight,
                         TrimName(session->GetBracketWinnerName(6)), key, dark(champion));
        // Games 4 and 0 are dark without a test, because the way to the final leads through
        // winning both.
        AddScore(*session, kSecondScores[0].id, 4, kSecondScores[0].x, kSecondScores[0].y, key, DARK_TEXT, false);
        AddScore(*session, kSecondScores[1].id, 5, kSecondScores[1].x, kSecondScores[1].y, key, WHITE_TEXT, true);
        AddScore(*session, kFirstScores[0].id, 0, kFirstScores[0].x, kFirstScores[0].y, key, DARK_TEXT, true);
        for (int g = 1; g < 4; ++g)
            AddScore(*session, kFirstScores[g].id, g, kFirstScores[g].x, kFirstScores[g].y, key, WHITE_TEXT, false);
    }

    AddBackground(BackgroundOf(level));

    // A review passes here too, so its names come from the same code as during play. A round
    // outside 0 to 2 leaves out the names.
    if (session && round >= 0 && round <= 2) {
        if (round == 2)
            for (int g = 0; g < 2; ++g)
                AddStandingsText(kSecondWinners[g].id, kSecondWinners[g].x, kSecondWinners[g].y, kTextWidth,
                                 kTextHeight, TrimName(session->GetBracketWinnerName(4 + g)), key,
                                 dark(g == 0 && session->IsUserBracketWinner(4)));
        if (round >= 1)
            for (int g = 0; g < 4; ++g)
                AddStandingsText(kFirstWinners[g].id, kFirstWinners[g].x, kFirstWinners[g].y, kTextWidth,
                                 kTextHeight, TrimName(session->GetBracketWinnerName(g)), key,
                                 dark(g == 0 && session->IsUserBracketWinner(0)));
        // The player's team heads game 0 in the dark colour, its opponent below.
        const bool userFirst = session->IsUserFirstTeam(0);
        const char* user = userFirst ? session->GetBracketFirstName(0) : session->GetBracketSecondName(0);
        const char* opponent = userFirst ? session->GetBracketSecondName(0) : session->GetBracketFirstName(0);
        AddStandingsText(kTeams[0].id, kTeams[0].x, kTeams[0].y, kTextWidth, kTextHeight, TrimName(user), key, DARK_TEXT);
        AddStandingsText(kTeams[1].id, kTeams[1].x, kTeams[1].y, kTextWidth, kTextHeight, TrimName(opponent), key,
                         WHITE_TEXT);
        // Games 1-3: the second team above the first.
        for (int g = 1; g < 4; ++g) {
            // Two entries per game: game 1 takes entries 2 and 3, which are ids 3 and 4.
            const Place& upper = kTeams[2 * g];
            const Place& lower = kTeams[2 * g + 1];
            AddStandingsText(upper.id, upper.x, upper.y, kTextWidth, kTextHeight,
                             TrimName(session->GetBracketSecondName(g)), key, WHITE_TEXT);
            AddStandingsText(lower.id, lower.x, lower.y, kTextWidth, kTextHeight,
                             TrimName(session->GetBracketFirstName(g)), key, WHITE_TEXT);
        }
    }
    AddStandingsButton(CONTINUE_ID, 485, 380, 100, 20, "Continue", key);
    // The pointer and the focus look through the ids from 0 up to the control count: the ids
    // this round leaves unused join the range as empty entries, so that Continue is in it.
    for (int id = 0; id < CONTINUE_ID; ++id) GetControl(id);
}

void StandingsWindow::Deactivated(int nextId) {
    MenuWindow::Deactivated(nextId);
    // The button was given a raw pointer to this font, so the font goes only after the base class
    // has deactivated.
    mButtonFont.reset();
}

int StandingsWindow::Update(float t, float dt) {
    nixSimpleWindow::Update(t, dt);
    if (gRevarazaApp) gRevarazaApp->FinishFrame(t, dt);
    if (GameSession* session = Session())
        if (Announcer* announcer = session->GetAnnouncer()) announcer->Update(t, dt);
    // Only the current screen presents the frame; a window that has been replaced leaves that to
    // its successor.
    if (theApp && theApp->GetCurrentScreen() == this && gRevarazaApp) {
        UpdateSoundListener();
        if (qvtInterfaceScene* scene = gRevarazaApp->GetInterfaceScene()) scene->PresentFrame();
    }
    return mNextWindow;
}

// The flags are cleared so that a later tournament in this window does not begin as already lost.
// A session pointer obtained earlier must not be used after this call.
void StandingsWindow::EndTournament() {
    mKnockedOut = 0;
    mReview = 0;
    if (gRevarazaApp) gRevarazaApp->EndCurrentGame();
}

// The message box hands back the window given to ShowMessage. Whatever the answer, the next Update
// returns the main menu.
void StandingsWindow::OnFailureAnswer(int, void* window) {
    if (auto* self = static_cast<StandingsWindow*>(window)) self->mNextWindow = SCREEN_MAIN_MENU;
}

void StandingsWindow::OnContinue(int id) {
    if (id != CONTINUE_ID) return;
    UpdateSoundListener();
    GameSession* session = Session();
    if (mKnockedOut || !session) {
        EndTournament();
        mNextWindow = SCREEN_MAIN_MENU;
        return;
    }
    if (mReview) {
        if (session->GetTournamentLevel() == 3 && session->GetTournamentRound() == 2) {
            // The National champion is crowned: the tournament is complete.
            EndTournament();
            mNextWindow = SCREEN_MAIN_MENU;
        } else {
            // Re-entering this same screen runs Activated again, which then shows the new level.
            mNextWindow = SCREEN_STANDINGS;
        }
        return;
    }
    // The bar is added before the load starts, because the load is given OnStartProgress to report
    // to.
    AddProgressBar(BAR_ID, 30, 460, 610, 475);
    // Zero means the game was built.
    if (session->StartTournamentGame(&MenuWindow::OnStartProgress, this) == 0) {
        // The match waits for the game window.
        session->Pause();
        mNextWindow = SCREEN_GAME;
        return;
    }
    // A game that cannot be built is never played: the tournament ends, the player is told why, and
    // the answer leads to the main menu.
    const std::string why = session->GetStartError();
    const std::string text = why.empty() ? std::string(START_FAILED) : std::string(START_FAILED) + " The reason: " + why + ".";
    std::fprintf(stderr, "revaraza: %s\n", text.c_str());
    EndTournament();
    if (gRevarazaApp) gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, &StandingsWindow::OnFailureAnswer, this, text.c_str());
    else mNextWindow = SCREEN_MAIN_MENU;
}
