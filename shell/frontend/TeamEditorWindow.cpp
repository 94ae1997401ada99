/*
 * Edits a copy of a team, with a posed figure of the current player shown beside the controls.
 * SetTeam has to come before Activated, which clones the record and keeps the original in
 * mSourceTeam. The arrows change the clone, then the figure and the labels; typed names are read
 * back only when the player changes or the team is saved. SaveTeam checks the clone, puts it into
 * the team list and writes the database, undoing the list change if that fails. Leaving the screen
 * drops the clone, and with it any unsaved edits.
 */
#include "shell/frontend/TeamEditorWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "framework/nixBitmap.h"
#include "framework/nixGraphWalker.h"
#include "framework/nixSimpleButton.h"
#include "framework/nixSimpleEditControl.h"
#include "framework/nixTextButton.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameDataTables.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "platform/NiGeometry.h"
#include "platform/NiMath.h"
#include "platform/PlatformFont.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/qvtInterfaceScene.h"

namespace {

// The arrows step through values from 0 to one less than these counts.
constexpr int kUniforms = 31, kSlots = TeamRecord::kPlayerCount, kBats = 5, kBuilds = 4, kFaces = 31;
constexpr float kPi = 3.14159265f;
// The record's name fields hold 31 characters and the terminator; the editor takes no more.
constexpr int kNameCharacters = int(TeamRecord::kNameSize) - 1;

// The remainder of a negative number is negative in C++, so count is added and the remainder taken
// again: Wrap(0, -1, 31) goes from -1 to 30, and Wrap(30, 1, 31) gives 0. count must be above
// zero.
int Wrap(int value, int delta, int count) { return ((value + delta) % count + count) % count; }

qvtInterfaceScene* MenuScene() { return gRevarazaApp ? gRevarazaApp->GetInterfaceScene() : nullptr; }

// The figure's camera: at eye height above the figure's feet, looking down the field of view.
const Vec3 kCameraAt(0.0f, 1.5f, 0.0f), kCameraLooksAt(0.0f, 0.0f, 10.0f);
// Of the lens, the share the figure may fill, so that its idle sway stays inside too.
constexpr float kFill = 0.9f;
// How far a view's figure steps back, at most, to stand whole in the inset, and by how much at a time.
constexpr float kFarthest = 12.0f, kStepBack = 0.05f;

// The world positions of the shown triangles of a figure, posed as it stands.
class ShownVertices : public nixGraphWalker {
public:
    bool Visit(NiObject* object) override {
        auto* shape = dynamic_cast<NiTriShape*>(object);
        if (!shape || !shape->GetData()) return true;
        // A culled ancestor hides the shape as well, so the flags are checked up to the root. This
        // is why PlacePreview clears the figure's own flag before it walks.
        for (const NiAVObject* o = shape; o; o = o->GetParent())
            if (o->GetAppCulled()) return true;
        // The world transform is taken as it is, so the caller has to update the figure and flush
        // its pose first.
        const NiTransform& world = shape->GetWorldTransform();
        for (const Vec3& v : shape->GetData()->vertices) points.push_back(world.rotate * v * world.scale + world.translate);
        return true;
    }
    std::vector<Vec3> points;
};

// Whether the points, each moved by 'offset', all lie inside the share kFill of the lens of a camera
// at kCameraAt looking at kCameraLooksAt.
bool InsideLens(const std::vector<Vec3>& points, const Vec3& offset, const NiFrustum& lens) {
    // The view slopes down from height 1.5 to the ground 10 ahead, which makes forward about (0,
    // -0.148, 0.989). up is what remains of the vertical once its part along forward is removed,
    // so the three axes stand at right angles.
    const Vec3 forward = (kCameraLooksAt - kCameraAt).Normalized();
    const Vec3 up = (Vec3(0.0f, 1.0f, 0.0f) - forward * forward.y).Normalized();
    const Vec3 side = forward.Cross(up);
    for (const Vec3& p : points) {
        const Vec3 q = p + offset - kCameraAt;
        const float depth = q.Dot(forward);
        // A point at or before the near plane counts as outside. Leaving here also keeps such
        // depths out of the division below.
        if (depth <= lens.nearDist) return false;
        // Division by depth projects the point onto a plane one unit ahead, where the lens sides
        // are compared. With a side at 0.4, kFill lets the figure reach 0.36.
        const float across = q.Dot(side) / depth, high = q.Dot(up) / depth;
        if (across < lens.left * kFill || across > lens.right * kFill || high < lens.bottom * kFill ||
            high > lens.top * kFill)
            return false;
    }
    // An empty list also ends here as inside, so the caller deals with that case itself.
    return true;
}

}  // namespace

