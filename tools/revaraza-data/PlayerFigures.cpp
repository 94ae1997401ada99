#include "tools/revaraza-data/PlayerFigures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "game/data/GameDataTables.h"
#include "game/data/PlayerRecord.h"
#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiProperty.h"

namespace {

constexpr float kPi = 3.14159265f;

enum Skin { NONE, BODY, FACE };

struct Bone {
    const char* name;
    int parent;
    Vec3 offset;       // rest translation in the parent, cm
    Vec3 boxSize;      // segment box; zero size for none
    Vec3 boxCentre;    // in the bone's frame
    Skin skin;
};

// Figures face model -Y with Z up, so the figure's right side is model -X.
const Bone kBones[] = {
    {"Scene Root", -1, {0, 0, 0}, {}, {}, NONE},
    {"Bip01", 0, {0, 0, 95}, {}, {}, NONE},
    {"Bip01 Pelvis", 1, {0, 0, 0}, {34, 20, 16}, {0, 0, 0}, BODY},
    {"Bip01 Spine", 2, {0, 0, 8}, {32, 18, 22}, {0, 0, 11}, BODY},
    {"Bip01 Spine1", 3, {0, 0, 22}, {40, 21, 24}, {0, 0, 10}, BODY},
    {"Bip01 Neck", 4, {0, 0, 24}, {8, 8, 8}, {0, 0, 3}, BODY},
    {"Bip01 Head", 5, {0, 0, 7}, {18, 20, 24}, {0, 0, 12}, FACE},
    {"Bip01 L Clavicle", 4, {8, 0, 20}, {}, {}, NONE},
    {"Bip01 L UpperArm", 7, {12, 0, 0}, {9, 9, 28}, {0, 0, -14}, BODY},
    {"Bip01 L Forearm", 8, {0, 0, -28}, {8, 8, 25}, {0, 0, -12.5f}, BODY},
    {"Bip01 L Hand", 9, {0, 0, -25}, {8, 4, 10}, {0, 0, -5}, BODY},
    {"Bip01 R Clavicle", 4, {-8, 0, 20}, {}, {}, NONE},
    {"Bip01 R UpperArm", 11, {-12, 0, 0}, {9, 9, 28}, {0, 0, -14}, BODY},
    {"Bip01 R Forearm", 12, {0, 0, -28}, {8, 8, 25}, {0, 0, -12.5f}, BODY},
    {"Bip01 R Hand", 13, {0, 0, -25}, {8, 4, 10}, {0, 0, -5}, BODY},
    {"Bip01 L Thigh", 2, {10, 0, -6}, {14, 14, 42}, {0, 0, -21}, BODY},
    {"Bip01 L Calf", 15, {0, 0, -42}, {11, 11, 41}, {0, 0, -20.5f}, BODY},
    {"Bip01 L Foot", 16, {0, 0, -41}, {10, 26, 6}, {0, -6, -3}, BODY},
    {"Bip01 R Thigh", 2, {-10, 0, -6}, {14, 14, 42}, {0, 0, -21}, BODY},
    {"Bip01 R Calf", 18, {0, 0, -42}, {11, 11, 41}, {0, 0, -20.5f}, BODY},
    {"Bip01 R Foot", 19, {0, 0, -41}, {10, 26, 6}, {0, -6, -3}, BODY},
};
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));

RefPtr<NiTextureProperty> Texture(const std::string& file) {
    RefPtr<NiTextureProperty> t = new NiTextureProperty;
    t->SetFileName(file);
    return t;
}

// A box of six separately lit faces.
RefPtr<NiTriShape> Box(const std::string& name, const Vec3& size, const Vec3& centre, NiTextureProperty* texture) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Vec3 h = size * 0.5f;
    // Each face: normal axis n, the two in-face axes u and v.
    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        int n = axes[f][0], u = axes[f][1], v = axes[f][2];
        float sign = (f % 2 == 0) ? 1.0f : -1.0f;
        Vec3 normal = Vec3::ZERO;
        normal[n] = sign;
        uint16_t base = uint16_t(data->vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            Vec3 p = centre;
            p[n] += sign * h[n];
            p[u] += c[0] * h[u];
            p[v] += c[1] * h[v];
            data->vertices.push_back(p);
            data->normals.push_back(normal);
            data->uvs.push_back({(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f});
        }
        // Wind counter-clockwise seen from outside: flip when the corner order turns the other way.
        const Vec3& a = data->vertices[base];
        Vec3 e1 = data->vertices[base + 1u] - a, e2 = data->vertices[base + 2u] - a;
        Vec3 cross = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        bool flip = cross.x * normal.x + cross.y * normal.y + cross.z * normal.z < 0;
        const uint16_t b1 = uint16_t(base + (flip ? 2 : 1)), b2 = uint16_t(base + (flip ? 1 : 2));
        const uint16_t c1 = uint16_t(base + (flip ? 3 : 2)), c2 = uint16_t(base + (flip ? 2 : 3));
        data->triangles.insert(data->triangles.end(), {base, b1, b2, base, c1, c2});
    }
    // Figures are level-of-detail meshes: the renderers count what they draw.
    RefPtr<NiTriShape> shape = new NiClod(data);
    shape->SetName(name);
    if (texture) shape->AttachProperty(texture);
    return shape;
}

