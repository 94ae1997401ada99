#include "platform/NiGLRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/NiBillboardNode.h"
#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiScreenPolygon.h"

NI_IMPLEMENT_RTTI(NiGLRenderer, NiRenderer)

namespace {

constexpr int W = NiRenderer::BACK_BUFFER_WIDTH;
constexpr int H = NiRenderer::BACK_BUFFER_HEIGHT;
constexpr int MAX_LIGHTS = 8;

const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModelView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform int uLit;
uniform int uVertexColorMode;
uniform int uLightingMode;
uniform vec3 uMatAmbient;
uniform vec3 uMatDiffuse;
uniform vec3 uMatEmissive;
uniform float uMatAlpha;
uniform vec3 uAmbientLight;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAtten[8];
uniform int uFog;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 vColor;
out vec2 vUV;
out float vFog;
void main() {
    vec4 eye = uModelView * vec4(aPos, 1.0);
    gl_Position = uProj * eye;
    vUV = aUV;
    vec3 emissive = uMatEmissive;
    vec3 ambient = uMatAmbient;
    vec3 diffuse = uMatDiffuse;
    if (uVertexColorMode == 1) emissive = aColor.rgb;
    else if (uVertexColorMode == 2) { ambient = aColor.rgb; diffuse = aColor.rgb; }
    float alpha = uMatAlpha * (uVertexColorMode != 0 ? aColor.a : 1.0);
    vec3 c;
    if (uLit == 0) {
        c = uVertexColorMode != 0 ? aColor.rgb : uMatDiffuse + uMatEmissive;
    } else if (uLightingMode == 0) {
        c = emissive;
    } else {
        vec3 n = uNormalMat * aNormal;
        float nn = dot(n, n);
        n = nn > 1e-12 ? n * inversesqrt(nn) : vec3(0.0);
        c = emissive + uAmbientLight * ambient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l;
            float att = 1.0;
            if (uLightPos[i].w == 0.0) {
                l = uLightPos[i].xyz;
            } else {
                vec3 d = uLightPos[i].xyz - eye.xyz;
                float dist = length(d);
                l = dist > 0.0 ? d / dist : vec3(0.0);
                vec3 k = uLightAtten[i];
                att = 1.0 / max(k.x + k.y * dist + k.z * dist * dist, 1e-6);
            }
            c += uLightDiffuse[i] * diffuse * max(dot(n, l), 0.0) * att;
        }
    }
    vColor = vec4(clamp(c, 0.0, 1.0), clamp(alpha, 0.0, 1.0));
    vFog = uFog != 0 ? clamp((uFogEnd + eye.z) / max(uFogEnd - uFogStart, 1e-6), 0.0, 1.0) : 1.0;
}
)";

const char* kSceneFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
in float vFog;
uniform sampler2D uTex;
uniform int uTextured;
uniform int uApply;
uniform int uColorKey;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uTextured != 0) {
        vec4 t = texture(uTex, vUV);
        // Keyed textures carry alpha 0 where the picture was pure black.
        if (uColorKey != 0 && t.a < 0.5) discard;
        if (uApply == 1) c = t;
        else if (uApply == 2) c = vec4(mix(c.rgb, t.rgb, t.a), c.a);
        else c *= t;
    }
    if (uAlphaFunc >= 0) {
        float a = floor(c.a * 255.0 + 0.5);
        bool pass = true;
        if (uAlphaFunc == 1) pass = a < uAlphaRef;
        else if (uAlphaFunc == 2) pass = a == uAlphaRef;
        else if (uAlphaFunc == 3) pass = a <= uAlphaRef;
        else if (uAlphaFunc == 4) pass = a > uAlphaRef;
        else if (uAlphaFunc == 5) pass = a != uAlphaRef;
        else if (uAlphaFunc == 6) pass = a >= uAlphaRef;
        else if (uAlphaFunc == 7) pass = false;
        if (!pass) discard;
    }
    if (uFog != 0) c.rgb = mix(uFogColor, c.rgb, vFog);
    oColor = c;
}
)";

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

