// The GL renderer in a real (hidden) window: pixels are read back from the back buffer.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/NiLight.h"
#include "platform/NiProperty.h"
#include "platform/PlatformWindowSDL.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/SceneFixtures.h"

using namespace scenefix;

namespace {

class NiGLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!win.Renderer()) GTEST_SKIP() << win.Why();
        r = win.Renderer();
    }
    std::vector<uint8_t> Read() {
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(r->ReadBackBuffer(rgb));
        EXPECT_EQ(rgb.size(), 640u * 480u * 3u);
        return rgb;
    }
    GLTestWindow win;
    NiGLRenderer* r = nullptr;
};

void ExpectNear(Rgb got, Rgb want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST_F(NiGLRendererTest, FillRectIsExactClippedAndKeptAcrossPresent) {
    r->FillRect(0, 0, 640, 480, 10, 20, 30);
    r->FillRect(600, 440, 700, 500, 200, 100, 50);  // runs off the bottom-right corner
    r->Present();
    auto rgb = Read();
    ExpectNear(Pixel(rgb, 0, 0), {10, 20, 30}, 0, "outside the second fill");
    ExpectNear(Pixel(rgb, 599, 439), {10, 20, 30}, 0, "just left of and above the second fill");
    ExpectNear(Pixel(rgb, 600, 440), {200, 100, 50}, 0, "top-left corner of the second fill");
    ExpectNear(Pixel(rgb, 639, 479), {200, 100, 50}, 0, "last pixel");
    // The back buffer keeps its pixels: a second frame that draws only a bar leaves the rest.
    r->FillRect(0, 0, 10, 10, 1, 2, 3);
    r->Present();
    rgb = Read();
    ExpectNear(Pixel(rgb, 5, 5), {1, 2, 3}, 0, "new bar");
    ExpectNear(Pixel(rgb, 620, 460), {200, 100, 50}, 0, "the previous frame's fill");
}

TEST_F(NiGLRendererTest, ColorKeyBlitLeavesOutPureBlackOnly) {
    // Columns: pure black, the darkest red, the darkest blue, grey.
    RefPtr<NiRawImageData> raw = new NiRawImageData(4, 1, NiRawImageData::RGB24);
    const uint8_t px[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 128, 128, 128};
    std::copy(px, px + 12, raw->GetPixels());
    RefPtr<NiImage> img = new NiImage(raw);
    struct Case {
        int flag;
        Rgb col[4];
    } cases[] = {
        {1, {{50, 60, 70}, {1, 0, 0}, {0, 0, 1}, {128, 128, 128}}},
        {0, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {128, 128, 128}}},
    };
    for (const Case& c : cases) {
        r->FillRect(0, 0, 640, 480, 50, 60, 70);
        r->Blit(img, 0, 4, 0, 1, 100, 200, c.flag);
        auto rgb = Read();
        for (int i = 0; i < 4; ++i) ExpectNear(Pixel(rgb, 100 + i, 200), c.col[i], 0, c.flag ? "flag 1" : "flag 0");
        ExpectNear(Pixel(rgb, 104, 200), {50, 60, 70}, 0, "right of the blit");
        ExpectNear(Pixel(rgb, 100, 201), {50, 60, 70}, 0, "below the blit");
    }
}

