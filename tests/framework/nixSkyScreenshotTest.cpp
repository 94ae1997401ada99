// The sky dome and the cut-outs drawn by the GL renderer in a real (hidden) window; the back buffer is
// read back and checked by regions of colour. Each test also leaves its picture as a BMP in the
// build folder's screenshots/ for a look by eye.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/nixCutout.h"
#include "framework/nixSkyDome.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/SceneFixtures.h"
#include "tools/common/ImageWriter.h"

using namespace scenefix;

namespace {

class SkyScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!win.Renderer()) GTEST_SKIP() << win.Why();
        r = win.Renderer();
        r->SetBackgroundColor({10 / 255.0f, 10 / 255.0f, 10 / 255.0f});
    }
    std::vector<uint8_t> Shot(const std::string& name) {
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(r->ReadBackBuffer(rgb));
        std::vector<uint8_t> rgba(640 * 480 * 4);
        for (size_t i = 0; i < 640 * 480; ++i) {
            for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = rgb[i * 3 + c];
            rgba[i * 4 + 3] = 255;
        }
        std::filesystem::path folder = std::filesystem::path(REVARAZA_BINARY_DIR) / "screenshots";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        ImageWriter::WriteFile((folder / (std::string(name) + ".bmp")).string(), ImageWriter::EncodeBmp(640, 480, rgba.data()));
        return rgb;
    }
    static RefPtr<NiCamera> Camera(const Vec3& eye, const Vec3& target) {
        RefPtr<NiCamera> camera = MakeCamera(eye, target);
        NiFrustum f = camera->GetFrustum();
        f.farDist = 3000.0f;
        camera->SetFrustum(f);
        return camera;
    }
    GLTestWindow win;
    NiGLRenderer* r = nullptr;
};

void ExpectNear(Rgb got, Rgb want, int tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

RefPtr<NiTextureProperty> SolidTexture(uint8_t red, uint8_t green, uint8_t blue) {
    RefPtr<NiTextureProperty> t = new NiTextureProperty;
    t->SetImage(MakeImage(16, 16, red, green, blue));
    return t;
}

}  // namespace

// The sky layer is drawn first and writes no depth, so the scene drawn after it covers it; below the
// horizon the background shows.
TEST_F(SkyScreenshot, DomeBehindAScene) {
    RefPtr<NiNode> sky = new NiNode;
    RefPtr<nixSkyDome> dome = new nixSkyDome(1800.0f);
    dome->SetTextureProperty(SolidTexture(40, 120, 220));
    dome->SetAlpha(1.0f);
    sky->AttachChild(dome);
    sky->Update(0.0f);
    RefPtr<NiNode> scene = new NiNode;
    RefPtr<NiTriShape> quad = MakeQuad(1.0f, 20.0f, true, {0.9f, 0.1f, 0.1f, 1.0f});
    quad->SetTranslate({0, 2, 0});
    RefPtr<NiVertexColorProperty> vc = new NiVertexColorProperty;
    vc->mode = 1;
    vc->lightingMode = 0;
    quad->AttachProperty(vc);
    scene->AttachChild(quad);
    scene->Update(0.0f);

    // Looking out level at 2 m; the camera is far from the dome's old place, which it follows.
    RefPtr<NiCamera> camera = Camera({500, 2, -300}, {500, 2, -200});
    quad->SetTranslate({500, 2, -300});
    scene->Update(0.0f);
    r->ClearViewport(camera);
    r->RenderScene(camera, sky);
    r->RenderScene(camera, scene);
    auto rgb = Shot("sky_dome_behind_scene");
    ExpectNear(Pixel(rgb, 320, 240), {230, 26, 26}, 4, "the scene's quad in front of the sky");
    ExpectNear(Pixel(rgb, 320, 10), {40, 120, 220}, 4, "sky at the top");
    ExpectNear(Pixel(rgb, 20, 100), {40, 120, 220}, 4, "sky at the upper left");
    ExpectNear(Pixel(rgb, 320, 470), {10, 10, 10}, 2, "background below the horizon");

    // Half brightness darkens the sky; an inner dome at half alpha blends over the outer one.
    dome->SetBrightness(0.5f);
    r->ClearViewport(camera);
    r->RenderScene(camera, sky);
    rgb = Shot("sky_dome_half_bright");
    ExpectNear(Pixel(rgb, 320, 10), {20, 60, 110}, 4, "half-bright sky");

    dome->SetBrightness(1.0f);
    RefPtr<nixSkyDome> inner = new nixSkyDome(1650.0f);
    inner->SetTextureProperty(SolidTexture(255, 255, 255));
    inner->SetAlpha(0.5f);
    sky->AttachChild(inner);
    sky->Update(0.0f);
    r->ClearViewport(camera);
    r->RenderScene(camera, sky);
    r->RenderScene(camera, scene);
    rgb = Shot("sky_dome_cross_fade");
    ExpectNear(Pixel(rgb, 320, 10), {148, 188, 238}, 5, "half white over blue");
    ExpectNear(Pixel(rgb, 320, 240), {230, 26, 26}, 4, "the quad still in front");
}