TeamEditorWindow::TeamEditorWindow() : MenuWindow(14, SMALL_SHORT) {}

// Destroy also runs on deactivation, so it has to cope with being called a second time.
TeamEditorWindow::~TeamEditorWindow() { Destroy(); }

// Only stores the team; the copy is made on activation. newTeam later decides whether SaveTeam
// adds a record or replaces one.
void TeamEditorWindow::SetTeam(RefPtr<TeamRecord> team, bool newTeam) {
    mTeam = team;
    mNewTeam = newTeam;
}

PlayerRecord* TeamEditorWindow::CurrentPlayer() const { return mTeam ? mTeam->GetPlayer(mCurrentPlayer) : nullptr; }

// Without a player this picks the female figure. The result can be null, because a league of one
// sex gets one figure and creating a figure can fail.
PlayerCharacter* TeamEditorWindow::GetVisiblePreview() const {
    PlayerRecord* player = CurrentPlayer();
    return player && player->mSex == 1 ? mMalePreview.Get() : mFemalePreview.Get();
}

void TeamEditorWindow::Activated(int previousId) {
    // Without a team nothing is built, and the next Update returns the teams menu.
    if (!mTeam) {
        mNextWindow = SCREEN_TEAMS_MENU;
        return;
    }
    // Made before BuildControls, since labels and name fields take a raw pointer to it. The sum
    // rounds 10 points to whole pixels.
    mLabelFont = PlatformFont::Create(GetFaceName() ? GetFaceName() : "Arial",
                                      -((10 * PlatformFont::LOGICAL_DPI + 36) / 72), 400);
    // From here on mTeam is the working copy and mSourceTeam the record as the list knows it.
    mSourceTeam = mTeam;
    mTeam = mSourceTeam->Clone();
    if (!mTeam) {
        // Out of memory: nothing can be edited.
        mSourceTeam = nullptr;
        mNextWindow = SCREEN_TEAMS_MENU;
        return;
    }
    nixSimpleWindow::Activated(previousId);
    BuildControls();
    // Figures of an earlier visit leave the scene before new ones are made, or both would be
    // drawn.
    ReleasePreviews();
    mCurrentPlayer = 0;
    mView = 1;
    if (auto* team = static_cast<nixSimpleEditControl*>(GetControl(TEAM_NAME))) team->SetText(mTeam->GetName());
    if (auto* player = static_cast<nixSimpleEditControl*>(GetControl(PLAYER_NAME))) player->SetText("");
    // Needs the name field and mCurrentPlayer to be in place, as it fills the one from the other.
    ShowPlayerName();
    CreatePreviews();
    if (qvtInterfaceScene* scene = MenuScene()) {
        // Confines the figure to an inset, so that it does not cover the whole page.
        if (NiCamera* camera = scene->CurrentCamera()) camera->SetViewport(NiViewport{0.6f, 0.85f, 0.677f, 0.25f});
        if (NiRenderer* renderer = gGameServices.GetRenderer())
            renderer->SetBackgroundColor(NiColor{0.43137255f, 0.62352943f, 0.8745098f});
    }
    // Comes after CreatePreviews, which leaves each new figure visible; this call hides the one
    // that is not of the current player's sex.
    RefreshPreview();
    RefreshLabels();
    LoadBatPictures();
}

