/*
 * Builds one ballpark out of model files and runs it as a scene graph node. Load picks a row of
 * SET_TABLE by level, turns its file names into paths in mPaths, fills the model objects and then
 * derives the rest from them: swapped textures, tree cut-outs, light banks, fence point and
 * materials. The physics models go to the rigid body manager and the backdrop supplies tree
 * positions, so AttachToScene passes them over. RemoveWalls and DetachFromScene work on the
 * current model pointers, so both belong before another Load, which replaces those models.
 */
#include "game/match/presentation/StadiumScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/nix3DMaxModel.h"
#include "framework/nixCutout.h"
#include "framework/nixGraphWalker.h"
#include "framework/nixRandom.h"
#include "framework/nixRigidBodyManager.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/GeometryCollectWalker.h"
#include "game/field/TextureSwapWalker.h"
#include "game/field/qvtRevarazaScene.h"
#include "platform/NiGeometry.h"

NI_IMPLEMENT_RTTI(StadiumScene, NiNode)

const StadiumScene::SetRow StadiumScene::SET_TABLE[LEVEL_COUNT] = {
    {"CityField.nif", "FieldPhysics.nif", "CityFencePhysics.nif", "CityFence.nif", "", "CityPieces.nif"},
    {"RegionalField.nif", "FieldPhysics.nif", "RegionalFencePhysics.nif", "RegionalFence.nif", "RegionalCrowd.nif",
     "RegionalPieces.nif"},
    {"StateField.nif", "FieldPhysics.nif", "StateFencePhysics.nif", "StateFence.nif", "StateCrowd.nif",
     "StatePieces.nif"},
    {"NationalField.nif", "FieldPhysics.nif", "NationalFencePhysics.nif", "NationalFence.nif", "NationalCrowd.nif",
     "NationalPieces.nif"},
};

// The name serves twice: VisitTreeNode looks for it inside the names of backdrop objects, and with
// ".tga" added it is the picture file, so LeafyRound_A draws LeafyRound_A.tga. The size becomes
// the cut-out's scale, and the row number also indexes mTreeTextures.
const StadiumScene::TreeKind StadiumScene::TREE_KIND_TABLE[TREE_KINDS] = {
    {"LeafyRound_A", 8.0f}, {"LeafyRound_B", 7.0f}, {"LeafyTall_A", 7.5f}, {"LeafyTall_B", 7.5f},
    {"PineSparce_A", 6.0f}, {"PineSparce_B", 6.0f}, {"PineFull_A", 6.0f},  {"PineFull_B", 5.0f},
    {"PineFull_C", 5.0f},   {"Shrub_A", 2.0f},
};

namespace {

const char* const kFieldTextures[] = {"stadium_a.tga", "quillion logo.bmp", "fakegrass2.bmp",
                                      "agregate02.bmp", "rough chalk.bmp", "MVN_Logo.bmp",
                                      "QVT_LOGO.bmp", "brekkavo.bmp", "qvt_logo_agregate_b.bmp"};
const char* const kFenceTextures[] = {"stadium_a.tga", "Low Fence 02.tga", "High Fence01.tga",
                                      "quillion logo.bmp", "MVN_Logo.bmp", "QVT_LOGO.bmp",
                                      "Krundle Bar_logo.bmp", "zelmar_logo.bmp", "Dunmarrow_logo.bmp",
                                      "brekkavo.bmp"};
const char* const kCrowdTextures[] = {"stadium_a.tga", "crowd_01.tga", "quillion logo.bmp",
                                      "MVN_Logo.bmp", "QVT_LOGO.bmp", "Krundle Bar_logo.bmp",
                                      "zelmar_logo.bmp", "Dunmarrow_logo.bmp"};
const char* const kPiecesTextures[] = {"stadium_a.tga", "LightGlow.tga", "scoreboard.tga"};
const char* const kParkPictures[StadiumScene::FIELD_COUNT] = {"park1_01.tga", "park2_01.tga", "park3_01.tga"};
// The picture name that is looked up in the surroundings and replaced by the field's own entry
// above. For field 2 both names are the same.
const char* const kEnvironmentPicture = "park3_01.tga";

// Ambient grey of the field, fence, crowd and pieces materials.
const float kMaterialAmbient[StadiumScene::MATERIAL_COUNT] = {0.8f, 0.6f, 0.8f, 0.8f};

// Taking the array by reference keeps its full size known to sizeof. A path of more than 259
// characters is cut there, as the last byte holds the end mark.
void CopyPath(char (&out)[260], const std::string& path) {
    std::snprintf(out, sizeof out, "%s", path.c_str());
}

void Refresh(NiAVObject* object) {
    if (object) object->Update(0.0f);
}

// Old and new name are the same here, so each listed texture in the model gives way to the texture
// cache's copy of that same file.
template <size_t N>
void SwapAll(StadiumScene& stadium, NiAVObject* model, const char* const (&files)[N]) {
    for (const char* file : files) stadium.SwapTexture(model, file, file);
}

}  // namespace

