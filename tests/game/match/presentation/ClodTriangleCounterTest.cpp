// The triangle budget counter: its 16-bit sums, its reset, and what it counts over the generated
// ballpark with twenty figures drawn through the game scene.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "framework/nix3DMaxModel.h"
#include "framework/nixRandom.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/ClodTriangleCounter.h"
#include "game/match/presentation/StadiumScene.h"
#include "platform/NiGeometry.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/GeneratedStadium.h"
#include "tests/support/GameSceneFixture.h"
#include "platform/NiStream.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/PlayerFigures.h"

namespace {

// Checks the counter's running total, first with counts passed straight to OnDraw and then with
// whole rendered frames. The total and the budget are shared by the whole program, so tests reset
// before they measure, and the start value is read in a process of its own. For the frames, the
// fixture fills a scene and installs the counter as the draw callback; a walk of the scene graph
// gives the sum a frame must reach. The last test follows mesh types through writing, loading and
// cloning.
TEST(ClodTriangleCounter, TheBudgetReadsItsStartValueUntilTheFirstReset) {
    // A fresh program, so that no earlier test has reset the counter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process whose exit code carries the result: 0 only when the budget
    // was 10000000 with nothing drawn before Reset, and 100000000 after it. The block is one macro
    // argument, so a comma outside parentheses would split it.
    EXPECT_EXIT(
        {
            bool fresh = ClodTriangleCounter::GetBudget() == 10000000u && ClodTriangleCounter::GetTrianglesDrawn() == 0;
            ClodTriangleCounter::Reset();
            std::exit(fresh && ClodTriangleCounter::GetBudget() == 100000000u ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ClodTriangleCounter, EachDrawAddsTheLow16BitsOfItsCount) {
    ClodTriangleCounter::Reset();
    struct Case {
        uint32_t triangles, added;
    };
    // Only the remainder modulo 65536 is added: 65535 still counts in full, 65536 adds nothing,
    // and 70000 adds 70000 - 65536 = 4464.
    const Case cases[] = {{0, 0}, {120, 120}, {65535, 65535}, {65536, 0}, {70000, 4464}, {0x12345678u, 0x5678u}};
    uint32_t total = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ClodTriangleCounter::OnDraw(nullptr, nullptr, 0, c.triangles), c.added) << c.triangles;
        total += c.added;
        EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), total) << c.triangles;
    }
    ClodTriangleCounter::Reset();
    EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), 0u);
    EXPECT_EQ(ClodTriangleCounter::GetSecondCounter(), 0u);
    EXPECT_EQ(ClodTriangleCounter::GetThirdCounter(), 0u);
    EXPECT_EQ(ClodTriangleCounter::GetBudget(), ClodTriangleCounter::FRAME_BUDGET);
}

// The triangles of the level-of-detail meshes that a frame would draw: not hidden, not app-culled.
uint32_t DrawnClodTriangles(NiAVObject* object) {
    // A hidden or culled object returns before its children are visited, so one flag on a node
    // takes its whole subtree out of the sum.
    if (!object || object->GetHidden() || object->GetAppCulled()) return 0;
    // The full count is taken here, while OnDraw adds the low 16 bits, so the two sums can be
    // compared only while each mesh stays below 65536 triangles.
    if (auto* clod = NiDynamicCast<NiClod>(object)) return clod->GetData() ? uint32_t(clod->GetData()->GetTriangleCount()) : 0;
    uint32_t n = 0;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& child : node->GetChildren()) n += DrawnClodTriangles(child);
    return n;
}

class TriangleBudgetTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        scene->SetActiveCamera(1);
        gRandom.Seed(5);
        stadium = new StadiumScene;
        ASSERT_TRUE(stadium->Load(3, 1, nullptr, nullptr, 1.0f, false, false)) << stadium->GetLoadError();
        stadium->AttachToScene(scene);
        // Twenty figures (centimetres, Z up) spread over the field.
        for (int i = 0; i < 20; ++i) {
            RefPtr<NiNode> figure = new NiNode;
            figure->SetRotate(nix3DMaxModel::ZUpToYUp());
            figure->SetScale(0.01f);
            // Five columns 6 apart from x = -12 to 12, and four rows 12 apart from z = 2 to 38;
            // figure 7 stands at x = 2 * 6 - 12 = 0, z = 12 + 2 = 14.
            figure->SetTranslate(Vec3(float(i % 5) * 6.0f - 12.0f, 0.0f, float(i / 5) * 12.0f + 2.0f));
            figure->AttachChild(BuildPlayerFigure(i % 2 == 0, i == 0, uint32_t(i % 4)));
            scene->AttachToLayer0(figure);
            figures.push_back(figure);
        }
        scene->Update(0.0f);
        ClodTriangleCounter::Install();
    }
    void TearDown() override {
        // The callback is global, so it is taken out here, or it would go on counting the draws of
        // later tests.
        NiClod::SetDrawCallback(nullptr, 0);
        for (auto& figure : figures) scene->DetachChild(figure);
        if (stadium) stadium->DetachFromScene(scene);
        stadium = nullptr;
        GameSceneTest::TearDown();
    }

    GeneratedStadium data;
    RefPtr<StadiumScene> stadium;
    std::vector<RefPtr<NiNode>> figures;
};

TEST_F(TriangleBudgetTest, AFrameCountsEveryDrawnMeshOfTheStadiumAndTheFigures) {
    EXPECT_EQ(NiClod::GetDrawCallback(), &ClodTriangleCounter::OnDraw);
    uint32_t figureTriangles = 0;
    for (auto& figure : figures) figureTriangles += DrawnClodTriangles(figure);
    uint32_t expected = DrawnClodTriangles(scene);
    // A floor of 240 shows that the figures do carry counted meshes, so the equality below can't
    // pass on an empty sum.
    ASSERT_GT(figureTriangles, 20u * 12u);
    EXPECT_GT(expected, figureTriangles + 3000u) << "the ballpark itself is made of counted meshes";

    ClodTriangleCounter::Reset();
    scene->RenderFrame(0.0f);
    EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), expected);
    std::printf("triangles drawn in one frame: %u (figures %u)\n", expected, figureTriangles);
    // Without a reset the next frame adds to it; a reset after the frame starts it again.
    scene->RenderFrame(0.0f);
    EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), 2 * expected);
    ClodTriangleCounter::Reset();
    EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), 0u);

    // Lit banks draw their lamps and glow instead of the dark panels.
    stadium->SetLights(true);
    scene->RenderFrame(0.0f);
    // The last reset came before this frame, so the total holds this frame alone. The walk is
    // repeated because the lights change which meshes are drawn.
    EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), DrawnClodTriangles(scene));
    EXPECT_NE(ClodTriangleCounter::GetTrianglesDrawn(), expected);
}

}  // namespace

namespace {

// A level-of-detail mesh keeps its kind through a model file and through the model cache's clones.
TEST(ClodTriangleCounter, ALevelOfDetailMeshKeepsItsKindThroughTheModelFile) {
    // Both meshes share this data and differ only in class and name, so the casts below test the
    // type alone.
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    data->triangles = {0, 1, 2};
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene Root");
    RefPtr<NiClod> clod = new NiClod(data);
    clod->SetName("lod");
    RefPtr<NiTriShape> plain = new NiTriShape(data);
    plain->SetName("plain");
    root->AttachChild(clod);
    root->AttachChild(plain);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ModelWriter::Write({root}, bytes));
    NiStream stream;
    ASSERT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastError();
    auto* read = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(NiDynamicCast<NiClod>(read->GetObjectByName("lod")), nullptr);
    // Without this check a reader that turned every mesh into a NiClod would pass.
    EXPECT_EQ(NiDynamicCast<NiClod>(read->GetObjectByName("plain")), nullptr);
    RefPtr<NiAVObject> copy = read->Clone();
    EXPECT_NE(NiDynamicCast<NiClod>(copy->GetObjectByName("lod")), nullptr);
}

}  // namespace
