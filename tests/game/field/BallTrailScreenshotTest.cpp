// The normal (white) trail of a ball in flight, drawn through the GL renderer under the virtual X
// server with the generated trail images and the game's default tri-linear filtering: at the
// distance the follow camera keeps from a flying ball, its segments are a few pixels across and are
// drawn from the images' smallest levels, so the images' mean cover is what the player sees. The
// trail must stand out from the sky and from the grass.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/field/BallTrailEffect.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "tests/support/FieldFixture.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/SceneFixtures.h"
#include "tools/common/ImageWriter.h"

using namespace scenefix;

namespace {

class BallTrailScreenshot : public FieldFixture {
protected:
    void SetUp() override {
        if (!win.Renderer()) GTEST_SKIP() << win.Why();
        // The game's default Interpolation option: tri-linear, with the images' smaller levels.
        gGameServices.textureFilterMode = 2;
    }

    // The trail behind a ball crossing the view 'distance' metres away at 25 m/s for 0.3 s at 60
    // frames a second, over a background of one colour.
    std::vector<uint8_t> Flight(float distance, Rgb background, const std::string& name) {
        NiGLRenderer* r = win.Renderer();
        r->SetBackgroundColor({background.r / 255.0f, background.g / 255.0f, background.b / 255.0f});
        RefPtr<NiCamera> camera = MakeCamera({0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 10.0f});
        NiFrustum frustum = camera->GetFrustum();
        frustum.left = qvtRevarazaScene::FRUSTUM_LEFT;
        frustum.right = qvtRevarazaScene::FRUSTUM_RIGHT;
        frustum.top = qvtRevarazaScene::FRUSTUM_TOP;
        frustum.bottom = qvtRevarazaScene::FRUSTUM_BOTTOM;
        frustum.nearDist = 0.5f;
        frustum.farDist = 500.0f;
        camera->SetFrustum(frustum);
        camera->Update(0.0f);

        RefPtr<BallTrailEffect> trail = new BallTrailEffect;
        EXPECT_TRUE(trail->Build());
        RefPtr<NiNode> ball = new NiNode;
        auto place = [&](float x) {
            ball->SetTranslate(Vec3(x, 2.5f, distance));
            ball->Update(0.0f);
        };
        place(-4.0f);
        trail->SetFollowedObject(ball);
        trail->SetLastPosition(ball->GetWorldTranslate());
        trail->SetVisible(true, 0.0f);
        const float dt = 1.0f / 60.0f;
        float t = 1.0f, x = -4.0f;
        for (int frame = 0; frame < 18; ++frame) {
            t += dt;
            x += 25.0f * dt;
            place(x);
            trail->Update(t, dt);
        }
        trail->NiNode::Update(0.0f);
        r->ClearViewport(camera);
        r->RenderScene(camera, trail);
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(r->ReadBackBuffer(rgb));
        trail->SetFollowedObject(nullptr);
        // Kept in the build folder's screenshots/ for a look by eye.
        std::filesystem::path folder = std::filesystem::path(REVARAZA_BINARY_DIR) / "screenshots";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::vector<uint8_t> rgba(size_t(640) * 480 * 4, 255);
        for (size_t i = 0; i < size_t(640) * 480 && i * 3 + 2 < rgb.size(); ++i)
            for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = rgb[i * 3 + c];
        ImageWriter::WriteFile((folder / ("trail_" + name + ".bmp")).string(), ImageWriter::EncodeBmp(640, 480, rgba.data()));
        return rgb;
    }

    GLTestWindow win;
};

// The sky of the game's ballpark pictures and the generated field's grass, at the near and the far
// end of a flight the follow camera goes after.
TEST_F(BallTrailScreenshot, TheWhiteTrailStandsOutFromSkyAndGrass) {
    const struct {
        const char* name;
        Rgb background;
        float distance;
        int lit;  // at least this many pixels lit toward white
    } cases[] = {{"sky-near", {110, 168, 226}, 12.0f, 12},
                 {"sky-far", {110, 168, 226}, 25.0f, 4},
                 {"grass-near", {38, 112, 52}, 12.0f, 12},
                 {"grass-far", {38, 112, 52}, 25.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rgb = Flight(c.distance, c.background, c.name);
        ASSERT_EQ(rgb.size(), size_t(640) * 480 * 3);
        const Rgb bg = c.background;
        // Lit toward white: clearly lighter than the background in red and green (the sky's blue
        // has little room left).
        const int lit = CountPixels(rgb, 0, 0, 640, 480, [&](Rgb p) {
            return p.r >= bg.r + 50 && p.g >= bg.g + 35 && p.b >= bg.b - 2;
        });
        // The segments of the last quarter second, a few pixels each near, a pixel or two far off.
        EXPECT_GE(lit, c.lit);
        // Nothing but the trail is drawn: the rest is the background.
        const int background = CountPixels(rgb, 0, 0, 640, 480, [&](Rgb p) {
            return std::abs(p.r - bg.r) <= 2 && std::abs(p.g - bg.g) <= 2 && std::abs(p.b - bg.b) <= 2;
        });
        EXPECT_GT(background, 640 * 480 - 2000);
    }
}

}  // namespace
