#include "platform/NiGLRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/NiBillboardNode.h"
#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiKeyBands.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiScreenPolygon.h"
#include "platform/PlatformHash.h"
#include "platform/PlatformWindowSDL.h"

NI_IMPLEMENT_RTTI(NiGLRenderer, NiRenderer)

namespace {

constexpr int W = NiRenderer::BACK_BUFFER_WIDTH;
constexpr int H = NiRenderer::BACK_BUFFER_HEIGHT;
constexpr int MAX_LIGHTS = 8;

// The scene shaders are specialised by what a draw uses (see SceneVariant): each switch below is
// settled by the preprocessor, so a software rasteriser runs only the code a draw needs.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModelView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform vec3 uMatAmbient;
uniform vec3 uMatDiffuse;
uniform vec3 uMatEmissive;
uniform float uMatAlpha;
uniform vec3 uAmbientLight;
uniform vec4 uLightPos[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAtten[8];
uniform float uFogStart;
uniform float uFogEnd;
out vec4 vColor;
out vec2 vUV;
out float vFog;
vec3 Directional(int i, vec3 n, vec3 diffuse) {
    return uLightDiffuse[i] * diffuse * max(dot(n, uLightPos[i].xyz), 0.0);
}
vec3 Point(int i, vec3 n, vec3 diffuse, vec3 eye) {
    vec3 d = uLightPos[i].xyz - eye;
    float dist = length(d);
    vec3 l = dist > 0.0 ? d / dist : vec3(0.0);
    vec3 k = uLightAtten[i];
    float att = 1.0 / max(k.x + k.y * dist + k.z * dist * dist, 1e-6);
    return uLightDiffuse[i] * diffuse * max(dot(n, l), 0.0) * att;
}
void main() {
    vec4 eye = uModelView * vec4(aPos, 1.0);
    gl_Position = uProj * eye;
    vUV = aUV;
#if VERTEX_COLORS != 0
    float alpha = uMatAlpha * aColor.a;
#else
    float alpha = uMatAlpha;
#endif
#if LIGHTING == 0
#if VERTEX_COLORS != 0
    vec3 c = aColor.rgb;
#else
    vec3 c = uMatDiffuse + uMatEmissive;
#endif
#else
#if VERTEX_COLORS == 1
    vec3 emissive = aColor.rgb;
#else
    vec3 emissive = uMatEmissive;
#endif
#if LIGHTING == 1
    vec3 c = emissive;
#else
#if VERTEX_COLORS == 2
    vec3 ambient = aColor.rgb;
    vec3 diffuse = aColor.rgb;
#else
    vec3 ambient = uMatAmbient;
    vec3 diffuse = uMatDiffuse;
#endif
    vec3 n = uNormalMat * aNormal;
    float nn = dot(n, n);
    n = nn > 1e-12 ? n * inversesqrt(nn) : vec3(0.0);
    vec3 c = emissive + uAmbientLight * ambient;
    // The pass's lights, unrolled: a directional light is one term, a point light adds its distance.
    LIGHT_TERMS
#endif
#endif
    vColor = vec4(clamp(c, 0.0, 1.0), clamp(alpha, 0.0, 1.0));
#if FOG
    vFog = clamp((uFogEnd + eye.z) / max(uFogEnd - uFogStart, 1e-6), 0.0, 1.0);
#else
    vFog = 1.0;
#endif
}
)";

const char* kSceneFragment = R"(
in vec4 vColor;
in vec2 vUV;
in float vFog;
uniform sampler2D uTex;
uniform float uAlphaRef;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 c = vColor;
#if TEXTURED
    vec4 t = texture(uTex, vUV);
#if COLOR_KEY
    // Keyed textures carry alpha 0 where the picture was pure black.
    if (t.a < 0.5) discard;
#endif
#if APPLY == 1
    c = t;
#elif APPLY == 2
    c = vec4(mix(c.rgb, t.rgb, t.a), c.a);
#else
    c *= t;
#endif
#endif
#if ALPHA_FUNC > 0
    float a = floor(c.a * 255.0 + 0.5);
#if ALPHA_FUNC == 1
    bool pass = a < uAlphaRef;
#elif ALPHA_FUNC == 2
    bool pass = a == uAlphaRef;
#elif ALPHA_FUNC == 3
    bool pass = a <= uAlphaRef;
#elif ALPHA_FUNC == 4
    bool pass = a > uAlphaRef;
#elif ALPHA_FUNC == 5
    bool pass = a != uAlphaRef;
#elif ALPHA_FUNC == 6
    bool pass = a >= uAlphaRef;
#else
    bool pass = false;
#endif
    if (!pass) discard;
#endif
#if FOG
    c.rgb = mix(uFogColor, c.rgb, vFog);
#endif
    oColor = c;
}
)";

// What one draw asks of the scene shaders. Settings that cannot matter are left at 0 (a texture's
// apply mode without a texture, an alpha test that always passes), so equal looks share a program.
struct SceneVariant {
    int lighting = 0;      // 0 unlit, 1 emissive only, 2 lit by the scene's lights
    int vertexColors = 0;  // the vertex-colour mode: 0 none, 1 emissive, 2 ambient and diffuse
    bool fog = false;
    bool textured = false;
    int apply = 0;         // 1 replace, 2 decal, 0 modulate
    bool colorKey = false;
    int alphaFunc = 0;     // 0 no test, 1-7 the test functions
    // Lit looks only: how many lights the pass has, and which of them are point lights (bit i for
    // light i), so the shader runs a term for each light and no loop or branch.
    int lights = 0;
    uint32_t pointLights = 0;
    uint32_t Key() const {
        return uint32_t(lighting) | uint32_t(vertexColors & 0xff) << 2 | uint32_t(fog) << 10 |
               uint32_t(textured) << 11 | uint32_t(apply) << 12 | uint32_t(colorKey) << 14 |
               uint32_t(alphaFunc) << 15 | uint32_t(lights) << 18 | (pointLights & 0xffu) << 22;
    }
    std::string Defines() const {
        char text[256];
        std::snprintf(text, sizeof text,
                      "#version 330 core\n#define LIGHTING %d\n#define VERTEX_COLORS %d\n#define FOG %d\n"
                      "#define TEXTURED %d\n#define APPLY %d\n#define COLOR_KEY %d\n#define ALPHA_FUNC %d\n",
                      lighting, vertexColors, int(fog), int(textured), apply, int(colorKey), alphaFunc);
        std::string defines = text;
        defines += "#define LIGHT_TERMS";
        for (int i = 0; i < lights; ++i) {
            std::snprintf(text, sizeof text, (pointLights >> i & 1) ? " c += Point(%d, n, diffuse, eye.xyz);"
                                                                     : " c += Directional(%d, n, diffuse);", i);
            defines += text;
        }
        return defines + "\n";
    }
};

// The look a shape is drawn in: its properties, whether its mesh has vertex colours and a texture
// that is drawn, and the pass's lights (none: unlit). Screen polygons take their vertex colours
// whatever the property says, and are never lit or fogged.
SceneVariant LookOf(NiProperty* const* props, bool colors, bool textured, bool overlay, int lights, uint32_t pointLights,
                    bool lit) {
    auto* alpha = static_cast<NiAlphaProperty*>(props[NiProperty::ALPHA]);
    auto* mode = static_cast<NiTextureModeProperty*>(props[NiProperty::TEXTURE_MODE]);
    auto* vc = static_cast<NiVertexColorProperty*>(props[NiProperty::VERTEX_COLOR]);
    auto* fog = static_cast<NiFogProperty*>(props[NiProperty::FOG]);
    auto* transp = static_cast<NiTransparentProperty*>(props[NiProperty::TRANSPARENT]);
    int vcMode = overlay ? 2 : (vc ? vc->mode : 0);
    if (vcMode != 0 && !colors) vcMode = 0;
    SceneVariant look;
    look.lighting = (overlay || !lit) ? 0 : ((vc ? vc->lightingMode : 1) == 0 ? 1 : 2);
    if (look.lighting == 2) {
        look.lights = lights;
        look.pointLights = pointLights;
    }
    look.vertexColors = (vcMode == 1 || vcMode == 2) ? vcMode : (vcMode != 0 ? 3 : 0);
    look.fog = !overlay && fog && fog->fog;
    look.textured = textured;
    if (textured) {
        int apply = mode ? mode->applyMode : 3;
        look.apply = (apply == 1 || apply == 2) ? apply : 0;
        look.colorKey = transp && transp->on && transp->mode == 0;
    }
    // Test function 0 always passes.
    look.alphaFunc = (alpha && alpha->alphaTest) ? std::clamp(alpha->testFunction, 0, 7) : 0;
    return look;
}

