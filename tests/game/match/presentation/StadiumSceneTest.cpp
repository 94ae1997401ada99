// The stadium loaded from the generated ballpark: every level and field, the files it may and may not
// do without, its light banks, its walls with the ball's physics and the ground's contact rule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/nix3DMaxModel.h"
#include "framework/nixRandom.h"
#include "framework/nixRigidBodyManager.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/StadiumScene.h"
#include "platform/NiGeometry.h"
#include "tests/support/GeneratedStadium.h"
#include "tests/support/PhysicsFixtures.h"
#include "tools/revaraza-data/StadiumPiece.h"

namespace {

struct Progress {
    int calls = 0;
    float total = 0.0f;
    static void Add(float increment, void* user) {
        auto* p = static_cast<Progress*>(user);
        ++p->calls;
        p->total += increment;
    }
};

class StadiumSceneTest : public ::testing::Test {
protected:
    RefPtr<StadiumScene> Load(int level, int field, bool expect = true) {
        RefPtr<StadiumScene> stadium = new StadiumScene;
        progress = Progress{};
        bool ok = stadium->Load(level, field, &Progress::Add, &progress, 0.5f, false, false);
        EXPECT_EQ(ok, expect) << "level " << level << " field " << field << ": " << stadium->GetLoadError();
        return stadium;
    }
    bool Asked(const std::string& gameName) const {
        for (const std::string& name : data.files->Asked())
            if (name == gameName) return true;
        return false;
    }

    GeneratedStadium data;
    Progress progress;
};

// Counts the triangle shapes under a node.
int Shapes(NiAVObject* object) {
    if (!object) return 0;
    int n = NiDynamicCast<NiTriBasedGeom>(object) ? 1 : 0;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& child : node->GetChildren()) n += Shapes(child);
    return n;
}

TEST_F(StadiumSceneTest, EveryLevelWithEveryFieldLoads) {
    for (int level = 0; level < StadiumScene::LEVEL_COUNT; ++level)
        for (int field = 0; field < StadiumScene::FIELD_COUNT; ++field) {
            gRandom.Seed(uint32_t(100 + level * 3 + field));
            RefPtr<StadiumScene> stadium = Load(level, field);
            std::string where = "level " + std::to_string(level) + " field " + std::to_string(field);
            const StadiumScene::SetRow& row = StadiumScene::SET_TABLE[level];
            EXPECT_EQ(std::string(stadium->GetPath(StadiumScene::PATH_FIELD)), GameSettings::FieldPath(row.field)) << where;
            EXPECT_EQ(std::string(stadium->GetPath(StadiumScene::PATH_PIECES)), GameSettings::FieldPath(row.pieces))
                << where;
            char backdrop[32];
            std::snprintf(backdrop, sizeof backdrop, "BackDrop%02d%02d.nif", field + 1,
                          stadium->GetBackdropVariant() + 1);
            EXPECT_EQ(std::string(stadium->GetPath(StadiumScene::PATH_BACKDROP)), GameSettings::FieldPath(backdrop))
                << where;
            EXPECT_GT(Shapes(stadium->GetFieldModel()), 0) << where;
            EXPECT_GT(Shapes(stadium->GetFenceModel()), 0) << where;
            EXPECT_GT(Shapes(stadium->GetFieldPhysics()), 0) << where;
            EXPECT_GT(Shapes(stadium->GetFencePhysics()), 0) << where;
            EXPECT_GT(Shapes(stadium->GetEnvironment()), 0) << where;
            EXPECT_GT(Shapes(stadium->GetPieces()), 0) << where;
            // The City field has no stands; every other level has them.
            EXPECT_EQ(Shapes(stadium->GetCrowd()) > 0, level != 0) << where;
            EXPECT_EQ(progress.calls, 5) << where;
            EXPECT_FLOAT_EQ(progress.total, 0.5f) << where;
            EXPECT_GT(stadium->GetTreeCount(), 0) << where;
            EXPECT_LE(stadium->GetTreeCount(), StadiumScene::MAX_TREES) << where;
            for (int i = 0; i < StadiumScene::LIGHT_BANKS; ++i) {
                ASSERT_NE(stadium->GetLightOff(i), nullptr) << where << " bank " << i;
                ASSERT_NE(stadium->GetLightOn(i), nullptr) << where << " bank " << i;
            }
            // The fence point is the apex of the fair wedge: at home plate, so that first and third
            // base lie inside it.
            Vec3 apex;
            stadium->GetFencePoint(apex);
            EXPECT_LE(std::fabs(14.015f - apex.z), 14.015f) << where;
            EXPECT_LE(apex.z, 0.2468f) << where;
            EXPECT_GE(std::fabs(14.015f - apex.z), 13.7682f) << where;
        }
}

