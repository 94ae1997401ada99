// Three pictures of one seeded play, as the director shows it in the generated ballpark through the
// GL renderer under the virtual X server: the pitcher ready, the batted ball in flight and the
// throw to first. Each is checked by regions of colour and against a reference kept in tests/data
// (at half size); REVARAZA_UPDATE_REFERENCES=1 writes the references again, and every run leaves
// its pictures in the build folder's screenshots/ for a look by eye.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixSlushCamera.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/play/StadiumPlayField.h"
#include "game/match/play/PlayStadium.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/presentation/StadiumScene.h"
#include "platform/NiImageReader.h"
#include "tests/support/CameraDirectorFixture.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"
#include "tools/common/ImageWriter.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

constexpr uint32_t SEED = 5;
constexpr int W = 640, H = 480;


struct Rgb {
    int r, g, b;
};

Rgb At(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t i = (size_t(y) * W + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Pixels of a rectangle that pass the test, as a share of the rectangle.
template <class Test>
double Share(const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1, Test test) {
    int n = 0, in = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) in += test(At(rgb, x, y));
    return n ? double(in) / n : 0.0;
}

bool Grass(Rgb p) { return p.g > p.r + 15 && p.g > p.b + 15; }
bool Dirt(Rgb p) { return p.r > p.b + 40 && p.r > p.g; }
bool Field(Rgb p) { return Grass(p) || Dirt(p); }
bool Sky(Rgb p) { return p.b > p.r + 30 && p.b > 120; }
// A light figure (the stand-in players are pale grey and white).
bool Figure(Rgb p) { return p.r > 110 && std::abs(p.r - p.g) < 25 && std::abs(p.g - p.b) < 25; }

// Box-filtered to half size, RGBA for the picture writer.
std::vector<uint8_t> Half(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out(size_t(W / 2) * (H / 2) * 4);
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += rgb[(size_t(2 * y + dy) * W + 2 * x + dx) * 3 + c];
                out[(size_t(y) * (W / 2) + x) * 4 + c] = uint8_t((sum + 2) / 4);
                out[(size_t(y) * (W / 2) + x) * 4 + 3] = 255;
            }
    return out;
}

std::vector<uint8_t> FullRgba(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out(size_t(W) * H * 4, 255);
    for (size_t i = 0; i < size_t(W) * H; ++i)
        for (int c = 0; c < 3; ++c) out[i * 4 + c] = rgb[i * 3 + c];
    return out;
}

class CameraDirectorScreenshotTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        if (!win.Renderer()) GTEST_SKIP() << win.Why();
        SoundDeviceTest::SetUp();
        data = std::make_unique<ScratchDataSet>(std::initializer_list<const char*>{"players", "ball", "stadium", "marker"});
        ASSERT_TRUE(data->Ok()) << data->Error();
        win.Renderer()->SetBackgroundColor({0.35f, 0.55f, 0.85f});
        scene = new qvtRevarazaScene;
        scene->SetDisplay(win.Renderer());
        gGameServices.textureFilterMode = 1;
        ASSERT_TRUE(scene->Init());
        scene->SetFullViewport(true);
        gGameServices.scene = scene;
    }
    void TearDown() override {
        if (!win.Renderer()) return;
        PlayManager::SetStadiumMaker(nullptr);
        ResetGameServices();
        if (scene) scene->Shutdown();
        scene = nullptr;
        data.reset();
        SoundDeviceTest::TearDown();
    }

    std::vector<uint8_t> Picture(float t, const std::string& name) {
        scene->RenderFrame(t);
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(win.Renderer()->ReadBackBuffer(rgb));
        // Kept in the build folder's screenshots/ for a look by eye.
        std::filesystem::path folder = std::filesystem::path(REVARAZA_BINARY_DIR) / "screenshots";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        ImageWriter::WriteFile((folder / ("camera_" + name + ".bmp")).string(), ImageWriter::EncodeBmp(W, H, FullRgba(rgb).data()));
        return rgb;
    }

    // The picture against its half-size reference: a small mean difference, few pixels far off.
    void ExpectLikeReference(const std::vector<uint8_t>& rgb, const std::string& name) {
        const std::string path = std::string(REVARAZA_SOURCE_DIR) + "/tests/data/camera_" + name + ".bmp";
        const std::vector<uint8_t> half = Half(rgb);
        if (std::getenv("REVARAZA_UPDATE_REFERENCES")) {
            ASSERT_TRUE(ImageWriter::WriteFile(path, ImageWriter::EncodeBmp(W / 2, H / 2, half.data())));
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RefPtr<NiRawImageData> want = NiImageReader::Read(bytes.data(), bytes.size(), NiImageReader::BMP);
        ASSERT_TRUE(want) << "missing reference " << path;
        ASSERT_EQ(want->GetWidth(), W / 2);
        ASSERT_EQ(want->GetHeight(), H / 2);
        const int bpp = want->GetBytesPerPixel();
        long total = 0;
        int far = 0;
        for (int i = 0; i < (W / 2) * (H / 2); ++i) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(half[size_t(i) * 4 + c]) - int(want->GetPixels()[size_t(i) * bpp + c]));
                total += d;
                worst = std::max(worst, d);
            }
            far += worst > 40;
        }
        const double mean = double(total) / (3.0 * (W / 2) * (H / 2));
        EXPECT_LT(mean, 3.0) << name << ": picture in the build folder's screenshots/";
        EXPECT_LT(far, (W / 2) * (H / 2) / 50) << name << ": picture in the build folder's screenshots/";
    }

    GLTestWindow win;
    ScratchSettings settings;
    std::unique_ptr<ScratchDataSet> data;
    RefPtr<qvtRevarazaScene> scene;
};

