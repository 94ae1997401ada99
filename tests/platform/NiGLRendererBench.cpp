// One frame of the game's size in the GL renderer: the counts of the game's frame in the park (145
// draws, 6.8k triangles, 21 mipmapped textures, about 1.7M fragments when nothing is culled) and a
// full-screen keyed 2-D overlay at 640x480, finished on the GPU each frame. The plain program of
// PlainGLFrameBench draws the same shapes.

#include <benchmark/benchmark.h>

#include "platform/NiLight.h"
#include "platform/NiProperty.h"
#include "tests/support/FrameTimes.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/SceneFixtures.h"

using namespace scenefix;

namespace {

void BM_GameSizedFrame(benchmark::State& state) {
    GLTestWindow win;
    NiGLRenderer* r = win.Renderer();
    if (!r) {
        state.SkipWithError(win.Why().c_str());
        return;
    }
    RefPtr<NiCamera> cam = GameFrameCamera();
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiTextureProperty> textures[GAME_FRAME_TEXTURES];
    for (int i = 0; i < GAME_FRAME_TEXTURES; ++i) {
        textures[i] = new NiTextureProperty;
        textures[i]->SetImage(GameFrameTexture(i));
    }
    int shapes = 0;
    size_t triangles = 0;
    for (const GameFrameShape& s : GameFrameShapes()) {
        s.shape->SetTranslate(s.at);
        s.shape->AttachProperty(textures[s.texture]);
        root->AttachChild(s.shape);
        triangles += s.shape->GetData()->GetTriangleCount();
        ++shapes;
    }
    RefPtr<NiLight> sun = new NiLight;
    sun->kind = NiLight::DIRECTIONAL;
    sun->SetRotate(Mat3::RotationZ(-0.7f));
    root->AttachChild(sun);
    root->Update(0.0f);
    RefPtr<NiImage> overlay = MakeImage(640, 480, 0, 0, 0);
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < 640; ++x) overlay->GetRawData()->GetPixels()[(y * 640 + x) * 3] = 200;

    auto frame = [&] {
        r->ClearViewport(cam);
        r->RenderScene(cam, root);
        r->Blit(overlay, 0, 640, 0, 480, 0, 0, 1);
        r->Present();
        r->Finish();
    };
    FrameTimes::WarmUp(frame);
    FrameTimes times;
    for (auto _ : state) times.Time(frame);
    times.Report(state);
    state.counters["triangles"] = double(triangles);
    state.counters["shapes"] = double(shapes);
}
// Repetitions come from the command line (--benchmark_repetitions).
BENCHMARK(BM_GameSizedFrame)->Unit(benchmark::kMillisecond)->Iterations(FrameTimes::TIMED_FRAMES);

}  // namespace
