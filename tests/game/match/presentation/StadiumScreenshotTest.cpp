// The generated ballpark drawn for real (llvmpipe under the virtual X server) through the game scene,
// with the sky controller's domes and fog, from the follow camera's spot behind home plate: at noon
// and at night with the towers lit. Checked by regions of colour, and against reviewed reference
// pictures kept small (a quarter of the size each way).
// Set REVARAZA_UPDATE_REFERENCES=1 to write the references anew (then look at them before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixSkyDome.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/SkyController.h"
#include "game/match/presentation/StadiumScene.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/FixedWeatherSky.h"
#include "tests/support/GeneratedStadium.h"
#include "tests/support/SceneFixtures.h"
#include "tests/support/SoundDevice.h"

using namespace scenefix;

namespace {

// A quarter of the 640 x 480 frame each way. Downscale has the factor 4 and the row length 640
// written into its indexes, so these sizes can't be changed alone.
constexpr int kSmallW = 160, kSmallH = 120;


// Averages each 4 x 4 block of the full picture, channel by channel. The indexes are not checked,
// so the input has to hold 640 x 480 x 3 = 921600 bytes, three per pixel, row after row from the
// top.
std::vector<uint8_t> Downscale(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> small(size_t(kSmallW) * kSmallH * 3);
    for (int y = 0; y < kSmallH; ++y)
        for (int x = 0; x < kSmallW; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) sum += rgb[(size_t(y * 4 + dy) * 640 + size_t(x * 4 + dx)) * 3 + c];
                // The sum is at most 16 x 255 = 4080, which gives 255 and fits the byte. The
                // remainder is dropped, so 4079 gives 254.
                small[(size_t(y) * kSmallW + size_t(x)) * 3 + c] = uint8_t(sum / 16);
            }
    return small;
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
    // Binary mode keeps pixel bytes of value 10 from being widened to two-byte line ends on
    // platforms that translate text.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(out);
}

// Accepts just the header that WritePpm writes, with the expected size. A missing file leaves the
// magic empty and fails the same test as a wrong one, with the caller's pixels untouched.
bool ReadPpm(const std::string& path, std::vector<uint8_t>& rgb, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int fw = 0, fh = 0, max = 0;
    in >> magic >> fw >> fh >> max;
    // Reading the number 255 stops in front of the line end. Without taking that one byte here,
    // every channel would be read one place too late.
    in.get();
    if (magic != "P6" || fw != w || fh != h || max != 255) return false;
    rgb.resize(size_t(w) * size_t(h) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    // A file with too few pixels sets the stream's fail bit, so it counts as unreadable; bytes
    // after the last pixel are not noticed.
    return bool(in);
}

// The average colour of a rectangle of the full picture.
Rgb Average(const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1) {
    // The right and lower bounds are exclusive, and the rectangle must hold at least one pixel
    // because the sums are divided by the count.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = Pixel(rgb, x, y);
            r += p.r, g += p.g, b += p.b, ++n;
        }
    return {uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)};
}

// The margins ask for a clear tint, not just the largest channel: (60, 80, 50) passes, while (70,
// 80, 50) fails because red is only 10 below green.
bool Greenish(const Rgb& c) { return c.g > c.r + 15 && c.g > c.b + 15; }
// Red above green above blue: (150, 120, 90) passes, a neutral grey does not.
bool Dirtish(const Rgb& c) { return c.r > c.g + 15 && c.g > c.b + 5; }

