/*
 * Checks how nixScreenPolyRect turns screen fractions into a blended four-vertex polygon, and how
 * Remove gives that polygon up while another owner still holds it.
 */
#include <gtest/gtest.h>

#include "framework/nixScreenPolyRect.h"

namespace {

TEST(nixScreenPolyRectTest, FractionsFromTheTopBecomeVerticesWithYUp) {
    struct Case {
        // Input y runs down and vertex y runs up: top 0.1 and height 0.4 give topY = 1 - 0.1 = 0.9
        // and bottomY = 0.9 - 0.4 = 0.5.
        float l, t, w, h;
        float bottomY, topY;
    } cases[] = {{0, 0, 1, 1, 0, 1}, {0.1f, 0.1f, 0.4f, 0.4f, 0.5f, 0.9f}};
    for (const Case& c : cases) {
        nixScreenPolyRect rect(c.l, c.t, c.w, c.h);
        NiScreenPolygon* p = rect.GetPolygon();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->GetVertexCount(), 4);
        const auto& v = p->GetVertices();
        // The vertices run bottom left, bottom right, top right, top left, so index 2 carries
        // texture coordinate (1, 1).
        const float xs[4] = {c.l, c.l + c.w, c.l + c.w, c.l};
        const float ys[4] = {c.bottomY, c.bottomY, c.topY, c.topY};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
            EXPECT_NEAR(v[i].y, ys[i], 1e-6f) << i;
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_FLOAT_EQ(p->GetColors()[i].a, 0.3f);
            EXPECT_EQ(p->GetColors()[i].r + p->GetColors()[i].g + p->GetColors()[i].b, 0.0f);
        }
        EXPECT_EQ(p->GetTextureCoords()[2].x, 1.0f);
        EXPECT_EQ(p->GetTextureCoords()[2].y, 1.0f);
        auto* alpha = static_cast<NiAlphaProperty*>(p->GetProperty(NiProperty::ALPHA));
        ASSERT_TRUE(alpha);
        EXPECT_TRUE(alpha->blending);
        EXPECT_EQ(alpha->srcFactor, 6);
        EXPECT_EQ(alpha->destFactor, 7);
    }
}

TEST(nixScreenPolyRectTest, RemoveReleasesOnceAndOwnersKeepWhatTheyHold) {
    nixScreenPolyRect rect(0, 0, 0.5f, 0.5f);
    RefPtr<NiScreenPolygon> held = rect.GetPolygon();  // e.g. a camera's list
    rect.Remove();
    EXPECT_EQ(rect.GetPolygon(), nullptr);
    EXPECT_EQ(rect.GetAlphaProperty(), nullptr);
    // Remove also detaches the alpha property from the polygon, so a remaining owner keeps it
    // without blending.
    EXPECT_EQ(held->GetProperty(NiProperty::ALPHA), nullptr);
    EXPECT_EQ(held->GetRefCount(), 1u);
    rect.Remove();
    EXPECT_EQ(rect.GetPolygon(), nullptr);
}

}  // namespace