StadiumScene::StadiumScene() {
    if (!sTextureMode) {
        sTextureMode = new NiTextureModeProperty;
        sTextureMode->applyMode = 3;
        sTextureMode->MarkChanged();
    }
    // Stands outside the test above, so each new stadium writes the current filter setting into
    // the one property that all stadiums share.
    sTextureMode->filterMode = gGameServices.GetTextureFilterMode();
}

StadiumScene::~StadiumScene() {
    ReleaseMaterials();
    // The texture mode lives on in a static, and a model may outlive the stadium through another
    // reference, so the property is taken off here. The backdrop and the physics models are left
    // out because Load never gives it to them.
    for (nix3DMaxModel* model : {mField.Get(), mFence.Get(), mEnvironment.Get(), mCrowd.Get(), mPieces.Get()})
        if (model) model->DetachProperty(sTextureMode);
    for (RefPtr<nixCutout>& tree : mTrees) {
        if (tree) DetachChild(tree);
        tree = nullptr;
    }
}

bool StadiumScene::Fail(const std::string& why) {
    mLoadError = why;
    return false;
}

bool StadiumScene::LoadModel(nix3DMaxModel* model, PathSlot slot, const char* nodeName) {
    return model->Load(mPaths[slot], nodeName, true, false, false);
}

void StadiumScene::AttachSharedMode(nix3DMaxModel* model) {
    // The engine's node optimisation has nothing to do for our scene graph.
    if (model) model->AttachProperty(sTextureMode);
}

void StadiumScene::Report(ProgressCallback progress, void* user, float share) {
    if (progress) progress(share * 0.2f, user);
}

