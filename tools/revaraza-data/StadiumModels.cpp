// The ballpark's models: the diamond, the walls, the stands, the light towers and scoreboard, the
// park around them and the tree marks. Everything is laid out in world metres (x toward third base,
// y up, z toward centre field) and turned into the Z-up model frame as it is written.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/match/presentation/StadiumScene.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/StadiumPiece.h"

namespace StadiumData {

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEG = PI / 180.0f;

// Where the diamond's points lie (the stadium's fixed points).
const Vec3 kFirstBase(-13.7682f, 0.0f, 14.015f);
const Vec3 kSecondBase(0.0f, 0.0f, 28.0f);
const Vec3 kThirdBase(13.7682f, 0.0f, 14.015f);
const Vec3 kPitcher(0.0f, 0.0f, 16.0f);

// Per level: how grand the park is.
struct LevelLook {
    NiColorA grass;
    float fenceHeight;
    bool highFence;      // a padded wall rather than chain link
    int adBoards;        // sponsor boards along the outfield wall
    int standRows;       // 0: no stands
    float standFrom, standTo;  // along the foul lines, metres from home
    bool standBehindHome;
    float towerHeight;
    float scoreboardWidth;
    bool logos;          // painted logos on the grass
};

const LevelLook kLooks[StadiumScene::LEVEL_COUNT] = {
    {{0.78f, 0.86f, 0.62f, 1.0f}, 1.8f, false, 0, 0, 0.0f, 0.0f, false, 16.0f, 8.0f, false},
    {{0.86f, 0.95f, 0.78f, 1.0f}, 2.4f, true, 3, 6, 12.0f, 40.0f, false, 21.0f, 11.0f, false},
    {{0.92f, 1.0f, 0.86f, 1.0f}, 3.0f, true, 5, 9, 9.0f, 52.0f, true, 25.0f, 13.0f, true},
    {{1.0f, 1.0f, 1.0f, 1.0f}, 3.6f, true, 7, 13, 6.0f, 64.0f, true, 30.0f, 16.0f, true},
};

const LevelLook& Look(int level) { return kLooks[std::clamp(level, 0, StadiumScene::LEVEL_COUNT - 1)]; }

Vec3 ToModel(const Vec3& w) { return Vec3(w.x, -w.z, w.y); }

// A direction on the ground at a heading (0 = centre field, positive toward third base).
Vec3 Heading(float radians) { return Vec3(std::sin(radians), 0.0f, std::cos(radians)); }

NiColorA Colour(float r, float g, float b, float a = 1.0f) { return NiColorA{r, g, b, a}; }

// Builds one triangle shape from world-space vertices.
class Mesh {
public:
    Mesh() : mData(new NiTriShapeData) {}

