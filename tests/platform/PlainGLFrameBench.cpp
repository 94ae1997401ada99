// The yardstick for the renderer's frame: a plain OpenGL 3.3 program that draws the same shapes as
// the game-sized frame benchmark, the counts of the game's own frame in the park (145 draws, 6.8k
// triangles, 21 mipmapped textures sampled trilinearly, about 1.7M fragments when nothing is culled),
// back faces culled as the renderer culls them, with one light and one small shader, straight into
// the window. What the renderer costs beyond this is its own overhead. BM_PlainGLFrameLike makes the
// plain program like the renderer one trait at a time (its argument is a set of Trait bits), to tell
// which of them the frame's time goes to. The counters give the fragments one frame rasterises, with
// and without culling.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/FrameTimes.h"
#include "tests/support/SceneFixtures.h"

using namespace scenefix;

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uProj;
uniform vec3 uOffset;
uniform vec3 uLight;
out vec2 vUV;
out float vShade;
void main() {
    gl_Position = uProj * vec4(aPos + uOffset, 1.0);
    vUV = aUV;
    vShade = 0.3 + 0.7 * max(dot(normalize(aNormal), uLight), 0.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUV;
in float vShade;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUV).rgb * vShade, 1.0); }
)";

// The renderer's way of lighting a textured shape: model-view and normal matrices and a material
// given per draw, a term for each of the pass's lights (here one directional light), colour carried
// to the fragments.
const char* kLikeVertex = R"(#version 330 core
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
out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 eye = uModelView * vec4(aPos, 1.0);
    gl_Position = uProj * eye;
    vUV = aUV;
    vec3 n = uNormalMat * aNormal;
    float nn = dot(n, n);
    n = nn > 1e-12 ? n * inversesqrt(nn) : vec3(0.0);
    vec3 c = uMatEmissive + uAmbientLight * uMatAmbient;
    c += uLightDiffuse[0] * uMatDiffuse * max(dot(n, uLightPos[0].xyz), 0.0);
    vColor = vec4(clamp(c, 0.0, 1.0), clamp(uMatAlpha, 0.0, 1.0));
}
)";

const char* kLikeFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUV); }
)";

const char* kOverlayVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 t = texelFetch(uTex, ivec2(int(gl_FragCoord.x), 479 - int(gl_FragCoord.y)), 0);
    if (t.r == 0.0 && t.g == 0.0 && t.b == 0.0) discard;
    oColor = vec4(t.rgb, 1.0);
}
)";

// What the plain program can be given of the renderer's ways.
enum Trait {
    BACK_BUFFER = 1,  // draws into a 640x480 framebuffer object, copied into the window at the end
    NO_CULLING = 2,   // back faces drawn too, as the renderer drew them before it culled
    LAYOUT = 4,       // the renderer's vertex: position, normal, colour, uv in 48 bytes, colour unused
    SHADER = 8,       // the renderer's lit textured shader and its per-draw values
    OVERLAY = 16,     // the colour-keyed full-screen overlay with pixels in its bottom rows
    SCISSOR = 32,     // the scissor test on around the scene
};

GLuint Program(const char* vertex, const char* fragment) {
    auto compile = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertex), f = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

struct Shape {
    GLuint vao = 0, vbo = 0, ebo = 0, texture = 0;
    GLsizei count = 0;
    float offset[3] = {};
};