bool StadiumScene::Load(int32_t level, int32_t field, ProgressCallback progress, void* user, float share,
                        bool keepTurn, bool keepVariant) {
    mLoadError.clear();
    // mMaterialOwners still holds the old field and fence after this, until ReleaseMaterials has
    // taken their properties off.
    mField = mFence = mFieldPhysics = mFencePhysics = nullptr;
    // A stadium loaded again plants its trees and finds its banks afresh.
    for (RefPtr<nixCutout>& tree : mTrees) {
        // Clearing the slot alone would leave the old cut-out hanging under this node as a child.
        if (tree) DetachChild(tree);
        tree = nullptr;
    }
    for (int i = 0; i < LIGHT_BANKS; ++i) mLightsOff[i] = mLightsOnNodes[i] = nullptr;
    if (level < 0 || level >= LEVEL_COUNT) return Fail("no stadium for level " + std::to_string(level));
    mLevel = level;
    const SetRow& row = SET_TABLE[level];
    CopyPath(mPaths[PATH_FIELD], GameSettings::FieldPath(row.field));
    CopyPath(mPaths[PATH_FENCE], GameSettings::FieldPath(row.fence));
    CopyPath(mPaths[PATH_FIELD_PHYSICS], GameSettings::FieldPath(row.fieldPhysics));
    CopyPath(mPaths[PATH_FENCE_PHYSICS], GameSettings::FieldPath(row.fencePhysics));
    CopyPath(mPaths[PATH_ENVIRONMENT], GameSettings::FieldPath(ENVIRONMENT_FILE));
    CopyPath(mPaths[PATH_CROWD], *row.crowd ? GameSettings::FieldPath(row.crowd) : std::string());
    CopyPath(mPaths[PATH_PIECES], GameSettings::FieldPath(row.pieces));

    // All eight objects exist before the first file is read, so the steps below also have an
    // object to work on when the crowd file is skipped.
    RefPtr<nix3DMaxModel>* models[] = {&mField, &mFence, &mFieldPhysics, &mFencePhysics,
                                       &mEnvironment, &mBackdrop, &mCrowd, &mPieces};
    for (RefPtr<nix3DMaxModel>* model : models) {
        *model = new (std::nothrow) nix3DMaxModel;
        if (!*model) return Fail("out of memory for the stadium's models");
    }
    auto missing = [&](PathSlot slot) { return Fail(std::string("cannot load the stadium file ") + mPaths[slot]); };

    // Field, with its shadow-receiving ground.
    if (!LoadModel(mField, PATH_FIELD, "Field")) return missing(PATH_FIELD);
    AttachSharedMode(mField);
    SwapFieldTextures();
    Report(progress, user, share);
    // A field model without a node of this name loads all the same; only the walker's pass is left
    // out.
    if (auto* ground = NiDynamicCast<NiNode>(mField->GetObjectByName("low poly field2")))
        GeometryCollectWalker().Apply(ground);
    Refresh(mField);

    if (!LoadModel(mFence, PATH_FENCE, "Field")) return missing(PATH_FENCE);
    AttachSharedMode(mFence);
    SwapFenceTextures();
    // The fence point near the end of the load takes its z from a world position in this model, so
    // the transforms must be current. Without that node the earlier point stays, with z 9 at
    // first.
    Refresh(mFence);
    Report(progress, user, share);

    if (!LoadModel(mEnvironment, PATH_ENVIRONMENT, "Field")) return missing(PATH_ENVIRONMENT);
    AttachSharedMode(mEnvironment);
    Report(progress, user, share);
    // The field choice and the turn must both be set before ApplyEnvironmentLook, which reads them
    // from the members. The turn is in whole degrees below 60.
    mFieldChoice = field;
    if (!keepTurn) mEnvironmentTurn = int32_t(gRandom.Next() % 60);
    ApplyEnvironmentLook();
    Refresh(mEnvironment);

    if (!keepVariant) mBackdropVariant = int32_t(gRandom.Next() % BACKDROP_VARIANTS);
    char backdrop[64];
    // File names count from 1 where the members count from 0: field 0 with variant 4 gives
    // BackDrop0105.nif.
    std::snprintf(backdrop, sizeof backdrop, "BackDrop%02d%02d.nif", int(field + 1), int(mBackdropVariant + 1));
    CopyPath(mPaths[PATH_BACKDROP], GameSettings::FieldPath(backdrop));
    if (!LoadModel(mBackdrop, PATH_BACKDROP, "Field")) return missing(PATH_BACKDROP);
    // Trees stand where the backdrop marks them, so its world positions must be current.
    Refresh(mBackdrop);
    PlaceTrees();

    // An empty crowd name skips the file, and the still empty model goes through the steps below
    // like the others.
    if (*row.crowd && !LoadModel(mCrowd, PATH_CROWD, "Field")) {
        Report(progress, user, share);
        return missing(PATH_CROWD);
    }
    Report(progress, user, share);
    AttachSharedMode(mCrowd);
    SwapCrowdTextures();
    Refresh(mCrowd);

    if (!LoadModel(mPieces, PATH_PIECES, "Field")) return missing(PATH_PIECES);
    AttachSharedMode(mPieces);
    SwapPiecesTextures();
    Report(progress, user, share);

    FindLightBanks();
    // SetLights returns at once when the state already matches, and mLightsOn starts at 0.
    // Claiming that the lights are on makes the next call really run, so the on nodes are hidden
    // and the off nodes shown whatever the model file says.
    mLightsOn = 1;
    SetLights(false);
    Refresh(mPieces);

    bool result = true;
    // The fence physics is tried only once the field physics has loaded. If the field physics
    // fails, both stay unloaded and the result remains true; if only the fence physics fails, the
    // result is false but the steps after it still run.
    if (LoadModel(mFieldPhysics, PATH_FIELD_PHYSICS, nullptr)) {
        Refresh(mFieldPhysics);
        result = LoadModel(mFencePhysics, PATH_FENCE_PHYSICS, nullptr);
        if (result) Refresh(mFencePhysics);
        else missing(PATH_FENCE_PHYSICS);
    }
    // A field physics file that does not load is no failure: the ball then rolls on its floor height.

    if (auto* point = NiDynamicCast<NiNode>(mFence->GetObjectByName("fence point")))
        mFencePoint = Vec3(0.0f, 0.0f, point->GetWorldTranslate().z);
    CreateMaterials();
    Refresh(this);
    return result;
}