    uint16_t Vertex(const Vec3& position, const Vec3& normal, float u, float v, const NiColorA& colour) {
        mData->vertices.push_back(ToModel(position));
        mData->normals.push_back(ToModel(normal));
        mData->uvs.push_back({u, v});
        mData->colors.push_back(colour);
        return uint16_t(mData->vertices.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { mData->triangles.insert(mData->triangles.end(), {a, b, c}); }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat four-cornered face (corners in order), its texture stretched once over it (times repeat).
    void Face(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const NiColorA& colour,
              float uRepeat = 1.0f, float vRepeat = 1.0f) {
        Vec3 n = (p1 - p0).Cross(p3 - p0).Normalized();
        uint16_t a = Vertex(p0, n, 0.0f, vRepeat, colour), b = Vertex(p1, n, uRepeat, vRepeat, colour);
        uint16_t c = Vertex(p2, n, uRepeat, 0.0f, colour), d = Vertex(p3, n, 0.0f, 0.0f, colour);
        Quad(a, b, c, d);
    }
    // A box standing on the ground point 'base' (its bottom centre), turned by heading about the vertical.
    void Box(const Vec3& base, float width, float depth, float height, float heading, const NiColorA& colour) {
        Vec3 across(std::cos(heading), 0.0f, -std::sin(heading)), along(std::sin(heading), 0.0f, std::cos(heading));
        Vec3 up(0.0f, height, 0.0f);
        Vec3 c[4] = {base - across * (width / 2) - along * (depth / 2), base + across * (width / 2) - along * (depth / 2),
                     base + across * (width / 2) + along * (depth / 2), base - across * (width / 2) + along * (depth / 2)};
        for (int i = 0; i < 4; ++i) {
            const Vec3& a = c[i];
            const Vec3& b = c[(i + 1) % 4];
            Face(b, a, a + up, b + up, colour);
        }
        Face(c[0] + up, c[3] + up, c[2] + up, c[1] + up, colour);
    }
    bool Empty() const { return mData->vertices.empty(); }

    // Drawn meshes are level-of-detail meshes (the renderers count their triangles); the physics'
    // are plain shapes.
    RefPtr<NiTriShape> Shape(const char* name, const char* texture, bool drawn = true) {
        RefPtr<NiTriShape> shape = drawn ? new NiClod(mData) : new NiTriShape(mData);
        shape->SetName(name);
        if (texture) {
            RefPtr<NiTextureProperty> t = new NiTextureProperty;
            t->SetFileName(texture);
            shape->AttachProperty(t);
        }
        RefPtr<NiVertexColorProperty> colours = new NiVertexColorProperty;
        colours->mode = 2;
        shape->AttachProperty(colours);
        return shape;
    }

private:
    RefPtr<NiTriShapeData> mData;
};

// Fences are seen from the stands behind them as well as from the field.
RefPtr<NiTriShape> SeenFromBothSides(RefPtr<NiTriShape> shape) {
    shape->AttachProperty(new NiDoubleSidedProperty);
    return shape;
}

RefPtr<NiNode> Node(const char* name) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName(name);
    return node;
}

std::vector<uint8_t> Write(NiAVObject* root) {
    std::vector<uint8_t> bytes;
    ModelWriter::Write({root}, bytes);
    return bytes;
}

// A ring on the ground round a centre, from the inner edge to the outer one at each heading (an
// inner edge of 0 closes it to a disc); the rings crowd toward the inside, where the eye is.
template <typename Inner, typename Outer>
void GroundRing(Mesh& mesh, const Vec3& centre, float height, int segments, int rings, Inner inner, Outer outer,
                const NiColorA& colour, float metresPerRepeat) {
    Vec3 up(0.0f, 1.0f, 0.0f);
    std::vector<uint16_t> previous;
    for (int r = 0; r <= rings; ++r) {
        float f = float(r) / float(rings);
        std::vector<uint16_t> ring;
        for (int s = 0; s <= segments; ++s) {
            float heading = -PI + 2.0f * PI * float(s) / float(segments);
            float from = inner(heading), to = outer(heading);
            Vec3 p = centre + Heading(heading) * (from + (to - from) * (from > 0.0f ? f * f : f));
            ring.push_back(mesh.Vertex(Vec3(p.x, height, p.z), up, p.x / metresPerRepeat, p.z / metresPerRepeat, colour));
        }
        for (int s = 0; r > 0 && s < segments; ++s)
            mesh.Quad(previous[size_t(s)], ring[size_t(s)], ring[size_t(s) + 1], previous[size_t(s) + 1]);
        previous = ring;
    }
}

// A fan around a centre on the ground: 'radius' gives the edge's distance at each heading.
template <typename Edge>
void GroundFan(Mesh& mesh, const Vec3& centre, float height, int segments, int rings, Edge radius,
               const NiColorA& colour, float metresPerRepeat) {
    GroundRing(mesh, centre, height, segments, rings, [](float) { return 0.0f; }, radius, colour, metresPerRepeat);
}

// A flat strip on the ground from a to b, 'width' across.
void GroundStrip(Mesh& mesh, const Vec3& a, const Vec3& b, float width, float height, const NiColorA& colour) {
    Vec3 along = (b - a).Normalized();
    Vec3 side = Vec3(along.z, 0.0f, -along.x) * (width / 2);
    Vec3 lift(0.0f, height, 0.0f);
    float repeat = (b - a).Length() / 2.0f;
    mesh.Face(a + side + lift, a - side + lift, b - side + lift, b + side + lift, colour, 1.0f, repeat);
}


float OutfieldArcEnd() { return 45.0f * DEG + std::asin(SIDE_OFFSET / FENCE_RADIUS); }

// Walks the playing area's edge from the backstop's middle round to it again: (point, heading).
std::vector<std::pair<Vec3, float>> BoundaryPoints(int perSide, int arcSegments, int backstopSegments) {
    std::vector<std::pair<Vec3, float>> points;
    float arcEnd = OutfieldArcEnd();
    auto add = [&](float heading) { points.emplace_back(Heading(heading) * BoundaryRadius(heading), heading); };
    // The boundary is walked from -180 degrees round through centre field to +180.
    for (int i = 0; i < backstopSegments / 2; ++i) add(-PI + (PI / 4) * float(i) / float(backstopSegments / 2));
    for (int i = 0; i < perSide; ++i) {
        // Evenly along the straight side fence rather than evenly in heading.
        Vec3 from = Heading(-135.0f * DEG) * SIDE_OFFSET, to = Heading(-arcEnd) * FENCE_RADIUS;
        Vec3 p = from + (to - from) * (float(i) / float(perSide));
        points.emplace_back(p, std::atan2(p.x, p.z));
    }
    for (int i = 0; i < arcSegments; ++i) add(-arcEnd + 2.0f * arcEnd * float(i) / float(arcSegments));
    for (int i = 0; i < perSide; ++i) {
        Vec3 from = Heading(arcEnd) * FENCE_RADIUS, to = Heading(135.0f * DEG) * SIDE_OFFSET;
        Vec3 p = from + (to - from) * (float(i) / float(perSide));
        points.emplace_back(p, std::atan2(p.x, p.z));
    }
    for (int i = 0; i <= backstopSegments / 2; ++i) add(135.0f * DEG + (PI / 4) * float(i) / float(backstopSegments / 2));
    return points;
}

// Upright wall panels through the points, facing the playing area. The collision wall keeps the
// corner order it was made with ('drawn' false): the collision test takes a triangle from either
// side, and the same corners in the same order keep seeded games as they were.
void WallAlong(Mesh& mesh, const std::vector<std::pair<Vec3, float>>& points, size_t from, size_t to, float bottom,
               float top, const NiColorA& colour, float metresPerRepeat, bool drawn = true) {
    float u = 0.0f;
    for (size_t i = from; i + 1 <= to && i + 1 < points.size(); ++i) {
        Vec3 a = points[i].first, b = points[i + 1].first;
        float length = (b - a).Length();
        Vec3 inward = Vec3(-(a.x + b.x), 0.0f, -(a.z + b.z)).Normalized();
        uint16_t v0 = mesh.Vertex(Vec3(a.x, bottom, a.z), inward, u, 1.0f, colour);
        uint16_t v1 = mesh.Vertex(Vec3(b.x, bottom, b.z), inward, u + length / metresPerRepeat, 1.0f, colour);
        uint16_t v2 = mesh.Vertex(Vec3(b.x, top, b.z), inward, u + length / metresPerRepeat, 0.0f, colour);
        uint16_t v3 = mesh.Vertex(Vec3(a.x, top, a.z), inward, u, 0.0f, colour);
        // Counter-clockwise seen from the field.
        if (drawn) mesh.Quad(v0, v3, v2, v1);
        else mesh.Quad(v0, v1, v2, v3);
        u += length / metresPerRepeat;
    }
}

// The index range of the outfield arc within BoundaryPoints(perSide, arc, backstop).
std::pair<size_t, size_t> ArcRange(int perSide, int arcSegments, int backstopSegments) {
    size_t first = size_t(backstopSegments / 2 + perSide);
    return {first, first + size_t(arcSegments)};
}

constexpr int kPerSide = 8, kArc = 48, kBackstop = 12;
// The warning track runs from here to the outfield wall.
constexpr float kTrackStart = 85.0f;

}  // namespace

float BoundaryRadius(float heading) {
    float a = std::fabs(heading);
    if (a >= 135.0f * DEG) return SIDE_OFFSET;
    if (a <= 45.0f * DEG) return FENCE_RADIUS;
    // The side fences stand SIDE_OFFSET from the foul lines: r sin(a - 45) = SIDE_OFFSET.
    return std::min(FENCE_RADIUS, SIDE_OFFSET / std::sin(a - 45.0f * DEG));
}

std::vector<uint8_t> FieldModel(int level) {
    const LevelLook& look = Look(level);
    RefPtr<NiNode> root = Node("Field");

    // The grass, out to the walls: the shadow-receiving ground.
    RefPtr<NiNode> ground = Node("low poly field2");
    Mesh grass;
    GroundFan(grass, Vec3(0, 0, 0), 0.0f, 96, 8, BoundaryRadius, look.grass, 10.0f);
    ground->AttachChild(grass.Shape("grass", "fakegrass2.bmp"));
    root->AttachChild(ground);

    // The dirt: the infield arc round the pitcher's spot, cut a step beyond the foul lines, the
    // circle round home plate and the warning track before the outfield wall.
    Mesh dirt;
    NiColorA earth = Colour(1.0f, 1.0f, 1.0f);
    auto infieldEdge = [](float heading) {
        Vec3 d = Heading(heading);
        float t = 18.3f;
        // x - z = 2 and -x - z = 2 bound the dirt just outside the foul lines.
        float k1 = d.x - d.z, k2 = -d.x - d.z;
        if (k1 > 1e-4f) t = std::min(t, (2.0f + kPitcher.z) / k1);
        if (k2 > 1e-4f) t = std::min(t, (2.0f + kPitcher.z) / k2);
        return t;
    };
    GroundFan(dirt, kPitcher, 0.02f, 96, 3, infieldEdge, earth, 4.0f);
    GroundFan(dirt, Vec3(0, 0, 0), 0.025f, 48, 1, [](float) { return 4.2f; }, earth, 4.0f);
    {
        float arcEnd = OutfieldArcEnd();
        const int segments = 48;
        Vec3 up(0.0f, 1.0f, 0.0f);
        float inner = kTrackStart;
        for (int s = 0; s < segments; ++s) {
            float h0 = -arcEnd + 2.0f * arcEnd * float(s) / segments, h1 = -arcEnd + 2.0f * arcEnd * float(s + 1) / segments;
            Vec3 a = Heading(h0) * inner, b = Heading(h1) * inner;
            Vec3 c = Heading(h1) * (FENCE_RADIUS + 0.2f), d = Heading(h0) * (FENCE_RADIUS + 0.2f);
            auto v = [&](const Vec3& p) {
                return dirt.Vertex(Vec3(p.x, 0.02f, p.z), up, p.x / 4.0f, p.z / 4.0f, earth);
            };
            // Counter-clockwise seen from above.
            dirt.Quad(v(a), v(d), v(c), v(b));
        }
    }
    root->AttachChild(dirt.Shape("dirt", "agregate02.bmp"));

    // The pitcher's circle and the bases' cut-outs in a paler dirt.
    Mesh circle;
    GroundFan(circle, kPitcher, 0.03f, 32, 1, [](float) { return 2.44f; }, Colour(1.0f, 0.93f, 0.85f), 2.0f);
    for (const Vec3& base : {kFirstBase, kSecondBase, kThirdBase})
        GroundFan(circle, base, 0.03f, 24, 1, [](float) { return 1.8f; }, Colour(1.0f, 0.93f, 0.85f), 2.0f);
    root->AttachChild(circle.Shape("pitching circle", "agregate02.bmp"));

    // Chalk: the foul lines to the wall, the batter's boxes, the rubber, the bases and home plate.
    Mesh chalk;
    NiColorA white = Colour(1.0f, 1.0f, 1.0f);
    for (float side : {-1.0f, 1.0f})
        GroundStrip(chalk, Heading(side * 45.0f * DEG) * 0.3f, Heading(side * 45.0f * DEG) * FENCE_RADIUS, 0.1f, 0.035f,
                    white);
    for (float side : {-1.0f, 1.0f}) {
        float x0 = side * 0.05f, x1 = side * 0.67f, z0 = -0.44f, z1 = 1.14f;
        GroundStrip(chalk, Vec3(x0, 0, z0), Vec3(x1, 0, z0), 0.05f, 0.035f, white);
        GroundStrip(chalk, Vec3(x1, 0, z0), Vec3(x1, 0, z1), 0.05f, 0.035f, white);
        GroundStrip(chalk, Vec3(x1, 0, z1), Vec3(x0, 0, z1), 0.05f, 0.035f, white);
        GroundStrip(chalk, Vec3(x0, 0, z1), Vec3(x0, 0, z0), 0.05f, 0.035f, white);
    }
    GroundStrip(chalk, kPitcher - Vec3(0.305f, 0, 0), kPitcher + Vec3(0.305f, 0, 0), 0.15f, 0.045f, white);
    for (const Vec3& base : {kFirstBase, kSecondBase, kThirdBase}) chalk.Box(base, 0.38f, 0.38f, 0.07f, 45.0f * DEG, white);
    {
        // Home plate: a pentagon with its point toward the catcher.
        Vec3 up(0.0f, 1.0f, 0.0f);
        const float h = 0.045f;
        uint16_t p[5] = {chalk.Vertex(Vec3(-0.215f, h, 0.215f), up, 0, 0, white),
                         chalk.Vertex(Vec3(0.215f, h, 0.215f), up, 1, 0, white),
                         chalk.Vertex(Vec3(0.215f, h, 0.0f), up, 1, 0.5f, white),
                         chalk.Vertex(Vec3(0.0f, h, -0.215f), up, 0.5f, 1, white),
                         chalk.Vertex(Vec3(-0.215f, h, 0.0f), up, 0, 0.5f, white)};
        chalk.Triangle(p[0], p[1], p[2]);
        chalk.Triangle(p[0], p[2], p[3]);
        chalk.Triangle(p[0], p[3], p[4]);
    }
    root->AttachChild(chalk.Shape("chalk", "rough chalk.bmp"));

    // The benches at the two bench points.
    Mesh benches;
    for (float side : {-1.0f, 1.0f}) benches.Box(Vec3(side * 4.6f, 0, -3.6f), 0.5f, 3.0f, 0.45f, 45.0f * DEG * side,
                                                 Colour(0.55f, 0.42f, 0.3f));
    root->AttachChild(benches.Shape("benches", "stadium_a.tga"));

    if (look.logos) {
        Mesh logo;
        Vec3 c(0.0f, 0.03f, -7.5f);
        logo.Face(c + Vec3(2.4f, 0, -1.2f), c + Vec3(-2.4f, 0, -1.2f), c + Vec3(-2.4f, 0, 1.2f),
                  c + Vec3(2.4f, 0, 1.2f), white);
        root->AttachChild(logo.Shape("home logo", "QVT_LOGO.bmp"));
        Mesh dirtLogo;
        Vec3 d(0.0f, 0.03f, 34.2f);
        dirtLogo.Face(d + Vec3(1.5f, 0, -0.6f), d + Vec3(-1.5f, 0, -0.6f), d + Vec3(-1.5f, 0, 0.6f),
                      d + Vec3(1.5f, 0, 0.6f), white);
        root->AttachChild(dirtLogo.Shape("infield logo", "qvt_logo_agregate_b.bmp"));
    }
    if (level == 3) {
        Mesh sides[2];
        const char* files[2] = {"quillion logo.bmp", "MVN_Logo.bmp"};
        for (int i = 0; i < 2; ++i) {
            float side = i == 0 ? 1.0f : -1.0f;
            Vec3 c = Heading(side * 60.0f * DEG) * 20.0f + Vec3(0, 0.03f, 0);
            Vec3 a = Heading(side * 45.0f * DEG) * 2.0f, b = Heading(side * 135.0f * DEG) * 1.0f;
            sides[i].Face(c - a - b, c + a - b, c + a + b, c - a + b, white);
            root->AttachChild(sides[i].Shape(i == 0 ? "third logo" : "first logo", files[i]));
        }
    }
    return Write(root);
}

std::vector<uint8_t> FenceModel(int level) {
    const LevelLook& look = Look(level);
    RefPtr<NiNode> root = Node("Field");
    std::vector<std::pair<Vec3, float>> points = BoundaryPoints(kPerSide, kArc, kBackstop);
    auto [arcFirst, arcLast] = ArcRange(kPerSide, kArc, kBackstop);

    Mesh outfield;
    WallAlong(outfield, points, arcFirst, arcLast, 0.0f, look.fenceHeight, Colour(1, 1, 1), look.highFence ? 4.0f : 3.0f);
    root->AttachChild(SeenFromBothSides(outfield.Shape("outfield wall", look.highFence ? "High Fence01.tga" : "Low Fence 02.tga")));

    // Chain link along the foul sides, and a tall backstop behind home.
    Mesh sides;
    WallAlong(sides, points, size_t(kBackstop / 2), arcFirst, 0.0f, 1.4f, Colour(1, 1, 1), 3.0f);
    WallAlong(sides, points, arcLast, arcLast + size_t(kPerSide), 0.0f, 1.4f, Colour(1, 1, 1), 3.0f);
    root->AttachChild(SeenFromBothSides(sides.Shape("side fences", "Low Fence 02.tga")));
    Mesh backstop;
    WallAlong(backstop, points, 0, size_t(kBackstop / 2), 0.0f, 5.0f, Colour(1, 1, 1), 3.0f);
    WallAlong(backstop, points, arcLast + size_t(kPerSide), points.size() - 1, 0.0f, 5.0f, Colour(1, 1, 1), 3.0f);
    root->AttachChild(SeenFromBothSides(backstop.Shape("backstop", "Low Fence 02.tga")));

    // Yellow foul poles where the lines meet the wall.
    Mesh poles;
    for (float side : {-1.0f, 1.0f})
        poles.Box(Heading(side * 45.0f * DEG) * (FENCE_RADIUS + 0.3f), 0.3f, 0.3f, 9.0f + float(level), 0.0f,
                  Colour(1.0f, 0.85f, 0.1f));
    root->AttachChild(poles.Shape("foul poles", "stadium_a.tga"));

    // Sponsor boards just in front of the wall, centred on centre field.
    const char* sponsors[] = {"Krundle Bar_logo.bmp", "zelmar_logo.bmp", "Dunmarrow_logo.bmp", "MVN_Logo.bmp",
                              "QVT_LOGO.bmp", "quillion logo.bmp", "brekkavo.bmp"};
    for (int i = 0; i < look.adBoards; ++i) {
        float heading = (float(i) - float(look.adBoards - 1) / 2.0f) * 11.0f * DEG;
        Vec3 centre = Heading(heading) * (FENCE_RADIUS - 0.05f);
        Vec3 across = Heading(heading + PI / 2) * 3.2f;
        float bottom = look.fenceHeight * 0.2f, top = look.fenceHeight * 0.85f;
        Mesh board;
        board.Face(centre + across + Vec3(0, bottom, 0), centre - across + Vec3(0, bottom, 0),
                   centre - across + Vec3(0, top, 0), centre + across + Vec3(0, top, 0), Colour(1, 1, 1));
        root->AttachChild(board.Shape("sponsor board", sponsors[i % 7]));
    }

    // The apex of the fair wedge the fielders keep to: home plate.
    root->AttachChild(Node("fence point"));
    return Write(root);
}

std::vector<uint8_t> FencePhysicsModel(int level) {
    const LevelLook& look = Look(level);
    RefPtr<NiNode> root = Node("FencePhysics");
    Mesh wall;
    std::vector<std::pair<Vec3, float>> points = BoundaryPoints(kPerSide, kArc, kBackstop);
    WallAlong(wall, points, 0, points.size() - 1, -1.0f, std::max(look.fenceHeight, 1.4f), Colour(1, 1, 1), 1.0f,
              false);
    root->AttachChild(wall.Shape("fence", nullptr, false));
    return Write(root);
}

std::vector<uint8_t> FieldPhysicsModel() {
    RefPtr<NiNode> root = Node("FieldPhysics");
    Mesh ground;
    const int nx = 8, nz = 8;
    Vec3 up(0.0f, 1.0f, 0.0f);
    std::vector<uint16_t> index;
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) {
            float x = -GROUND_HALF_WIDTH + 2.0f * GROUND_HALF_WIDTH * float(i) / nx;
            float z = GROUND_NEAR_Z + (GROUND_FAR_Z - GROUND_NEAR_Z) * float(k) / nz;
            index.push_back(ground.Vertex(Vec3(x, 0, z), up, 0, 0, Colour(1, 1, 1)));
        }
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            uint16_t a = index[size_t(k * (nx + 1) + i)], b = uint16_t(a + 1), c = uint16_t(a + nx + 2), d = uint16_t(a + nx + 1);
            ground.Quad(a, b, c, d);
        }
    root->AttachChild(ground.Shape("ground", nullptr, false));
    return Write(root);
}

