// A small game-like picture rendered for real (llvmpipe under the virtual X server) and compared with
// a reviewed reference picture, with a tolerance for rasteriser differences.
// Set REVARAZA_UPDATE_REFERENCES=1 to write the reference anew (then look at it before committing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "framework/nixFloatingText.h"
#include "framework/nixScreenPolyRect.h"
#include "platform/NiBillboardNode.h"
#include "platform/NiLight.h"
#include "platform/NiProperty.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/SceneFixtures.h"

using namespace scenefix;

namespace {

const char* kReference = REVARAZA_SOURCE_DIR "/tests/data/render_scene.ppm";

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n640 480\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(out);
}

bool ReadPpm(const std::string& path, std::vector<uint8_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || w != 640 || h != 480 || max != 255) return false;
    rgb.resize(size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(in);
}

// The scene: a lit, fogged, textured ball; a translucent red pane across it; a billboard that is
// edge-on unless it turns to the camera; a dark screen rectangle; white text blitted on top.
std::vector<uint8_t> RenderPicture(NiGLRenderer* r) {
    r->SetBackgroundColor({22 / 255.0f, 79 / 255.0f, 97 / 255.0f});
    RefPtr<NiCamera> cam = MakeCamera({0, 1, -8}, {0, 0.5f, 0});
    NiFrustum fr = cam->GetFrustum();
    fr.farDist = 20.0f;
    cam->SetFrustum(fr);
    RefPtr<NiNode> root = new NiNode;

    RefPtr<NiTriShape> ball = MakeSphere(1.5f, 24, 16);
    ball->SetTranslate({-1.2f, 0.5f, 0});
    const uint8_t white[3] = {240, 240, 240}, green[3] = {30, 160, 40};
    RefPtr<NiTextureProperty> tex = new NiTextureProperty;
    tex->SetImage(MakeChecker(64, 64, 8, white, green));
    ball->AttachProperty(tex);
    RefPtr<NiTextureModeProperty> mode = new NiTextureModeProperty;
    mode->filterMode = 1;
    ball->AttachProperty(mode);
    RefPtr<NiFogProperty> fog = new NiFogProperty;
    fog->fog = true;
    fog->depth = 0.3f;
    fog->color = {0.6f, 0.6f, 0.7f};
    ball->AttachProperty(fog);
    root->AttachChild(ball);

    RefPtr<NiTriShape> pane = MakeQuad(1.0f, -2.0f);
    pane->SetTranslate({-0.2f, 0.3f, 0});
    RefPtr<NiMaterialProperty> red = new NiMaterialProperty;
    red->emissive = {1, 0.1f, 0.1f};
    red->diffuse = {0, 0, 0};
    red->ambient = {0, 0, 0};
    red->alpha = 0.5f;
    pane->AttachProperty(red);
    RefPtr<NiAlphaProperty> blend = new NiAlphaProperty;
    blend->blending = true;
    pane->AttachProperty(blend);
    root->AttachChild(pane);

    RefPtr<NiBillboardNode> board = new NiBillboardNode;
    board->SetTranslate({2.2f, 1.0f, 0});
    board->SetRotate(Mat3::RotationY(1.5707963f));  // edge-on to the camera before turning; seen left of centre (world +x is screen left here)
    RefPtr<NiTriShape> sprite = MakeQuad(0.6f, 0.0f);
    RefPtr<NiMaterialProperty> yellow = new NiMaterialProperty;
    yellow->emissive = {1, 0.9f, 0.1f};
    yellow->diffuse = {0, 0, 0};
    yellow->ambient = {0, 0, 0};
    sprite->AttachProperty(yellow);
    // The card faces -z, and a billboard turns its +z to the camera: it is seen from behind.
    sprite->AttachProperty(new NiDoubleSidedProperty);
    board->AttachChild(sprite);
    root->AttachChild(board);

    RefPtr<NiLight> sun = new NiLight;
    sun->kind = NiLight::DIRECTIONAL;
    Vec3 dir = Vec3(0.5f, -0.6f, 0.8f).Normalized();
    Vec3 side = dir.Cross(Vec3::UNIT_Y).Normalized();
    sun->SetRotate(Mat3::FromColumns(dir, side.Cross(dir), side));
    root->AttachChild(sun);
    RefPtr<NiLight> sky = new NiLight;
    sky->kind = NiLight::AMBIENT;
    sky->ambient = {0.25f, 0.25f, 0.3f};
    root->AttachChild(sky);
    root->Update(0.0f);

    nixScreenPolyRect shade(0.0f, 0.75f, 1.0f, 0.25f);
    cam->AddScreenPolygon(shade.GetPolygon());

    r->FillRect(0, 0, 640, 480, 0, 0, 0);
    r->ClearViewport(cam);
    r->RenderScene(cam, root);

    auto font = PlatformFont::Create("Arial", -16, 700);
    nixScratchImage::SetRenderer(r);
    nixFloatingText text(font.get(), PlatformRGB(255, 255, 255));
    text.DrawText(320, 420, "Home Run Derby", nullptr, 1);
    nixScratchImage::ReleaseSurface();

    std::vector<uint8_t> rgb;
    r->ReadBackBuffer(rgb);
    return rgb;
}

TEST(NiGLRendererScreenshotTest, GameLikeSceneMatchesTheReference) {
    GLTestWindow win;
    if (!win.Renderer()) GTEST_SKIP() << win.Why();
    std::vector<uint8_t> got = RenderPicture(win.Renderer());
    if (std::getenv("REVARAZA_UPDATE_REFERENCES")) {
        ASSERT_TRUE(WritePpm(kReference, got));
    }

    // Features that the picture must show, whatever the reference says.
    Rgb bg = {22, 79, 97};
    Rgb top = Pixel(got, 5, 5);
    EXPECT_NEAR(top.g, bg.g, 2) << "background";
    Rgb shaded = Pixel(got, 5, 470);
    EXPECT_NEAR(shaded.g, int(bg.g * 0.7f + 0.5f), 3) << "30% black screen rectangle over the bottom quarter";
    EXPECT_NEAR(shaded.b, int(bg.b * 0.7f + 0.5f), 3);
    int yellow = 0, whiteText = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            Rgb p = Pixel(got, x, y);
            if (x < 240 && p.r > 230 && p.g > 200 && p.b < 60) ++yellow;
            if (y >= 420 && y < 440 && p.r > 240 && p.g > 240 && p.b > 240) ++whiteText;
        }
    EXPECT_GT(yellow, 1500) << "the billboard turned to face the camera";
    EXPECT_GT(whiteText, 100) << "the blitted text";

    std::vector<uint8_t> want;
    ASSERT_TRUE(ReadPpm(kReference, want)) << "missing reference " << kReference;
    long total = 0;
    int bad = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        int d = std::abs(int(got[i]) - int(want[i]));
        total += d;
        bad += d > 24;
    }
    double mean = double(total) / double(got.size());
    bool ok = mean < 1.5 && bad < int(got.size() / 200);
    if (!ok) WritePpm(REVARAZA_BINARY_DIR "/render_scene.actual.ppm", got);
    EXPECT_TRUE(ok) << "mean difference " << mean << ", " << bad
                    << " channels off by more than 24; picture written to " REVARAZA_BINARY_DIR "/render_scene.actual.ppm";
}

}  // namespace