// A keyed overlay draws only where it holds pixels; every such pixel lands where a plain copy puts
// it, across bands of rows, partial source rectangles and clipping at the screen's edges, and a
// change to the picture is seen at the next blit.
TEST_F(NiGLRendererTest, KeyedOverlayPixelsLandWhereACopyPutsThem) {
    RefPtr<NiRawImageData> raw = new NiRawImageData(640, 480, NiRawImageData::RGB24);
    std::fill(raw->GetPixels(), raw->GetPixels() + raw->GetSize(), uint8_t(0));
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = raw->GetPixels() + (size_t(y) * 640 + x) * 3;
        p[0] = c.r; p[1] = c.g; p[2] = c.b;
    };
    const struct { int x, y; Rgb c; } dots[] = {
        {0, 0, {255, 0, 0}}, {639, 31, {0, 255, 0}}, {5, 32, {0, 0, 255}}, {300, 200, {1, 0, 0}},
        {301, 200, {200, 200, 200}}, {639, 479, {9, 8, 7}}, {10, 479, {90, 80, 70}},
    };
    for (const auto& d : dots) put(d.x, d.y, d.c);
    RefPtr<NiImage> img = new NiImage(raw);
    struct Case { const char* what; int l, r, t, b, x, y; } cases[] = {
        {"whole screen", 0, 640, 0, 480, 0, 0},
        {"moved right and down, clipped", 0, 640, 0, 480, 3, 2},
        {"moved left and up, clipped", 0, 640, 0, 480, -1, -1},
        {"part of the picture", 2, 400, 20, 300, 50, 60},
    };
    for (const Case& c : cases) {
        r->FillRect(0, 0, 640, 480, 50, 60, 70);
        r->Blit(img, c.l, c.r, c.t, c.b, c.x, c.y, 1);
        auto rgb = Read();
        for (const auto& d : dots) {
            bool inSource = d.x >= c.l && d.x < c.r && d.y >= c.t && d.y < c.b;
            int sx = d.x - c.l + c.x, sy = d.y - c.t + c.y;
            if (!inSource || sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
            ExpectNear(Pixel(rgb, sx, sy), d.c, 0, c.what);
        }
        ExpectNear(Pixel(rgb, 320, 100), {50, 60, 70}, 0, c.what);
    }
    put(320, 100, {255, 255, 255});
    img->MarkChanged();
    r->FillRect(0, 0, 640, 480, 50, 60, 70);
    r->Blit(img, 0, 640, 0, 480, 0, 0, 1);
    ExpectNear(Pixel(Read(), 320, 100), {255, 255, 255}, 0, "a pixel drawn after the first blits");
}

// After a change that says where it was, a keyed blit looks again at the changed rows alone, and
// still draws what the picture holds: a pixel drawn far from the rest, and none where one was erased.
TEST_F(NiGLRendererTest, AKeyedOverlayLooksAgainOnlyAtTheRowsThatChanged) {
    RefPtr<NiRawImageData> raw = new NiRawImageData(640, 480, NiRawImageData::RGB24);
    RefPtr<NiImage> img = new NiImage(raw);
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = raw->GetPixels() + (size_t(y) * 640 + x) * 3;
        p[0] = c.r; p[1] = c.g; p[2] = c.b;
        img->MarkChanged({x, y, x + 1, y + 1});
    };
    auto show = [&] {
        r->FillRect(0, 0, 640, 480, 50, 60, 70);
        r->Blit(img, 0, 640, 0, 480, 0, 0, 1);
        return Read();
    };
    put(20, 10, {255, 0, 0});
    const int before = r->GetKeyRowsScanned();
    ExpectNear(Pixel(show(), 20, 10), {255, 0, 0}, 0, "the first pixel");
    EXPECT_EQ(r->GetKeyRowsScanned() - before, 480) << "a picture not seen before is looked at whole";
    put(600, 400, {0, 255, 0});
    put(20, 10, {0, 0, 0});
    auto rgb = show();
    ExpectNear(Pixel(rgb, 600, 400), {0, 255, 0}, 0, "a pixel drawn in an empty band");
    ExpectNear(Pixel(rgb, 20, 10), {50, 60, 70}, 0, "an erased pixel");
    EXPECT_EQ(r->GetKeyRowsScanned() - before, 480 + 391) << "the rows of both changes, 10 to 400";
    img->MarkChanged();
    show();
    EXPECT_EQ(r->GetKeyRowsScanned() - before, 2 * 480 + 391) << "a change anywhere";
}