std::vector<uint8_t> CrowdModel(int level) {
    const LevelLook& look = Look(level);
    RefPtr<NiNode> root = Node("Field");
    Mesh people, concrete, boards;
    const float rise = 0.45f, run = 0.8f, gap = 1.0f;
    // Stands along each foul line, outside the side fences, the seats climbing away from the field.
    for (float side : {-1.0f, 1.0f}) {
        Vec3 along = Heading(side * 45.0f * DEG), out(along.z * side, 0.0f, -along.x * side);
        // Walked the other way on the first-base side, so that both sides' faces turn to the field.
        float from = side > 0 ? look.standFrom : look.standTo, to = side > 0 ? look.standTo : look.standFrom;
        Vec3 start = along * from + out * (SIDE_OFFSET + gap);
        Vec3 end = along * to + out * (SIDE_OFFSET + gap);
        Vec3 dir = (end - start).Normalized();
        float length = look.standTo - look.standFrom;
        for (int row = 0; row < look.standRows; ++row) {
            Vec3 o = out * (run * float(row));
            float y0 = rise * float(row), y1 = y0 + rise;
            // The riser with the seated crowd faces the field; the tread is the aisle above it.
            people.Face(start + o + Vec3(0, y0, 0), end + o + Vec3(0, y0, 0), end + o + Vec3(0, y1, 0),
                        start + o + Vec3(0, y1, 0), Colour(1, 1, 1), length / 8.0f, 1.0f);
            concrete.Face(start + o + Vec3(0, y1, 0), end + o + Vec3(0, y1, 0), end + o + out * run + Vec3(0, y1, 0),
                          start + o + out * run + Vec3(0, y1, 0), Colour(0.8f, 0.8f, 0.82f), length / 4.0f, 1.0f);
        }
        float top = rise * float(look.standRows), depth = run * float(look.standRows);
        // The back wall and the two ends.
        concrete.Face(end + out * depth, start + out * depth, start + out * depth + Vec3(0, top + 1.2f, 0),
                      end + out * depth + Vec3(0, top + 1.2f, 0), Colour(0.7f, 0.7f, 0.74f), length / 4.0f, 1.0f);
        for (const Vec3& e : {start, end})
            concrete.Face(e, e + out * depth, e + out * depth + Vec3(0, top, 0), e + Vec3(0, 0.001f, 0),
                          Colour(0.65f, 0.65f, 0.7f));
        // Sponsor boards on the front of the stands.
        Vec3 mid = (start + end) * 0.5f - out * 0.02f;
        boards.Face(mid - dir * 4.0f, mid + dir * 4.0f, mid + dir * 4.0f + Vec3(0, rise * 0.9f, 0),
                    mid - dir * 4.0f + Vec3(0, rise * 0.9f, 0), Colour(1, 1, 1));
    }
    if (look.standBehindHome) {
        // A curved stand behind the backstop.
        const int segments = 10;
        for (int row = 0; row < look.standRows; ++row) {
            float r = SIDE_OFFSET + gap + run * float(row), y0 = rise * float(row), y1 = y0 + rise;
            for (int s = 0; s < segments; ++s) {
                float h0 = 145.0f * DEG + 70.0f * DEG * float(s) / segments;
                float h1 = 145.0f * DEG + 70.0f * DEG * float(s + 1) / segments;
                Vec3 a = Heading(h0) * r, b = Heading(h1) * r, c = Heading(h1) * (r + run), d = Heading(h0) * (r + run);
                people.Face(b + Vec3(0, y0, 0), a + Vec3(0, y0, 0), a + Vec3(0, y1, 0), b + Vec3(0, y1, 0),
                            Colour(1, 1, 1), 0.5f, 1.0f);
                concrete.Face(b + Vec3(0, y1, 0), a + Vec3(0, y1, 0), d + Vec3(0, y1, 0), c + Vec3(0, y1, 0),
                              Colour(0.8f, 0.8f, 0.82f));
            }
        }
    }
    root->AttachChild(people.Shape("crowd", "crowd_01.tga"));
    root->AttachChild(concrete.Shape("stands", "stadium_a.tga"));
    RefPtr<NiTriShape> board = boards.Shape("stand boards", level == 2 ? "zelmar_logo.bmp" : "Krundle Bar_logo.bmp");
    root->AttachChild(board);
    return Write(root);
}