struct NiGLRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint sceneProgram = 0, blitProgram = 0;
    GLuint emptyVao = 0;
    GLuint samplers[3][4] = {};  // filter x clamp mode
    int uploads = 0;

    struct Uniforms {
        GLint modelView, proj, normalMat, lit, vertexColorMode, lightingMode, matAmbient, matDiffuse, matEmissive,
            matAlpha, ambientLight, lightCount, lightPos, lightDiffuse, lightAtten, fog, fogStart, fogEnd, tex,
            textured, apply, colorKey, alphaFunc, alphaRef, fogColor;
    } u{};
    GLint blitOffset = -1, blitColorKey = -1, blitTex = -1;

    struct Texture {
        RefPtr<NiImage> image;
        GLuint name = 0;
        int width = 0, height = 0;
        uint32_t count = 0;
        bool full = false;          // the whole picture of 'count' is on the GPU
        bool mipmaps = false;       // mipmaps match 'count'
        std::vector<Rect> partial;  // rectangles of 'count' uploaded by blits
    };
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
    int blend = -1, srcF = -1, dstF = -1, depthTest = -1, depthWrite = -1, wire = -1;
    GLuint boundTex = 0, boundSampler = 0, program = 0;

    Texture* GetTexture(NiImage* image, bool keyed, const Rect* rect);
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
void UploadRect(NiGLRenderer::Impl::Texture& t, const NiRawImageData* data, bool keyed, const Rect& r) {
    int bpp = data->GetBytesPerPixel();
    const uint8_t* src = data->GetPixels();
    int w = r.r - r.l, h = r.b - r.t;
    if (w <= 0 || h <= 0) return;
    if (!keyed) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, data->GetWidth());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.l);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.t);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.l, r.t, w, h, bpp == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, src);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        return;
    }
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + (size_t(r.t + y) * data->GetWidth() + r.l + x) * bpp;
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

NiGLRenderer::Impl::Texture* NiGLRenderer::Impl::GetTexture(NiImage* image, bool keyed, const Rect* rect) {
    const NiRawImageData* data = image ? image->GetRawData() : nullptr;
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0) return nullptr;
    Texture& t = textures[{image, keyed}];
    if (!t.image) t.image = image;
    BindTexture(t.name);
    if (!t.name || t.width != data->GetWidth() || t.height != data->GetHeight()) {
        if (!t.name) glGenTextures(1, &t.name);
        BindTexture(t.name);
        t.width = data->GetWidth();
        t.height = data->GetHeight();
        GLenum internal = (keyed || data->GetBytesPerPixel() == 4) ? GL_RGBA8 : GL_RGB8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Complete without mipmaps, for blits; scene draws bind a sampler with their own filtering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        t.full = false;
        t.partial.clear();
        t.mipmaps = false;
        t.count = image->GetChangeCount() - 1;
    }
    uint32_t count = image->GetChangeCount();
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
        UploadRect(t, data, keyed, *rect);
        t.partial.push_back(*rect);
    } else {
        UploadRect(t, data, keyed, whole);
        t.full = true;
        t.partial.clear();
    }
    ++uploads;
    return &t;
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
    g.sceneProgram = LinkProgram(kSceneVertex, kSceneFragment);
    g.blitProgram = LinkProgram(kBlitVertex, kBlitFragment);
    if (!g.sceneProgram || !g.blitProgram) {
        delete r;
        return nullptr;
    }
    GLuint p = g.sceneProgram;
    auto loc = [p](const char* name) { return glGetUniformLocation(p, name); };
    g.u = {loc("uModelView"), loc("uProj"), loc("uNormalMat"), loc("uLit"), loc("uVertexColorMode"),
           loc("uLightingMode"), loc("uMatAmbient"), loc("uMatDiffuse"), loc("uMatEmissive"), loc("uMatAlpha"),
           loc("uAmbientLight"), loc("uLightCount"), loc("uLightPos"), loc("uLightDiffuse"), loc("uLightAtten"),
           loc("uFog"), loc("uFogStart"), loc("uFogEnd"), loc("uTex"), loc("uTextured"), loc("uApply"),
           loc("uColorKey"), loc("uAlphaFunc"), loc("uAlphaRef"), loc("uFogColor")};
    glUseProgram(g.sceneProgram);
    glUniform1i(g.u.tex, 0);
    g.blitOffset = glGetUniformLocation(g.blitProgram, "uOffset");
    g.blitColorKey = glGetUniformLocation(g.blitProgram, "uColorKey");
    g.blitTex = glGetUniformLocation(g.blitProgram, "uTex");
    glUseProgram(g.blitProgram);
    glUniform1i(g.blitTex, 0);
    glUseProgram(0);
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
    glDisable(GL_CULL_FACE);
    return r;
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
        if (g.sceneProgram) glDeleteProgram(g.sceneProgram);
        if (g.blitProgram) glDeleteProgram(g.blitProgram);
        if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
        if (g.colorRb) glDeleteRenderbuffers(1, &g.colorRb);
        if (g.depthRb) glDeleteRenderbuffers(1, &g.depthRb);
        g.textures.clear();
        g.meshes.clear();
        SDL_GL_DeleteContext(g.context);
    }
}