void TeamEditorWindow::BuildControls() {
    const bool coRec = mTeam->mLeague == LEAGUE_CO_REC;
    // The editor's pages are read through the general archives, not the interface one.
    auto* background = new (std::nothrow)
        nixBitmap(GameSettings::InterfacePath(coRec ? "PlayerEdit.bmp" : "PlayerEdit1.bmp").c_str(), nullptr);
    if (background) {
        background->SetRect(0, 0, gGameServices.GetWidth(), gGameServices.GetHeight());
        AddControl(background, BACKGROUND);
    }
    struct Row {
        int down, up, y;
    };
    const Row rows[] = {{UNIFORM_DOWN, UNIFORM_UP, 190}, {PLAYER_DOWN, PLAYER_UP, 216}, {BATS_DOWN, BATS_UP, 241},
                        {SEX_DOWN, SEX_UP, 288},         {BUILD_DOWN, BUILD_UP, 316},   {FACE_DOWN, FACE_UP, 340},
                        {BAT_DOWN, BAT_UP, 266}};
    for (const Row& row : rows) {
        // Only a co-rec team can change a player's sex, so other leagues get no arrows for it. The
        // label is still added and shows the sex.
        if (row.down == SEX_DOWN && !coRec) continue;
        AddArrow(row.down, "Left", 159, row.y);
        AddArrow(row.up, "Right", 173, row.y);
    }
    AddArrow(VIEW_UP, "Up", 352, 255);
    AddArrow(VIEW_DOWN, "Down", 352, 269);
    AddMenuButton(BACK, 495, 369, "Back");
    AddLabel(UNIFORM_LABEL, 190, 188, 325, 208);
    AddLabel(POSITION_LABEL, 190, 214, 325, 234);
    AddLabel(SEX_LABEL, 190, 290, 325, 310);
    AddLabel(BATS_LABEL, 190, 239, 325, 259);
    AddLabel(FACE_LABEL, 190, 338, 325, 358);
    AddLabel(BAT_LABEL, 190, 264, 325, 284);
    AddLabel(BUILD_LABEL, 190, 314, 325, 334);
    AddNameField(TEAM_NAME, 160, 164, 324, 187);
    AddNameField(PLAYER_NAME, 162, 366, 324, 388);
    AddMenuButton(SAVE, 420, 369, "Save");
}

void TeamEditorWindow::AddArrow(int id, const char* direction, int x, int y) {
    auto* arrow = new (std::nothrow) nixSimpleButton("");
    if (!arrow) return;
    const std::string base = std::string(direction) + "Arrow";
    uDBLoader* loader = gRevarazaApp ? gRevarazaApp->GetInterfaceLoader() : nullptr;
    // The direction forms the file names: "Left" loads LeftArrowGreen.bmp, LeftArrowRed.bmp and
    // LeftArrowBlue.bmp.
    arrow->SetImages(GameSettings::InterfacePath((base + "Green.bmp").c_str()).c_str(),
                     GameSettings::InterfacePath((base + "Red.bmp").c_str()).c_str(),
                     GameSettings::InterfacePath((base + "Blue.bmp").c_str()).c_str(), loader);
    int w = 0, h = 0;
    // The arrow takes its size from its picture, so the images have to be set first.
    arrow->GetImageSize(w, h);
    arrow->SetRect(x, y, x + w, y + h);
    if (gRevarazaApp) arrow->SetClickSounds(gRevarazaApp->GetClickSounds());
    AddControl(arrow, id);
}

void TeamEditorWindow::AddLabel(int id, int left, int top, int right, int bottom) {
    auto* label = new (std::nothrow) nixStaticText("");
    if (!label) return;
    label->SetRect(left, top, right, bottom);
    label->SetShadow(false);
    // The label gets a raw pointer, so mLabelFont must outlive the controls; Destroy keeps to that
    // order.
    label->SetFont(mLabelFont.get());
    label->SetAlignment(1);
    AddControl(label, id);
}