// The model's node names count from 01, so bank 0 is the pair LightOff01 and LightOn01. A node
// that is not found leaves a null entry, which SetLights passes over.
void StadiumScene::FindLightBanks() {
    for (int i = 0; i < LIGHT_BANKS; ++i) {
        char off[16], on[16];
        std::snprintf(off, sizeof off, "LightOff%02d", i + 1);
        std::snprintf(on, sizeof on, "LightOn%02d", i + 1);
        mLightsOff[i] = NiDynamicCast<NiNode>(nixGraphSearcher().Find(mPieces, off));
        mLightsOnNodes[i] = NiDynamicCast<NiNode>(nixGraphSearcher().Find(mPieces, on));
    }
}

void StadiumScene::SetLights(bool on) {
    if (uint8_t(on) == mLightsOn) return;
    for (int i = 0; i < LIGHT_BANKS; ++i) {
        if (mLightsOff[i]) mLightsOff[i]->SetAppCulled(on);
        if (mLightsOnNodes[i]) mLightsOnNodes[i]->SetAppCulled(!on);
    }
    mLightsOn = uint8_t(on);
}

void StadiumScene::CreateMaterials() {
    // The order must follow MaterialSlot and kMaterialAmbient, since one index picks the owner,
    // the grey and the stored pair.
    nix3DMaxModel* owners[MATERIAL_COUNT] = {mField, mFence, mCrowd, mPieces};
    ReleaseMaterials();
    for (int i = 0; i < MATERIAL_COUNT; ++i) {
        RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
        float grey = kMaterialAmbient[i];
        material->ambient = NiColor{grey, grey, grey};
        material->diffuse = NiColor{1.0f, 1.0f, 1.0f};
        material->specular = material->emissive = NiColor{0.0f, 0.0f, 0.0f};
        material->shininess = 0.0f;
        material->alpha = 1.0f;
        material->MarkChanged();
        RefPtr<NiVertexColorProperty> colors = new NiVertexColorProperty;
        colors->mode = 2;
        mMaterials[i] = material;
        mVertexColors[i] = colors;
        // Without a model the pair is still made, but no owner is recorded, so ReleaseMaterials
        // has nothing to detach for it.
        if (owners[i]) {
            owners[i]->AttachProperty(material);
            owners[i]->AttachProperty(colors);
            mMaterialOwners[i] = owners[i];
        }
    }
}

// Goes by the recorded owner instead of mField and the others, because Load has already put new
// models into those pointers when it gets here. A second call in a row finds null owners and
// detaches nothing.
void StadiumScene::ReleaseMaterials() {
    for (int i = 0; i < MATERIAL_COUNT; ++i) {
        if (mMaterialOwners[i]) {
            mMaterialOwners[i]->DetachProperty(mMaterials[i]);
            mMaterialOwners[i]->DetachProperty(mVertexColors[i]);
        }
        mMaterialOwners[i] = nullptr;
        mMaterials[i] = nullptr;
        mVertexColors[i] = nullptr;
    }
}

void StadiumScene::AttachToScene(qvtRevarazaScene* scene) {
    if (!scene) return;
    if (mField) scene->AttachToLayer0(mField);
    if (mFence) scene->AttachToLayer2(mFence);
    if (mEnvironment) scene->AttachToLayer0(mEnvironment);
    if (mCrowd) scene->AttachToLayer2(mCrowd);
    if (mPieces) scene->AttachToLayer2(mPieces);
    // This node carries the tree cut-outs, so attaching it is what brings the trees into the
    // scene.
    scene->AttachToLayer2(this);
    scene->Update(0.0f);
}