// Builds the scene, sky, stadium and camera anew for each test, and takes them apart again in
// TearDown with the contents leaving the scene before it shuts down.
class StadiumScreenshot : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        // Skipping leaves SetUp at this point, yet TearDown still runs, which is why it tests its
        // pointers before using them.
        if (!win.Renderer()) GTEST_SKIP() << win.Why();
        gGameServices.textureFilterMode = 1;
        scene = new qvtRevarazaScene;
        scene->SetDisplay(win.Renderer());
        ASSERT_TRUE(scene->Init());
        gGameServices.scene = scene;
        scene->SetFullViewport(true);
        scene->SetActiveCamera(1);

        sky = std::make_unique<FixedWeatherSky>();
        sky->SetRenderer(win.Renderer());
        for (int i = 0; i < sky->GetDomeCount(); ++i) scene->AttachToLayer1(sky->GetDome(i));
        scene->AttachProperty(sky->GetFogProperty());

        // Loading draws random numbers, among them the turn of the surroundings, so the seed has
        // to be set before Load for the picture to match its reference. Another seed or an extra
        // draw in between calls for new references.
        gRandom.Seed(1234);
        stadium = new StadiumScene;
        ASSERT_TRUE(stadium->Load(3, 0, nullptr, nullptr, 1.0f, false, false)) << stadium->GetLoadError();
        stadium->AttachToScene(scene);

        // The follow camera's spot behind home plate, turned toward the pitcher's circle.
        NiCamera* camera = scene->GetCamera(1);
        camera->SetTranslate(Vec3(0.0f, 2.9f, -7.3f));
        camera->Update(0.0f);
        camera->LookAt(Vec3(0.0f, 1.0f, 15.0f));
        camera->Update(0.0f);
    }
    void TearDown() override {
        // The stadium, the domes and the fog are taken out while the scene and the sky that owns
        // the domes are both still there; only then are they let go.
        if (stadium && scene) stadium->DetachFromScene(scene);
        stadium = nullptr;
        if (scene && sky) {
            scene->DetachProperty(sky->GetFogProperty());
            for (int i = 0; i < sky->GetDomeCount(); ++i) scene->DetachChild(sky->GetDome(i));
        }
        sky.reset();
        ResetGameServices();
        if (scene) scene->Shutdown();
        scene = nullptr;
        SoundDeviceTest::TearDown();
    }

    // Draws a single frame and returns its pixels. The light runs from 0 at night to 1 at noon and
    // goes third in the sky's values, behind the cloud.
    std::vector<uint8_t> Render(float light, float cloud) {
        sky->values = {cloud, 0.0f, light, 0.3f};
        sky->Update(0.05f);
        scene->Update(0.0f);
        scene->RenderFrame(0.0f);
        std::vector<uint8_t> rgb;
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(win.Renderer()->ReadBackBuffer(rgb));
        return rgb;
    }

    void CompareWithReference(const std::vector<uint8_t>& rgb, const std::string& name) {
        std::vector<uint8_t> small = Downscale(rgb);
        std::string reference = std::string(REVARAZA_SOURCE_DIR "/tests/data/") + name + ".ppm";
        std::string actual = std::string(REVARAZA_BINARY_DIR "/") + name + ".actual.ppm";
        // In update mode the fresh picture is written first and then compared with itself, so the
        // comparison passes; an unwritable reference still fails the test.
        if (std::getenv("REVARAZA_UPDATE_REFERENCES")) {
            ASSERT_TRUE(WritePpm(reference, small, kSmallW, kSmallH));
        }
        std::vector<uint8_t> want;
        ASSERT_TRUE(ReadPpm(reference, want, kSmallW, kSmallH)) << "missing reference " << reference;
        long total = 0;
        int bad = 0;
        // Two measures work together: the mean catches a slight change of the whole picture, the
        // count a strong change in a small part. A channel off by 24 is not counted, one off by 25
        // is.
        for (size_t i = 0; i < small.size(); ++i) {
            int d = std::abs(int(small[i]) - int(want[i]));
            total += d;
            bad += d > 24;
        }
        double mean = double(total) / double(small.size());
        // With 160 x 120 x 3 = 57600 channels, the total difference must stay below 115200 and
        // fewer than 576 channels may be far off.
        bool ok = mean < 2.0 && bad < int(small.size() / 100);
        if (!ok) WritePpm(actual, small, kSmallW, kSmallH);
        EXPECT_TRUE(ok) << "mean difference " << mean << ", " << bad << " channels off by more than 24; picture written to "
                        << actual;
    }

    // Declared first and so destroyed last, after the members that draw through its renderer.
    GLTestWindow win;
    GeneratedStadium data;
    RefPtr<qvtRevarazaScene> scene;
    std::unique_ptr<FixedWeatherSky> sky;
    RefPtr<StadiumScene> stadium;
};

TEST_F(StadiumScreenshot, NoonFromBehindHomePlate) {
    stadium->SetLights(false);
    std::vector<uint8_t> rgb = Render(1.0f, 0.1f);
    Rgb top = Average(rgb, 200, 5, 440, 40);
    EXPECT_GT(top.b, top.r + 20) << "a blue sky overhead";
    EXPECT_GT(top.b, 150) << "a bright sky at noon";
    Rgb dirt = Average(rgb, 300, 300, 340, 320);
    EXPECT_TRUE(Dirtish(dirt)) << "the infield dirt round the pitcher's circle: " << int(dirt.r) << "," << int(dirt.g)
                               << "," << int(dirt.b);
    // One patch at each side of the picture, so grass missing on one side alone is caught.
    for (int x : {10, 600}) {
        Rgb foul = Average(rgb, x, 350, x + 30, 380);
        EXPECT_TRUE(Greenish(foul)) << "foul-ground grass beside the infield at " << x << ": " << int(foul.r) << ","
                                    << int(foul.g) << "," << int(foul.b);
    }
    Rgb nearGrass = Average(rgb, 280, 214, 360, 224);
    EXPECT_TRUE(Greenish(nearGrass)) << "outfield grass: " << int(nearGrass.r) << ","
                                      << int(nearGrass.g) << "," << int(nearGrass.b);
    // The outfield wall: dark green padding under its yellow line, across the middle of the picture.
    Rgb wall = Average(rgb, 130, 190, 190, 200);
    EXPECT_TRUE(Greenish(wall)) << "the outfield wall: " << int(wall.r) << "," << int(wall.g) << "," << int(wall.b);
    EXPECT_LT(int(wall.g), 140) << "the wall is darker than the grass";
    Rgb chalk = Average(rgb, 318, 408, 322, 412);
    // An average above 200 per channel, over a patch of just 4 x 4 pixels; moving the camera moves
    // the plate out of it.
    EXPECT_GT(int(chalk.r) + chalk.g + chalk.b, 3 * 200) << "home plate";
    CompareWithReference(rgb, "stadium_noon");
}

TEST_F(StadiumScreenshot, NightWithTheTowersLit) {
    stadium->SetLights(true);
    std::vector<uint8_t> rgb = Render(0.0f, 0.1f);
    Rgb top = Average(rgb, 200, 5, 440, 40);
    EXPECT_LT(int(top.r) + top.g + top.b, 3 * 70) << "a dark sky at night";
    Rgb dirt = Average(rgb, 300, 300, 340, 320);
    EXPECT_TRUE(Dirtish(dirt)) << "the lit infield still shows its dirt";
    // Lamps of the lit towers: near-white pixels above the horizon.
    int lamps = 0;
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 640; ++x) {
            Rgb p = Pixel(rgb, x, y);
            // Blue may be lower than the other two, so a warm white such as (240, 238, 210) counts
            // as a lamp.
            if (p.r > 235 && p.g > 235 && p.b > 200) ++lamps;
        }
    EXPECT_GT(lamps, 40) << "the lamps of the lit towers";
    CompareWithReference(rgb, "stadium_night");
}

}  // namespace