// The bare skeleton; 'nodes' gets each bone by table index.
RefPtr<NiNode> Skeleton(std::vector<Ni3dsAnimationNode*>& nodes) {
    nodes.assign(kBoneCount, nullptr);
    RefPtr<Ni3dsAnimationNode> root;
    for (int i = 0; i < kBoneCount; ++i) {
        RefPtr<Ni3dsAnimationNode> node = i == 0 ? RefPtr<Ni3dsAnimationNode>(new Ni3dsAnimationNode)
                                                 : RefPtr<Ni3dsAnimationNode>(new Ni3dsBone);
        node->SetName(kBones[i].name);
        node->SetTranslate(kBones[i].offset);
        if (i == 0) root = node;
        else nodes[size_t(kBones[i].parent)]->AttachChild(node);
        nodes[size_t(i)] = node;
    }
    return root;
}

int BoneIndex(const std::string& name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (name == kBones[i].name) return i;
    return -1;
}

// ---- motion

enum Kind { IDLE, RUN, THROW, UNDERHAND, CATCH, SWING, HALF_SWING, STANCE, SQUAT_IN, SQUAT, SQUAT_OUT, GROUNDER, LOOK };

struct Motion {
    Kind kind = IDLE;
    float release = 0.5f;     // throws and pitches: fraction of the clip at which the ball leaves the hand
    float reach = -1.4f;      // catches: glove arm angle
    float travel = 0.0f;      // whole-body clips: cm moved forward by the end
};

// The right-handed clip a left-handed one mirrors.
int RightHandedOf(int id) {
    static const int kMap[][2] = {{49, 15}, {50, 17}, {51, 18}, {52, 20}, {53, 21}, {54, 23}, {55, 24}, {56, 25},
                                  {57, 26}, {58, 27}, {59, 28}, {60, 30}, {61, 29}, {62, 44}, {63, 45}, {64, 46}};
    for (const auto& m : kMap)
        if (m[0] == id) return m[1];
    return id;
}

Motion MotionOf(int id) {
    Motion m;
    switch (id) {
    case 16: case 22: case 75: case 32: case 70: case 74: case 38: case 11: m.kind = RUN; break;
    case 3: m.kind = UNDERHAND; m.release = 0.5f; break;
    case 83: m.kind = THROW; m.release = 0.4791666f; m.travel = 50; break;
    case 82: m.kind = THROW; m.release = 0.6212121f; m.travel = 80; break;
    case 90: m.kind = THROW; m.release = 0.5f; break;
    case 65: m.kind = CATCH; m.reach = -1.4f; break;
    case 77: m.kind = CATCH; m.reach = -2.8f; m.travel = 150; break;
    case 79: m.kind = CATCH; m.reach = -1.6f; m.travel = 150; break;
    case 78: m.kind = CATCH; m.reach = -0.6f; m.travel = 150; break;
    case 1: case 66: m.kind = CATCH; m.reach = -1.0f; break;
    case 28: m.kind = SWING; break;
    case 24: m.kind = SWING; break;
    case 20: m.kind = HALF_SWING; break;
    case 15: case 17: case 18: case 25: case 26: case 30: case 44: case 45: case 46: case 23: case 27: case 48:
        m.kind = STANCE; break;
    case 88: m.kind = SQUAT_IN; break;
    case 87: m.kind = SQUAT; break;
    case 89: m.kind = SQUAT_OUT; break;
    case 95: case 96: m.kind = GROUNDER; break;
    case 91: case 92: case 93: case 12: case 13: m.kind = LOOK; break;
    case 40: m.travel = 120; break;
    case 21: m.kind = RUN; m.travel = 200; break;
    case 29: m.travel = 150; break;
    case 39: m.travel = 30; break;
    case 41: m.kind = GROUNDER; m.travel = 250; break;
    case 43: m.travel = 100; break;
    default: break;
    }
    return m;
}

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// A key of an arm swing: at clip fraction u the arm stands at 'angle' (radians about the bone's x
// axis) and turns at 'rate' radians per clip.
struct ArmKey {
    float u, angle, rate;
};