// Returns null when there is no memory for the field; code that uses the field later looks it up
// by id and tests it.
nixSimpleEditControl* TeamEditorWindow::AddNameField(int id, int left, int top, int right, int bottom) {
    auto* field = new (std::nothrow) nixSimpleEditControl("");
    if (!field) return nullptr;
    field->SetRect(left, top, right, bottom);
    field->SetColor(0x0A0A0A);
    field->SetAlignment(0);
    field->SetFont(mLabelFont.get());
    if (nixTextEditor* editor = field->GetEditor()) editor->mMaxLength = kNameCharacters;
    AddControl(field, id);
    return field;
}

void TeamEditorWindow::CreatePreviews() {
    const uint32_t league = mTeam->mLeague;
    qvtInterfaceScene* scene = MenuScene();
    for (bool male : {true, false}) {
        // A women's league skips the male figure and a men's league the female one. Other leagues
        // get both, so changing a player's sex only swaps which one is visible.
        if (male ? league == LEAGUE_WOMENS : league == LEAGUE_MENS) continue;
        RefPtr<PlayerCharacter> figure = new (std::nothrow) PlayerCharacter;
        if (!figure) continue;
        // Player 0 stands in; RefreshPreview hands the figure the current player and reloads its
        // model for that player's sex and build.
        RefPtr<PlayerRecord> record = mTeam->GetPlayer(0);
        // On failure the local reference lets go of the figure and the member stays null, which
        // the other methods allow for.
        if (figure->CreatePreview(record, 0, 0) != 0) continue;
        if (scene) scene->AttachChild(figure);
        figure->PlayBatterIdle();
        (male ? mMalePreview : mFemalePreview) = figure;
    }
}

void TeamEditorWindow::ReleasePreviews() {
    qvtInterfaceScene* scene = MenuScene();
    for (RefPtr<PlayerCharacter>* preview : {&mMalePreview, &mFemalePreview}) {
        // The figure is detached before the reference is dropped; otherwise it would remain a
        // child of the scene.
        if (*preview && scene) scene->DetachChild(*preview);
        *preview = nullptr;
    }
}

void TeamEditorWindow::LoadBatPictures() {
    for (int k = 0; k < kBatPictures; ++k) {
        char name[16];
        // Picture k comes from file k + 1, so mBat 0 shows Bat01s.bmp. The index has to match
        // mBat, because Update looks the picture up by it.
        std::snprintf(name, sizeof name, "Bat0%ds.bmp", k + 1);
        mBatPictures[k] = LoadImageFile(GameSettings::InterfacePath(name).c_str(), 2, nullptr);
    }
}

int TeamEditorWindow::Update(float t, float dt) {
    nixSimpleWindow::Update(t, dt);
    // Only the visible figure is animated.
    for (PlayerCharacter* preview : {mMalePreview.Get(), mFemalePreview.Get()})
        if (preview && !preview->GetAppCulled()) preview->Update(t, dt, nullptr);
    qvtInterfaceScene* scene = MenuScene();
    if (scene && mTeam) {
        scene->Update(t);
        if (NiCamera* camera = scene->CurrentCamera()) {
            // The position is updated before LookAt, so that the turn starts from the new place,
            // and once more to pass the turn on. PlacePreview fits the figure for these same two
            // points, so they must not differ here.
            camera->SetTranslate(kCameraAt);
            camera->Update(t);
            camera->LookAt(kCameraLooksAt, Vec3(0.0f, 1.0f, 0.0f));
            camera->Update(t);
        }
        scene->RenderFrame(t);
    }
    // Drawn after the scene, so that the picture lies on top of it. A bat number beyond the
    // pictures, or a picture that did not load, draws nothing.
    if (PlayerRecord* player = CurrentPlayer(); player && player->mBat < uint32_t(kBatPictures))
        if (NiImage* picture = mBatPictures[player->mBat]; picture && gGameServices.GetRenderer())
            gGameServices.GetRenderer()->Blit(picture, 0, picture->GetWidth(), 0, picture->GetHeight(), 183, 95, 0);
    if (gRevarazaApp) {
        gRevarazaApp->FinishFrame(t, dt);
        // The frame is presented last, and only while this window is still the current screen.
        if (theApp->GetCurrentScreen() == this) {
            UpdateSoundListener();
            if (scene) scene->PresentFrame();
        }
    }
    return mNextWindow;
}