void NiGLRenderer::SetTextureFilter(int mode) { mTextureFilter = std::clamp(mode, 0, 2); }

int NiGLRenderer::GetTextureUploadCount() const { return mImpl->uploads; }

void NiGLRenderer::Finish() { glFinish(); }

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

void NiGLRenderer::ClearViewport(const NiCamera* camera) {
    Impl& g = *mImpl;
    Rect r = ViewportRect(camera);
    if (r.r <= r.l || r.b <= r.t) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.l, H - r.b, r.r - r.l, r.b - r.t);
    glClearColor(mBackground.r, mBackground.g, mBackground.b, 1.0f);
    g.SetDepth(g.depthTest == 1, true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void NiGLRenderer::FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, W);
    bottom = std::min(bottom, H);
    if (right <= left || bottom <= top) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, H - bottom, right - left, bottom - top);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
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
    Rect src{left, top, right, bottom};
    Impl::Texture* t = g.GetTexture(image, false, &src);
    if (!t) return;
    g.UseProgram(g.blitProgram);
    g.BindSampler(0);
    glUniform2i(g.blitOffset, left - x, top - y);
    glUniform1i(g.blitColorKey, flag == 1 ? 1 : 0);
    g.SetBlend(false, 0, 0);
    g.SetDepth(false, false);
    g.SetWire(false);
    glViewport(x, H - (y + (bottom - top)), right - left, bottom - top);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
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

// 'fix' maps the world transforms computed at Update to the ones drawn (identity unless a billboard
// above turned the subtree).
void Collect(Frame& f, NiAVObject* obj, NiProperty* const* inherited, const NiTransform* fix) {
    if (!obj || obj->GetHidden() || obj->GetAppCulled()) return;
    if (f.camera && !obj->OnDraw(*f.camera)) return;
    NiProperty* props[NiProperty::TYPE_COUNT];
    std::copy(inherited, inherited + NiProperty::TYPE_COUNT, props);
    // A second property of a kind (an added shadow texture) does not replace the first.
    bool own[NiProperty::TYPE_COUNT] = {};
    for (const auto& p : obj->GetProperties()) {
        if (own[p->GetType()]) continue;
        own[p->GetType()] = true;
        props[p->GetType()] = p.Get();
    }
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

// GL eye space: x right, y up, looking down -z.
Vec3 CameraToEye(const Vec3& c) { return {c.z, c.y, -c.x}; }

}  // namespace