std::vector<uint8_t> PiecesModel(int level) {
    const LevelLook& look = Look(level);
    RefPtr<NiNode> root = Node("Field");
    // Six towers: two beyond the outfield wall and two along each foul side, outside the stands.
    Vec3 towers[StadiumScene::LIGHT_BANKS];
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        towers[i] = Heading(side * 27.0f * DEG) * (FENCE_RADIUS + 9.0f);
        Vec3 along = Heading(side * 45.0f * DEG), out(along.z * side, 0.0f, -along.x * side);
        towers[2 + i] = along * 55.0f + out * (SIDE_OFFSET + 14.0f);
        towers[4 + i] = along * 18.0f + out * (SIDE_OFFSET + 14.0f);
    }
    Mesh poles;
    for (int i = 0; i < StadiumScene::LIGHT_BANKS; ++i) {
        const Vec3& t = towers[i];
        float toHome = std::atan2(-t.x, -t.z);
        poles.Box(t, 0.8f, 0.8f, look.towerHeight, toHome, Colour(0.6f, 0.62f, 0.66f));
        Vec3 facing = Heading(toHome);
        Vec3 across = Heading(toHome + PI / 2);
        Vec3 headCentre = t + facing * 0.6f + Vec3(0, look.towerHeight + 1.5f, 0);
        auto panel = [&](Mesh& mesh, float w, float h, float forward, const NiColorA& colour) {
            Vec3 c = headCentre + facing * forward;
            mesh.Face(c - across * w - Vec3(0, h, 0), c + across * w - Vec3(0, h, 0), c + across * w + Vec3(0, h, 0),
                      c - across * w + Vec3(0, h, 0), colour);
        };
        // The frame of lamps, then the two states of the bank on its face.
        poles.Box(headCentre - Vec3(0, 1.7f, 0) - facing * 0.3f, 5.0f, 0.5f, 3.4f, toHome, Colour(0.5f, 0.5f, 0.55f));
        char name[16];
        Mesh off;
        panel(off, 2.3f, 1.5f, 0.0f, Colour(0.45f, 0.45f, 0.48f));
        std::snprintf(name, sizeof name, "LightOff%02d", i + 1);
        RefPtr<NiNode> offNode = Node(name);
        offNode->AttachChild(off.Shape("lamps off", "stadium_a.tga"));
        root->AttachChild(offNode);

        Mesh lamps, glow;
        panel(lamps, 2.3f, 1.5f, 0.0f, Colour(1.0f, 1.0f, 0.95f));
        panel(glow, 5.0f, 3.5f, 0.15f, Colour(1.0f, 1.0f, 1.0f));
        std::snprintf(name, sizeof name, "LightOn%02d", i + 1);
        RefPtr<NiNode> onNode = Node(name);
        RefPtr<NiTriShape> lampShape = lamps.Shape("lamps on", "LightGlow.tga");
        RefPtr<NiMaterialProperty> bright = new NiMaterialProperty;
        bright->emissive = NiColor{1.0f, 1.0f, 0.9f};
        lampShape->AttachProperty(bright);
        onNode->AttachChild(lampShape);
        RefPtr<NiTriShape> glowShape = glow.Shape("glow", "LightGlow.tga");
        RefPtr<NiAlphaProperty> blend = new NiAlphaProperty;
        blend->blending = true;
        blend->destFactor = 0;  // additive: the glow only brightens
        glowShape->AttachProperty(blend);
        RefPtr<NiZBufferProperty> noWrite = new NiZBufferProperty;
        noWrite->write = false;
        glowShape->AttachProperty(noWrite);
        onNode->AttachChild(glowShape);
        onNode->SetAppCulled(true);
        root->AttachChild(onNode);
    }
    root->AttachChild(poles.Shape("towers", "stadium_a.tga"));

    // The scoreboard beyond centre field, on two legs, facing home.
    float w = look.scoreboardWidth / 2, h = look.scoreboardWidth * 0.25f, foot = 3.0f, z = FENCE_RADIUS + 14.0f;
    Mesh frame, face;
    for (float side : {-1.0f, 1.0f}) frame.Box(Vec3(side * w * 0.6f, 0, z + 0.5f), 0.6f, 0.6f, foot + 0.2f, 0.0f,
                                               Colour(0.5f, 0.5f, 0.55f));
    frame.Box(Vec3(0, foot, z + 0.5f), 2 * w + 0.6f, 0.8f, 2 * h + 0.6f, 0.0f, Colour(0.35f, 0.36f, 0.4f));
    face.Face(Vec3(w, foot + 0.3f, z), Vec3(-w, foot + 0.3f, z), Vec3(-w, foot + 0.3f + 2 * h, z),
              Vec3(w, foot + 0.3f + 2 * h, z), Colour(1, 1, 1));
    root->AttachChild(frame.Shape("scoreboard frame", "stadium_a.tga"));
    root->AttachChild(face.Shape("scoreboard", "scoreboard.tga"));
    return Write(root);
}