void TeamEditorWindow::OnActivate(int id) {
    // The handlers below use mTeam without testing it themselves, so they rely on this check.
    if (!mTeam) return;
    switch (id) {
        case UNIFORM_DOWN: StepUniform(-1); break;
        case UNIFORM_UP: StepUniform(+1); break;
        case PLAYER_DOWN: StepPlayer(-1); break;
        case PLAYER_UP: StepPlayer(+1); break;
        // There are just two sides, so both arrows do the same; the sex arrows work alike.
        case BATS_DOWN:
        case BATS_UP: ToggleBattingSide(); break;
        case SEX_DOWN:
        case SEX_UP: ToggleSex(); break;
        case BUILD_DOWN: StepBuild(-1); break;
        case BUILD_UP: StepBuild(+1); break;
        case FACE_DOWN: StepFace(-1); break;
        case FACE_UP: StepFace(+1); break;
        case BAT_DOWN: StepBat(-1); break;
        case BAT_UP: StepBat(+1); break;
        case VIEW_UP: StepView(+1); break;
        case VIEW_DOWN: StepView(-1); break;
        case BACK: mNextWindow = SCREEN_TEAMS_MENU; break;
        case SAVE: SaveTeam(); break;
        default: break;
    }
}

void TeamEditorWindow::StepUniform(int delta) {
    // The stored value is first brought into range, so an odd one cannot upset the step: 40 counts
    // as 9, and one step up gives 10.
    mTeam->mUniform = uint32_t(Wrap(int(mTeam->mUniform % kUniforms), delta, kUniforms));
    // The uniform belongs to the whole team, but only the visible figure is changed here. The
    // other one gets it from RefreshPreview when it is shown.
    if (PlayerCharacter* preview = GetVisiblePreview()) preview->SetUniform(mTeam->mUniform);
    RefreshLabels();
}

void TeamEditorWindow::StepPlayer(int delta) {
    // The typed name has to be stored before mCurrentPlayer moves, or it would go to the next
    // player.
    CommitPlayerName();
    mCurrentPlayer = Wrap(mCurrentPlayer, delta, kSlots);
    RefreshPreview();
    RefreshLabels();
    ShowPlayerName();
}

void TeamEditorWindow::ToggleBattingSide() {
    PlayerRecord* player = CurrentPlayer();
    if (!player) return;
    player->mBatsLeft = player->mBatsLeft ? 0 : 1;
    // The batting side affects the side view's turn and where the figure's middle lies, so the
    // figure is placed again too.
    RefreshPreview();
    RefreshLabels();
}

void TeamEditorWindow::ToggleSex() {
    PlayerRecord* player = CurrentPlayer();
    if (!player) return;
    // 1 is male and 0 female. The face number is kept, but from now on it is looked up among the
    // other sex's names.
    player->mSex = player->mSex == 1 ? 0 : 1;
    RefreshPreview();
    RefreshLabels();
}

// The field to step is passed as a pointer to member, so build, face and bat share one
// wrap-around. Returns null without a player, which tells the caller to refresh nothing.
PlayerRecord* TeamEditorWindow::StepLook(uint32_t PlayerRecord::*look, int count, int delta) {
    PlayerRecord* player = CurrentPlayer();
    if (player) player->*look = uint32_t(Wrap(int(player->*look % uint32_t(count)), delta, count));
    return player;
}