// Blits draw one full-viewport triangle over the destination rectangle and fetch the source texel of
// each back-buffer pixel exactly, so a blit is a pixel copy whatever the sizes.
const char* kBlitVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBlitFragment = R"(#version 330 core
uniform sampler2D uTex;
uniform ivec2 uOffset;
uniform int uColorKey;
out vec4 oColor;
void main() {
    ivec2 dst = ivec2(int(gl_FragCoord.x), 479 - int(gl_FragCoord.y));
    vec4 t = texelFetch(uTex, dst + uOffset, 0);
    if (uColorKey != 0 && t.r == 0.0 && t.g == 0.0 && t.b == 0.0) discard;
    oColor = vec4(t.rgb, 1.0);
}
)";

GLuint CompileShader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: shader compile failed: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const char* vs, const char* fs) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: shader link failed: %s\n", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint LinkSceneProgram(const SceneVariant& v) {
    std::string defines = v.Defines();
    std::string vs = defines + kSceneVertex, fs = defines + kSceneFragment;
    return LinkProgram(vs.c_str(), fs.c_str());
}

GLenum BlendFactor(int f) {
    static const GLenum table[] = {GL_ONE,       GL_ZERO,          GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,    GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    return (f >= 0 && f <= 10) ? table[f] : GL_ONE;
}

struct Rect {
    int l, t, r, b;
    bool Contains(const Rect& o) const { return o.l >= l && o.t >= t && o.r <= r && o.b <= b; }
};

// Column-major 4x4 as GL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace

namespace {
// A picture left unchanged is shown again after this many frames all the same.
constexpr int kRefreshAfterSkips = 30;
}  // namespace

namespace {
// Values last sent to a program's uniforms.
template <size_t N>
struct SentValues {
    std::array<float, N> values{};
    bool known = false;
    // True when 'now' differs from what was sent (and is then taken as sent).
    bool Changed(const std::array<float, N>& now) {
        if (known && std::memcmp(values.data(), now.data(), sizeof now) == 0) return false;
        values = now;
        known = true;
        return true;
    }
};
}  // namespace

struct NiGLRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint blitProgram = 0;
    GLuint emptyVao = 0;
    GLuint samplers[3][4] = {};  // filter x clamp mode
    int uploads = 0;

    // What the frame drew, so that a frame that draws the same picture as the one shown is not
    // shown again (an idle screen then costs next to nothing). A frame's picture is known from its
    // commands only when its first command covers the whole back buffer and it renders no scene.
    struct FrameRecord {
        PlatformHash hash;
        int commands = 0;
        bool covered = false;
        bool scene = false;
        void Add(const void* data, size_t size) { hash.Add(data, size); }
        template <class... T>
        void Command(char kind, bool coversAll, const T&... values) {
            if (commands++ == 0) covered = coversAll;
            Add(&kind, 1);
            (Add(&values, sizeof values), ...);
        }
    };
    FrameRecord frame;
    // The 2-D commands of a frame whose picture may yet turn out to be the one shown: kept, not
    // drawn, until Present knows (or a scene or a read of the back buffer needs them drawn). A menu
    // that draws what it drew last frame then costs no drawing at all.
    struct Kept {
        char kind = 0;  // 'c' clear colour and depth, 'f' fill colour, 'b' blit
        Rect rect{};    // the rectangle cleared or filled, or the blit's source
        float color[3] = {};
        RefPtr<NiImage> image;
        int x = 0, y = 0;
        bool keyed = false;
        uint32_t count = 0;  // the image's change count when the blit was asked for
        // The source rows rect.t .. rect.b as they were then, in case the image changes before the
        // blit is drawn (the shared text image is drawn into again and again in one frame).
        int width = 0, height = 0, bpp = 0;
        std::vector<uint8_t> rows;
    };
    std::vector<Kept> kept;  // entries are reused from frame to frame; keptCount are this frame's
    size_t keptCount = 0;
    bool keeping = true;
    int drawCommands = 0;
    // True when the command just recorded is to be kept; otherwise what was kept is drawn first.
    bool Keep();
    void DrawKept();
    // Clears colour (and depth) of the rectangle, now or when what is kept is drawn.
    void Clear(const Rect& r, const float color[3], bool depth);
    void DrawClear(const Rect& r, const float color[3], bool depth);
    void DrawBlit(NiImage* image, const Rect& src, int x, int y, bool keyed, const Kept* from);
    uint64_t shownHash = 0;
    bool shownKnown = false;
    int shownWidth = 0, shownHeight = 0;
    uint32_t shownExposures = 0;
    int skippedPresents = 0;
    int presented = 0;

    struct Uniforms {
        GLint modelView, proj, normalMat, matAmbient, matDiffuse, matEmissive, matAlpha, ambientLight, lightPos,
            lightDiffuse, lightAtten, fogStart, fogEnd, alphaRef, fogColor;
    };
    // One program per look, made the first time a draw asks for it. The values every draw of a pass
    // shares (projection, lights) are given to a program once per pass, when the pass first uses it.
    struct SceneProgram {
        GLuint name = 0;
        Uniforms u{};
        uint64_t pass = 0;
        // What a draw last gave the program, so that the next sends only the values that differ
        // (each one sent makes the driver upload the program's constants again).
        SentValues<9> normalMat;
        SentValues<10> material;
        SentValues<1> alphaRef;
        SentValues<5> fog;
    };
    std::unordered_map<uint32_t, SceneProgram> scenePrograms;
    struct PassValues {
        Mat4 proj;
        NiColor ambient;
        int lightCount = 0;
        uint32_t pointLights = 0;  // bit i: light i is a point light
        float lightPos[MAX_LIGHTS][4], lightDiffuse[MAX_LIGHTS][3], lightAtten[MAX_LIGHTS][3];
    } passValues;
    uint64_t pass = 0;
    // The lights of the tree last rendered, as of the tree revision.
    const NiAVObject* lightRoot = nullptr;
    uint64_t lightRevision = 0;
    std::vector<NiLight*> lights;
    int lightGatherings = 0;
    // The lights of the whole tree 'tree' hangs in, gathered again only when some tree has changed.
    const std::vector<NiLight*>& TreeLights(NiAVObject* tree);
    // The program for a look, made the first time it is asked for.
    SceneProgram& ProgramFor(const SceneVariant& v);
    // The program for a look, with this pass's shared values; null when it cannot be made.
    SceneProgram* UseScene(const SceneVariant& v);
    GLint blitOffset = -1, blitColorKey = -1, blitTex = -1;

    struct Texture {
        RefPtr<NiImage> image;
        GLuint name = 0;
        int width = 0, height = 0;
        uint32_t count = 0;
        bool full = false;          // the whole picture of 'count' is on the GPU
        bool mipmaps = false;       // mipmaps match 'count'
        std::vector<Rect> partial;  // rectangles of 'count' uploaded by blits
        // Where a colour-keyed blit has anything to draw, as of 'keyCount'.
        uint32_t keyCount = 0;
        bool keyKnown = false;
        NiKeyBands keyBands;
    };
    static constexpr int KEY_BAND = NiKeyBands::BAND;
    // The bands of a texture's image, worked out again where the image has changed.
    const std::vector<NiKeyBands::Span>& KeyBands(Texture& t, const NiImage& image);
    int keyRowsScanned = 0;
    std::map<std::pair<const NiImage*, bool>, Texture> textures;

    struct Mesh {
        RefPtr<NiTriShapeData> data;
        GLuint vao = 0, vbo = 0, ebo = 0;
        uint32_t revision = 0;
        GLsizei indexCount = 0;
        bool normals = false, colors = false, uvs = false, valid = false;
    };
    std::unordered_map<const NiTriShapeData*, Mesh> meshes;

    // Screen polygons become small meshes, made again when the polygon's revision moves.
    struct Polygon {
        RefPtr<NiScreenPolygon> polygon;
        RefPtr<NiTriShapeData> data;
        uint32_t revision = 0;
    };
    std::unordered_map<const NiScreenPolygon*, Polygon> polygons;
    Mesh* GetPolygonMesh(NiScreenPolygon* polygon);

    // Cached GL state, to skip redundant calls.
    int blend = -1, srcF = -1, dstF = -1, depthTest = -1, depthWrite = -1, wire = -1, cull = -1, frontCW = -1;
    GLuint boundTex = 0, boundSampler = 0, program = 0;

    // 'from' gives the pixels a kept blit saw when it was asked for (the image may have changed since).
    Texture* GetTexture(NiImage* image, bool keyed, const Rect* rect, const Kept* from = nullptr);
    Mesh* GetMesh(NiTriShapeData* data);
    void UseProgram(GLuint p) {
        if (program != p) { glUseProgram(p); program = p; }
    }
    void SetBlend(bool on, int s, int d) {
        if (blend != int(on)) { on ? glEnable(GL_BLEND) : glDisable(GL_BLEND); blend = on; }
        if (on && (s != srcF || d != dstF)) {
            glBlendFuncSeparate(BlendFactor(s), BlendFactor(d), GL_ZERO, GL_ONE);
            srcF = s;
            dstF = d;
        }
    }
    void SetDepth(bool test, bool write) {
        if (depthTest != int(test)) { test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); depthTest = test; }
        if (depthWrite != int(write)) { glDepthMask(write ? GL_TRUE : GL_FALSE); depthWrite = write; }
    }
    void SetWire(bool on) {
        if (wire != int(on)) { glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL); wire = on; }
    }
    // Back faces left out when 'on'; 'clockwise' makes clockwise corners the front (a mirrored shape).
    void SetCull(bool on, bool clockwise) {
        if (cull != int(on)) { on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); cull = on; }
        if (on && frontCW != int(clockwise)) { glFrontFace(clockwise ? GL_CW : GL_CCW); frontCW = clockwise; }
    }
    void BindTexture(GLuint t) {
        if (boundTex != t) { glBindTexture(GL_TEXTURE_2D, t); boundTex = t; }
    }
    void BindSampler(GLuint s) {
        if (boundSampler != s) { glBindSampler(0, s); boundSampler = s; }
    }
    void Purge();
};