std::vector<uint8_t> EnvironmentModel() {
    RefPtr<NiNode> root = Node("Field");
    // The park: a wide lawn round the ballpark, a little below the field; open under the field itself,
    // which covers it there (every pixel not drawn twice is time saved in a software renderer).
    Mesh lawn;
    GroundRing(lawn, Vec3(0, 0, 0), -0.05f, 96, 6, [](float h) { return BoundaryRadius(h) - 0.5f; },
               [](float) { return 900.0f; }, Colour(1, 1, 1), 40.0f);
    root->AttachChild(lawn.Shape("park", "park3_01.tga"));
    // Rolling hills on the horizon, bluer with distance.
    Mesh hills;
    const int segments = 72;
    std::vector<uint16_t> foot, crest, back;
    for (int s = 0; s <= segments; ++s) {
        float heading = -PI + 2.0f * PI * float(s) / segments;
        float height = 28.0f + 18.0f * std::sin(heading * 3.0f) + 10.0f * std::sin(heading * 7.0f + 1.0f);
        Vec3 d = Heading(heading);
        Vec3 n = (Vec3(0, 1, 0) - d * 0.5f).Normalized();
        foot.push_back(hills.Vertex(d * 520.0f + Vec3(0, -0.5f, 0), n, 0, 0, Colour(0.36f, 0.5f, 0.32f)));
        crest.push_back(hills.Vertex(d * 700.0f + Vec3(0, height, 0), n, 0, 0, Colour(0.42f, 0.52f, 0.5f)));
        back.push_back(hills.Vertex(d * 880.0f + Vec3(0, height * 0.6f, 0), Vec3(0, 1, 0), 0, 0,
                                    Colour(0.5f, 0.58f, 0.62f)));
    }
    for (int s = 0; s < segments; ++s) {
        // Counter-clockwise seen from the park inside them.
        hills.Quad(foot[size_t(s)], crest[size_t(s)], crest[size_t(s) + 1], foot[size_t(s) + 1]);
        hills.Quad(crest[size_t(s)], back[size_t(s)], back[size_t(s) + 1], crest[size_t(s) + 1]);
    }
    root->AttachChild(hills.Shape("hills", nullptr));
    return Write(root);
}