void TeamEditorWindow::StepBuild(int delta) {
    PlayerRecord* player = StepLook(&PlayerRecord::mBuild, kBuilds, delta);
    if (!player) return;
    // The skills are set anew on each step, so going to another build and back need not restore
    // the earlier ones.
    player->RandomizeSkills();
    RefreshPreview();
    RefreshLabels();
}

void TeamEditorWindow::StepFace(int delta) {
    PlayerRecord* player = StepLook(&PlayerRecord::mFace, kFaces, delta);
    if (!player) return;
    // A face is only a texture, so the model is not reloaded as it is for a new build.
    if (PlayerCharacter* preview = GetVisiblePreview()) preview->SetFaceTexture(player->mFace);
    RefreshLabels();
}

void TeamEditorWindow::StepBat(int delta) {
    PlayerRecord* player = StepLook(&PlayerRecord::mBat, kBats, delta);
    if (!player) return;
    if (PlayerCharacter* preview = GetVisiblePreview()) preview->SetBatTexture(player->mBat);
    RefreshLabels();
}

void TeamEditorWindow::StepView(int delta) {
    // Views stop at both ends instead of wrapping, unlike the other steppers.
    mView = delta > 0 ? std::min(mView + 1, kViewCount - 1) : std::max(mView - 1, 0);
    PlacePreview();
}

void TeamEditorWindow::RefreshPreview() {
    PlayerRecord* player = CurrentPlayer();
    const bool male = player && player->mSex == 1;
    // The flags are set as opposites, so at most one figure shows. Without a player the female one
    // does.
    if (mMalePreview) mMalePreview->SetAppCulled(!male);
    if (mFemalePreview) mFemalePreview->SetAppCulled(male);
    if (PlayerCharacter* preview = GetVisiblePreview(); preview && player) {
        preview->SetRecord(player);
        preview->SetFaceTexture(player->mFace);
        preview->SetUniform(mTeam->mUniform);
        preview->SetBatTexture(player->mBat);
        // The build picks the model. The idle is started again after the reload, and the figure is
        // placed last, because its size and pose decide where it fits.
        preview->ReloadModel(player->mBuild);
        preview->PlayBatterIdle();
    }
    PlacePreview();
}

// Each view turns the figure as its own and sets it at its own distance; the figure then takes
// the place at which it stands whole inside the inset, bat and all: sideways, its middle on the
// camera's line of sight, whatever the batting side puts where; back, as far beyond the view's own
// distance as it needs to be to fit the lens.
void TeamEditorWindow::PlacePreview() {
    PlayerRecord* player = CurrentPlayer();
    const bool left = player && player->mBatsLeft != 0;
    float distance = 0.0f;
    Mat3 turn;
    switch (mView) {
        case 0: {
            // Left-handed and right-handed batters get quarter turns in opposite directions.
            const float a = (left ? 270.0f : 90.0f) * kPi / 180.0f;
            distance = 3.5f;
            turn = Mat3(std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a));
            break;
        }
        case 1:
            distance = 1.5f;
            turn = Mat3::RotationY(kPi);
            break;
        default: {
            distance = 1.0f;
            // The same half turn as view 1, written out as a matrix; this view starts nearer, at
            // 1.0 instead of 1.5.
            turn = Mat3(std::cos(kPi), 0, -std::sin(kPi), 0, 1, 0, std::sin(kPi), 0, std::cos(kPi));
            break;
        }
    }
    qvtInterfaceScene* scene = MenuScene();
    const NiCamera* camera = scene ? scene->CurrentCamera() : nullptr;
    for (PlayerCharacter* preview : {mMalePreview.Get(), mFemalePreview.Get()}) {
        if (!preview) continue;
        preview->SetRotate(turn);
        // Measured at the origin, the points are offsets from the figure's own place, so adding
        // where to them gives their final positions.
        preview->SetTranslate(Vec3());
        preview->Update(0.0f);
        // Without a camera the figure simply stands at the view's own distance, not shifted
        // sideways.
        Vec3 where(0.0f, 0.0f, distance);
        if (camera) {
            // The figure as it stands at the origin, its culling flags aside (the hidden one is
            // placed for when it is shown).
            const bool hidden = preview->GetAppCulled();
            // ShownVertices skips culled figures, so the flag is lifted for the measuring and put
            // back right after.
            preview->SetAppCulled(false);
            preview->FlushPose();
            ShownVertices figure;
            figure.Walk(preview);
            preview->SetAppCulled(hidden);
            // A figure reaching from x -0.2 to 0.6 is moved by -0.2 and then spans -0.4 to 0.4.
            // After that it steps back 0.05 at a time until it fits; at kFarthest it stays where
            // it is, fitting or not. From 1.5 that is about 210 steps at most.
            if (!figure.points.empty()) {
                float low = figure.points[0].x, high = low;
                for (const Vec3& p : figure.points) low = std::min(low, p.x), high = std::max(high, p.x);
                where.x = -(low + high) / 2.0f;
                while (where.z < kFarthest && !InsideLens(figure.points, where, camera->GetFrustum())) where.z += kStepBack;
            }
        }
        preview->SetTranslate(where);
        preview->Update(0.0f);
    }
}