void StadiumScene::DetachFromScene(qvtRevarazaScene* scene) {
    if (!scene) return;
    // Holds the stadium while it is taken out, in case the scene held the last reference.
    RefPtr<StadiumScene> self = this;
    // These are the six objects that AttachToScene puts in. The casts give the braced list one
    // common pointer type, which the loop needs.
    for (NiAVObject* object : {static_cast<NiAVObject*>(mField.Get()), static_cast<NiAVObject*>(mFence.Get()),
                               static_cast<NiAVObject*>(mEnvironment.Get()), static_cast<NiAVObject*>(mCrowd.Get()),
                               static_cast<NiAVObject*>(mPieces.Get()), static_cast<NiAVObject*>(this)})
        if (object) scene->DetachChild(object);
}

bool StadiumScene::MarkCollisionGeometry(NiObject* object, void*) {
    if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object)) geometry->SetCollisionMode(1);
    return true;
}

// In both models the triangle geometry is marked before the model is handed over as a wall. Only
// the ground gets a callback, so the fence keeps its fixed factor of 0.25 while the ground's
// factors are starting values that OnGroundContact may rewrite.
void StadiumScene::AddWalls(nixRigidBodyManager* manager) {
    if (!manager) return;
    if (mFieldPhysics) {
        nixGraphHook().Run(mFieldPhysics, &MarkCollisionGeometry, nullptr);
        manager->AddWall(mFieldPhysics, GROUND_HORIZONTAL, GROUND_VERTICAL, GROUND_SPIN, true, &OnGroundContact, 0);
    }
    if (mFencePhysics) {
        nixGraphHook().Run(mFencePhysics, &MarkCollisionGeometry, nullptr);
        manager->AddWall(mFencePhysics, FENCE_FACTOR, FENCE_FACTOR, FENCE_FACTOR, false, nullptr, 0);
    }
}

void StadiumScene::RemoveWalls(nixRigidBodyManager* manager) {
    if (!manager) return;
    if (mFieldPhysics) manager->RemoveWall(mFieldPhysics);
    if (mFencePhysics) manager->RemoveWall(mFencePhysics);
}

bool StadiumScene::OnGroundContact(nixRigidBody* body, WALL_DATA* contact, const char*, uint32_t) {
    NiAVObject* ball = body ? body->GetObject() : nullptr;
    if (!ball || !contact) return false;
    const Vec3& p = ball->GetWorldTranslate();
    // Home plate is the origin, so the ball's position is already its offset from there. Height
    // counts too, and comparing squares saves the square root.
    float squared = p.x * p.x + p.y * p.y + p.z * p.z;
    // A ball at x 60 and z 80 gives 10000, which is past the limit of 9513.333, so all three
    // factors drop to zero.
    if (squared > DEAD_STOP_SQUARED) {
        contact->horizontal = contact->vertical = contact->spinFactor = 0.0f;
        return false;
    }
    contact->vertical = SKIP_VERTICAL;
    // About 15 contacts in 100 qualify, and then only for a slow ball. The random draw comes
    // before the speed test, so each contact inside the limit uses up a number even when the ball
    // is too fast.
    if (gRandom.Next() % 100 < 15 && body->GetSpeed() < BAD_HOP_TOP_SPEED) {
        int draw = gRandom.Next() % 100;
        // A draw of 50 gives 1 + 0.5 x 0.6 = 1.3 near the plate and 1 + 0.5 x 0.3 = 1.15 farther
        // out, against the usual 0.2.
        contact->vertical = 1.0f + float(draw) * 0.01f * (squared > INFIELD_SQUARED ? 0.3f : 0.6f);
    }
    return false;
}

// ---- trees and textures

void StadiumScene::SwapTexture(NiAVObject* model, const char* newFile, const char* oldFile) {
    nixTextureCache* cache = gGameServices.GetTextureCache();
    if (!model || !cache || !newFile || !oldFile) return;
    RefPtr<NiTextureProperty> texture = cache->GetTexture(GameSettings::FieldTexturePath(newFile).c_str(), 2, nullptr);
    // The renderer uploads an image the first time it draws it: nothing to prepare here.
    if (texture) TextureSwapWalker().Set(model, oldFile, nullptr, texture);
}