std::vector<uint8_t> BackdropModel(int field, int variant) {
    RefPtr<NiNode> root = Node("Field");
    // A fixed generator per backdrop, so every file is the same on every run.
    uint32_t state = uint32_t(field * 1000 + variant * 37 + 11);
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return float((state >> 8) & 0xFFFF) / 65536.0f;
    };
    // Which kinds grow in each park: leafy, mixed, pines.
    static const int kinds[StadiumScene::FIELD_COUNT][5] = {{0, 1, 2, 3, 9}, {2, 3, 0, 9, 4}, {4, 5, 6, 7, 8}};
    int count = 28 + int(next() * 12.0f);
    for (int i = 0; i < count && i < StadiumScene::MAX_TREES; ++i) {
        int kind = kinds[std::clamp(field, 0, 2)][int(next() * 5.0f) % 5];
        float heading, radius;
        if (i % 3 == 2) {
            // Along the foul sides, beyond the stands and towers.
            float side = next() < 0.5f ? -1.0f : 1.0f;
            heading = side * (62.0f + 50.0f * next()) * DEG;
            radius = 45.0f + 60.0f * next();
        } else {
            heading = (next() * 2.0f - 1.0f) * 58.0f * DEG;
            radius = FENCE_RADIUS + 18.0f + 90.0f * next();
        }
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", StadiumScene::TREE_KIND_TABLE[kind].name, i + 1);
        RefPtr<NiNode> mark = Node(name);
        mark->SetTranslate(ToModel(Heading(heading) * radius));
        root->AttachChild(mark);
    }
    return Write(root);
}

}  // namespace StadiumData