TEST_F(NiGLRendererTest, BlitCopiesTheSourceRectangleAndClipsAtTheEdges) {
    const uint8_t a[3] = {255, 0, 0}, b[3] = {0, 0, 255};
    RefPtr<NiImage> img = MakeChecker(40, 40, 10, a, b);
    r->FillRect(0, 0, 640, 480, 9, 9, 9);
    // Source (10..30, 0..20) starts on a blue cell; the destination runs off the left and top edges.
    r->Blit(img, 10, 30, 0, 20, -5, -5, 0);
    auto rgb = Read();
    ExpectNear(Pixel(rgb, 0, 0), {0, 0, 255}, 0, "source (15, 5)");
    ExpectNear(Pixel(rgb, 5, 0), {255, 0, 0}, 0, "source (20, 5)");
    ExpectNear(Pixel(rgb, 0, 5), {255, 0, 0}, 0, "source (15, 10)");
    ExpectNear(Pixel(rgb, 15, 0), {9, 9, 9}, 0, "past the source's right edge");
    ExpectNear(Pixel(rgb, 0, 15), {9, 9, 9}, 0, "past the source's bottom edge");
    // A source rectangle larger than the image is cut to the image.
    r->Blit(img, 0, 1000, 0, 1000, 600, 440, 0);
    rgb = Read();
    ExpectNear(Pixel(rgb, 639, 479), {255, 0, 0}, 0, "image (39, 39)");
}

TEST_F(NiGLRendererTest, ImagesAreUploadedAgainOnlyWhenTheirCounterMoves) {
    RefPtr<NiImage> img = MakeImage(8, 8, 100, 0, 0);
    r->Blit(img, 0, 8, 0, 8, 0, 0, 0);
    int uploads = r->GetTextureUploadCount();
    // Changed pixels without MarkChanged are not taken: the copy on the GPU stays.
    img->GetRawData()->GetPixels()[0] = 0;
    img->GetRawData()->GetPixels()[1] = 200;
    r->Blit(img, 0, 8, 0, 8, 0, 0, 0);
    EXPECT_EQ(r->GetTextureUploadCount(), uploads);
    ExpectNear(Pixel(Read(), 0, 0), {100, 0, 0}, 0, "old picture kept");
    img->MarkChanged();
    r->Blit(img, 0, 8, 0, 8, 0, 0, 0);
    EXPECT_EQ(r->GetTextureUploadCount(), uploads + 1);
    ExpectNear(Pixel(Read(), 0, 0), {0, 200, 0}, 0, "new picture");
}

TEST_F(NiGLRendererTest, SceneDepthOrderLightingBlendingAndFog) {
    r->SetBackgroundColor({0.2f, 0.4f, 0.6f});
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    RefPtr<NiNode> root = new NiNode;

    // Far red quad attached first, near green quad second but smaller: depth decides, not order.
    RefPtr<NiTriShape> farQuad = MakeQuad(1.0f, 1.0f);
    RefPtr<NiMaterialProperty> red = new NiMaterialProperty;
    red->diffuse = {1, 0, 0};
    red->ambient = {0, 0, 0};
    farQuad->AttachProperty(red);
    RefPtr<NiTriShape> nearQuad = MakeQuad(0.3f, 0.0f);
    RefPtr<NiMaterialProperty> green = new NiMaterialProperty;
    green->diffuse = {0, 1, 0};
    green->ambient = {0, 0, 0};
    nearQuad->AttachProperty(green);
    root->AttachChild(nearQuad);
    root->AttachChild(farQuad);

    // A directional light shining along +z at 60 degrees from the normal: N.L = 0.5.
    RefPtr<NiLight> sun = new NiLight;
    sun->kind = NiLight::DIRECTIONAL;
    float a = 60.0f * 3.14159265f / 180.0f;
    Vec3 dir(std::sin(a), 0, std::cos(a));
    sun->SetRotate(Mat3::FromColumns(dir, Vec3::UNIT_Y, dir.Cross(Vec3::UNIT_Y)));
    root->AttachChild(sun);
    root->Update(0.0f);

    r->ClearViewport(cam);
    r->RenderScene(cam, root);
    auto rgb = Read();
    ExpectNear(Pixel(rgb, 5, 5), {51, 102, 153}, 1, "background");
    ExpectNear(Pixel(rgb, 320, 240), {0, 128, 0}, 3, "near quad lit at N.L 0.5");
    ExpectNear(Pixel(rgb, 320 + 100, 240), {128, 0, 0}, 3, "far quad around it");

    // Blending: a half-transparent white quad in front; fog on the far quad.
    RefPtr<NiTriShape> glass = MakeQuad(0.6f, -1.0f);
    RefPtr<NiMaterialProperty> white = new NiMaterialProperty;
    white->emissive = {1, 1, 1};
    white->alpha = 0.5f;
    glass->AttachProperty(white);
    RefPtr<NiAlphaProperty> blend = new NiAlphaProperty;
    blend->blending = true;
    glass->AttachProperty(blend);
    root->AttachChild(glass);
    RefPtr<NiFogProperty> fog = new NiFogProperty;
    fog->fog = true;
    fog->depth = 0.0f;  // fog from the camera to the far plane
    fog->color = {0, 0, 1};
    NiFrustum fr = cam->GetFrustum();
    fr.farDist = 12.0f;  // far quad at 6: half way into the fog
    cam->SetFrustum(fr);
    farQuad->AttachProperty(fog);
    root->Update(0.0f);

    r->ClearViewport(cam);
    r->RenderScene(cam, root);
    rgb = Read();
    ExpectNear(Pixel(rgb, 320, 240), {128, 192, 128}, 4, "green behind half-white glass");
    ExpectNear(Pixel(rgb, 320 + 100, 240), {64, 0, 128}, 6, "far quad half in blue fog");
}

