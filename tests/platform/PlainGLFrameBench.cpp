// The yardstick for the renderer's frame: a plain OpenGL 3.3 program that draws the same 60 spheres
// (39.6k triangles) as the game-sized frame benchmark, with one texture, one light and one small
// shader, straight into the window. What the renderer costs beyond this is its own overhead.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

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

GLuint Program() {
    auto compile = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, kVertex), f = compile(GL_FRAGMENT_SHADER, kFragment);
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
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    float offset[3] = {};
};

void BM_PlainGLFrame(benchmark::State& state) {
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
    GLuint program = context ? Program() : 0;
    if (!program) {
        state.SkipWithError("no GL context or program");
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_SetSwapInterval(0);

    // The same spheres at the same places as the game-sized frame, seen from (0, 6, -40).
    std::vector<Shape> shapes;
    size_t triangles = 0;
    for (int m = 0; m < 25; ++m)
        for (int p = 0; p < (m < 10 ? 3 : 2); ++p) {
            RefPtr<NiTriShape> sphere = MakeSphere(2.2f, 22, 15);
            const NiTriShapeData* d = sphere->GetData();
            std::vector<float> v;
            for (size_t i = 0; i < d->vertices.size(); ++i) {
                const Vec3& x = d->vertices[i];
                const Vec3& n = d->normals[i];
                v.insert(v.end(), {x.x, x.y, x.z, n.x, n.y, n.z, d->uvs[i].x, d->uvs[i].y});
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
            for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
            s.count = GLsizei(d->triangles.size());
            // Camera space directly: x right, y up, looking down -z from 40 m in front of the models.
            s.offset[0] = float(m % 5 - 2) * 9.0f;
            s.offset[1] = float(p) * 3.0f - 6.0f;
            s.offset[2] = -(float(m / 5) * 8.0f + 40.0f);
            triangles += d->GetTriangleCount();
            shapes.push_back(s);
        }
    glBindVertexArray(0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> checker(128 * 128 * 3);
    for (int i = 0; i < 128 * 128; ++i) checker[size_t(i) * 3] = ((i % 128) / 16 + (i / 128) / 16) % 2 ? 250 : 40;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 128, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, checker.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The renderer's default frustum: 1 m wide and 0.75 m high at 1 m, far plane 300 m.
    const float n = 1.0f, f = 300.0f;
    const float proj[16] = {2.0f, 0, 0, 0, 0, 2.0f / 0.75f, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uProj"), 1, GL_FALSE, proj);
    glUniform3f(glGetUniformLocation(program, "uLight"), 0.64f, 0.77f, 0.0f);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    const GLint offset = glGetUniformLocation(program, "uOffset");
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 640, 480);

    auto frame = [&] {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Shape& s : shapes) {
            glUniform3fv(offset, 1, s.offset);
            glBindVertexArray(s.vao);
            glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_SHORT, nullptr);
        }
        SDL_GL_SwapWindow(window);
        glFinish();
    };
    FrameTimes::WarmUp(frame);
    FrameTimes times;
    for (auto _ : state) times.Time(frame);
    times.Report(state);
    state.counters["triangles"] = double(triangles);

    for (Shape& s : shapes) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ebo);
    }
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PlainGLFrame)->Unit(benchmark::kMillisecond)->Iterations(FrameTimes::TIMED_FRAMES);

}  // namespace