// A cut-out seen from in front and from behind shows its picture the same way round (it turns to
// face each camera), leaves its pure-black texels out, and is not drawn from beyond its range.
TEST_F(SkyScreenshot, CutoutSeenFromTwoDirections) {
    // Left half green, right half yellow, top quarter pure black.
    RefPtr<NiRawImageData> raw = new NiRawImageData(32, 32, NiRawImageData::RGB24);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = raw->GetPixels() + (y * 32 + x) * 3;
            if (y < 8) p[0] = p[1] = p[2] = 0;
            else if (x < 16) p[0] = 0, p[1] = 200, p[2] = 0;
            else p[0] = 220, p[1] = 220, p[2] = 0;
        }
    RefPtr<NiTextureProperty> texture = new NiTextureProperty;
    texture->SetImage(new NiImage(raw));
    RefPtr<NiTextureModeProperty> filter = new NiTextureModeProperty;
    filter->filterMode = 0;

    RefPtr<NiNode> root = new NiNode;
    root->AttachProperty(filter);
    RefPtr<nixCutout> cutout = new nixCutout(texture, nixCutout::SEE_THROUGH);
    cutout->GetShape()->DetachProperty(nixCutout::GetSharedTextureMode());
    cutout->SetTranslate({0, 0, 10});
    cutout->SetScale(4.0f);
    root->AttachChild(cutout);
    root->Update(0.0f);

    struct View { const char* name; Vec3 eye; bool drawn; };
    for (const View& v : {View{"cutout_front", {0, 2, 0}, true}, View{"cutout_back", {0, 2, 20}, true},
                          View{"cutout_side", {10, 2, 10}, true}, View{"cutout_out_of_range", {0, 2, -16}, false}}) {
        RefPtr<NiCamera> camera = Camera(v.eye, {0, 2, 10});
        r->ClearViewport(camera);
        r->RenderScene(camera, root);
        auto rgb = Shot(v.name);
        if (!v.drawn) {
            ExpectNear(Pixel(rgb, 320, 280), {10, 10, 10}, 2, std::string(v.name) + ": nothing drawn");
            continue;
        }
        // The quad spans x 192..448, y 112..368 at 10 m.
        ExpectNear(Pixel(rgb, 250, 300), {0, 200, 0}, 6, std::string(v.name) + ": green on the left");
        ExpectNear(Pixel(rgb, 390, 300), {220, 220, 0}, 6, std::string(v.name) + ": yellow on the right");
        ExpectNear(Pixel(rgb, 320, 140), {10, 10, 10}, 2, std::string(v.name) + ": black texels left out");
        ExpectNear(Pixel(rgb, 150, 300), {10, 10, 10}, 2, std::string(v.name) + ": outside the quad");
    }
}