// Each light adds its own term, whatever the mix of kinds and their order in the tree: a lit
// shape drawn under one set of lights and then another must not keep the first set's shading.
TEST_F(NiGLRendererTest, EachLightAddsItsOwnTermWhateverTheMixAndOrder) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    RefPtr<NiTriShape> quad = MakeQuad(1.0f, 0.0f);
    RefPtr<NiMaterialProperty> white = new NiMaterialProperty;
    white->diffuse = {1, 1, 1};
    white->ambient = {0, 0, 0};
    quad->AttachProperty(white);
    auto directional = [](Vec3 dir, NiColor color) {
        RefPtr<NiLight> l = new NiLight;
        l->kind = NiLight::DIRECTIONAL;
        l->diffuse = color;
        dir = dir.Normalized();
        Vec3 side = dir.Cross(Vec3::UNIT_Y);
        l->SetRotate(Mat3::FromColumns(dir, side.Cross(dir), side));
        return l;
    };
    // Red at N.L 0.5; green from a point light 2 m in front, halved by its attenuation and lit at
    // the quad's corners (N.L 2 / sqrt 6: 104 of 255); blue straight on, halved by its dimmer.
    float a = 60.0f * 3.14159265f / 180.0f;
    RefPtr<NiLight> red = directional({std::sin(a), 0, std::cos(a)}, {1, 0, 0});
    RefPtr<NiLight> green = new NiLight;
    green->kind = NiLight::POINT;
    green->diffuse = {0, 1, 0};
    green->constant = 2.0f;
    green->SetTranslate({0, 0, -2});
    RefPtr<NiLight> blue = directional({0, 0, 1}, {0, 0, 1});
    blue->dimmer = 0.5f;
    struct Case {
        std::vector<NiLight*> lights;
        Rgb want;
        const char* what;
    } cases[] = {
        {{red.Get()}, {128, 0, 0}, "one directional light"},
        {{green.Get()}, {0, 104, 0}, "one point light"},
        {{red.Get(), green.Get()}, {128, 104, 0}, "directional, then point"},
        {{green.Get(), red.Get()}, {128, 104, 0}, "point, then directional"},
        {{green.Get(), blue.Get()}, {0, 104, 128}, "point, then another directional"},
        {{blue.Get(), red.Get(), green.Get()}, {128, 104, 128}, "all three"},
        {{red.Get()}, {128, 0, 0}, "back to one light"},
    };
    for (const Case& c : cases) {
        RefPtr<NiNode> root = new NiNode;
        root->AttachChild(quad);
        for (NiLight* l : c.lights) root->AttachChild(l);
        root->Update(0.0f);
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        ExpectNear(Pixel(Read(), 320, 240), c.want, 3, c.what);
        for (NiLight* l : c.lights) root->DetachChild(l);
        root->DetachChild(quad);
    }
}

