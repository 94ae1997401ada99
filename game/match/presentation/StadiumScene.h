#pragma once
// The ballpark of one game: the playing field, the fence, the stands, the stadium pieces (light
// towers, scoreboard), the surroundings, the trees around the park, the invisible ground and fence
// the ball bounces off, the two banks of stadium lights and the fixed points of the diamond.
//
// The play manager makes one per game: Load for the level and field while the progress bar runs,
// the field points into the match state, AddWalls with the game's physics, AttachToScene; at the end
// RemoveWalls, DetachFromScene, release. The stadium node itself holds the tree cut-outs.
//
// World coordinates: home plate at the origin, y up, x toward the third-base side, z toward centre
// field. The model files are built Z up and hung under a node turned to Y up.

#include <cstdint>
#include <string>

#include "framework/nixRigidBody.h"
#include "platform/NiMath.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"

class nix3DMaxModel;
class nixCutout;
class nixRigidBodyManager;
class qvtRevarazaScene;

class StadiumScene : public NiNode {
    NI_DECLARE_RTTI
public:
    // Progress of the load: called with a share of the caller's progress and the caller's value.
    using ProgressCallback = void (*)(float increment, void* user);

    static constexpr int LEVEL_COUNT = 4;
    static constexpr int FIELD_COUNT = 3;
    static constexpr int BACKDROP_VARIANTS = 10;
    static constexpr int LIGHT_BANKS = 6;
    static constexpr int TREE_KINDS = 10;
    static constexpr int MAX_TREES = 40;
    static constexpr float TREE_ORIENT_DISTANCE_SQUARED = 90000.0f;

    // The ground's contact factors (horizontal, vertical, spin) and the fence's (all three alike).
    static constexpr float GROUND_HORIZONTAL = 0.97f;
    static constexpr float GROUND_VERTICAL = 0.25f;
    static constexpr float GROUND_SPIN = 0.95f;
    static constexpr float FENCE_FACTOR = 0.25f;
    // Squared distances from home plate: 320 feet (the ball stops dead beyond) and 75 feet (within,
    // a bad hop is livelier).
    static constexpr float DEAD_STOP_SQUARED = 9513.333f;
    static constexpr float INFIELD_SQUARED = 522.583f;
    static constexpr float SKIP_VERTICAL = 0.2f;
    static constexpr float BAD_HOP_TOP_SPEED = 5.0f;

    // Which file each path slot holds.
    enum PathSlot { PATH_FIELD, PATH_FENCE, PATH_FIELD_PHYSICS, PATH_FENCE_PHYSICS, PATH_ENVIRONMENT, PATH_BACKDROP,
                    PATH_CROWD, PATH_PIECES, PATH_COUNT };
    // Which model each material pair is for.
    enum MaterialSlot { MATERIAL_FIELD, MATERIAL_FENCE, MATERIAL_CROWD, MATERIAL_PIECES, MATERIAL_COUNT };

    struct SetRow {
        const char* field;
        const char* fieldPhysics;
        const char* fencePhysics;
        const char* fence;
        const char* crowd;  // empty: the level has no stands
        const char* pieces;
    };
    // Rows by level index: 0 City, 1 "Regional" (a State game), 2 "State" (a Regional game), 3 National.
    static const SetRow SET_TABLE[LEVEL_COUNT];
    static constexpr const char* ENVIRONMENT_FILE = "Environment.nif";

    struct TreeKind {
        const char* name;
        float size;
    };
    static const TreeKind TREE_KIND_TABLE[TREE_KINDS];

    StadiumScene();
    ~StadiumScene() override;

    // Loads the stadium of a level (0-3) and field (0-2): field, fence, surroundings, backdrop with its
    // trees, stands, pieces with the light banks, the two physics models and the fence point. The
    // progress callback gets share x 0.2 five times. keepTurn and keepVariant reuse the surroundings'
    // turn and the backdrop of an earlier load. False when a model cannot be made or a field, fence,
    // surroundings, backdrop, stands or pieces file does not load (GetLoadError names it); a missing
    // field physics file is no failure (the ball then has no ground contact); a missing fence physics
    // file fails the load after the fence point and materials are set.
    bool Load(int32_t level, int32_t field, ProgressCallback progress, void* user, float share, bool keepTurn,
              bool keepVariant);
    // Why the last load failed; empty after a load that succeeded.
    const std::string& GetLoadError() const { return mLoadError; }

    // The visible models into the game scene's layers; a null scene does nothing.
    void AttachToScene(qvtRevarazaScene* scene);
    void DetachFromScene(qvtRevarazaScene* scene);

    // The ground (with OnGroundContact) and the fence as walls of the ball's physics; a null
    // manager does nothing.
    void AddWalls(nixRigidBodyManager* manager);
    void RemoveWalls(nixRigidBodyManager* manager);

    // On: the on banks show and the off banks hide; nothing when already so.
    void SetLights(bool on);
    bool AreLightsOn() const { return mLightsOn != 0; }

    void GetFirstBase(Vec3& out) const { out = mFirstBase; }
    void GetSecondBase(Vec3& out) const { out = mSecondBase; }
    void GetThirdBase(Vec3& out) const { out = mThirdBase; }
    void GetHomePlate(Vec3& out) const { out = mHomePlate; }
    void GetPitcherPoint(Vec3& out) const { out = mPitcherPoint; }
    void GetThirdBaseSideBench(Vec3& out) const { out = Vec3(4.0f, 0.0f, -3.25f); }
    void GetFirstBaseSideBench(Vec3& out) const { out = Vec3(-4.0f, 0.0f, -3.25f); }
    void GetFencePoint(Vec3& out) const { out = mFencePoint; }
    nix3DMaxModel* GetEnvironment() const { return mEnvironment; }