// The arm angle at clip fraction u on the curve through the keys (cubic between each two, with
// the keys' rates); before the first key and after the last the angle stays at theirs.
float ArmAngle(const ArmKey* keys, size_t count, float u) {
    if (u <= keys[0].u) return keys[0].angle;
    for (size_t i = 1; i < count; ++i) {
        const ArmKey &a = keys[i - 1], &b = keys[i];
        if (u > b.u) continue;
        const float d = b.u - a.u, x = (u - a.u) / d, x2 = x * x, x3 = x2 * x;
        return (2 * x3 - 3 * x2 + 1) * a.angle + (x3 - 2 * x2 + x) * d * a.rate + (3 * x2 - 2 * x3) * b.angle +
               (x3 - x2) * d * b.rate;
    }
    return keys[count - 1].angle;
}

// The pose of every moving bone at clip fraction u (0..1) of a clip of the motion.
void Pose(const Motion& m, float u, std::map<std::string, Mat3>& rot, float& drop) {
    const float cycle = std::sin(2 * kPi * u);  // periodic: looping clips end as they begin
    drop = 0.0f;
    switch (m.kind) {
    case IDLE:
        rot["Bip01 Spine1"] = Mat3::RotationX(0.04f * cycle);
        rot["Bip01 L UpperArm"] = Mat3::RotationY(-0.12f - 0.03f * cycle);
        rot["Bip01 R UpperArm"] = Mat3::RotationY(0.12f + 0.03f * cycle);
        break;
    case RUN:
        rot["Bip01 L Thigh"] = Mat3::RotationX(0.7f * cycle);
        rot["Bip01 R Thigh"] = Mat3::RotationX(-0.7f * cycle);
        rot["Bip01 L Calf"] = Mat3::RotationX(0.5f + 0.4f * cycle);
        rot["Bip01 R Calf"] = Mat3::RotationX(0.5f - 0.4f * cycle);
        rot["Bip01 L UpperArm"] = Mat3::RotationX(-0.6f * cycle);
        rot["Bip01 R UpperArm"] = Mat3::RotationX(0.6f * cycle);
        rot["Bip01 L Forearm"] = rot["Bip01 R Forearm"] = Mat3::RotationX(-1.2f);
        rot["Bip01 Spine"] = Mat3::RotationX(-0.15f);
        break;
    case THROW: {
        // Arm goes back and up until the release, then whips forward and down.
        float back = u < m.release ? Smooth(u / m.release) : 1.0f - Smooth((u - m.release) / (1.0f - m.release));
        float arm = u < m.release ? 2.6f * back : 2.6f - 3.8f * Smooth((u - m.release) / (0.3f * (1 - m.release) + 1e-3f));
        rot["Bip01 R UpperArm"] = Mat3::RotationX(arm);
        rot["Bip01 R Forearm"] = Mat3::RotationX(-0.8f * back);
        rot["Bip01 Spine"] = Mat3::RotationZ(0.6f * back - 0.4f * (u > m.release ? 1.0f : 0.0f));
        rot["Bip01 L UpperArm"] = Mat3::RotationX(-1.0f * back);
        break;
    }
    case UNDERHAND: {
        // The pitch is thrown underhand: the arm swings back, then down past the hip while the
        // glove-side leg strides toward the plate and the knees give. The bottom of the swing, below
        // the hip, comes well before the release; the ball leaves the hand on the follow-through, in
        // front of the body at about 1.1 m with the arm rising slowly, so the height it leaves from
        // hardly depends on the frame the release falls in. The arm goes on up in front, then down.
        const float r = m.release;
        const ArmKey keys[] = {{r - 0.3f, 1.6f, 0.0f}, {r - 0.12f, 0.0f, -14.0f}, {r, -1.2f, -2.5f},
                               {r + 0.15f, -1.6f, 0.0f}};
        const size_t n = sizeof keys / sizeof keys[0];
        float arm = ArmAngle(keys, n, u);
        if (u < keys[0].u) arm *= Smooth(u / keys[0].u);
        else if (u > keys[n - 1].u) arm *= 1.0f - Smooth((u - keys[n - 1].u) / (1.0f - keys[n - 1].u));
        const float stride = Smooth((u - 0.15f) / (m.release - 0.2f)) * (1.0f - Smooth((u - 0.7f) / 0.3f));
        rot["Bip01 R UpperArm"] = Mat3::RotationX(arm);
        rot["Bip01 R Forearm"] = Mat3::RotationX(-0.2f * stride);
        rot["Bip01 Spine"] = Mat3::RotationZ(-0.2f * arm / 1.6f) * Mat3::RotationX(0.15f * stride);
        rot["Bip01 L UpperArm"] = Mat3::RotationX(-0.8f * stride);
        rot["Bip01 L Thigh"] = Mat3::RotationX(-0.6f * stride);
        rot["Bip01 L Calf"] = Mat3::RotationX(0.4f * stride);
        rot["Bip01 L Foot"] = Mat3::RotationX(0.2f * stride);
        rot["Bip01 R Thigh"] = Mat3::RotationX(0.25f * stride);
        rot["Bip01 R Calf"] = Mat3::RotationX(0.35f * stride);
        rot["Bip01 R Foot"] = Mat3::RotationX(-0.6f * stride);
        drop = 10.0f * stride;
        break;
    }
    case CATCH: {
        float up = Smooth(u / 0.25f) * (1.0f - Smooth((u - 0.6f) / 0.4f));
        rot["Bip01 L UpperArm"] = Mat3::RotationX(m.reach * up);
        rot["Bip01 L Forearm"] = Mat3::RotationX(-0.3f * up);
        rot["Bip01 Spine"] = Mat3::RotationX(m.reach > -1.0f ? -0.5f * up : 0.0f);
        break;
    }
    case SWING: case HALF_SWING: {
        // Square to the plate (twist 0) at the contact moment: 3.4 s of the 7.2 s swing clip.
        const float contact = 3.4f / 7.2f;
        float twist;
        if (m.kind == HALF_SWING) twist = -1.0f + 0.9f * std::sin(kPi * u);
        else if (u < contact) twist = -1.0f + Smooth(u / contact);
        else twist = 1.6f * Smooth((u - contact) / (1 - contact));
        rot["Bip01 Spine"] = Mat3::RotationZ(twist);
        rot["Bip01 L UpperArm"] = rot["Bip01 R UpperArm"] = Mat3::RotationX(-1.4f);
        rot["Bip01 R Hand"] = Mat3::RotationX(0.4f * (twist < 0 ? 1.0f + twist : 1.0f));
        break;
    }
    case STANCE:
        rot["Bip01 Spine"] = Mat3::RotationZ(-0.9f);
        rot["Bip01 L UpperArm"] = rot["Bip01 R UpperArm"] = Mat3::RotationX(-1.2f);
        rot["Bip01 R Hand"] = Mat3::RotationX(1.2f + 0.3f * cycle);  // the bat wags over the shoulder
        rot["Bip01 L Thigh"] = Mat3::RotationY(0.15f);
        rot["Bip01 R Thigh"] = Mat3::RotationY(-0.15f);
        break;
    case SQUAT_IN: case SQUAT: case SQUAT_OUT: case GROUNDER: {
        float d = m.kind == SQUAT ? 1.0f : m.kind == SQUAT_IN ? Smooth(u) : m.kind == SQUAT_OUT ? 1.0f - Smooth(u)
                                                                                               : std::sin(kPi * u);
        rot["Bip01 L Thigh"] = rot["Bip01 R Thigh"] = Mat3::RotationX(-1.3f * d);
        rot["Bip01 L Calf"] = rot["Bip01 R Calf"] = Mat3::RotationX(1.7f * d);
        rot["Bip01 L Foot"] = rot["Bip01 R Foot"] = Mat3::RotationX(-0.4f * d);
        rot["Bip01 Spine"] = Mat3::RotationX(-0.4f * d);
        if (m.kind == GROUNDER) rot["Bip01 L UpperArm"] = Mat3::RotationX(-0.9f * d);
        drop = 35.0f * d;
        break;
    }
    case LOOK:
        rot["Bip01 Head"] = Mat3::RotationZ(0.6f * cycle);
        rot["Bip01 Neck"] = Mat3::RotationX(0.1f * cycle);
        break;
    }
}