// Shapes that share a look still show their own material and fog, also when a property changes
// between frames.
TEST_F(NiGLRendererTest, MaterialAndFogFollowEachDrawAndEachChange) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    NiFrustum fr = cam->GetFrustum();
    fr.farDist = 10.0f;  // the quads at 5: half way into the fog
    cam->SetFrustum(fr);
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiMaterialProperty> mats[2] = {new NiMaterialProperty, new NiMaterialProperty};
    RefPtr<NiFogProperty> fogs[2] = {new NiFogProperty, new NiFogProperty};
    for (int i = 0; i < 2; ++i) {
        RefPtr<NiTriShape> q = MakeQuad(0.5f, 0.0f);
        q->SetTranslate({i == 0 ? -1.0f : 1.0f, 0, 0});
        mats[i]->diffuse = {0, 0, 0};
        mats[i]->ambient = {0, 0, 0};
        fogs[i]->fog = true;
        fogs[i]->depth = 0.0f;
        q->AttachProperty(mats[i]);
        q->AttachProperty(fogs[i]);
        root->AttachChild(q);
    }
    root->Update(0.0f);
    // Unlit (no lights): a quad shows diffuse + emissive, mixed half and half with its fog colour.
    struct Step {
        NiColor emissive[2], fog[2];
        Rgb want[2];
        const char* what;
    } steps[] = {
        {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{128, 0, 0}, {0, 128, 0}}, "own colours, black fog"},
        {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 128}, {0, 128, 0}}, "first material changed"},
        {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 128}, {128, 128, 0}}, "second fog turned red"},
        {{{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 0}}, {{128, 0, 128}, {128, 0, 128}}, "both alike"},
    };
    int x[2] = {-1, -1};
    for (const Step& s : steps) {
        for (int i = 0; i < 2; ++i) {
            mats[i]->emissive = s.emissive[i];
            fogs[i]->color = s.fog[i];
        }
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        auto rgb = Read();
        if (x[0] < 0) {
            // Which side of the picture the first quad landed on, from its own colour.
            x[0] = Pixel(rgb, 192, 240).r > 100 ? 192 : 448;
            x[1] = 640 - x[0];
        }
        ExpectNear(Pixel(rgb, x[0], 240), s.want[0], 3, s.what);
        ExpectNear(Pixel(rgb, x[1], 240), s.want[1], 3, s.what);
    }
}

TEST_F(NiGLRendererTest, HiddenCulledAndZBufferProperty) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiTriShape> wall = MakeQuad(1.0f, 0.0f);
    RefPtr<NiMaterialProperty> m = new NiMaterialProperty;
    m->diffuse = {1, 1, 1};
    wall->AttachProperty(m);
    RefPtr<NiTriShape> behind = MakeQuad(0.5f, 1.0f);
    RefPtr<NiMaterialProperty> m2 = new NiMaterialProperty;
    m2->diffuse = {1, 0, 1};
    behind->AttachProperty(m2);
    root->AttachChild(wall);
    root->AttachChild(behind);
    root->Update(0.0f);

    struct Case {
        const char* what;
        bool hidden, culled, noDepthTest;
        Rgb centre;
    } cases[] = {
        {"plain: wall in front", false, false, false, {255, 255, 255}},
        {"wall hidden", true, false, false, {255, 0, 255}},
        {"wall app-culled", false, true, false, {255, 0, 255}},
        {"depth test off on the back quad", false, false, true, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        wall->SetHidden(c.hidden);
        wall->SetAppCulled(c.culled);
        behind->DetachAllProperties();
        behind->AttachProperty(m2);
        if (c.noDepthTest) {
            RefPtr<NiZBufferProperty> z = new NiZBufferProperty;
            z->test = false;
            behind->AttachProperty(z);
        }
        r->SetBackgroundColor({0, 0, 0});
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        ExpectNear(Pixel(Read(), 320, 240), c.centre, 1, c.what);
    }
}

TEST_F(NiGLRendererTest, ViewportLimitsClearAndDrawing) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    NiViewport v;
    v.left = 0.015625f;
    v.right = 0.515625f;
    v.top = 1.0f - 55.0f / 480.0f;
    v.bottom = v.top - 0.5f;
    cam->SetViewport(v);
    r->FillRect(0, 0, 640, 480, 7, 7, 7);
    r->SetBackgroundColor({1, 1, 1});
    r->ClearViewport(cam);
    auto rgb = Read();
    ExpectNear(Pixel(rgb, 10, 55), {255, 255, 255}, 0, "inset top-left");
    ExpectNear(Pixel(rgb, 329, 294), {255, 255, 255}, 0, "inset bottom-right");
    ExpectNear(Pixel(rgb, 9, 55), {7, 7, 7}, 0, "left of the inset");
    ExpectNear(Pixel(rgb, 330, 294), {7, 7, 7}, 0, "right of the inset");
    ExpectNear(Pixel(rgb, 10, 295), {7, 7, 7}, 0, "below the inset");
}

}  // namespace