void NiGLRenderer::RenderScene(const NiCamera* camera, NiAVObject* scene) {
    Impl& g = *mImpl;
    if (!camera || !scene) return;
    Rect vp = ViewportRect(camera);
    if (vp.r <= vp.l || vp.b <= vp.t) return;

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

    // Lights of the whole tree the scene hangs in.
    NiAVObject* root = scene;
    while (root->GetParent()) root = root->GetParent();
    std::vector<NiLight*> lights;
    CollectLights(root, lights);
    NiColor ambient;
    float lightPos[MAX_LIGHTS][4], lightDiffuse[MAX_LIGHTS][3], lightAtten[MAX_LIGHTS][3];
    int lightCount = 0;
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
    g.UseProgram(g.sceneProgram);

    // Projection of the frustum given at distance 1.
    Mat4 proj;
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
    glUniformMatrix4fv(g.u.proj, 1, GL_FALSE, proj.m);
    glUniform1i(g.u.lit, lit ? 1 : 0);
    glUniform3f(g.u.ambientLight, ambient.r, ambient.g, ambient.b);
    glUniform1i(g.u.lightCount, lightCount);
    if (lightCount) {
        glUniform4fv(g.u.lightPos, lightCount, &lightPos[0][0]);
        glUniform3fv(g.u.lightDiffuse, lightCount, &lightDiffuse[0][0]);
        glUniform3fv(g.u.lightAtten, lightCount, &lightAtten[0][0]);
    }
    glActiveTexture(GL_TEXTURE0);

    NiMaterialProperty defaultMaterial;
    // One shape with its properties; mv and nm are the model-view and normal matrices (column-major).
    auto draw = [&](Impl::Mesh* mesh, NiProperty* const* props, const float* mv, const float* nm, bool overlay) {
        auto* alpha = static_cast<NiAlphaProperty*>(props[NiProperty::ALPHA]);
        auto* zbuf = static_cast<NiZBufferProperty*>(props[NiProperty::ZBUFFER]);
        auto* texProp = static_cast<NiTextureProperty*>(props[NiProperty::TEXTURE]);
        auto* mode = static_cast<NiTextureModeProperty*>(props[NiProperty::TEXTURE_MODE]);
        auto* vc = static_cast<NiVertexColorProperty*>(props[NiProperty::VERTEX_COLOR]);
        auto* mat = static_cast<NiMaterialProperty*>(props[NiProperty::MATERIAL]);
        auto* fog = static_cast<NiFogProperty*>(props[NiProperty::FOG]);
        auto* transp = static_cast<NiTransparentProperty*>(props[NiProperty::TRANSPARENT]);
        auto* wire = static_cast<NiWireframeProperty*>(props[NiProperty::WIREFRAME]);
        if (!mat) mat = &defaultMaterial;

        g.SetBlend(alpha && alpha->blending, alpha ? alpha->srcFactor : 6, alpha ? alpha->destFactor : 7);
        if (overlay) g.SetDepth(false, false);
        else g.SetDepth(zbuf ? zbuf->test : true, zbuf ? zbuf->write : true);
        g.SetWire(wire && wire->wireframe);
        glUniformMatrix4fv(g.u.modelView, 1, GL_FALSE, mv);
        glUniformMatrix3fv(g.u.normalMat, 1, GL_FALSE, nm);

        // Screen polygons take their vertex colours whatever the property says.
        int vcMode = overlay ? 2 : (vc ? vc->mode : 0);
        if (vcMode != 0 && !mesh->colors) vcMode = 0;
        glUniform1i(g.u.vertexColorMode, vcMode);
        glUniform1i(g.u.lightingMode, vc ? vc->lightingMode : 1);
        glUniform3f(g.u.matAmbient, mat->ambient.r, mat->ambient.g, mat->ambient.b);
        glUniform3f(g.u.matDiffuse, mat->diffuse.r, mat->diffuse.g, mat->diffuse.b);
        glUniform3f(g.u.matEmissive, mat->emissive.r, mat->emissive.g, mat->emissive.b);
        glUniform1f(g.u.matAlpha, mat->alpha);
        glUniform1i(g.u.alphaFunc, (alpha && alpha->alphaTest) ? std::clamp(alpha->testFunction, 0, 7) : -1);
        glUniform1f(g.u.alphaRef, alpha ? float(alpha->testReference) : 0.0f);

        bool fogOn = !overlay && fog && fog->fog;
        glUniform1i(g.u.fog, fogOn ? 1 : 0);
        if (fogOn) {
            glUniform1f(g.u.fogStart, std::clamp(fog->depth, 0.0f, 1.0f) * f.fr.farDist);
            glUniform1f(g.u.fogEnd, f.fr.farDist);
            glUniform3f(g.u.fogColor, fog->color.r, fog->color.g, fog->color.b);
        }

        bool keyed = transp && transp->on && transp->mode == 0;
        Impl::Texture* tex = (texProp && texProp->GetImage() && mesh->uvs) ? g.GetTexture(texProp->GetImage(), keyed, nullptr) : nullptr;
        glUniform1i(g.u.textured, tex ? 1 : 0);
        if (tex) {
            int filter = mode ? std::clamp(mode->filterMode, 0, 2) : mTextureFilter;
            int clampMode = mode ? std::clamp(mode->thirdMode, 0, 3) : 3;
            g.BindTexture(tex->name);
            if (filter == 2 && !tex->mipmaps) {
                glGenerateMipmap(GL_TEXTURE_2D);
                tex->mipmaps = true;
            }
            g.BindSampler(g.samplers[filter][clampMode]);
            glUniform1i(g.u.apply, mode ? mode->applyMode : 3);
            glUniform1i(g.u.colorKey, keyed ? 1 : 0);
        }
        if (!mesh->normals) glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
        if (!mesh->colors) glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        if (!mesh->uvs) glVertexAttrib2f(3, 0.0f, 0.0f);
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
        glUniformMatrix4fv(g.u.proj, 1, GL_FALSE, ortho.m);
        glUniform1i(g.u.lit, 0);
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
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, W, H, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, dw == W ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(g.window);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glViewport(0, 0, W, H);
    }
    g.Purge();
}

bool NiGLRenderer::ReadBackBuffer(std::vector<uint8_t>& rgb) {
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