void StadiumScene::SwapFieldTextures() { SwapAll(*this, mField, kFieldTextures); }
void StadiumScene::SwapFenceTextures() { SwapAll(*this, mFence, kFenceTextures); }
void StadiumScene::SwapCrowdTextures() { SwapAll(*this, mCrowd, kCrowdTextures); }
void StadiumScene::SwapPiecesTextures() { SwapAll(*this, mPieces, kPiecesTextures); }

void StadiumScene::ApplyEnvironmentLook() {
    // A field outside 0 to 2 keeps the picture the model came with; the turn below is still
    // applied.
    if (mFieldChoice >= 0 && mFieldChoice < FIELD_COUNT)
        SwapTexture(mEnvironment, kParkPictures[mFieldChoice], kEnvironmentPicture);
    // Degrees become radians here: a turn of 30 gives about 0.524.
    float a = float(mEnvironmentTurn) * 0.017453292f;
    if (NiAVObject* scene = mEnvironment ? mEnvironment->GetScene() : nullptr) {
        float c = std::cos(a), s = std::sin(a);
        // The turn is about z because the model files are built Z up; the node above them brings
        // that axis upright.
        scene->SetRotate(Mat3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f));
    }
}

void StadiumScene::PlaceTrees() {
    if (mBackdrop) nixGraphHook().Run(mBackdrop, &VisitTreeNode, this);
}

bool StadiumScene::VisitTreeNode(NiObject* object, void* user) {
    auto* stadium = static_cast<StadiumScene*>(user);
    auto* av = NiDynamicCast<NiAVObject>(object);
    if (!av || av->GetName().empty()) return true;
    for (int kind = 0; kind < TREE_KINDS; ++kind) {
        if (av->GetName().find(TREE_KIND_TABLE[kind].name) == std::string::npos) continue;
        // The texture has to come first, since AddTreeCutout plants nothing for a kind without
        // one. The loop does not stop at a match, so a name holding two kinds would get two trees.
        stadium->LoadTreeTexture(kind);
        stadium->AddTreeCutout(kind, av->GetWorldTranslate());
    }
    return true;
}

// Each kind is fetched once and kept across later loads. If the fetch gives nothing, the entry
// stays null and the next marker of that kind tries again.
void StadiumScene::LoadTreeTexture(int kind) {
    if (kind < 0 || kind >= TREE_KINDS || mTreeTextures[kind]) return;
    nixTextureCache* cache = gGameServices.GetTextureCache();
    if (!cache) return;
    std::string file = std::string(TREE_KIND_TABLE[kind].name) + ".tga";
    mTreeTextures[kind] = cache->GetTexture(GameSettings::FieldTexturePath(file.c_str()).c_str(), 2, nullptr);
}

// Takes the first free slot. Once all 40 are filled, further markers are passed over silently.
void StadiumScene::AddTreeCutout(int kind, const Vec3& position) {
    if (kind < 0 || kind >= TREE_KINDS || !mTreeTextures[kind]) return;
    for (RefPtr<nixCutout>& slot : mTrees) {
        if (slot) continue;
        RefPtr<nixCutout> tree = new (std::nothrow) nixCutout(mTreeTextures[kind], nixCutout::SEE_THROUGH);
        if (!tree) return;
        // The marker's world position becomes a local one under this node, so the two agree only
        // while the stadium node itself is not moved, turned or scaled.
        tree->SetTranslate(position);
        tree->SetScale(std::fabs(TREE_KIND_TABLE[kind].size));
        AttachChild(tree);
        tree->Update(0.0f);
        tree->mOrientDistanceSquared = TREE_ORIENT_DISTANCE_SQUARED;
        slot = tree;
        return;
    }
}

nixCutout* StadiumScene::GetTree(int i) const { return i >= 0 && i < MAX_TREES ? mTrees[i].Get() : nullptr; }

int StadiumScene::GetTreeCount() const {
    int count = 0;
    for (const RefPtr<nixCutout>& tree : mTrees) count += tree ? 1 : 0;
    return count;
}