TEST_F(NiGLRendererTest, AFrameThatRepeatsTheShownPictureIsNotShownAgain) {
    RefPtr<NiRawImageData> raw = new NiRawImageData(640, 480, NiRawImageData::RGB24);
    RefPtr<NiImage> picture = new NiImage(raw);
    RefPtr<NiRawImageData> small = new NiRawImageData(8, 8, NiRawImageData::RGB24);
    RefPtr<NiImage> pointer = new NiImage(small);
    RefPtr<NiCamera> cam = MakeCamera({0, 0, 0}, {1, 0, 0});
    RefPtr<NiNode> root = new NiNode;
    root->Update(0.0f);
    struct Step {
        const char* what;
        std::function<void()> draw;
        bool shown;
        bool drawn;  // anything reached the driver: a frame the same as the one shown draws nothing
    };
    auto clear = [&] { r->ClearViewport(nullptr); };
    const Step steps[] = {
        {"first frame", clear, true, true},
        {"the same clear", clear, false, false},
        {"the same clear and a pointer", [&] { clear(); r->Blit(pointer, 0, 8, 0, 8, 100, 100, 1); }, true, true},
        {"the pointer where it was", [&] { clear(); r->Blit(pointer, 0, 8, 0, 8, 100, 100, 1); }, false, false},
        {"the pointer moved", [&] { clear(); r->Blit(pointer, 0, 8, 0, 8, 101, 100, 1); }, true, true},
        {"the pointer's pixels changed", [&] { pointer->MarkChanged(); clear(); r->Blit(pointer, 0, 8, 0, 8, 101, 100, 1); }, true, true},
        {"another background colour", [&] { r->SetBackgroundColor({1, 0, 0}); clear(); r->Blit(pointer, 0, 8, 0, 8, 101, 100, 1); }, true, true},
        {"a whole-screen picture", [&] { r->Blit(picture, 0, 640, 0, 480, 0, 0, 0); }, true, true},
        {"the same picture", [&] { r->Blit(picture, 0, 640, 0, 480, 0, 0, 0); }, false, false},
        {"the picture's pixels changed", [&] { picture->MarkChanged(); r->Blit(picture, 0, 640, 0, 480, 0, 0, 0); }, true, true},
        {"a full fill", [&] { r->FillRect(0, 0, 640, 480, 1, 2, 3); }, true, true},
        {"the same fill", [&] { r->FillRect(0, 0, 640, 480, 1, 2, 3); }, false, false},
        {"the same fill after the window was uncovered",
         [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             std::vector<PlatformMessage> messages;
             PlatformTranslateEvent(e, nullptr, messages);
             r->FillRect(0, 0, 640, 480, 1, 2, 3);
         },
         true, true},
        // The rest of the buffer keeps what earlier frames left, so a partial frame is always shown.
        {"a partial fill", [&] { r->FillRect(0, 0, 10, 10, 1, 2, 3); }, true, true},
        {"the same partial fill", [&] { r->FillRect(0, 0, 10, 10, 1, 2, 3); }, true, true},
        {"nothing drawn", [] {}, true, false},
        {"a scene", [&] { clear(); r->RenderScene(cam, root); }, true, true},
        {"the same scene", [&] { clear(); r->RenderScene(cam, root); }, true, true},
    };
    for (const Step& step : steps) {
        int before = r->GetPresentedFrameCount(), drawnBefore = r->GetDrawCommandCount();
        step.draw();
        r->Present();
        EXPECT_EQ(r->GetPresentedFrameCount() - before, step.shown ? 1 : 0) << step.what;
        EXPECT_EQ(r->GetDrawCommandCount() > drawnBefore, step.drawn) << step.what;
    }
}

