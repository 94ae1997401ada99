#include <gtest/gtest.h>

#include <cmath>

#include "framework/nixShadowRenderer.h"
#include "tests/support/SceneFixtures.h"

namespace {

// A flat square receiver of side 2*half in the plane y = 0, centred at the origin, with a grid of
// (cells+1)^2 vertices and its own uvs.
RefPtr<NiTriShape> GroundGrid(float half, int cells) {
    RefPtr<NiTriShapeData> d = new NiTriShapeData;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            d->vertices.push_back({-half + 2 * half * i / cells, 0, -half + 2 * half * j / cells});
            d->uvs.push_back({float(i) / cells, float(j) / cells});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint16_t a = uint16_t(j * (cells + 1) + i);
            for (uint16_t v : {a, uint16_t(a + 1), uint16_t(a + cells + 2), a, uint16_t(a + cells + 2), uint16_t(a + cells + 1)})
                d->triangles.push_back(v);
        }
    return new NiTriShape(d);
}

// The shadow image's colour at texture coordinates (u, v); white outside.
scenefix::Rgb Sample(NiImage* image, const NiPoint2& uv) {
    const NiRawImageData* raw = image->GetRawData();
    int n = raw->GetWidth();
    if (uv.x < 0 || uv.x >= 1 || uv.y < 0 || uv.y >= 1) return {255, 255, 255};
    const uint8_t* p = raw->GetPixels() + (size_t(uv.y * n) * n + size_t(uv.x * n)) * 3;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(nixShadowRenderer, UpAxisIsTheWorldAxisLeastAlignedWithTheLight) {
    struct Case { Vec3 light, up; };
    for (const Case& c : {Case{{0, -1, 0}, Vec3::UNIT_X}, Case{{1, 0, 0}, Vec3::UNIT_Y},
                          Case{{0.8f, 0.6f, 0}, Vec3::UNIT_Z}, Case{{0, 0.3f, -1}, Vec3::UNIT_X},
                          Case{{0.2f, -1, 0.5f}, Vec3::UNIT_X}})
        EXPECT_EQ(nixShadowRenderer::ChooseUpAxis(c.light), c.up) << c.light.x << "," << c.light.y << "," << c.light.z;
}

// A box-shaped caster 2 m above a receiver grid, the light slanting down: the receiver vertices in
// the caster's shadow map to shadow-coloured texels, those beside it to white, and the shadow is
// displaced along the light.
TEST(nixShadowRenderer, ProjectsACasterOntoAReceiver) {
    RefPtr<NiNode> world = new NiNode;
    nixShadowRenderer shadows(world, 128);
    shadows.SetShadowColor({0.25f, 0.25f, 0.25f});
    Vec3 light = Vec3(0.5f, -1.0f, 0.0f).Normalized();
    shadows.SetLightDirection(light);
    RefPtr<NiTriShape> ground = GroundGrid(4.0f, 32);
    world->AttachChild(ground);
    world->Update(0.0f);
    ASSERT_TRUE(shadows.AddReceiver(ground));

    RefPtr<NiTriShape> caster = scenefix::MakeSphere(0.5f, 12, 8);
    caster->SetTranslate({0, 2, 0});
    shadows.GetCasterRoot()->AttachChild(caster);
    shadows.EnableReceivers(true);
    shadows.Render(0.0f);

    EXPECT_EQ(shadows.GetReceiverTexture()->GetImageAt(0), shadows.GetShadowImage());
    const std::vector<NiPoint2>& set = *ground->GetTextureSet(1);
    const auto& verts = ground->GetData()->vertices;
    // The ball's centre lands at x = 2 / tan: 1 m along the light's horizontal direction.
    Vec3 centre{1.0f, 0, 0};
    int dark = 0, light_ = 0;
    for (size_t i = 0; i < verts.size(); ++i) {
        float dist = (verts[i] - centre).Length();
        scenefix::Rgb c = Sample(shadows.GetShadowImage(), set[i]);
        if (dist < 0.3f) {
            EXPECT_EQ(c.r, 64) << verts[i].x << "," << verts[i].z;
            ++dark;
        } else if (dist > 0.9f) {
            EXPECT_EQ(c.r, 255) << verts[i].x << "," << verts[i].z;
            ++light_;
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light_, 0);
    // Directly below the ball (no displacement) stays lit.
    for (size_t i = 0; i < verts.size(); ++i) {
        if ((verts[i] - Vec3(-0.25f, 0, 0)).Length() < 0.05f) {
            EXPECT_EQ(Sample(shadows.GetShadowImage(), set[i]).r, 255);
        }
    }
    // The receiver's own texture coordinates are untouched.
    EXPECT_EQ(ground->GetData()->uvs[1].x, 1.0f / 32);

    // The ground quad lies on the plane y = 0 around the shadow, and multiplies the frame.
    NiTriShape* quad = shadows.GetGroundQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetParent(), world.Get());
    Vec3 sum;
    for (const Vec3& v : quad->GetData()->vertices) {
        EXPECT_NEAR(v.y, 0.0f, 1e-3);
        sum += v;
    }
    EXPECT_NEAR(sum.x / 4, 1.0f, 0.05f);
    EXPECT_NEAR(sum.z / 4, 0.0f, 0.05f);
    auto* alpha = static_cast<NiAlphaProperty*>(quad->GetProperty(NiProperty::ALPHA));
    EXPECT_EQ(alpha->srcFactor, 1);
    EXPECT_EQ(alpha->destFactor, 2);
    // The fog and render states are off the caster root again.
    EXPECT_TRUE(shadows.GetCasterRoot()->GetProperties().empty());
    EXPECT_TRUE(shadows.GetColorFog()->fog);
}

TEST(nixShadowRenderer, WithoutCastersReceiversLoseTheShadowTexture) {
    nixShadowRenderer shadows(nullptr, 32);
    RefPtr<NiTriShape> ground = GroundGrid(1.0f, 2);
    ground->Update(0.0f);
    ASSERT_TRUE(shadows.AddReceiver(ground));
    RefPtr<NiTriShape> caster = scenefix::MakeSphere(0.5f, 6, 4);
    shadows.GetCasterRoot()->AttachChild(caster);
    shadows.EnableReceivers(true);
    shadows.Render(0.0f);
    EXPECT_NE(shadows.GetReceiverTexture()->GetImageAt(0), nullptr);
    shadows.EnableReceivers(false);
    shadows.Render(0.0f);
    EXPECT_EQ(shadows.GetReceiverTexture()->GetImageAt(0), nullptr);
}

TEST(nixShadowRenderer, ReceiversGetASecondTextureSetOrAreRefused) {
    nixShadowRenderer shadows(nullptr);
    // With uvs: one more set; without: two; two already: unchanged; no data: refused.
    RefPtr<NiTriShape> withUvs = GroundGrid(1, 1);
    RefPtr<NiTriShape> bare = GroundGrid(1, 1);
    bare->GetData()->uvs.clear();
    RefPtr<NiTriShape> two = GroundGrid(1, 1);
    std::vector<float> buffer(two->GetData()->vertices.size() * 3, 0.25f);
    ASSERT_TRUE(two->AddTextureSet(buffer.data(), two->GetData()->vertices.size()));
    RefPtr<NiTriShape> empty = new NiTriShape;
    NiTextureProperty* own = new NiTextureProperty;
    withUvs->AttachProperty(own);

    EXPECT_TRUE(shadows.AddReceiver(withUvs));
    EXPECT_TRUE(shadows.AddReceiver(bare));
    EXPECT_TRUE(shadows.AddReceiver(two));
    EXPECT_FALSE(shadows.AddReceiver(empty));
    EXPECT_EQ(withUvs->GetTextureSetCount(), 2u);
    EXPECT_EQ(bare->GetTextureSetCount(), 2u);
    EXPECT_EQ(two->GetTextureSetCount(), 2u);
    EXPECT_EQ((*two->GetTextureSet(1))[0].x, 0.25f);
    EXPECT_EQ(shadows.GetReceivers().size(), 3u);
    EXPECT_TRUE(empty->GetProperties().empty());
    // The receiver keeps its own texture first; the shadow texture comes after it.
    EXPECT_EQ(withUvs->GetProperty(NiProperty::TEXTURE), own);
    EXPECT_EQ(withUvs->GetProperties().back().Get(), shadows.GetReceiverTexture());
}

TEST(nixShadowRenderer, HidingTheGroundQuadKeepsItBuilt) {
    RefPtr<NiNode> world = new NiNode;
    nixShadowRenderer shadows(world, 16);
    shadows.GetCasterRoot()->AttachChild(scenefix::MakeSphere(0.5f, 6, 4));
    shadows.Render(0.0f);
    NiTriShape* quad = shadows.GetGroundQuad();
    ASSERT_NE(quad, nullptr);
    shadows.ShowGroundQuad(false);
    shadows.Render(0.0f);
    EXPECT_TRUE(quad->GetAppCulled());
    shadows.ShowGroundQuad(true);
    shadows.Render(0.0f);
    EXPECT_EQ(shadows.GetGroundQuad(), quad);
    EXPECT_FALSE(quad->GetAppCulled());
    EXPECT_EQ(world->GetChildCount(), 1u);
}