TEST_F(StadiumSceneTest, TheDerbyRowLoadsTheNationalFiles) {
    for (int field = 0; field < StadiumScene::FIELD_COUNT; ++field) {
        RefPtr<StadiumScene> stadium = Load(3, field);
        EXPECT_TRUE(Asked(GameSettings::FieldPath("NationalField.nif")));
        EXPECT_TRUE(Asked(GameSettings::FieldPath("NationalCrowd.nif")));
        EXPECT_EQ(stadium->GetLevel(), 3);
        EXPECT_EQ(stadium->GetField(), field);
    }
}

TEST_F(StadiumSceneTest, AStateGameLoadsTheRegionalFilesAndTheCityNoCrowd) {
    RefPtr<StadiumScene> state = Load(1, 0);
    for (const char* name : {"RegionalField.nif", "RegionalFence.nif", "RegionalPieces.nif", "RegionalCrowd.nif",
                             "RegionalFencePhysics.nif", "FieldPhysics.nif", "Environment.nif"})
        EXPECT_TRUE(Asked(GameSettings::FieldPath(name))) << name;
    EXPECT_FALSE(Asked(GameSettings::FieldPath("StateField.nif")));
    RefPtr<StadiumScene> city = Load(0, 0);
    EXPECT_EQ(std::string(city->GetPath(StadiumScene::PATH_CROWD)), "");
    EXPECT_EQ(progress.calls, 5);
}

// Each file the load cannot do without fails it with its name; the field physics may be missing.
TEST_F(StadiumSceneTest, MissingFilesFailTheLoadWithTheirName) {
    struct Case {
        const char* file;
        int level;
        bool loads;
    };
    const Case cases[] = {
        {"CityField.nif", 0, false},       {"NationalFence.nif", 3, false},
        {"Environment.nif", 2, false},     {"StateCrowd.nif", 2, false},
        {"RegionalPieces.nif", 1, false},  {"NationalFencePhysics.nif", 3, false},
        {"FieldPhysics.nif", 3, true},
    };
    for (const Case& c : cases) {
        GeneratedStadium missing;
        missing.Remove(std::string("Data/Field/") + c.file);
        RefPtr<StadiumScene> stadium = new StadiumScene;
        bool ok = stadium->Load(c.level, 1, nullptr, nullptr, 1.0f, false, false);
        EXPECT_EQ(ok, c.loads) << c.file;
        if (!c.loads) {
            EXPECT_NE(stadium->GetLoadError().find(c.file), std::string::npos) << stadium->GetLoadError();
        } else {
            EXPECT_EQ(stadium->GetLoadError(), "");
        }
    }
}

TEST_F(StadiumSceneTest, AMissingBackdropFailsTheLoad) {
    // Every variant of field 2 is gone, so whichever is drawn is missing.
    GeneratedStadium missing;
    for (int v = 1; v <= StadiumScene::BACKDROP_VARIANTS; ++v) {
        char name[48];
        std::snprintf(name, sizeof name, "Data/Field/BackDrop03%02d.nif", v);
        missing.Remove(name);
    }
    RefPtr<StadiumScene> stadium = new StadiumScene;
    EXPECT_FALSE(stadium->Load(2, 2, nullptr, nullptr, 1.0f, false, false));
    EXPECT_NE(stadium->GetLoadError().find("BackDrop03"), std::string::npos) << stadium->GetLoadError();
    // The other fields still load.
    RefPtr<StadiumScene> other = new StadiumScene;
    EXPECT_TRUE(other->Load(2, 1, nullptr, nullptr, 1.0f, false, false)) << other->GetLoadError();
}