TEST_F(NiGLRendererTest, AnUnchangedPictureIsStillShownNowAndThen) {
    int before = r->GetPresentedFrameCount();
    for (int i = 0; i < 120; ++i) {
        r->ClearViewport(nullptr);
        r->Present();
    }
    int shown = r->GetPresentedFrameCount() - before;
    EXPECT_GE(shown, 2);
    EXPECT_LE(shown, 10);
}

// A triangle is drawn from its front only (corners counter-clockwise as seen), unless a
// double-sided property is on for it; a mirroring transform turns its front round with it.
TEST_F(NiGLRendererTest, BackFacesAreLeftOutUnlessTheShapeIsDoubleSided) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    struct Case {
        const char* what;
        bool turned;      // turned half round: the camera sees its back
        int doubleSided;  // -1 no property, 0 a property switched off, 1 on
        bool onParent;    // the property on the parent node, inherited
        bool mirrored;
        bool drawn;
    } cases[] = {
        {"front", false, -1, false, false, true},
        {"back", true, -1, false, false, false},
        {"back of a double-sided shape", true, 1, false, false, true},
        {"back, double-sided switched off", true, 0, false, false, false},
        {"back, double-sided from the parent", true, 1, true, false, true},
        {"front of a double-sided shape", false, 1, false, false, true},
        {"front, mirrored: seen from its back", false, -1, false, true, false},
        {"back, mirrored: seen from its front", true, -1, false, true, true},
    };
    for (const Case& c : cases) {
        RefPtr<NiNode> root = new NiNode;
        RefPtr<NiNode> parent = new NiNode;
        RefPtr<NiTriShape> quad = MakeQuad(1.0f, 0.0f);
        RefPtr<NiMaterialProperty> m = new NiMaterialProperty;
        m->diffuse = {1, 1, 0};
        quad->AttachProperty(m);
        if (c.doubleSided >= 0) {
            RefPtr<NiDoubleSidedProperty> d = new NiDoubleSidedProperty;
            d->doubleSided = c.doubleSided == 1;
            (c.onParent ? static_cast<NiAVObject*>(parent.Get()) : quad.Get())->AttachProperty(d);
        }
        if (c.turned) quad->SetRotate(Mat3::RotationY(3.14159265f));
        if (c.mirrored) quad->SetScale(-1.0f);
        parent->AttachChild(quad);
        root->AttachChild(parent);
        root->Update(0.0f);
        r->SetBackgroundColor({0, 0, 1});
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        ExpectNear(Pixel(Read(), 320, 240), c.drawn ? Rgb{255, 255, 0} : Rgb{0, 0, 255}, 1, c.what);
    }
}

// A frame's commands may be drawn only when the frame is presented; each blit still shows what its
// image held when it was asked for, as the shared text image is drawn into again and again.
TEST_F(NiGLRendererTest, AnImageDrawnIntoAgainAfterItsBlitShowsWhatItHeldThen) {
    RefPtr<NiImage> background = MakeImage(640, 480, 10, 20, 30);
    RefPtr<NiImage> text = MakeImage(16, 16, 200, 0, 0);
    for (int frame = 0; frame < 3; ++frame) {
        r->Blit(background, 0, 640, 0, 480, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            uint8_t* px = text->GetRawData()->GetPixels();
            for (int p = 0; p < 16 * 16; ++p) {
                px[p * 3] = uint8_t(50 * i + frame);
                px[p * 3 + 1] = uint8_t(200 - 40 * i);
            }
            text->MarkChanged();
            r->Blit(text, 0, 16, 0, 16, 20 + 30 * i, 40, 1);
        }
        r->Present();
        auto rgb = Read();
        for (int i = 0; i < 4; ++i)
            ExpectNear(Pixel(rgb, 28 + 30 * i, 48), {uint8_t(50 * i + frame), uint8_t(200 - 40 * i), 0}, 0, "each blit");
        ExpectNear(Pixel(rgb, 300, 300), {10, 20, 30}, 0, "the background");
    }
}

