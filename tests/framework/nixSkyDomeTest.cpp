/*
 * Builds sky domes and checks them from four sides: the mesh geometry, the state of a new dome,
 * the setters, and the way a dome moves when it is drawn. The mesh comes straight from BuildMesh,
 * while the other tests construct a dome and read back its shape, colours and properties. The
 * setters are checked through the vertex colours and the data's revision as well as the getters.
 * In the last test the headless renderer draws the dome, and that drawing is what moves it to the
 * camera. The texture mode is class-wide state, so its value stays set after the test that changes
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "framework/nixSkyDome.h"
#include "platform/NiHeadlessRenderer.h"

namespace {
// The far distance is a parameter because the dome's height under the camera depends on it. Update
// comes last, so that the translation is in the world data before the camera is used.
RefPtr<NiCamera> CameraAt(const Vec3& p, float far) {
    RefPtr<NiCamera> camera = new NiCamera;
    NiFrustum f;
    f.farDist = far;
    camera->SetFrustum(f);
    camera->SetTranslate(p);
    camera->Update(0.0f);
    return camera;
}
}  // namespace

TEST(nixSkyDome, MeshIsAFlattenedHemisphereSeenFromInside) {
    RefPtr<NiTriShapeData> d = nixSkyDome::BuildMesh();
    EXPECT_EQ(d->GetTriangleCount(), 40u);
    // Counting positions instead of vertices lets a repeated vertex count once. The numbers agree
    // with Euler's formula for an open cap: 40 triangles and 10 border edges make (120 + 10) / 2 =
    // 65 edges, and 26 - 65 + 40 = 1.
    std::set<std::tuple<float, float, float>> distinct;
    for (const Vec3& v : d->vertices) distinct.insert({v.x, v.y, v.z});
    EXPECT_EQ(distinct.size(), 26u);
    for (size_t i = 0; i < d->vertices.size(); ++i) {
        const Vec3& v = d->vertices[i];
        // Undoing the flattening must put the vertex back on the unit sphere.
        float z = v.z / nixSkyDome::FLATTEN;
        EXPECT_NEAR(v.x * v.x + v.y * v.y + z * z, 1.0f, 1e-5) << i;
        EXPECT_GE(v.z, 0.0f);
        // The texture is projected straight down: x from -1 to 1 maps to u from 0 to 1, and y = 1
        // maps to v = 0, so the zenith samples the middle of the image.
        EXPECT_NEAR(d->uvs[i].x, 0.5f + v.x / 2, 1e-6);
        EXPECT_NEAR(d->uvs[i].y, 0.5f - v.y / 2, 1e-6);
    }
    // Every triangle is used once per edge pair (a closed cap with the horizon as its only border),
    // and wound so that its normal points towards the centre.
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < d->triangles.size(); t += 3) {
        int a = d->triangles[t], b = d->triangles[t + 1], c = d->triangles[t + 2];
        Vec3 pa = d->vertices[a], pb = d->vertices[b], pc = d->vertices[c];
        Vec3 n = (pb - pa).Cross(pc - pa);
        Vec3 centroid = (pa + pb + pc) / 3.0f;
        // The centroid is also the direction from the centre outwards, so a negative product means
        // an inward normal.
        EXPECT_LT(n.Dot(centroid), 0.0f) << "triangle " << t / 3;
        // Edges are stored with their direction. Neighbours with equal winding walk a shared edge
        // in opposite directions, so each entry stays at 1, and an edge without its reverse lies
        // on the border.
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[{u, v}];
    }
    int border = 0;
    for (auto& [e, n] : edges) {
        EXPECT_EQ(n, 1);
        if (!edges.count({e.second, e.first})) {
            ++border;
            EXPECT_EQ(d->vertices[e.first].z, 0.0f);
        }
    }
    EXPECT_EQ(border, 10);  // the horizon ring
}

TEST(nixSkyDome, NewDomeIsTransparentWhiteAndDrawnWithoutDepth) {
    // The mode is changed between the two constructions, so that each dome can be shown to keep
    // the value it was built with.
    nixSkyDome::SetTextureMode(2);
    RefPtr<nixSkyDome> dome = new nixSkyDome(1800.0f);
    nixSkyDome::SetTextureMode(1);
    RefPtr<nixSkyDome> later = new nixSkyDome(1650.0f);
    EXPECT_EQ(dome->GetScale(), 1800.0f);
    for (const NiColorA& c : dome->GetShape()->GetData()->colors) {
        EXPECT_EQ(c.a, 0.0f);
        EXPECT_EQ(c.r, 1.0f);
    }
    auto* z = static_cast<NiZBufferProperty*>(dome->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->test);
    EXPECT_FALSE(z->write);
    auto* alpha = static_cast<NiAlphaProperty*>(dome->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->blending);
    EXPECT_EQ(static_cast<NiVertexColorProperty*>(dome->GetProperty(NiProperty::VERTEX_COLOR))->mode, 1);
    // The texture mode taken at construction only.
    EXPECT_EQ(dome->GetTextureModeProperty()->filterMode, 2);
    EXPECT_EQ(later->GetTextureModeProperty()->filterMode, 1);
    // The zenith is up (world y) at a fifth of the radius; the mesh's y axis runs to world -z.
    dome->Update(0.0f);
    const NiTransform& w = dome->GetShape()->GetWorldTransform();
    Vec3 zenith = w * Vec3(0, 0, nixSkyDome::FLATTEN);
    EXPECT_NEAR(zenith.y, 360.0f, 1e-3);
    Vec3 north = w * Vec3(0, 1, 0);
    EXPECT_NEAR(north.z, -1800.0f, 1e-3);
    EXPECT_EQ(dome->GetCameraAction()->GetTarget(), dome.Get());
}

TEST(nixSkyDome, SettersClampAndScaleTakesTheMagnitude) {
    RefPtr<nixSkyDome> dome = new nixSkyDome(1800.0f);
    struct Case { float alpha, brightness, storedAlpha, storedBrightness; };
    for (const Case& c : {Case{1.7f, -0.2f, 1.0f, 0.0f}, Case{0.25f, 0.5f, 0.25f, 0.5f},
                          Case{NAN, 2.0f, 0.0f, 1.0f}}) {
        // Taken before both setters, so the check below proves that the pair raises the revision,
        // not each setter by itself.
        uint32_t revision = dome->GetShape()->GetData()->revision;
        dome->SetAlpha(c.alpha);
        dome->SetBrightness(c.brightness);
        EXPECT_EQ(dome->GetAlpha(), c.storedAlpha);
        EXPECT_EQ(dome->GetBrightness(), c.storedBrightness);
        for (const NiColorA& v : dome->GetShape()->GetData()->colors) {
            ASSERT_EQ(v.a, c.storedAlpha);
            ASSERT_EQ(v.g, c.storedBrightness);
        }
        EXPECT_GT(dome->GetShape()->GetData()->revision, revision);  // renderers re-upload the colours
    }
    // The factor multiplies the constructed radius: |-2| x 1800 = 3600. The sign survives in the
    // factor alone.
    dome->SetScale(-2.0f);
    EXPECT_EQ(dome->GetScale(), 3600.0f);
    EXPECT_EQ(dome->GetScaleFactor(), -2.0f);
}

TEST(nixSkyDome, TextureIsSwappedAndCleared) {
    RefPtr<nixSkyDome> dome = new nixSkyDome(1800.0f);
    RefPtr<NiTextureProperty> a = new NiTextureProperty, b = new NiTextureProperty;
    dome->SetTextureProperty(a);
    EXPECT_EQ(dome->GetProperty(NiProperty::TEXTURE), a.Get());
    // Setting the property that is already attached must not lose it.
    dome->SetTextureProperty(a);
    EXPECT_EQ(dome->GetProperty(NiProperty::TEXTURE), a.Get());
    // An equal count after the swap shows that the old texture was detached and not just hidden
    // behind the new one.
    size_t count = dome->GetProperties().size();
    dome->SetTextureProperty(b);
    EXPECT_EQ(dome->GetProperty(NiProperty::TEXTURE), b.Get());
    EXPECT_EQ(dome->GetProperties().size(), count);
    dome->SetTextureProperty(nullptr);
    EXPECT_EQ(dome->GetProperty(NiProperty::TEXTURE), nullptr);
    EXPECT_EQ(dome->GetTextureProperty(), nullptr);
}

// The dome follows the camera it is drawn for: x and z the camera's, y the camera's height scaled
// by 1 - 1 / (|scale factor| x far).
TEST(nixSkyDome, DrawingFollowsTheCamera) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<nixSkyDome> dome = new nixSkyDome(1800.0f);
    // This height has no part in the result: drawing replaces it with 10 x (1 - 1 / 3000), about
    // 9.9967.
    dome->SetPosition({0, -200, 0});
    root->AttachChild(dome);
    root->Update(0.0f);
    NiHeadlessRenderer renderer;
    RefPtr<NiCamera> camera = CameraAt({30, 10, -40}, 3000.0f);
    renderer.RenderScene(camera, root);
    EXPECT_EQ(renderer.GetDrawnGeometry().size(), 1u);
    EXPECT_FLOAT_EQ(dome->GetTranslate().x, 30.0f);
    EXPECT_FLOAT_EQ(dome->GetTranslate().z, -40.0f);
    EXPECT_FLOAT_EQ(dome->GetTranslate().y, 10.0f * (1.0f - 1.0f / 3000.0f));
    EXPECT_FLOAT_EQ(dome->GetShape()->GetWorldTranslate().x, 30.0f);  // world data refreshed
    // Here |-0.5| x 3000 = 1500, so the height becomes about 9.9933. No Update is called before
    // the second drawing.
    dome->SetScale(-0.5f);
    renderer.RenderScene(camera, root);
    EXPECT_FLOAT_EQ(dome->GetTranslate().y, 10.0f * (1.0f - 1.0f / (0.5f * 3000.0f)));
    // Unbound, the action does nothing.
    EXPECT_FALSE(dome->GetCameraAction()->Apply(0.0f, nullptr));
}