TEST_F(StadiumSceneTest, WithoutFieldPhysicsTheFencePhysicsIsNotAskedFor) {
    GeneratedStadium missing;
    missing.Remove("Data/Field/FieldPhysics.nif");
    RefPtr<StadiumScene> stadium = new StadiumScene;
    ASSERT_TRUE(stadium->Load(2, 0, nullptr, nullptr, 1.0f, false, false));
    for (const std::string& name : missing.files->Asked())
        EXPECT_EQ(name.find("FencePhysics"), std::string::npos) << name;
    EXPECT_EQ(Shapes(stadium->GetFieldPhysics()), 0);
    EXPECT_EQ(Shapes(stadium->GetFencePhysics()), 0);
    // The walls can still be added and removed: they have nothing to bounce off.
    RefPtr<nixRigidBodyManager> physics = new nixRigidBodyManager;
    stadium->AddWalls(physics);
    EXPECT_EQ(physics->GetCollisionGroup().GetTriangleCount(), 0u);
    stadium->RemoveWalls(physics);
}

TEST_F(StadiumSceneTest, LoadedBanksStartOffAndSwitchOnce) {
    RefPtr<StadiumScene> stadium = Load(3, 0);
    for (int i = 0; i < StadiumScene::LIGHT_BANKS; ++i) {
        EXPECT_FALSE(stadium->GetLightOff(i)->GetAppCulled()) << i;
        EXPECT_TRUE(stadium->GetLightOn(i)->GetAppCulled()) << i;
    }
    EXPECT_FALSE(stadium->AreLightsOn());
    stadium->SetLights(true);
    for (int i = 0; i < StadiumScene::LIGHT_BANKS; ++i) {
        EXPECT_TRUE(stadium->GetLightOff(i)->GetAppCulled()) << i;
        EXPECT_FALSE(stadium->GetLightOn(i)->GetAppCulled()) << i;
    }
    // A second call does not touch the banks: a bank shown by hand stays so.
    stadium->GetLightOff(2)->SetAppCulled(false);
    stadium->SetLights(true);
    EXPECT_FALSE(stadium->GetLightOff(2)->GetAppCulled());
    stadium->SetLights(false);
    EXPECT_FALSE(stadium->GetLightOff(0)->GetAppCulled());
    EXPECT_TRUE(stadium->GetLightOn(0)->GetAppCulled());
}