// The lights of a tree are gathered once however many of its layers are rendered, and again as soon
// as the tree changes.
TEST_F(NiGLRendererTest, LightsAreGatheredOnceUntilTheTreeChanges) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> layers[3];
    for (int i = 0; i < 3; ++i) {
        layers[i] = new NiNode;
        RefPtr<NiTriShape> quad = MakeQuad(1.0f - 0.2f * float(i), -0.1f * float(i));
        RefPtr<NiMaterialProperty> m = new NiMaterialProperty;
        m->diffuse = {1, 1, 1};
        m->ambient = {0, 0, 0};
        quad->AttachProperty(m);
        layers[i]->AttachChild(quad);
        root->AttachChild(layers[i]);
    }
    auto light = [](NiColor color) {
        RefPtr<NiLight> l = new NiLight;
        l->kind = NiLight::DIRECTIONAL;
        l->diffuse = color;
        l->SetRotate(Mat3::FromColumns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}));
        return l;
    };
    RefPtr<NiLight> red = light({1, 0, 0});
    root->AttachChild(red);
    root->Update(0.0f);
    auto frame = [&] {
        r->ClearViewport(cam);
        for (auto& layer : layers) r->RenderScene(cam, layer);
        r->Present();
        return Pixel(Read(), 320, 240);
    };
    frame();
    int before = r->GetLightGatheringCount();
    ExpectNear(frame(), {255, 0, 0}, 1, "lit by the red light");
    frame();
    EXPECT_EQ(r->GetLightGatheringCount(), before) << "the same tree: the lights are kept";
    RefPtr<NiLight> green = light({0, 1, 0});
    root->AttachChild(green);
    green->Update(0.0f);
    ExpectNear(frame(), {255, 255, 0}, 1, "a light added is seen at once");
    EXPECT_EQ(r->GetLightGatheringCount(), before + 1) << "gathered once for the three layers";
    root->DetachChild(red);
    ExpectNear(frame(), {0, 255, 0}, 1, "a light taken away is gone at once");
}

// A prepared tree's textures are uploaded and its looks' shaders built before they are first seen: a
// part shown later, or the next image of a flip-book, costs no upload and no shader in its frame.
TEST_F(NiGLRendererTest, APreparedTreeUploadsNothingWhenAHiddenPartComesIntoView) {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    RefPtr<NiNode> root = new NiNode;
    const uint8_t a[3] = {200, 10, 10}, b[3] = {10, 200, 10};
    RefPtr<NiTriShape> shown = MakeQuad(1.0f, 0.0f);
    RefPtr<NiTextureProperty> flipBook = new NiTextureProperty;
    flipBook->SetImageAt(0, MakeChecker(64, 64, 8, a, b));
    flipBook->SetImageAt(1, MakeChecker(64, 64, 8, b, a));
    shown->AttachProperty(flipBook);
    RefPtr<NiTriShape> hidden = MakeQuad(0.5f, -0.5f);
    RefPtr<NiTextureProperty> later = new NiTextureProperty;
    later->SetImage(MakeChecker(128, 128, 16, b, b));
    hidden->AttachProperty(later);
    hidden->SetAppCulled(true);
    root->AttachChild(shown);
    root->AttachChild(hidden);
    root->Update(0.0f);
    RefPtr<NiLight> sun = new NiLight;
    sun->kind = NiLight::DIRECTIONAL;
    sun->SetRotate(Mat3::FromColumns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}));
    root->AttachChild(sun);
    RefPtr<NiAlphaProperty> cutOut = new NiAlphaProperty;
    cutOut->alphaTest = true;
    hidden->AttachProperty(cutOut);  // a look of its own
    root->Update(0.0f);
    r->Prepare(root);
    const int uploads = r->GetTextureUploadCount(), programs = r->GetSceneProgramCount();
    EXPECT_EQ(uploads, 3) << "each image of the tree";
    auto frame = [&] {
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        r->Present();
        return Pixel(Read(), 320, 240);
    };
    frame();
    flipBook->SetCurrentImage(1);
    frame();
    hidden->SetAppCulled(false);
    Rgb centre = frame();
    EXPECT_EQ(r->GetTextureUploadCount(), uploads) << "nothing more to upload";
    EXPECT_EQ(r->GetSceneProgramCount(), programs) << "no shader built in play";
    EXPECT_GT(centre.g, 150) << "the part shown draws its own texture";
}