namespace {

// The pixels of an image as GL takes them: RGB or RGBA rows, keyed pictures with alpha 0 where black.
// 'src' holds whole rows of 'width' pixels from row 'firstRow' on.
void UploadRect(const uint8_t* src, int width, int bpp, int firstRow, bool keyed, const Rect& r) {
    int w = r.r - r.l, h = r.b - r.t;
    if (w <= 0 || h <= 0) return;
    if (!keyed) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.l);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.t - firstRow);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.l, r.t, w, h, bpp == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, src);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        return;
    }
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + (size_t(r.t - firstRow + y) * width + r.l + x) * bpp;
            uint8_t* d = &rgba[(size_t(y) * w + x) * 4];
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            d[3] = black ? 0 : (bpp == 4 ? p[3] : 255);
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.l, r.t, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace

NiGLRenderer::Impl::Texture* NiGLRenderer::Impl::GetTexture(NiImage* image, bool keyed, const Rect* rect,
                                                            const Kept* from) {
    const NiRawImageData* data = image ? image->GetRawData() : nullptr;
    if (!from && (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0)) return nullptr;
    const int width = from ? from->width : data->GetWidth(), height = from ? from->height : data->GetHeight();
    const int bpp = from ? from->bpp : data->GetBytesPerPixel();
    Texture& t = textures[{image, keyed}];
    if (!t.image) t.image = image;
    BindTexture(t.name);
    if (!t.name || t.width != width || t.height != height) {
        if (!t.name) glGenTextures(1, &t.name);
        BindTexture(t.name);
        t.width = width;
        t.height = height;
        GLenum internal = (keyed || bpp == 4) ? GL_RGBA8 : GL_RGB8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Complete without mipmaps, for blits; scene draws bind a sampler with their own filtering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        t.full = false;
        t.partial.clear();
        t.mipmaps = false;
        t.count = image->GetChangeCount() - 1;
    }
    uint32_t count = from ? from->count : image->GetChangeCount();
    if (t.count != count) {
        t.count = count;
        t.full = false;
        t.mipmaps = false;
        t.partial.clear();
    }
    Rect whole{0, 0, t.width, t.height};
    if (t.full) return &t;
    if (rect) {
        for (const Rect& p : t.partial)
            if (p.Contains(*rect)) return &t;
        if (from) UploadRect(from->rows.data(), width, bpp, from->rect.t, keyed, *rect);
        else UploadRect(data->GetPixels(), width, bpp, 0, keyed, *rect);
        t.partial.push_back(*rect);
    } else {
        UploadRect(data->GetPixels(), width, bpp, 0, keyed, whole);
        t.full = true;
        t.partial.clear();
    }
    ++uploads;
    return &t;
}

const std::vector<NiKeyBands::Span>& NiGLRenderer::Impl::KeyBands(Texture& t, const NiImage& image) {
    const uint32_t count = image.GetChangeCount();
    if (t.keyKnown && t.keyCount == count) return t.keyBands.GetBands();
    const NiRawImageData& data = *image.GetRawData();
    NiImage::Area changed;
    if (t.keyKnown && t.keyBands.Fits(data) && image.GetChangedSince(t.keyCount, changed))
        keyRowsScanned += t.keyBands.Update(data, changed);
    else
        keyRowsScanned += t.keyBands.Rescan(data);
    t.keyCount = count;
    t.keyKnown = true;
    return t.keyBands.GetBands();
}

NiGLRenderer::Impl::Mesh* NiGLRenderer::Impl::GetMesh(NiTriShapeData* data) {
    Mesh& m = meshes[data];
    if (m.data && m.revision == data->revision) return m.valid ? &m : nullptr;
    m.data = data;
    m.revision = data->revision;
    size_t n = data->vertices.size();
    m.normals = data->normals.size() == n && n > 0;
    m.colors = data->colors.size() == n && n > 0;
    m.uvs = data->uvs.size() == n && n > 0;
    m.valid = false;
    // Indices beyond the vertices would read outside the buffer: such a mesh is not drawn.
    for (uint16_t i : data->triangles)
        if (i >= n) return nullptr;
    if (n == 0 || data->triangles.size() < 3) return nullptr;
    std::vector<float> v(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* d = &v[i * 12];
        d[0] = data->vertices[i].x; d[1] = data->vertices[i].y; d[2] = data->vertices[i].z;
        if (m.normals) { d[3] = data->normals[i].x; d[4] = data->normals[i].y; d[5] = data->normals[i].z; }
        if (m.colors) { d[6] = data->colors[i].r; d[7] = data->colors[i].g; d[8] = data->colors[i].b; d[9] = data->colors[i].a; }
        if (m.uvs) { d[10] = data->uvs[i].x; d[11] = data->uvs[i].y; }
    }
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    size_t indexCount = data->triangles.size() / 3 * 3;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint16_t)), data->triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    auto attrib = [&](GLuint loc, int size, int offset, bool on) {
        if (on) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
        } else {
            glDisableVertexAttribArray(loc);
        }
    };
    attrib(0, 3, 0, true);
    attrib(1, 3, 3, m.normals);
    attrib(2, 4, 6, m.colors);
    attrib(3, 2, 10, m.uvs);
    glBindVertexArray(0);
    m.indexCount = GLsizei(indexCount);
    m.valid = true;
    return &m;
}