void TeamEditorWindow::SetLabel(int id, const char* text) {
    // Searches the map instead of calling GetControl, which would add an empty entry for an id
    // that is missing.
    auto it = mControls.find(id);
    if (it != mControls.end() && it->second) it->second->SetText(text ? text : "");
}

const char* TeamEditorWindow::GetShownText(int id) {
    auto it = mControls.find(id);
    if (it == mControls.end() || !it->second) return "";
    if (id == TEAM_NAME || id == PLAYER_NAME) {
        // The cast relies on these two ids being made by AddNameField and nowhere else.
        const char* text = static_cast<nixSimpleEditControl*>(it->second)->GetText();
        return text ? text : "";
    }
    const char* text = it->second->GetText();
    return text ? text : "";
}

void TeamEditorWindow::RefreshLabels() {
    PlayerRecord* player = CurrentPlayer();
    SetLabel(UNIFORM_LABEL, GetUniformName(int(mTeam->mUniform)));
    SetLabel(POSITION_LABEL, GetPositionName(mCurrentPlayer));
    // Uniform and position are known without a player; the labels from here on need one.
    if (!player) return;
    SetLabel(SEX_LABEL, GetSexName(player->mSex));
    SetLabel(FACE_LABEL, player->mSex == 1 ? GetMaleFaceName(int(player->mFace)) : GetFemaleFaceName(int(player->mFace)));
    SetLabel(BATS_LABEL, player->mBatsLeft == 0 ? "Right" : "Left");
    SetLabel(BAT_LABEL, GetBatModelName(int(player->mBat)));
    SetLabel(BUILD_LABEL, GetBatterTypeName(player->mBuild, player->mSex == 1));
}

void TeamEditorWindow::ShowPlayerName() {
    PlayerRecord* player = CurrentPlayer();
    if (!player) return;
    // The default goes into the record and not just the field, so a player whose name is never
    // touched is still saved with one.
    if (!player->GetName()[0]) player->SetName(GetPositionShortName(mCurrentPlayer));
    if (auto* field = static_cast<nixSimpleEditControl*>(GetControl(PLAYER_NAME))) field->SetText(player->GetName());
}

void TeamEditorWindow::CommitPlayerName() {
    auto it = mControls.find(PLAYER_NAME);
    PlayerRecord* player = CurrentPlayer();
    if (it == mControls.end() || !it->second || !player) return;
    const char* text = static_cast<nixSimpleEditControl*>(it->second)->GetText();
    // A cleared field falls back to the position's short name. mCurrentPlayer must still be the
    // player whose name is in the field.
    player->SetName(text && *text ? text : GetPositionShortName(mCurrentPlayer));
}

