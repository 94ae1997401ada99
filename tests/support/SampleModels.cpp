/*
 * Builds a textured quad and a small named tree around two of them, giving model tests bones, key
 * tracks, a rotation, a scale and textures to look for.
 */
#include "tests/support/SampleModels.h"

#include "platform/NiProperty.h"

// The quad stands on y = 0, centred in x. Texture v runs downward, so the top corners at y = 1
// have v = 0. An empty texture name leaves the shape without a texture property.
RefPtr<NiTriShape> MakeQuadShape(const std::string& name, const std::string& texture) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}};
    data->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    data->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    data->triangles = {0, 1, 2, 0, 2, 3};
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName(name);
    if (!texture.empty()) {
        RefPtr<NiTextureProperty> tex = new NiTextureProperty;
        tex->SetFileName(texture);
        shape->AttachProperty(tex);
    }
    return shape;
}

RefPtr<NiNode> MakeSampleFigure() {
    RefPtr<Ni3dsAnimationNode> root = new Ni3dsAnimationNode;
    root->SetName("Scene Root");
    RefPtr<Ni3dsBone> bip = new Ni3dsBone;
    bip->SetName("Bip01");
    bip->SetTranslate({0, 0, 95.0f});
    // The three tracks have different lengths and times: position runs from 0 to 1, rotation has a
    // single key at 0.5, and visibility drops to 0 at 0.75.
    NiPosKey** pos = new NiPosKey*[2]{new NiPosKey(0.0f, {0, 0, 95}), new NiPosKey(1.0f, {10, 0, 95})};
    bip->SetPositionKeys(pos, 2, true);
    NiRotKey** rot = new NiRotKey*[1]{new NiRotKey(0.5f, NiQuaternion::FromRotation(Mat3::RotationZ(0.5f)))};
    bip->SetRotationKeys(rot, 1, true);
    NiVisKey* vis = new NiVisKey[2]{{0.0f, 1}, {0.75f, 0}};
    bip->SetVisibilityKeys(vis, 2, true);
    RefPtr<Ni3dsBone> pelvis = new Ni3dsBone;
    pelvis->SetName("Bip01 Pelvis");
    pelvis->SetRotate(Mat3::RotationX(0.3f));
    pelvis->AttachChild(MakeQuadShape("Body", "Body.bmp"));
    bip->AttachChild(pelvis);
    root->AttachChild(bip);

    RefPtr<NiNode> bat = new NiNode;
    bat->SetName("Bat");
    bat->SetTranslate({20, 0, 120});
    // Doubles the one-unit quad below it, so the bat spans x 19 to 21 and y 0 to 2.
    bat->SetScale(2.0f);
    bat->AttachChild(MakeQuadShape("BatMesh", "bat1.tga"));
    root->AttachChild(bat);
    return root;
}