NiGLRenderer::Impl::Mesh* NiGLRenderer::Impl::GetPolygonMesh(NiScreenPolygon* polygon) {
    Polygon& p = polygons[polygon];
    if (!p.polygon || p.revision != polygon->GetRevision()) {
        p.polygon = polygon;
        p.revision = polygon->GetRevision();
        if (!p.data) p.data = new NiTriShapeData;
        NiTriShapeData& d = *p.data;
        d.vertices = polygon->GetVertices();
        d.uvs = polygon->GetTextureCoords();
        d.colors = polygon->GetColors();
        d.normals.clear();
        d.triangles.clear();
        for (int i = 1; i + 1 < polygon->GetVertexCount(); ++i)
            d.triangles.insert(d.triangles.end(), {0, uint16_t(i), uint16_t(i + 1)});
        d.MarkChanged();
    }
    return GetMesh(p.data);
}

NiGLRenderer::Impl::SceneProgram& NiGLRenderer::Impl::ProgramFor(const SceneVariant& v) {
    auto it = scenePrograms.find(v.Key());
    if (it == scenePrograms.end()) {
        SceneProgram made;
        made.name = LinkSceneProgram(v);
        if (made.name) {
            GLuint p = made.name;
            auto loc = [p](const char* name) { return glGetUniformLocation(p, name); };
            made.u = {loc("uModelView"), loc("uProj"), loc("uNormalMat"), loc("uMatAmbient"), loc("uMatDiffuse"),
                      loc("uMatEmissive"), loc("uMatAlpha"), loc("uAmbientLight"), loc("uLightPos"), loc("uLightDiffuse"), loc("uLightAtten"), loc("uFogStart"), loc("uFogEnd"),
                      loc("uAlphaRef"), loc("uFogColor")};
            UseProgram(p);
            glUniform1i(glGetUniformLocation(p, "uTex"), 0);
        }
        // A program that fails to build is remembered as failed, not built again every draw.
        it = scenePrograms.emplace(v.Key(), made).first;
    }
    return it->second;
}

NiGLRenderer::Impl::SceneProgram* NiGLRenderer::Impl::UseScene(const SceneVariant& v) {
    SceneProgram& sp = ProgramFor(v);
    if (!sp.name) return nullptr;
    UseProgram(sp.name);
    if (sp.pass != pass) {
        const PassValues& pv = passValues;
        glUniformMatrix4fv(sp.u.proj, 1, GL_FALSE, pv.proj.m);
        glUniform3f(sp.u.ambientLight, pv.ambient.r, pv.ambient.g, pv.ambient.b);
        if (pv.lightCount) {
            glUniform4fv(sp.u.lightPos, pv.lightCount, &pv.lightPos[0][0]);
            glUniform3fv(sp.u.lightDiffuse, pv.lightCount, &pv.lightDiffuse[0][0]);
            glUniform3fv(sp.u.lightAtten, pv.lightCount, &pv.lightAtten[0][0]);
        }
        sp.pass = pass;
    }
    return &sp;
}

void NiGLRenderer::Impl::Purge() {
    for (auto it = polygons.begin(); it != polygons.end();) {
        if (it->second.polygon->GetRefCount() == 1) it = polygons.erase(it);
        else ++it;
    }
    // The caches hold a reference of their own; an entry nobody else holds is dropped.
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.image->GetRefCount() == 1) {
            if (boundTex == it->second.name) boundTex = 0;
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (!it->second.data || it->second.data->GetRefCount() == 1) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

NiGLRenderer* NiGLRenderer::Create(SDL_Window* window) {
    if (!window) return nullptr;
    // Frame-sized allocations come and go every frame; keeping freed memory avoids returning it to
    // the system and faulting it in again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "renderer: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    PlatformKeepLoadedLibrariesUntilExit();
    NiGLRenderer* r = new NiGLRenderer;
    r->mImpl = std::make_unique<Impl>();
    Impl& g = *r->mImpl;
    g.window = window;
    g.context = context;

    glGenRenderbuffers(1, &g.colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, g.colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
    glGenRenderbuffers(1, &g.depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, W, H);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "renderer: the back buffer cannot be made\n");
        delete r;
        return nullptr;
    }
    g.blitProgram = LinkProgram(kBlitVertex, kBlitFragment);
    // The plainest look is built now, so a driver that cannot build the scene shaders fails here.
    if (!g.blitProgram || !g.UseScene(SceneVariant())) {
        delete r;
        return nullptr;
    }
    g.blitOffset = glGetUniformLocation(g.blitProgram, "uOffset");
    g.blitColorKey = glGetUniformLocation(g.blitProgram, "uColorKey");
    g.blitTex = glGetUniformLocation(g.blitProgram, "uTex");
    g.UseProgram(g.blitProgram);
    glUniform1i(g.blitTex, 0);
    glGenVertexArrays(1, &g.emptyVao);

    static const GLenum minFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    static const GLenum magFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) {
            GLuint s;
            glGenSamplers(1, &s);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GLint(minFilters[f]));
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GLint(magFilters[f]));
            // Clamp modes: 0 clamp both, 1 clamp s wrap t, 2 wrap s clamp t, 3 wrap both.
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, (c & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, (c & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            g.samplers[f][c] = s;
        }

    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, W, H);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    // A shape without normals is lit as if its normals were zero; the shaders read colours and
    // uvs only from shapes that have them.
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    r->SetWaitForRefresh(true);
    return r;
}

void NiGLRenderer::SetWaitForRefresh(bool wait) {
    SDL_GL_MakeCurrent(mImpl->window, mImpl->context);
    mWaitsForRefresh = SDL_GL_SetSwapInterval(wait ? 1 : 0) == 0 && wait;
    // A driver that refuses the interval can leave an error flag behind; later checks must not see it.
    while (glGetError() != GL_NO_ERROR) {
    }
}