void TeamEditorWindow::CommitTeamName() {
    auto it = mControls.find(TEAM_NAME);
    if (it == mControls.end() || !it->second) return;
    const char* text = static_cast<nixSimpleEditControl*>(it->second)->GetText();
    // A cleared field gives the team the default name.
    mTeam->SetName(text && *text ? text : TeamRecord::GetDefaultName());
}

void TeamEditorWindow::SaveTeam() {
    // The fields are read first, because the checks and the save below work on the record alone.
    CommitPlayerName();
    CommitTeamName();
    int women = 0;
    for (int i = 0; i < kSlots; ++i)
        if (PlayerRecord* p = mTeam->GetPlayer(i); p && p->mSex == 0) ++women;
    auto tell = [this](const char* text) {
        if (gRevarazaApp) gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, nullptr, this, text);
    };
    // A co-rec team needs exactly five women; for other leagues the count is ignored.
    if (mTeam->mLeague == LEAGUE_CO_REC && women != 5) return tell(CO_REC_MESSAGE);
    if (!mTeam->GetName()[0]) return tell(NO_NAME_MESSAGE);
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    TeamDatabase* database = gRevarazaApp ? gRevarazaApp->GetTeamDatabase() : nullptr;
    if (!teams || !database) return;
    for (int i = 0; i < teams->Count(); ++i) {
        TeamRecord* other = teams->At(i);
        // The original is left out of the comparison, or a team that keeps its name would clash
        // with itself. The match is exact, so names differing only in case count as different.
        if (other && other != mSourceTeam && std::string(other->GetName()) == mTeam->GetName())
            return tell(NAME_TAKEN_MESSAGE);
    }
    // Read before anything is added, so that a failed save can put the counter back.
    const uint32_t nextFreeId = teams->GetNextFreeId();
    if (mNewTeam) {
        // The players take the ids right after the team's: team 100 gives slot 0 the id 101 and
        // slot 1 the id 102.
        mTeam->mId = nextFreeId;
        for (int i = 0; i < kSlots; ++i)
            if (PlayerRecord* p = mTeam->GetPlayer(i)) p->mId = mTeam->mId + uint32_t(i) + 1;
        if (!teams->Add(mTeam)) return tell(SAVE_FAILED_MESSAGE);
    } else {
        // An edited team keeps the team and player ids of the original, so it takes the original's
        // place under the same identity.
        mTeam->mId = mSourceTeam->mId;
        for (int i = 0; i < kSlots; ++i) {
            PlayerRecord* mine = mTeam->GetPlayer(i);
            PlayerRecord* theirs = mSourceTeam->GetPlayer(i);
            if (mine && theirs) mine->mId = theirs->mId;
        }
        if (!teams->Replace(mSourceTeam, mTeam)) return tell(SAVE_FAILED_MESSAGE);
    }
    // The list already holds the edited team here, as the database is written after the list is
    // changed.
    if (database->Save()) {
        mNextWindow = SCREEN_TEAMS_MENU;
        return;
    }
    // The list goes back to what the file holds, so that no later save writes a team the player
    // was told is not saved; the edits stay in the editor for another try.
    if (mNewTeam) {
        teams->Remove(mTeam);
        teams->SetNextFreeId(nextFreeId);
    } else {
        // The same call as above with the arguments exchanged, which puts the original back in the
        // place of the copy.
        teams->Replace(mTeam, mSourceTeam);
    }
    tell(SAVE_FAILED_MESSAGE);
}

void TeamEditorWindow::Deactivated(int nextId) {
    (void)nextId;
    // Cleared so that the next visit does not leave again with its first Update.
    mNextWindow = 0;
    Destroy();
}

void TeamEditorWindow::Destroy() {
    // The controls go first because they point to mLabelFont, which is released last. The previews
    // are dropped in between, while they can still be detached from the scene.
    MenuWindow::Destroy();
    ReleasePreviews();
    mTeam = nullptr;
    mSourceTeam = nullptr;
    for (RefPtr<NiImage>& picture : mBatPictures) picture = nullptr;
    mLabelFont.reset();
}