std::string Mirrored(const std::string& name) {
    std::string s = name;
    size_t p = s.find(" L ");
    if (p != std::string::npos) s[p + 1] = 'R';
    else if ((p = s.find(" R ")) != std::string::npos) s[p + 1] = 'L';
    return s;
}

// Reflection through the model's x = 0 plane: S M S with S = diag(-1, 1, 1).
Mat3 Mirror(const Mat3& r) {
    Mat3 s = Mat3::IDENTITY;
    s.m[0][0] = -1;
    return s * r * s;
}

}  // namespace

const std::vector<std::string>& PlayerBoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Bone& b : kBones) n.push_back(b.name);
        return n;
    }();
    return names;
}

bool IsPlayerModelFile(const char* file) {
    if (!file) return false;
    for (int male = 0; male < 2; ++male)
        for (uint32_t build = 0; build < 4; ++build)
            if (!std::strcmp(file, GetFielderModelName(male, build)) || !std::strcmp(file, GetBatterModelName(male, build)))
                return true;
    return false;
}

RefPtr<NiNode> BuildPlayerFigure(bool male, bool batter, uint32_t build) {
    std::vector<Ni3dsAnimationNode*> nodes;
    RefPtr<NiNode> root = Skeleton(nodes);
    float width = build == BUILD_SKINNY ? 0.8f : build == BUILD_BRUTE ? 1.3f : build == BUILD_LARGER ? 1.15f : 1.0f;
    if (!male) width *= 0.9f;
    RefPtr<NiTextureProperty> body = Texture(male ? "SBMale.tga" : "SBFemale.tga");
    RefPtr<NiTextureProperty> face = Texture(male ? "MaleFace01.tga" : "FemaleFace01.tga");
    for (int i = 0; i < kBoneCount; ++i) {
        const Bone& b = kBones[i];
        if (b.skin == NONE) continue;
        Vec3 size = {b.boxSize.x * width, b.boxSize.y * width, b.boxSize.z};
        nodes[size_t(i)]->AttachChild(Box(std::string(b.name) + " Mesh", size, b.boxCentre, b.skin == FACE ? face : body));
    }
    RefPtr<NiNode> glove = new NiNode;
    glove->SetName("GloveHand");
    glove->SetTranslate({0, -4, -9});
    glove->AttachChild(Box("Glove Mesh", {12, 6, 14}, {0, 0, 0}, body));
    nodes[size_t(BoneIndex("Bip01 L Hand"))]->AttachChild(glove);
    RefPtr<NiNode> throwHand = new NiNode;
    throwHand->SetName("ThrowHand");
    throwHand->SetTranslate({0, 0, -9});
    nodes[size_t(BoneIndex("Bip01 R Hand"))]->AttachChild(throwHand);
    if (batter) {
        RefPtr<NiNode> bat = new NiNode;
        bat->SetName("Bat");
        bat->SetTranslate({0, 0, -9});
        bat->AttachChild(Box("Bat Mesh", {6, 85, 6}, {0, -42, 0}, Texture("bat01.tga")));
        const float along[3] = {-30, -55, -75};
        for (int k = 0; k < 3; ++k) {
            RefPtr<NiNode> point = new NiNode;
            point->SetName("Point0" + std::to_string(k + 1));
            point->SetTranslate({0, along[k], 0});
            bat->AttachChild(point);
        }
        nodes[size_t(BoneIndex("Bip01 R Hand"))]->AttachChild(bat);
    }
    return root;
}