NiGLRenderer::~NiGLRenderer() {
    if (!mImpl) return;
    Impl& g = *mImpl;
    if (g.context) {
        SDL_GL_MakeCurrent(g.window, g.context);
        for (auto& [k, t] : g.textures) glDeleteTextures(1, &t.name);
        for (auto& [k, m] : g.meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (auto& row : g.samplers) glDeleteSamplers(4, row);
        if (g.emptyVao) glDeleteVertexArrays(1, &g.emptyVao);
        for (auto& [k, sp] : g.scenePrograms)
            if (sp.name) glDeleteProgram(sp.name);
        if (g.blitProgram) glDeleteProgram(g.blitProgram);
        if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
        if (g.colorRb) glDeleteRenderbuffers(1, &g.colorRb);
        if (g.depthRb) glDeleteRenderbuffers(1, &g.depthRb);
        g.textures.clear();
        g.meshes.clear();
        SDL_GL_DeleteContext(g.context);
    }
}

void NiGLRenderer::PurgeAllTextures(bool) {
    Impl& g = *mImpl;
    for (auto& [key, texture] : g.textures) glDeleteTextures(1, &texture.name);
    g.textures.clear();
    g.boundTex = 0;
}

void NiGLRenderer::SetTextureFilter(int mode) { mTextureFilter = std::clamp(mode, 0, 2); }


int NiGLRenderer::GetTextureUploadCount() const { return mImpl->uploads; }

bool NiGLRenderer::HasTextureOf(const NiImage* image) const {
    for (bool keyed : {false, true}) {
        auto t = mImpl->textures.find({image, keyed});
        if (t != mImpl->textures.end() && t->second.full && t->second.count == image->GetChangeCount()) return true;
    }
    return false;
}

void NiGLRenderer::Finish() {
    // The rest of the frame is drawn as it comes: the back buffer no longer holds the picture shown.
    if (mImpl->keeping && mImpl->keptCount) mImpl->DrawKept();
    glFinish();
}

int NiGLRenderer::GetDrawCommandCount() const { return mImpl->drawCommands; }

int NiGLRenderer::GetLightGatheringCount() const { return mImpl->lightGatherings; }
int NiGLRenderer::GetKeyRowsScanned() const { return mImpl->keyRowsScanned; }

namespace {

Rect ViewportRect(const NiCamera* camera) {
    if (!camera) return {0, 0, W, H};
    const NiViewport& v = camera->GetViewport();
    Rect r{int(std::lround(v.left * W)), int(std::lround((1.0f - v.top) * H)), int(std::lround(v.right * W)),
           int(std::lround((1.0f - v.bottom) * H))};
    r.l = std::clamp(r.l, 0, W);
    r.r = std::clamp(r.r, 0, W);
    r.t = std::clamp(r.t, 0, H);
    r.b = std::clamp(r.b, 0, H);
    return r;
}

}  // namespace

bool NiGLRenderer::Impl::Keep() {
    if (keeping && frame.covered && !frame.scene) {
        if (kept.size() <= keptCount) kept.resize(keptCount + 1);
        return true;
    }
    if (keeping) DrawKept();
    return false;
}

void NiGLRenderer::Impl::DrawKept() {
    keeping = false;
    for (size_t i = 0; i < keptCount; ++i) {
        Kept& k = kept[i];
        if (k.kind == 'b') {
            // What the image held when the blit was asked for: its texture when that is still
            // uploaded, else the rows kept with the command.
            DrawBlit(k.image, k.rect, k.x, k.y, k.keyed, &k);
            k.image = nullptr;
        } else {
            DrawClear(k.rect, k.color, k.kind == 'c');
        }
    }
    keptCount = 0;
}

void NiGLRenderer::Impl::Clear(const Rect& r, const float color[3], bool depth) {
    if (Keep()) {
        Kept& k = kept[keptCount++];
        k.kind = depth ? 'c' : 'f';
        k.rect = r;
        std::copy(color, color + 3, k.color);
        return;
    }
    DrawClear(r, color, depth);
}

void NiGLRenderer::Impl::DrawClear(const Rect& r, const float color[3], bool depth) {
    ++drawCommands;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.l, H - r.b, r.r - r.l, r.b - r.t);
    glClearColor(color[0], color[1], color[2], 1.0f);
    if (depth) SetDepth(depthTest == 1, true);
    glClear(depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void NiGLRenderer::ClearViewport(const NiCamera* camera) {
    Impl& g = *mImpl;
    Rect r = ViewportRect(camera);
    if (r.r <= r.l || r.b <= r.t) return;
    g.frame.Command('c', r.l == 0 && r.t == 0 && r.r == W && r.b == H, r, mBackground);
    const float color[3] = {mBackground.r, mBackground.g, mBackground.b};
    g.Clear(r, color, true);
}

void NiGLRenderer::FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, W);
    bottom = std::min(bottom, H);
    if (right <= left || bottom <= top) return;
    uint8_t color[3] = {r, g, b};
    Impl& gl = *mImpl;
    const Rect rect{left, top, right, bottom};
    gl.frame.Command('f', left == 0 && top == 0 && right == W && bottom == H, rect, color);
    const float c[3] = {r / 255.0f, g / 255.0f, b / 255.0f};
    gl.Clear(rect, c, false);
}

void NiGLRenderer::Blit(NiImage* image, int left, int right, int top, int bottom, int x, int y, int flag) {
    Impl& g = *mImpl;
    if (!image || !image->GetRawData()) return;
    // Clip the source to the image, then the destination to the back buffer, moving the other along.
    int iw = image->GetWidth(), ih = image->GetHeight();
    if (left < 0) { x -= left; left = 0; }
    if (top < 0) { y -= top; top = 0; }
    right = std::min(right, iw);
    bottom = std::min(bottom, ih);
    if (x < 0) { left -= x; x = 0; }
    if (y < 0) { top -= y; y = 0; }
    right = std::min(right, left + (W - x));
    bottom = std::min(bottom, top + (H - y));
    if (right <= left || bottom <= top) return;
    const NiRawImageData* data = image->GetRawData();
    if (data->GetWidth() <= 0 || data->GetHeight() <= 0) return;
    Rect src{left, top, right, bottom};
    const NiImage* identity = image;
    g.frame.Command('b', flag != 1 && x == 0 && y == 0 && right - left == W && bottom - top == H, identity,
                    image->GetChangeCount(), src, x, y, flag == 1, mTextureFilter);
    if (g.Keep()) {
        Impl::Kept& k = g.kept[g.keptCount++];
        k.kind = 'b';
        k.rect = src;
        k.image = image;
        k.x = x;
        k.y = y;
        k.keyed = flag == 1;
        k.count = image->GetChangeCount();
        k.width = data->GetWidth();
        k.height = data->GetHeight();
        k.bpp = data->GetBytesPerPixel();
        const size_t row = size_t(k.width) * size_t(k.bpp);
        const uint8_t* from = data->GetPixels() + size_t(top) * row;
        k.rows.assign(from, from + size_t(bottom - top) * row);
        return;
    }
    g.DrawBlit(image, src, x, y, flag == 1, nullptr);
}