TEST_F(CameraDirectorScreenshotTest, ThePitchTheBattedBallAndTheThrowToFirstOfOnePlay) {
    Simulator sim;
    std::string error;
    ASSERT_TRUE(sim.Open(data->Folder(), error)) << error;
    PlayManager::SetStadiumMaker(&StadiumPlayField::Make);
    gRandom.Seed(SEED);
    PlayManager manager;
    manager.SetComputerOnly(true);
    ASSERT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, sim.LeagueTeam(1, 1), sim.LeagueTeam(1, 0), 0, 0), 0);
    RefPtr<CameraDirector> director = new CameraDirector;
    director->SetScene(scene);
    director->GetRandom().Seed(SEED);
    ASSERT_EQ(director->Init(), 0);
    MatchState* match = manager.GetMatchState();
    match->mTime = 0.0f;
    manager.Begin();

    // Frames until a play shows all three: the pitcher ready (after the first view's hold has
    // begun), its batted ball in flight, then a throw to first in the same play.
    std::vector<uint8_t> pitch, flight, throwToFirst;
    float t = 0.0f, entered = 0.0f;
    int32_t last = -1;
    CameraShot throwShot = SHOT_NONE;
    const float step = Simulator::STEP;
    while (throwToFirst.empty() && t < 1800.0f && !manager.IsGameOver()) {
        t += step;
        match->mTime = t;
        match->mFrameDelta = step;
        director->Update(t, step, match);
        const int32_t status = match->GetBallStatus();
        if (status != last) entered = t, last = status;
        if (status == BALL_PITCHER_READY && t - entered >= 1.0f && t - entered < 1.0f + step / 2) {
            pitch = Picture(t, "pitch");
            flight.clear();
        } else if (!pitch.empty() && flight.empty() && status == BALL_IN_FLIGHT && match->GetPlayState() == FAIR_BALL &&
                   t - entered >= 1.5f) {
            flight = Picture(t, "flight");
        } else if (!flight.empty() && status == BALL_THROWN && match->mThrowReceiver &&
                   match->mThrowReceiver->GetFieldPosition() == FIRST_BASEMAN && t - entered >= 0.4f) {
            throwShot = director->GetCurrentShot();
            throwToFirst = Picture(t, "throw");
        }
        manager.Update(t, step);
    }
    director->Shutdown();
    manager.Shutdown();
    ASSERT_FALSE(throwToFirst.empty()) << "no play of seed " << SEED << " had a fair ball thrown to first";
    EXPECT_TRUE(throwShot == SHOT_LOCK_ON || throwShot == SHOT_THROW_TO_FIRST) << throwShot;

    // Before the pitch, from behind the pitcher: the infield's dirt below, the sky above, the
    // pitcher's back in the middle of the picture.
    EXPECT_GT(Share(pitch, 0, 360, W, H, Dirt), 0.6);
    EXPECT_GT(Share(pitch, 0, 0, W, 60, Sky), 0.6);
    EXPECT_GT(Share(pitch, 280, 200, 360, 400, Figure), 0.1);
    // The ball in flight, from behind the plate as the camera starts to climb: sky above, field below.
    EXPECT_GT(Share(flight, 0, 0, W, 120, Sky), 0.5);
    EXPECT_GT(Share(flight, 0, 300, W, H, Field), 0.6);
    // The throw to first, from high behind the plate: the whole diamond, dirt in its middle.
    EXPECT_GT(Share(throwToFirst, 0, 0, W, H, Field), 0.7);
    EXPECT_GT(Share(throwToFirst, 200, 200, 440, 360, Dirt), 0.5);

    ExpectLikeReference(pitch, "pitch");
    ExpectLikeReference(flight, "flight");
    ExpectLikeReference(throwToFirst, "throw");
}

}  // namespace