RefPtr<NiNode> BuildAnimationClip(int id) {
    const AnimationEntry* entry = GetAnimationEntry(id);
    if (!entry) return nullptr;
    std::vector<Ni3dsAnimationNode*> nodes;
    RefPtr<NiNode> root = Skeleton(nodes);
    const bool mirror = id >= 49 && id <= 64;
    const Motion motion = MotionOf(RightHandedOf(id));
    const float duration = entry->duration;
    const int count = std::max(2, int(duration * 15.0f) + 1);

    std::map<std::string, std::vector<NiRotKey*>> rotKeys;
    std::vector<NiPosKey*> rootKeys;
    for (int k = 0; k < count; ++k) {
        float u = float(k) / float(count - 1);
        float t = k == count - 1 ? duration : duration * u;
        std::map<std::string, Mat3> pose;
        float drop = 0.0f;
        Pose(motion, u, pose, drop);
        for (const auto& [name, r] : pose)
            rotKeys[mirror ? Mirrored(name) : name].push_back(
                new NiRotKey(t, NiQuaternion::FromRotation(mirror ? Mirror(r) : r)));
        if (motion.travel != 0.0f || drop != 0.0f)
            rootKeys.push_back(new NiPosKey(t, {0, -motion.travel * Smooth(u), 95.0f - drop}));
    }
    for (auto& [name, keys] : rotKeys) {
        int index = BoneIndex(name);
        auto** array = new NiRotKey*[keys.size()];
        std::copy(keys.begin(), keys.end(), array);
        nodes[size_t(index)]->SetRotationKeys(array, int(keys.size()), true);
    }
    if (!rootKeys.empty()) {
        auto** array = new NiPosKey*[rootKeys.size()];
        std::copy(rootKeys.begin(), rootKeys.end(), array);
        nodes[1]->SetPositionKeys(array, int(rootKeys.size()), true);
    }
    return root;
}