void NiGLRenderer::Impl::DrawBlit(NiImage* image, const Rect& src, int x, int y, bool keyed, const Kept* from) {
    Texture* t = GetTexture(image, false, &src, from);
    if (!t) return;
    ++drawCommands;
    const int left = src.l, top = src.t, right = src.r, bottom = src.b;
    UseProgram(blitProgram);
    BindSampler(0);
    glUniform2i(blitOffset, left - x, top - y);
    glUniform1i(blitColorKey, keyed ? 1 : 0);
    SetBlend(false, 0, 0);
    SetDepth(false, false);
    SetWire(false);
    SetCull(false, false);
    glBindVertexArray(emptyVao);
    // The triangle covers the viewport; the shader finds each pixel's source from its window position.
    auto draw = [&](int l, int t, int r, int b) {  // a source rectangle
        glViewport(x + (l - left), H - (y + (b - top)), r - l, b - t);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    const bool current = !from || (image->GetRawData() && image->GetChangeCount() == from->count &&
                                   image->GetWidth() == from->width && image->GetHeight() == from->height);
    if (keyed && current) {
        // A keyed overlay is mostly see-through: only the parts of it that hold pixels are drawn.
        const auto& bands = KeyBands(*t, *image);
        for (size_t i = 0; i < bands.size(); ++i) {
            int t0 = std::max(top, int(i) * KEY_BAND), t1 = std::min(bottom, int(i + 1) * KEY_BAND);
            int l0 = std::max(left, bands[i].first), l1 = std::min(right, bands[i].second);
            if (t0 < t1 && l0 < l1) draw(l0, t0, l1, t1);
        }
    } else {
        draw(left, top, right, bottom);
    }
    glBindVertexArray(0);
    glViewport(0, 0, W, H);
}

namespace {

struct DrawItem {
    NiTriBasedGeom* geom;
    NiTransform world;  // the shape's world transform, turned by any billboard above it
    NiProperty* props[NiProperty::TYPE_COUNT];
    float depth;
    bool blended;
};

struct Frame {
    Mat3 viewRot;  // world -> camera axes (forward, up, right)
    Vec3 camPos;
    float invScale = 1.0f;
    NiFrustum fr;
    float planes[4][3];  // side planes in (forward, up, right) with unit normals
    Mat3 camRot;         // camera world axes (forward, up, right)
    const NiCamera* camera = nullptr;
    std::vector<DrawItem> items;
    std::vector<std::pair<NiScreenPolygon*, std::vector<NiProperty*>>> overlays;
};

void SetupPlanes(Frame& f) {
    auto plane = [](float* p, float a, float b, float c) {
        float len = std::sqrt(a * a + b * b + c * c);
        p[0] = a / len; p[1] = b / len; p[2] = c / len;
    };
    // Inside when dot(plane, (forward, up, right)) >= 0.
    plane(f.planes[0], -f.fr.left, 0, 1);     // right >= left * forward
    plane(f.planes[1], f.fr.right, 0, -1);    // right <= right * forward
    plane(f.planes[2], f.fr.top, -1, 0);      // up <= top * forward
    plane(f.planes[3], -f.fr.bottom, 1, 0);   // up >= bottom * forward
}

// Camera-frame coordinates (forward, up, right) of a world point.
Vec3 ToCamera(const Frame& f, const Vec3& p) { return f.viewRot * (p - f.camPos) * f.invScale; }

bool Culled(const Frame& f, const NiBound& b) {
    if (b.radius <= 0.0f) return false;
    Vec3 c = ToCamera(f, b.center);
    float r = b.radius * f.invScale;
    if (c.x < f.fr.nearDist - r || c.x > f.fr.farDist + r) return true;
    for (const auto& p : f.planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z < -r) return true;
    return false;
}

// The world rotation that turns a billboard node toward the camera: its local z points at the viewer
// and, in the always-facing mode, its x and y along the camera's right and up.
Mat3 FacingRotation(const Frame& f, NiBillboardNode* node) {
    Vec3 right = f.camRot.GetColumn(2), up = f.camRot.GetColumn(1), dir = f.camRot.GetColumn(0);
    if (node->GetMode() == NiBillboardNode::ROTATE_ABOUT_UP) {
        Vec3 axis = node->GetWorldRotate().GetColumn(1).Normalized();
        Vec3 toCam = f.camPos - node->GetWorldTranslate();
        Vec3 z = toCam - axis * toCam.Dot(axis);
        if (z.Unitize() == 0.0f) return node->GetWorldRotate();
        return Mat3::FromColumns(axis.Cross(z), axis, z);
    }
    return Mat3::FromColumns(right, up, -dir);
}

// The properties an object is drawn with: its own over the inherited ones. A second property of a
// kind (an added shadow texture) does not replace the first.
void OwnProperties(const NiAVObject* obj, NiProperty* const* inherited, NiProperty** props) {
    std::copy(inherited, inherited + NiProperty::TYPE_COUNT, props);
    bool own[NiProperty::TYPE_COUNT] = {};
    for (const auto& p : obj->GetProperties()) {
        if (own[p->GetType()]) continue;
        own[p->GetType()] = true;
        props[p->GetType()] = p.Get();
    }
}

// 'fix' maps the world transforms computed at Update to the ones drawn (identity unless a billboard
// above turned the subtree).
void Collect(Frame& f, NiAVObject* obj, NiProperty* const* inherited, const NiTransform* fix) {
    if (!obj || obj->GetHidden() || obj->GetAppCulled()) return;
    if (f.camera && !obj->OnDraw(*f.camera)) return;
    NiProperty* props[NiProperty::TYPE_COUNT];
    OwnProperties(obj, inherited, props);
    if (auto* poly = NiDynamicCast<NiScreenPolygon>(obj)) {
        f.overlays.push_back({poly, std::vector<NiProperty*>(props, props + NiProperty::TYPE_COUNT)});
        return;
    }
    NiBound bound = obj->GetWorldBound();
    if (fix) bound.center = *fix * bound.center;
    if (Culled(f, bound)) return;
    if (auto* geom = NiDynamicCast<NiTriBasedGeom>(obj)) {
        if (!geom->GetData()) return;
        if (auto* clod = NiDynamicCast<NiClod>(geom)) clod->ReportDrawn(nullptr);
        DrawItem item;
        item.geom = geom;
        item.world = fix ? *fix * geom->GetWorldTransform() : geom->GetWorldTransform();
        std::copy(props, props + NiProperty::TYPE_COUNT, item.props);
        item.depth = ToCamera(f, bound.radius > 0 ? bound.center : item.world.translate).x;
        auto* alpha = static_cast<NiAlphaProperty*>(props[NiProperty::ALPHA]);
        item.blended = alpha && alpha->blending;
        f.items.push_back(item);
        return;
    }
    auto* node = NiDynamicCast<NiNode>(obj);
    if (!node) return;
    NiTransform turned;
    if (auto* bb = NiDynamicCast<NiBillboardNode>(obj); bb && !bb->TurnsItself()) {
        NiTransform world = fix ? *fix * bb->GetWorldTransform() : bb->GetWorldTransform();
        NiTransform facing = world;
        facing.rotate = FacingRotation(f, bb);
        turned = facing * bb->GetWorldTransform().Inverse();
        fix = &turned;
    }
    for (const auto& c : node->GetChildren()) Collect(f, c.Get(), props, fix);
}

void CollectLights(NiAVObject* obj, std::vector<NiLight*>& out) {
    if (!obj) return;
    if (auto* light = NiDynamicCast<NiLight>(obj)) {
        out.push_back(light);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(obj))
        for (const auto& c : node->GetChildren()) CollectLights(c.Get(), out);
}

// Calls 'each' with every shape of the subtree, hidden parts too, and the properties it is drawn with.
template <class Each>
void ForEachShape(NiAVObject* obj, NiProperty* const* inherited, Each& each) {
    if (!obj) return;
    NiProperty* props[NiProperty::TYPE_COUNT];
    OwnProperties(obj, inherited, props);
    if (auto* geom = NiDynamicCast<NiTriBasedGeom>(obj)) {
        if (geom->GetData()) each(*geom->GetData(), props);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(obj))
        for (const auto& c : node->GetChildren()) ForEachShape(c.Get(), props, each);
}

// GL eye space: x right, y up, looking down -z.
Vec3 CameraToEye(const Vec3& c) { return {c.z, c.y, -c.x}; }

}  // namespace

const std::vector<NiLight*>& NiGLRenderer::Impl::TreeLights(NiAVObject* tree) {
    NiAVObject* root = tree;
    while (root->GetParent()) root = root->GetParent();
    // Only a node's tree is known to change through the revision; a lone object is looked at afresh.
    if (lightRoot != root || lightRevision != NiNode::GetTreeRevision() || !NiDynamicCast<NiNode>(root)) {
        lights.clear();
        CollectLights(root, lights);
        lightRoot = root;
        lightRevision = NiNode::GetTreeRevision();
        ++lightGatherings;
    }
    return lights;
}

void NiGLRenderer::Prepare(NiAVObject* tree) {
    if (!tree) return;
    Impl& g = *mImpl;
    // The lights every pass of the tree has, as RenderScene counts them.
    const std::vector<NiLight*>& lights = g.TreeLights(tree);
    int count = 0;
    uint32_t points = 0;
    for (NiLight* l : lights) {
        if (l->kind == NiLight::AMBIENT || count == MAX_LIGHTS) continue;
        if (l->kind != NiLight::DIRECTIONAL) points |= 1u << count;
        ++count;
    }
    auto each = [&](const NiTriShapeData& data, NiProperty* const* props) {
        auto* texture = static_cast<NiTextureProperty*>(props[NiProperty::TEXTURE]);
        auto* mode = static_cast<NiTextureModeProperty*>(props[NiProperty::TEXTURE_MODE]);
        auto* see = static_cast<NiTransparentProperty*>(props[NiProperty::TRANSPARENT]);
        const size_t n = data.vertices.size();
        const bool uvs = n > 0 && data.uvs.size() == n;
        if (texture && uvs) {
            const bool keyed = see && see->on && see->mode == 0;
            const int filter = mode ? std::clamp(mode->filterMode, 0, 2) : mTextureFilter;
            for (size_t i = 0; i < texture->GetImageCount(); ++i) {
                Impl::Texture* t = texture->GetImageAt(i) ? g.GetTexture(texture->GetImageAt(i), keyed, nullptr) : nullptr;
                if (t && filter == 2 && !t->mipmaps) {
                    g.BindTexture(t->name);
                    glGenerateMipmap(GL_TEXTURE_2D);
                    t->mipmaps = true;
                }
            }
        }
        const bool textured = texture && texture->GetImage() && uvs;
        g.ProgramFor(LookOf(props, n > 0 && data.colors.size() == n, textured, false, count, points, !lights.empty()));
    };
    NiProperty* none[NiProperty::TYPE_COUNT] = {};
    ForEachShape(tree, none, each);
}

void NiGLRenderer::PrepareImage(NiImage* image) {
    if (image) mImpl->GetTexture(image, false, nullptr);
}

int NiGLRenderer::GetSceneProgramCount() const { return int(mImpl->scenePrograms.size()); }

void NiGLRenderer::RenderScene(const NiCamera* camera, NiAVObject* scene) {
    Impl& g = *mImpl;
    if (!camera || !scene) return;
    Rect vp = ViewportRect(camera);
    if (vp.r <= vp.l || vp.b <= vp.t) return;
    g.frame.scene = true;
    g.frame.Command('s', false);
    if (g.keeping) g.DrawKept();
    ++g.drawCommands;

    Frame f;
    const NiTransform& cw = camera->GetWorldTransform();
    f.viewRot = cw.rotate.Transpose();
    f.camPos = cw.translate;
    f.invScale = cw.scale != 0.0f ? 1.0f / cw.scale : 1.0f;
    f.fr = camera->GetFrustum();
    if (f.fr.nearDist <= 0.0f || f.fr.farDist <= f.fr.nearDist || f.fr.right == f.fr.left || f.fr.top == f.fr.bottom) return;
    SetupPlanes(f);
    f.camRot = cw.rotate;
    f.camera = camera;

    NiProperty* none[NiProperty::TYPE_COUNT] = {};
    Collect(f, scene, none, nullptr);
    std::stable_sort(f.items.begin(), f.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) return !a.blended;
        return a.blended ? a.depth > b.depth : a.depth < b.depth;
    });

    // A frame renders its layers one by one, each lit by the same lights.
    const std::vector<NiLight*>& lights = g.TreeLights(scene);
    Impl::PassValues& pv = g.passValues;
    pv = Impl::PassValues();
    NiColor& ambient = pv.ambient;
    auto& lightPos = pv.lightPos;
    auto& lightDiffuse = pv.lightDiffuse;
    auto& lightAtten = pv.lightAtten;
    int& lightCount = pv.lightCount;
    for (NiLight* l : lights) {
        float d = l->dimmer;
        ambient.r += l->ambient.r * d;
        ambient.g += l->ambient.g * d;
        ambient.b += l->ambient.b * d;
        if (l->kind == NiLight::AMBIENT || lightCount == MAX_LIGHTS) continue;
        Vec3 v;
        float w;
        if (l->kind == NiLight::DIRECTIONAL) {
            v = CameraToEye(f.viewRot * (-l->GetWorldDirection())).Normalized();
            w = 0.0f;
        } else {
            v = CameraToEye(ToCamera(f, l->GetWorldTranslate()));
            w = 1.0f;
            pv.pointLights |= 1u << lightCount;
        }
        float* p = lightPos[lightCount];
        p[0] = v.x; p[1] = v.y; p[2] = v.z; p[3] = w;
        lightDiffuse[lightCount][0] = l->diffuse.r * d;
        lightDiffuse[lightCount][1] = l->diffuse.g * d;
        lightDiffuse[lightCount][2] = l->diffuse.b * d;
        lightAtten[lightCount][0] = l->constant;
        lightAtten[lightCount][1] = l->linear;
        lightAtten[lightCount][2] = l->quadratic;
        ++lightCount;
    }
    bool lit = !lights.empty();

    glViewport(vp.l, H - vp.b, vp.r - vp.l, vp.b - vp.t);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.l, H - vp.b, vp.r - vp.l, vp.b - vp.t);
    // Projection of the frustum given at distance 1.
    Mat4& proj = pv.proj;
    {
        float n = f.fr.nearDist, fa = f.fr.farDist;
        float l = f.fr.left, r = f.fr.right, b = f.fr.bottom, t = f.fr.top;
        float* m = proj.m;
        std::fill(m, m + 16, 0.0f);
        m[0] = 2.0f / (r - l);
        m[5] = 2.0f / (t - b);
        m[8] = (r + l) / (r - l);
        m[9] = (t + b) / (t - b);
        m[10] = -(fa + n) / (fa - n);
        m[11] = -1.0f;
        m[14] = -2.0f * fa * n / (fa - n);
    }
    ++g.pass;
    glActiveTexture(GL_TEXTURE0);

    NiMaterialProperty defaultMaterial;
    // One shape with its properties; mv and nm are the model-view and normal matrices (column-major).
    auto draw = [&](Impl::Mesh* mesh, NiProperty* const* props, const float* mv, const float* nm, bool overlay) {
        auto* alpha = static_cast<NiAlphaProperty*>(props[NiProperty::ALPHA]);
        auto* zbuf = static_cast<NiZBufferProperty*>(props[NiProperty::ZBUFFER]);
        auto* texProp = static_cast<NiTextureProperty*>(props[NiProperty::TEXTURE]);
        auto* mode = static_cast<NiTextureModeProperty*>(props[NiProperty::TEXTURE_MODE]);
        auto* mat = static_cast<NiMaterialProperty*>(props[NiProperty::MATERIAL]);
        auto* fog = static_cast<NiFogProperty*>(props[NiProperty::FOG]);
        auto* transp = static_cast<NiTransparentProperty*>(props[NiProperty::TRANSPARENT]);
        auto* wire = static_cast<NiWireframeProperty*>(props[NiProperty::WIREFRAME]);
        auto* sides = static_cast<NiDoubleSidedProperty*>(props[NiProperty::DOUBLE_SIDED]);
        if (!mat) mat = &defaultMaterial;

        bool keyed = transp && transp->on && transp->mode == 0;
        Impl::Texture* tex = (texProp && texProp->GetImage() && mesh->uvs) ? g.GetTexture(texProp->GetImage(), keyed, nullptr) : nullptr;
        const SceneVariant look = LookOf(props, mesh->colors, tex != nullptr, overlay, pv.lightCount, pv.pointLights, lit);
        const bool fogOn = look.fog;
        Impl::SceneProgram* sp = g.UseScene(look);
        if (!sp) return;
        const Impl::Uniforms& u = sp->u;

        g.SetBlend(alpha && alpha->blending, alpha ? alpha->srcFactor : NiAlphaProperty::BLEND_SRC_ALPHA,
                   alpha ? alpha->destFactor : NiAlphaProperty::BLEND_INV_SRC_ALPHA);
        if (overlay) g.SetDepth(false, false);
        else g.SetDepth(zbuf ? zbuf->test : true, zbuf ? zbuf->write : true);
        g.SetWire(wire && wire->wireframe);
        // Screen polygons face the viewer whichever way their corners run. A transform that mirrors
        // the shape turns its corners' order round, so its front is then the clockwise side.
        const float mirror = mv[0] * (mv[5] * mv[10] - mv[9] * mv[6]) - mv[4] * (mv[1] * mv[10] - mv[9] * mv[2]) +
                             mv[8] * (mv[1] * mv[6] - mv[5] * mv[2]);
        g.SetCull(!overlay && !(sides && sides->doubleSided), mirror < 0.0f);
        glUniformMatrix4fv(u.modelView, 1, GL_FALSE, mv);
        if (look.lighting == 2 && sp->normalMat.Changed({nm[0], nm[1], nm[2], nm[3], nm[4], nm[5], nm[6], nm[7], nm[8]}))
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
        if (sp->material.Changed({mat->ambient.r, mat->ambient.g, mat->ambient.b, mat->diffuse.r, mat->diffuse.g,
                                  mat->diffuse.b, mat->emissive.r, mat->emissive.g, mat->emissive.b, mat->alpha})) {
            glUniform3f(u.matAmbient, mat->ambient.r, mat->ambient.g, mat->ambient.b);
            glUniform3f(u.matDiffuse, mat->diffuse.r, mat->diffuse.g, mat->diffuse.b);
            glUniform3f(u.matEmissive, mat->emissive.r, mat->emissive.g, mat->emissive.b);
            glUniform1f(u.matAlpha, mat->alpha);
        }
        if (look.alphaFunc && sp->alphaRef.Changed({alpha ? float(alpha->testReference) : 0.0f}))
            glUniform1f(u.alphaRef, sp->alphaRef.values[0]);
        if (fogOn) {
            const float fogStart = std::clamp(fog->depth, 0.0f, 1.0f) * f.fr.farDist;
            if (sp->fog.Changed({fogStart, f.fr.farDist, fog->color.r, fog->color.g, fog->color.b})) {
                glUniform1f(u.fogStart, fogStart);
                glUniform1f(u.fogEnd, f.fr.farDist);
                glUniform3f(u.fogColor, fog->color.r, fog->color.g, fog->color.b);
            }
        }
        if (tex) {
            int filter = mode ? std::clamp(mode->filterMode, 0, 2) : mTextureFilter;
            int clampMode = mode ? std::clamp(mode->thirdMode, 0, 3) : 3;
            g.BindTexture(tex->name);
            if (filter == 2 && !tex->mipmaps) {
                glGenerateMipmap(GL_TEXTURE_2D);
                tex->mipmaps = true;
            }
            g.BindSampler(g.samplers[filter][clampMode]);
        }
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, nullptr);
    };

    for (const DrawItem& item : f.items) {
        Impl::Mesh* mesh = g.GetMesh(item.geom->GetData());
        if (!mesh) continue;
        // Model-view: world -> camera frame -> GL eye.
        const NiTransform& w = item.world;
        Mat3 rc = f.viewRot * w.rotate;  // object axes in camera frame
        float s = w.scale * f.invScale;
        Vec3 tc = ToCamera(f, w.translate);
        Mat4 mv;
        float nm[9];
        for (int col = 0; col < 3; ++col) {
            Vec3 axis = CameraToEye(rc.GetColumn(col));
            mv.m[col * 4 + 0] = axis.x * s;
            mv.m[col * 4 + 1] = axis.y * s;
            mv.m[col * 4 + 2] = axis.z * s;
            mv.m[col * 4 + 3] = 0.0f;
            nm[col * 3 + 0] = axis.x;
            nm[col * 3 + 1] = axis.y;
            nm[col * 3 + 2] = axis.z;
        }
        Vec3 te = CameraToEye(tc);
        mv.m[12] = te.x;
        mv.m[13] = te.y;
        mv.m[14] = te.z;
        mv.m[15] = 1.0f;
        draw(mesh, item.props, mv.m, nm, false);
    }

    // Screen polygons over the picture: in the scene tree first, then the camera's list, in order.
    std::vector<std::pair<NiScreenPolygon*, std::vector<NiProperty*>>> overlays = std::move(f.overlays);
    for (const auto& p : camera->GetScreenPolygons()) {
        if (!p || p->GetHidden()) continue;
        std::vector<NiProperty*> props(NiProperty::TYPE_COUNT, nullptr);
        for (const auto& prop : p->GetProperties()) props[prop->GetType()] = prop.Get();
        overlays.push_back({p.Get(), std::move(props)});
    }
    if (!overlays.empty()) {
        // Fractions of the viewport, y up: x' = 2x - 1, y' = 2y - 1.
        Mat4 ortho;
        ortho.m[0] = 2.0f;
        ortho.m[5] = 2.0f;
        ortho.m[10] = -1.0f;
        ortho.m[12] = -1.0f;
        ortho.m[13] = -1.0f;
        pv.proj = ortho;
        ++g.pass;
        Mat4 identity;
        const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (auto& [poly, props] : overlays) {
            Impl::Mesh* mesh = g.GetPolygonMesh(poly);
            if (mesh) draw(mesh, props.data(), identity.m, nm, true);
        }
    }
    glBindVertexArray(0);
    g.SetWire(false);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, W, H);
}