void RunPlain(benchmark::State& state, int traits) {
    // The renderer keeps freed memory in the process rather than faulting it in again every frame;
    // the plain program gets the same, so the comparison does not hang on which benchmark ran first.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("plain", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const bool like = traits & SHADER;
    GLuint program = context ? Program(like ? kLikeVertex : kVertex, like ? kLikeFragment : kFragment) : 0;
    GLuint overlayProgram = context && (traits & OVERLAY) ? Program(kOverlayVertex, kOverlayFragment) : 0;
    if (!program || ((traits & OVERLAY) && !overlayProgram)) {
        state.SkipWithError("no GL context or program");
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_SetSwapInterval(0);

    // The same shapes at the same places as the game-sized frame; its camera's eye space is the world.
    std::vector<Shape> shapes;
    size_t triangles = 0;
    const int stride = (traits & LAYOUT) ? 12 : 8;
    GLuint textures[GAME_FRAME_TEXTURES];
    for (int i = 0; i < GAME_FRAME_TEXTURES; ++i) {
        RefPtr<NiImage> image = GameFrameTexture(i);
        glGenTextures(1, &textures[i]);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image->GetWidth(), image->GetHeight(), 0, GL_RGB, GL_UNSIGNED_BYTE,
                     image->GetRawData()->GetPixels());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    for (const GameFrameShape& g : GameFrameShapes()) {
        const NiTriShapeData* d = g.shape->GetData();
        std::vector<float> v;
        for (size_t i = 0; i < d->vertices.size(); ++i) {
            const Vec3& x = d->vertices[i];
            const Vec3& n = d->normals[i];
            v.insert(v.end(), {x.x, x.y, x.z, n.x, n.y, n.z});
            if (traits & LAYOUT) v.insert(v.end(), {0, 0, 0, 0});
            v.insert(v.end(), {d->uvs[i].x, d->uvs[i].y});
        }
        Shape s;
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &s.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d->triangles.size() * sizeof(uint16_t)),
                     d->triangles.data(), GL_STATIC_DRAW);
        const GLsizei bytes = GLsizei(stride * sizeof(float));
        const GLuint uv = (traits & LAYOUT) ? 3 : 2;
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(uv);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(12));
        glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(size_t(stride - 2) * 4));
        s.count = GLsizei(d->triangles.size());
        s.offset[0] = g.at.x;
        s.offset[1] = g.at.y;
        s.offset[2] = g.at.z;
        s.texture = textures[g.texture];
        triangles += d->GetTriangleCount();
        shapes.push_back(s);
    }
    glBindVertexArray(0);

    GLuint fbo = 0, color = 0, depth = 0;
    if (traits & BACK_BUFFER) {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 640, 480);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    GLuint overlay = 0, emptyVao = 0;
    if (traits & OVERLAY) {
        std::vector<uint8_t> pixels(640 * 480 * 4, 0);
        for (int i = 400 * 640; i < 480 * 640; ++i) pixels[size_t(i) * 4] = 200;
        glGenTextures(1, &overlay);
        glBindTexture(GL_TEXTURE_2D, overlay);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 640, 480, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenVertexArrays(1, &emptyVao);
        glUseProgram(overlayProgram);
        glUniform1i(glGetUniformLocation(overlayProgram, "uTex"), 0);
    }

    // The renderer's default frustum: 1 m wide and 0.75 m high at 1 m, far plane 300 m.
    const float n = 1.0f, f = 300.0f;
    const float proj[16] = {2.0f, 0, 0, 0, 0, 2.0f / 0.75f, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uProj"), 1, GL_FALSE, proj);
    // The renderer's sun of the game-sized frame, toward the light in eye space.
    glUniform3f(glGetUniformLocation(program, "uLight"), -0.765f, 0.644f, 0.0f);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    const GLint offset = glGetUniformLocation(program, "uOffset");
    GLint modelView = -1, normalMat = -1, matAmbient = -1, matDiffuse = -1, matEmissive = -1, matAlpha = -1;
    if (like) {
        glUniform3f(glGetUniformLocation(program, "uAmbientLight"), 0.0f, 0.0f, 0.0f);
        glUniform4f(glGetUniformLocation(program, "uLightPos[0]"), -0.765f, 0.644f, 0.0f, 0.0f);
        glUniform3f(glGetUniformLocation(program, "uLightDiffuse[0]"), 1.0f, 1.0f, 1.0f);
        modelView = glGetUniformLocation(program, "uModelView");
        normalMat = glGetUniformLocation(program, "uNormalMat");
        matAmbient = glGetUniformLocation(program, "uMatAmbient");
        matDiffuse = glGetUniformLocation(program, "uMatDiffuse");
        matEmissive = glGetUniformLocation(program, "uMatEmissive");
        matAlpha = glGetUniformLocation(program, "uMatAlpha");
    }
    glEnable(GL_DEPTH_TEST);
    if (traits) glDepthFunc(GL_LEQUAL);
    if (!(traits & NO_CULLING)) glEnable(GL_CULL_FACE);
    glViewport(0, 0, 640, 480);

    auto frame = [&] {
        if (traits & SCISSOR) glEnable(GL_SCISSOR_TEST);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (traits & OVERLAY) {
            glUseProgram(program);
            glEnable(GL_DEPTH_TEST);
        }
        for (const Shape& s : shapes) {
            if (like) {
                const float mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.offset[0], s.offset[1], s.offset[2], 1};
                const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                glUniformMatrix4fv(modelView, 1, GL_FALSE, mv);
                glUniformMatrix3fv(normalMat, 1, GL_FALSE, nm);
                glUniform3f(matAmbient, 0.3f, 0.3f, 0.3f);
                glUniform3f(matDiffuse, 0.7f, 0.7f, 0.7f);
                glUniform3f(matEmissive, 0.3f, 0.3f, 0.3f);
                glUniform1f(matAlpha, 1.0f);
            } else {
                glUniform3fv(offset, 1, s.offset);
            }
            glBindTexture(GL_TEXTURE_2D, s.texture);
            if (traits & LAYOUT) glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
            glBindVertexArray(s.vao);
            glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_SHORT, nullptr);
        }
        if (traits & SCISSOR) glDisable(GL_SCISSOR_TEST);
        if (traits & OVERLAY) {
            glUseProgram(overlayProgram);
            glDisable(GL_DEPTH_TEST);
            glBindTexture(GL_TEXTURE_2D, overlay);
            glBindVertexArray(emptyVao);
            for (int top = 384; top < 480; top += 32) {
                glViewport(0, 480 - (top + 32), 640, 32);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
            glViewport(0, 0, 640, 480);
        }
        if (traits & BACK_BUFFER) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBlitFramebuffer(0, 0, 640, 480, 0, 0, 640, 480, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(window);
        if (traits & BACK_BUFFER) glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFinish();
    };
    FrameTimes::WarmUp(frame);
    // The fragments the shapes make, every one counted (no depth test), with and without culling.
    auto fragments = [&](bool cull) {
        GLuint query = 0;
        glGenQueries(1, &query);
        glUseProgram(program);
        glDisable(GL_DEPTH_TEST);
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        for (const Shape& s : shapes) {
            if (!like) glUniform3fv(offset, 1, s.offset);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glBindVertexArray(s.vao);
            glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_SHORT, nullptr);
        }
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint passed = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
        glDeleteQueries(1, &query);
        glEnable(GL_DEPTH_TEST);
        if (!(traits & NO_CULLING)) glEnable(GL_CULL_FACE);
        return double(passed);
    };
    if (!like) {
        state.counters["fragments"] = fragments(true);
        state.counters["fragments_unculled"] = fragments(false);
    }
    FrameTimes times;
    for (auto _ : state) times.Time(frame);
    times.Report(state);
    state.counters["draws"] = double(shapes.size());
    state.counters["triangles"] = double(triangles);

    for (Shape& s : shapes) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ebo);
    }
    glDeleteTextures(GAME_FRAME_TEXTURES, textures);
    if (overlay) glDeleteTextures(1, &overlay);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (overlayProgram) glDeleteProgram(overlayProgram);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_PlainGLFrame(benchmark::State& state) { RunPlain(state, 0); }
BENCHMARK(BM_PlainGLFrame)->Unit(benchmark::kMillisecond)->Iterations(FrameTimes::TIMED_FRAMES);

void BM_PlainGLFrameLike(benchmark::State& state) { RunPlain(state, int(state.range(0))); }
BENCHMARK(BM_PlainGLFrameLike)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FrameTimes::TIMED_FRAMES)
    ->Arg(NO_CULLING)
    ->Arg(BACK_BUFFER)
    ->Arg(LAYOUT)
    ->Arg(SHADER)
    ->Arg(OVERLAY)
    ->Arg(SCISSOR)
    ->Arg(BACK_BUFFER | LAYOUT | SHADER | OVERLAY | SCISSOR);

}  // namespace
