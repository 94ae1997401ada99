// One frame of a game-sized scene in the GL renderer: about 25 models, 40,000 triangles, 60 texture
// changes and a full-screen 2-D overlay at 640x480, finished on the GPU each frame.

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
    RefPtr<NiCamera> cam = MakeCamera({0, 6, -40}, {0, 0, 0});
    NiFrustum fr = cam->GetFrustum();
    fr.farDist = 300.0f;
    cam->SetFrustum(fr);
    RefPtr<NiNode> root = new NiNode;
    // 60 shapes of ~660 triangles each in 25 models, each shape with its own texture.
    int shapes = 0;
    size_t triangles = 0;
    for (int m = 0; m < 25; ++m) {
        RefPtr<NiNode> model = new NiNode;
        model->SetTranslate({float(m % 5 - 2) * 9.0f, 0, float(m / 5) * 8.0f});
        int parts = m < 10 ? 3 : 2;
        for (int p = 0; p < parts; ++p, ++shapes) {
            RefPtr<NiTriShape> s = MakeSphere(2.2f, 22, 15);
            s->SetTranslate({0, float(p) * 3.0f, 0});
            const uint8_t a[3] = {uint8_t(40 + shapes * 3), 120, 200}, b[3] = {250, 250, uint8_t(shapes * 4)};
            RefPtr<NiTextureProperty> tex = new NiTextureProperty;
            tex->SetImage(MakeChecker(128, 128, 16, a, b));
            s->AttachProperty(tex);
            model->AttachChild(s);
            triangles += s->GetData()->GetTriangleCount();
        }
        root->AttachChild(model);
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