    // The field physics' wall callback: rewrites this contact's factors (a dead stop far out, a low
    // skip elsewhere, now and then a bad hop of a slow ball). Always false, so the bounce follows.
    static bool OnGroundContact(nixRigidBody* body, WALL_DATA* contact, const char* name, uint32_t user);

    // What the load made, for the game's tests and tools.
    nix3DMaxModel* GetFieldModel() const { return mField; }
    nix3DMaxModel* GetFenceModel() const { return mFence; }
    nix3DMaxModel* GetFieldPhysics() const { return mFieldPhysics; }
    nix3DMaxModel* GetFencePhysics() const { return mFencePhysics; }
    nix3DMaxModel* GetBackdrop() const { return mBackdrop; }
    nix3DMaxModel* GetCrowd() const { return mCrowd; }
    nix3DMaxModel* GetPieces() const { return mPieces; }
    NiNode* GetLightOff(int i) const { return i >= 0 && i < LIGHT_BANKS ? mLightsOff[i].Get() : nullptr; }
    NiNode* GetLightOn(int i) const { return i >= 0 && i < LIGHT_BANKS ? mLightsOnNodes[i].Get() : nullptr; }
    nixCutout* GetTree(int i) const;
    int GetTreeCount() const;
    NiTextureProperty* GetTreeTexture(int kind) const {
        return kind >= 0 && kind < TREE_KINDS ? mTreeTextures[kind].Get() : nullptr;
    }
    const char* GetPath(PathSlot slot) const { return slot >= 0 && slot < PATH_COUNT ? mPaths[slot] : ""; }
    int32_t GetLevel() const { return mLevel; }
    int32_t GetField() const { return mFieldChoice; }
    int32_t GetEnvironmentTurn() const { return mEnvironmentTurn; }
    int32_t GetBackdropVariant() const { return mBackdropVariant; }
    NiMaterialProperty* GetMaterial(MaterialSlot slot) const { return mMaterials[slot]; }
    NiVertexColorProperty* GetVertexColors(MaterialSlot slot) const { return mVertexColors[slot]; }
    // The texture-mode property every stadium model shares (made by the first stadium).
    static NiTextureModeProperty* GetSharedTextureMode() { return sTextureMode; }

    // The texture of a file in the field texture folder, through the texture cache; every texture of
    // that file name in the model's subtree is replaced by it. A file that cannot be read changes nothing.
    void SwapTexture(NiAVObject* model, const char* newFile, const char* oldFile);
    void SwapFieldTextures();
    void SwapFenceTextures();
    void SwapCrowdTextures();
    void SwapPiecesTextures();
    // The park picture of the field and the surroundings' turn about the vertical.
    void ApplyEnvironmentLook();
    // A tree cut-out at every backdrop object whose name holds a tree kind's name.
    void PlaceTrees();
    static bool VisitTreeNode(NiObject* object, void* stadium);
    void LoadTreeTexture(int kind);
    void AddTreeCutout(int kind, const Vec3& position);
    void CreateMaterials();
    void ReleaseMaterials();

private:
    bool Fail(const std::string& why);
    bool LoadModel(nix3DMaxModel* model, PathSlot slot, const char* nodeName);
    void AttachSharedMode(nix3DMaxModel* model);
    void Report(ProgressCallback progress, void* user, float share);
    void FindLightBanks();
    static bool MarkCollisionGeometry(NiObject* object, void* user);

    RefPtr<nix3DMaxModel> mField;
    RefPtr<nix3DMaxModel> mFence;
    RefPtr<nix3DMaxModel> mFieldPhysics;
    RefPtr<nix3DMaxModel> mFencePhysics;
    RefPtr<nix3DMaxModel> mBackdrop;
    RefPtr<nix3DMaxModel> mEnvironment;
    RefPtr<nix3DMaxModel> mCrowd;
    RefPtr<nix3DMaxModel> mPieces;
    RefPtr<NiNode> mLightsOff[LIGHT_BANKS];
    RefPtr<NiNode> mLightsOnNodes[LIGHT_BANKS];
    uint8_t mLightsOn = 0;
    char mPaths[PATH_COUNT][260] = {};
    RefPtr<NiTextureProperty> mTreeTextures[TREE_KINDS];
    RefPtr<nixCutout> mTrees[MAX_TREES];
    Vec3 mFirstBase{-13.7682f, 0.0f, 14.015f};
    Vec3 mHomePlate{0.0f, 0.0f, 0.0f};
    Vec3 mPitcherPoint{0.0f, 0.0f, 16.0f};
    Vec3 mSecondBase{0.0f, 0.0f, 28.0f};
    Vec3 mThirdBase{13.7682f, 0.0f, 14.015f};
    int32_t mLevel = 0;
    int32_t mFieldChoice = 0;
    int32_t mEnvironmentTurn = 0;
    int32_t mBackdropVariant = 0;
    Vec3 mFencePoint{0.0f, 0.0f, 9.0f};
    RefPtr<NiMaterialProperty> mMaterials[MATERIAL_COUNT];
    RefPtr<NiVertexColorProperty> mVertexColors[MATERIAL_COUNT];
    // The model each material pair was added to, so that it is taken off the same one.
    RefPtr<NiAVObject> mMaterialOwners[MATERIAL_COUNT];
    std::string mLoadError;

    static inline RefPtr<NiTextureModeProperty> sTextureMode;
};