void NiGLRenderer::Present() {
    Impl& g = *mImpl;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(g.window, &ww, &wh);
    Impl::FrameRecord drawn = g.frame;
    g.frame = {};
    bool known = drawn.covered && !drawn.scene;
    uint32_t exposures = PlatformWindowExposures();
    // The same picture again is not shown again; the window is still refreshed now and then, in
    // case the window system lost its contents without telling.
    const bool same = known && g.shownKnown && drawn.hash.value == g.shownHash && ww == g.shownWidth &&
                      wh == g.shownHeight && exposures == g.shownExposures;
    if (same) {
        // The back buffer already holds this picture: what the frame kept need not be drawn.
        for (size_t i = 0; i < g.keptCount; ++i) g.kept[i].image = nullptr;
        g.keptCount = 0;
    } else if (g.keeping) {
        g.DrawKept();
    }
    g.keeping = true;
    if (same && ++g.skippedPresents < kRefreshAfterSkips) {
        g.Purge();
        return;
    }
    g.skippedPresents = 0;
    g.shownKnown = known;
    g.shownHash = drawn.hash.value;
    g.shownWidth = ww;
    g.shownHeight = wh;
    g.shownExposures = exposures;
    if (ww > 0 && wh > 0) {
        // Largest 4:3 picture that fits, centred; the rest of the window stays black.
        int dw = ww, dh = ww * H / W;
        if (dh > wh) {
            dh = wh;
            dw = wh * W / H;
        }
        int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
        glViewport(0, 0, ww, wh);
        if (dw != ww || dh != wh) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBlitFramebuffer(0, 0, W, H, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, dw == W ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(g.window);
        ++g.presented;
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glViewport(0, 0, W, H);
    }
    g.Purge();
}

int NiGLRenderer::GetPresentedFrameCount() const { return mImpl->presented; }

bool NiGLRenderer::ReadBackBuffer(std::vector<uint8_t>& rgb) {
    // The rest of the frame is drawn as it comes: the back buffer no longer holds the picture shown.
    if (mImpl->keeping && mImpl->keptCount) mImpl->DrawKept();
    std::vector<uint8_t> flipped(size_t(W) * H * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mImpl->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgb.resize(flipped.size());
    for (int y = 0; y < H; ++y)
        std::copy_n(&flipped[size_t(H - 1 - y) * W * 3], W * 3, &rgb[size_t(y) * W * 3]);
    return true;
}