TEST_F(StadiumSceneTest, FixedPointsAndBenches) {
    RefPtr<StadiumScene> stadium = new StadiumScene;
    Vec3 p;
    stadium->GetFencePoint(p);
    EXPECT_EQ(p, Vec3(0.0f, 0.0f, 9.0f));
    stadium->GetFirstBase(p);
    EXPECT_EQ(p, Vec3(-13.7682f, 0.0f, 14.015f));
    stadium->GetThirdBase(p);
    EXPECT_EQ(p, Vec3(13.7682f, 0.0f, 14.015f));
    stadium->GetSecondBase(p);
    EXPECT_EQ(p, Vec3(0.0f, 0.0f, 28.0f));
    stadium->GetPitcherPoint(p);
    EXPECT_EQ(p, Vec3(0.0f, 0.0f, 16.0f));
    stadium->GetHomePlate(p);
    EXPECT_EQ(p, Vec3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(stadium->Load(2, 1, nullptr, nullptr, 1.0f, false, false));
    stadium->GetThirdBaseSideBench(p);
    EXPECT_EQ(p, Vec3(4.0f, 0.0f, -3.25f));
    stadium->GetFirstBaseSideBench(p);
    EXPECT_EQ(p, Vec3(-4.0f, 0.0f, -3.25f));
}

// The ground callback, case by case, with the draws it takes from the game's generator.
TEST(StadiumGroundContact, RewritesTheFactorsByDistanceSpeedAndDraw) {
    struct Case {
        float distance;
        float speed;
        bool wantLively;  // look for a generator state whose first draw mod 100 is below 15
        float horizontal, vertical, spin;
        float livelyScale;  // 0 when the vertical factor is fixed
    };
    const Case cases[] = {
        {100.0f, 2.0f, true, 0.0f, 0.0f, 0.0f, 0.0f},    // far out: dead stop, no draw
        {98.0f, 2.0f, true, 0.0f, 0.0f, 0.0f, 0.0f},
        {90.0f, 2.0f, false, 0.97f, 0.2f, 0.95f, 0.0f},  // 90 m: the low skip
        {50.0f, 20.0f, true, 0.97f, 0.2f, 0.95f, 0.0f},  // fast: a low skip whatever the draw
        {50.0f, 5.0f, true, 0.97f, 0.2f, 0.95f, 0.0f},   // 5 m/s is already fast
        {50.0f, 2.0f, false, 0.97f, 0.2f, 0.95f, 0.0f},  // slow, draw of 15 or more
        {20.0f, 2.0f, true, 0.97f, -1.0f, 0.95f, 0.6f},  // slow infield hop
        {40.0f, 4.9f, true, 0.97f, -1.0f, 0.95f, 0.3f},  // slow outfield hop
        {90.0f, 1.0f, true, 0.97f, -1.0f, 0.95f, 0.3f},
    };
    for (const Case& c : cases) {
        // Find a seed whose first draw falls as the case wants.
        uint32_t seed = 1;
        for (;; ++seed) {
            nixRandom probe(seed);
            bool lively = probe.Next() % 100 < 15;
            if (lively == c.wantLively) break;
        }
        gRandom.Seed(seed);
        uint32_t before = gRandom.GetState();
        nixRandom expected(seed);
        expected.Next();
        int second = expected.Next() % 100;

        RefPtr<NiNode> node = new NiNode;
        node->SetTranslate(Vec3(0.0f, 0.05f, c.distance));
        node->Update(0.0f);
        RefPtr<nixRigidBody> body = new nixRigidBody;
        body->SetObject(node);
        body->SetVelocity(Vec3(0.0f, -c.speed, 0.0f));
        WALL_DATA copy{StadiumScene::GROUND_HORIZONTAL, StadiumScene::GROUND_VERTICAL, StadiumScene::GROUND_SPIN,
                       &StadiumScene::OnGroundContact, nullptr, 0, true};
        EXPECT_FALSE(StadiumScene::OnGroundContact(body, &copy, "FieldPhysics", 0));
        EXPECT_FLOAT_EQ(copy.horizontal, c.horizontal) << c.distance;
        EXPECT_FLOAT_EQ(copy.spinFactor, c.spin) << c.distance;
        float vertical = c.livelyScale > 0.0f ? 1.0f + float(second) * 0.01f * c.livelyScale : c.vertical;
        EXPECT_FLOAT_EQ(copy.vertical, vertical) << c.distance << " " << c.speed;
        if (c.distance * c.distance > StadiumScene::DEAD_STOP_SQUARED) {
            EXPECT_EQ(gRandom.GetState(), before);
        }
        body->SetObject(nullptr);
    }
}

// A ball in the loaded stadium's walls, stepped as the game steps it.
class StadiumWallsTest : public StadiumSceneTest {
protected:
    void SetUp() override {
        gRandom.Seed(7);
        stadium = Load(3, 0);
        physics = new nixRigidBodyManager;
        stadium->AddWalls(physics);
    }
    void TearDown() override {
        if (body) physics->RemoveBody(body);
        stadium->RemoveWalls(physics);
    }
    void Throw(const Vec3& from, const Vec3& velocity) {
        ball = physics_fixtures::MakeBall(0.0485f, from);
        body = new nixRigidBody;
        body->SetObject(ball);
        body->SetAcceleration(Vec3(0.0f, -9.8f, 0.0f));
        body->SetFloorHeight(0.05f);
        body->SetSpinLimit(1.0f);
        body->SetDrag(0.001f);
        body->SetVelocity(velocity);
        ASSERT_TRUE(physics->AddBody(body, 0.95f, 0.95f, 0.95f));
    }
    float Flat(const Vec3& p) const { return std::sqrt(p.x * p.x + p.z * p.z); }

    RefPtr<StadiumScene> stadium;
    RefPtr<nixRigidBodyManager> physics;
    RefPtr<NiNode> ball;
    RefPtr<nixRigidBody> body;
};

TEST_F(StadiumWallsTest, ABallRolledOutStopsAtTheWallAndNeverPassesIt) {
    const float step = 0.02f;
    // Toward centre field, the gaps, down the lines and into foul ground, and back to the backstop.
    for (float degrees : {0.0f, 30.0f, -40.0f, 45.0f, 70.0f, -100.0f, 180.0f}) {
        float heading = degrees * 3.14159265f / 180.0f;
        Vec3 direction(std::sin(heading), 0.0f, std::cos(heading));
        float wall = StadiumData::BoundaryRadius(heading);
        if (body) physics->RemoveBody(body);
        Throw(direction * (wall - 12.0f) + Vec3(0.0f, 0.06f, 0.0f), direction * 25.0f + Vec3(0.0f, -0.5f, 0.0f));
        float farthest = 0.0f, t = 0.0f;
        for (int k = 0; k < 300; ++k) {
            t += step;
            physics->Update(t, step);
            // Off a wall that is not square to its path the ball may slide along it, never beyond it.
            const Vec3& p = ball->GetTranslate();
            float outside = Flat(p) - StadiumData::BoundaryRadius(std::atan2(p.x, p.z));
            farthest = std::max(farthest, outside);
        }
        EXPECT_LT(farthest, 0.05f) << degrees;
        EXPECT_GT(farthest, -0.6f) << degrees << ": the ball reached the wall";
    }
}

TEST_F(StadiumWallsTest, ABallThrownOverTheFenceLandsBeyondIt) {
    Throw(Vec3(0.0f, 2.0f, 60.0f), Vec3(0.0f, 15.0f, 25.0f));
    const float step = 0.02f;
    float t = 0.0f, heightOverFence = -1.0f;
    for (int k = 0; k < 250; ++k) {
        float before = ball->GetTranslate().z;
        t += step;
        physics->Update(t, step);
        if (before < StadiumData::FENCE_RADIUS && ball->GetTranslate().z >= StadiumData::FENCE_RADIUS)
            heightOverFence = ball->GetTranslate().y;
    }
    EXPECT_GT(heightOverFence, 3.6f);
    // It came down far beyond the wall, where the ground holds it dead.
    EXPECT_GT(ball->GetTranslate().z, StadiumData::FENCE_RADIUS + 20.0f);
    EXPECT_LT(ball->GetTranslate().y, 0.5f);
    EXPECT_GE(ball->GetTranslate().y, 0.0f);
    EXPECT_LT(body->GetSpeed(), 0.5f);
}

// The play manager's home-run rule and the walls agree.
TEST(StadiumLayout, TheFenceStandsWhereThePlayManagerCountsHomeRuns) {
    EXPECT_FLOAT_EQ(StadiumData::FENCE_RADIUS, PlayManager::FENCE_DISTANCE);
    for (float degrees = -45.0f; degrees <= 45.0f; degrees += 5.0f)
        EXPECT_FLOAT_EQ(StadiumData::BoundaryRadius(degrees * 3.14159265f / 180.0f), PlayManager::FENCE_DISTANCE);
    EXPECT_GT(PlayManager::FENCE_DISTANCE, PlayManager::GROUND_RULE_DISTANCE + 1.0f);
    // The ground physics reaches past the dead-ball distance and behind the nearest playable depth.
    EXPECT_GT(StadiumData::GROUND_FAR_Z, std::sqrt(StadiumScene::DEAD_STOP_SQUARED));
    EXPECT_GT(StadiumData::GROUND_HALF_WIDTH, std::sqrt(StadiumScene::DEAD_STOP_SQUARED));
    EXPECT_LT(StadiumData::GROUND_NEAR_Z, PlayManager::NEAREST_DEPTH);
    EXPECT_LT(-StadiumData::BoundaryRadius(3.14159265f), PlayManager::NEAREST_DEPTH);
}

}  // namespace
