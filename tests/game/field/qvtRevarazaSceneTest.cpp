// The game scene root on OpenAL Soft's null device and the recording renderer: what Init builds,
// where attached nodes land, the drawing order of the layers, the cameras and the listener, and
// Init's failure without a sound device (in a fresh process, since OpenAL fixes its driver once).

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/nixSlushCamera.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/SoundDevice.h"

namespace {

// Compares each component on its own. The default tolerance suits values that are set directly;
// callers checking accumulated rotations pass a wider one.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Gives each test a scene that is already initialised, with no active camera yet. The base class
// is set up first and torn down last, so the scene lives entirely inside the sound device's set-up
// and tear-down.
class SceneTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        mRenderer = new NiHeadlessRenderer;
        mScene = new qvtRevarazaScene;
        mScene->SetDisplay(mRenderer);
        // This has to be set before Init, which copies it into the root's texture mode property;
        // the first test looks for the 1 there.
        gGameServices.textureFilterMode = 1;
        // A fatal failure here keeps the test body from running on a half-built scene, while
        // TearDown still runs.
        ASSERT_TRUE(mScene->Init());
    }
    void TearDown() override {
        // Dropping the reference first lets the scene go before the services are reset and the
        // base class tears down what the scene used.
        mScene = nullptr;
        ResetGameServices();
        SoundDeviceTest::TearDown();
    }
    NiA3dListener* Listener() const { return NiA3dSoundSystem::GetSoundSystem()->GetListener(); }
    // The scenes drawn since the calls were last cleared, in order.
    std::vector<const void*> DrawnScenes() const {
        std::vector<const void*> out;
        // The renderer records other calls as well, such as clears, so just the scene entries are
        // kept, in the order they were made.
        for (const auto& call : mRenderer->GetCalls())
            if (call.what == "scene") out.push_back(call.object);
        return out;
    }

    RefPtr<NiHeadlessRenderer> mRenderer;
    RefPtr<qvtRevarazaScene> mScene;
};

TEST_F(SceneTest, InitBuildsTheLayersAndTheRootsProperties) {
    EXPECT_STREQ(mScene->GetRTTI()->GetName(), "qvtRevarazaScene");
    EXPECT_NE(NiDynamicCast<NiNode>(mScene.Get()), nullptr);
    ASSERT_EQ(mScene->GetChildCount(), 3u);
    // Child index and layer index agree here, but that is not the drawing order, which is layer 1,
    // then 0, then 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mScene->GetAt(i), mScene->GetLayer(i)) << i;

    auto* mode = static_cast<NiTextureModeProperty*>(mScene->GetProperty(NiProperty::TEXTURE_MODE));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->applyMode, 3);
    EXPECT_EQ(mode->thirdMode, 3);
    EXPECT_EQ(mode->filterMode, 1);  // the application's Interpolation setting
    auto* depth = static_cast<NiZBufferProperty*>(mScene->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->test && depth->write);
    ASSERT_NE(mScene->GetWireframe(), nullptr);
    // The wireframe property is attached from the start but switched off, and GetWireframe returns
    // that same attached object.
    EXPECT_EQ(mScene->GetProperty(NiProperty::WIREFRAME), mScene->GetWireframe());
    EXPECT_FALSE(mScene->GetWireframe()->wireframe);

    auto* alpha = static_cast<NiAlphaProperty*>(mScene->GetLayer(2)->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->srcFactor, 6);
    EXPECT_EQ(alpha->destFactor, 7);
    EXPECT_TRUE(alpha->blending && alpha->alphaTest);
    // Blending is set on layer 2 itself and not on the root, so layer 0 has no alpha property of
    // its own.
    EXPECT_EQ(mScene->GetLayer(0)->GetProperty(NiProperty::ALPHA), nullptr);
}

TEST_F(SceneTest, CamerasHaveTheGameFrustumAndTheFollowCameraStartsBehindHome) {
    ASSERT_NE(mScene->GetCamera(0), nullptr);
    // Camera 0 is of another type than the follow camera, which is camera 1. Indexes outside these
    // two give null.
    EXPECT_EQ(NiDynamicCast<nixSlushCamera>(mScene->GetCamera(0)), nullptr);
    ASSERT_NE(mScene->GetFollowCamera(), nullptr);
    EXPECT_EQ(mScene->GetCamera(1), mScene->GetFollowCamera());
    EXPECT_EQ(mScene->GetCamera(2), nullptr);
    EXPECT_EQ(mScene->GetCamera(-1), nullptr);
    for (int i : {0, 1}) {
        const NiFrustum& f = mScene->GetCamera(i)->GetFrustum();
        EXPECT_FLOAT_EQ(f.left, -0.55f);
        EXPECT_FLOAT_EQ(f.right, 0.55f);
        EXPECT_FLOAT_EQ(f.top, 0.41f);
        EXPECT_FLOAT_EQ(f.bottom, -0.41f);
        EXPECT_FLOAT_EQ(f.nearDist, 1.0f);
        EXPECT_FLOAT_EQ(f.farDist, 3000.0f);
        // Each camera hangs from its own parent node. The free camera moves that node and the
        // listener is attached to it, so this link matters beyond the cameras.
        EXPECT_EQ(mScene->GetCamera(i)->GetParent(), mScene->GetCameraParent(i));
        EXPECT_FLOAT_EQ(mScene->GetCamera(i)->GetViewport().left, 0.015625f);  // the inset
    }
    NiCamera* follow = mScene->GetCamera(1);
    ExpectNear(follow->GetWorldTranslate(), Vec3(0.0f, 2.9f, -7.3f));
    // The direction is the point looked at minus the position: (0, -0.214, 0.977), already close
    // to unit length before it is normalised.
    ExpectNear(follow->GetWorldDirection(), (Vec3(0.0f, 2.686f, -6.323f) - Vec3(0.0f, 2.9f, -7.3f)).Normalized());
    // The slight downward pitch tips the up vector to a y of about 0.977, so 0.9 leaves room for
    // it and still catches a camera that is rolled or upside down.
    EXPECT_GT(follow->GetWorldUpVector().y, 0.9f);
    // Init picks no camera, so a caller must call SetActiveCamera before RenderFrame draws
    // anything.
    EXPECT_EQ(mScene->GetActiveCamera(), nullptr);
}

TEST_F(SceneTest, LightsSitInLayerZeroWithTheirSettings) {
    NiLight* key = mScene->GetLight(0);
    NiLight* ambient = mScene->GetLight(1);
    ASSERT_TRUE(key && ambient);
    EXPECT_EQ(key->GetParent(), mScene->GetLayer(0));
    EXPECT_EQ(ambient->GetParent(), mScene->GetLayer(0));
    EXPECT_EQ(key->kind, NiLight::DIRECTIONAL);
    ExpectNear(key->GetWorldDirection(), Vec3(0.0f, -1.0f, 0.5f).Normalized());
    EXPECT_EQ(ambient->kind, NiLight::AMBIENT);
    EXPECT_FLOAT_EQ(mScene->GetLightValue(0), 2.5f);
    EXPECT_FLOAT_EQ(mScene->GetLightValue(1), 1.03f);
    // There are two lights, so index 2 is out of range and gives zero.
    EXPECT_FLOAT_EQ(mScene->GetLightValue(2), 0.0f);
    EXPECT_FLOAT_EQ(ambient->ambient.r, 0.06f);
    EXPECT_FLOAT_EQ(key->ambient.g, 0.2f);
    // The starting colour differs from that of light 0, so one variable shows both outcomes: green
    // stays 0.25 for the missing light and becomes 1 for light 0.
    NiColor colour{0.5f, 0.25f, 0.125f};
    mScene->GetLightVector(3, colour);
    EXPECT_FLOAT_EQ(colour.g, 0.25f);  // unchanged for a light that does not exist
    mScene->GetLightVector(0, colour);
    EXPECT_FLOAT_EQ(colour.g, 1.0f);
}

// The scene's AttachChild puts nodes into layer 0, not directly under the root, so the root keeps
// its three children however many nodes are added. DetachChild in turn looks inside the layers.
TEST_F(SceneTest, AttachedNodesLandInTheirLayersAndOnlyLayerChildrenComeOff) {
    RefPtr<NiNode> player = new NiNode, ball = new NiNode, elsewhere = new NiNode, holder = new NiNode;
    mScene->AttachChild(player);
    mScene->AttachToLayer2(ball);
    holder->AttachChild(elsewhere);
    EXPECT_EQ(player->GetParent(), mScene->GetLayer(0));
    EXPECT_EQ(ball->GetParent(), mScene->GetLayer(2));
    EXPECT_EQ(mScene->GetChildCount(), 3u);

    EXPECT_EQ(mScene->DetachChild(ball).Get(), ball.Get());
    EXPECT_EQ(ball->GetParent(), nullptr);
    EXPECT_EQ(mScene->GetLayer(2)->GetChildCount(), 0u);

    NiNode* layer = mScene->GetLayer(1);
    // DetachChild returns its argument even when it removes nothing, as here for a layer and below
    // for a node under another parent. The result therefore does not tell whether the node came
    // off; its parent does.
    EXPECT_EQ(mScene->DetachChild(layer).Get(), layer);
    EXPECT_EQ(layer->GetParent(), mScene.Get());
    EXPECT_EQ(mScene->DetachChild(elsewhere).Get(), elsewhere.Get());
    EXPECT_EQ(elsewhere->GetParent(), holder.Get());
    EXPECT_EQ(mScene->DetachChild(nullptr).Get(), nullptr);

    // A layer child moved to another node leaves the layer for good.
    holder->AttachChild(player);
    EXPECT_EQ(mScene->GetLayer(0)->GetChildCount(), 2u);  // the two lights
}

TEST_F(SceneTest, LayersAreDrawnSkyFirstAndPlayObjectsLast) {
    RefPtr<NiNode> stadium = new NiNode, sky = new NiNode, ball = new NiNode;
    // The nodes are attached in an order that differs from the drawing order, so the result must
    // come from the layers and not from the sequence of these calls.
    mScene->AttachToLayer2(ball);
    mScene->AttachChild(stadium);
    mScene->AttachToLayer1(sky);
    mScene->SetActiveCamera(0);
    // Drops whatever was recorded during set-up, so that the first call seen belongs to
    // RenderFrame.
    mRenderer->ClearCalls();
    mScene->RenderFrame(1.0f);
    ASSERT_FALSE(mRenderer->GetCalls().empty());
    EXPECT_EQ(mRenderer->GetCalls()[0].what, "clear");
    EXPECT_EQ(mRenderer->GetCalls()[0].object, mScene->GetCamera(0));
    EXPECT_EQ(DrawnScenes(), (std::vector<const void*>{mScene->GetLayer(1), mScene->GetLayer(0), mScene->GetLayer(2)}));
    // RenderFrame draws without presenting; the frame is shown by a separate PresentFrame call,
    // which must come after it.
    EXPECT_EQ(mRenderer->GetPresentCount(), 0);
    mScene->PresentFrame();
    EXPECT_EQ(mRenderer->GetPresentCount(), 1);
}

TEST_F(SceneTest, NothingIsRenderedOrPresentedBeforeACameraIsActive) {
    // A distinctive position makes it visible if RenderFrame moves the listener although no camera
    // is active.
    Listener()->SetTranslate(Vec3(4.0f, 5.0f, 6.0f));
    mRenderer->ClearCalls();
    // Neither index has a camera, so both calls are ignored and the active index stays at -1, its
    // value for no camera.
    mScene->SetActiveCamera(2);
    mScene->SetActiveCamera(-1);
    mScene->RenderFrame(0.5f);
    mScene->PresentFrame();
    EXPECT_EQ(mScene->GetActiveCameraIndex(), -1);
    EXPECT_TRUE(mRenderer->GetCalls().empty());
    ExpectNear(Listener()->GetTranslate(), Vec3(4.0f, 5.0f, 6.0f));
}

TEST_F(SceneTest, TheListenerFollowsTheActiveCamera) {
    mScene->SetActiveCamera(1);
    // Activating a camera moves the listener under that camera's parent node, so both share the
    // same parent space.
    EXPECT_EQ(Listener()->GetParent(), mScene->GetCameraParent(1));
    mScene->SetActiveCamera(2);  // changes nothing
    EXPECT_EQ(mScene->GetActiveCamera(), mScene->GetCamera(1));
    mScene->RenderFrame(0.0f);
    ExpectNear(Listener()->GetWorldTranslate(), Vec3(0.0f, 2.9f, -7.3f));

    mScene->SetActiveCamera(0);
    EXPECT_EQ(Listener()->GetParent(), mScene->GetCameraParent(0));
    // The camera is moved beneath its parent, which itself stays put. Sharing a parent is then not
    // enough, and RenderFrame has to carry the camera's own position over to the listener.
    mScene->GetCamera(0)->SetTranslate(Vec3(10.0f, 1.0f, 2.0f));
    mScene->GetCamera(0)->Update(0.0f);
    mScene->RenderFrame(0.0f);
    ExpectNear(Listener()->GetWorldTranslate(), Vec3(10.0f, 1.0f, 2.0f));
}

TEST_F(SceneTest, InsetAndFullViewportsClearTheirPixels) {
    mScene->SetActiveCamera(0);
    mRenderer->SetBackgroundColor({1.0f, 0.0f, 0.0f});
    // The whole back buffer starts blue, so a red pixel afterwards can only come from the clear
    // done by RenderFrame.
    mRenderer->FillRect(0, 0, 640, 480, 0, 0, 255);
    mScene->RenderFrame(0.0f);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(mRenderer->ReadBackBuffer(rgb));
    // Pixels are three bytes each in rows of 640, so (10, 55) starts at (55 * 640 + 10) * 3 =
    // 105630. Blue is tested too, because the starting colour has it at 255.
    auto red = [&](int x, int y) { return rgb[(y * 640 + x) * 3] == 255 && rgb[(y * 640 + x) * 3 + 2] == 0; };
    int count = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) count += red(x, y);
    EXPECT_EQ(count, 320 * 240);
    // The inset begins at x = 0.015625 * 640 = 10. Viewport heights count from the bottom, so its
    // top row is (1 - 0.8854167) * 480 = 55. With 320 by 240 pixels, the last column is 329 and
    // the last row 294.
    EXPECT_TRUE(red(10, 55) && red(329, 294));
    // One pixel beyond each of the four edges must still be blue, which catches a rectangle of the
    // right size that is shifted by one.
    EXPECT_FALSE(red(9, 55) || red(10, 54) || red(330, 294) || red(329, 295));

    mScene->SetFullViewport(true);
    // The switch applies to both cameras, not just the active one.
    for (int i : {0, 1}) {
        const NiViewport& v = mScene->GetCamera(i)->GetViewport();
        EXPECT_TRUE(v.left == 0.0f && v.right == 1.0f && v.top == 1.0f && v.bottom == 0.0f) << i;
    }
    mScene->SetFullViewport(false);
    EXPECT_FLOAT_EQ(mScene->GetCamera(1)->GetViewport().top, 0.8854167f);
}

TEST_F(SceneTest, FreeCameraMovesOnlyWhileAMotionFlagIsSet) {
    NiNode* parent = mScene->GetCameraParent(0);
    mScene->UpdateFreeCamera();
    ExpectNear(parent->GetTranslate(), Vec3::ZERO);

    struct Case { int flag; bool fast, slow; Vec3 move; };
    // Without a modifier a step is 1 unit, fast makes it 5 and slow 0.1. Flags 0 and 1 move along
    // x, 4 and 5 along y, the lower number in the negative direction. The last case sets both
    // modifiers and expects 5, so fast wins over slow.
    for (const Case& c : {Case{1, true, false, {5, 0, 0}}, Case{0, false, true, {-0.1f, 0, 0}},
                          Case{5, false, false, {0, 1, 0}}, Case{4, true, true, {0, -5, 0}}}) {
        SCOPED_TRACE(c.flag);
        // Steps add to the node's current placement, so each case starts again from the origin
        // without rotation.
        parent->SetTranslate(Vec3::ZERO);
        parent->SetRotate(Mat3::IDENTITY);
        mScene->SetFastStep(c.fast);
        mScene->SetSlowStep(c.slow);
        mScene->SetMotionFlag(c.flag, true);
        mScene->UpdateFreeCamera();
        // A flag stays set until it is cleared, and one left on would add its movement to the next
        // case.
        mScene->SetMotionFlag(c.flag, false);
        ExpectNear(parent->GetTranslate(), c.move);
    }
    // A turn about the node's own y axis, then a move along its own (now turned) x axis.
    parent->SetTranslate(Vec3::ZERO);
    parent->SetRotate(Mat3::IDENTITY);
    mScene->SetFastStep(false);
    mScene->SetSlowStep(false);
    for (int i = 0; i < 12; ++i) {  // 12 x 7.5 degrees
        mScene->SetMotionFlag(3, true);
        mScene->UpdateFreeCamera();
    }
    // The turn has to end before the move, or the next update would rotate the node by another 7.5
    // degrees.
    mScene->SetMotionFlag(3, false);
    mScene->SetMotionFlag(1, true);
    mScene->UpdateFreeCamera();
    mScene->SetMotionFlag(1, false);
    // Column 0 of the rotation is where the x axis points after 90 degrees, so a move along the
    // unturned axis would fail. The tolerance is wider because twelve small rotations add up their
    // rounding.
    ExpectNear(parent->GetTranslate(), Mat3::RotationY(90.0f * 0.0174533f).GetColumn(0), 1e-3f);
    // No frame is rendered here, so UpdateFreeCamera itself must bring the camera's world position
    // up to date with its parent.
    ExpectNear(mScene->GetCamera(0)->GetWorldTranslate(), parent->GetTranslate(), 1e-3f);
}

TEST_F(SceneTest, ShutdownTakesEverythingDownAndCanRunTwice) {
    mScene->SetActiveCamera(0);
    mScene->Shutdown();
    EXPECT_EQ(mScene->GetChildCount(), 0u);
    EXPECT_EQ(mScene->GetCamera(0), nullptr);
    EXPECT_EQ(mScene->GetLight(0), nullptr);
    EXPECT_EQ(mScene->GetActiveCamera(), nullptr);
    // The listener belongs to the sound system and outlives the cameras, so Shutdown has to take
    // it off the camera's parent node.
    EXPECT_EQ(Listener()->GetParent(), nullptr);
    EXPECT_FALSE(NiA3dSoundSystem::GetSoundSystem()->HasDevice());
    // The second call finds no layers, cameras or device left and must cope with that; rendering
    // afterwards draws nothing, since no camera is active.
    mScene->Shutdown();
    mRenderer->ClearCalls();
    mScene->RenderFrame(0.0f);
    EXPECT_TRUE(mRenderer->GetCalls().empty());
}

// --- without a sound device, in a fresh process ------------------------------------------------

[[maybe_unused]] const bool gNoDeviceScenario = [] {
    // This runs during static initialisation, before the tests start, so the scenario joins the
    // list in time. In an ordinary run the variable is unset and no such test exists.
    if (!std::getenv("REVARAZA_SCENE_SCENARIO")) return false;
    testing::RegisterTest("SceneScenario", "Init", nullptr, nullptr, __FILE__, __LINE__, []() -> testing::Test* {
        struct Body : testing::Test {
            void TestBody() override {
                RefPtr<qvtRevarazaScene> scene = new qvtRevarazaScene;
                RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
                scene->SetDisplay(renderer);
                bool ok = scene->Init();
                // What was built stays: the cameras and lights exist even when the sound failed.
                bool built = scene->GetCamera(1) && scene->GetLight(0);
                // _Exit runs no destructors, so the scene is released by hand to have its teardown
                // covered as well.
                scene = nullptr;
                // The exit code carries the result to the parent process: 0 when Init succeeded, 7
                // when it failed but the camera and light exist, 8 when it failed without them.
                std::_Exit(ok ? 0 : (built ? 7 : 8));
            }
        };
        return new Body;
    });
    return true;
}();

// Runs the scenario in a child process with the given OpenAL Soft drivers and returns its exit
// code, 128 plus the signal number if a signal ended it, or -1 if no temporary file could be made.
// The child's error output is appended to errors, so a caller reusing the string clears it first.
int RunInitScenario(const char* drivers, std::string* errors) {
    std::string errPathText = (std::filesystem::temp_directory_path() / "revaraza-scene-XXXXXX").string();
    // mkstemp writes the generated name over the X characters, so it needs the string's own
    // buffer; errPath then holds the real name.
    char* errPath = errPathText.data();
    int fd = mkstemp(errPath);
    if (fd < 0) return -1;
    close(fd);
    pid_t pid = fork();
    if (pid == 0) {
        // The environment is changed after the fork, so the other tests in the parent process keep
        // theirs.
        setenv("REVARAZA_SCENE_SCENARIO", "1", 1);
        setenv("ALSOFT_DRIVERS", drivers, 1);
        unsetenv("ALSOFT_CONF");
        if (!std::freopen(errPath, "w", stderr) || !std::freopen("/dev/null", "w", stdout)) std::_Exit(120);
        // Forking alone would copy an OpenAL library that may have chosen its driver already.
        // Executing the same binary again starts with fresh library state, and the filter limits
        // it to the scenario.
        execl("/proc/self/exe", "revaraza_tests", "--gtest_filter=SceneScenario.Init", static_cast<char*>(nullptr));
        // Reached only when execl fails. Like 120 above, the code differs from the scenario's own
        // results, so a launch problem is not mistaken for one of them.
        std::_Exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (FILE* f = std::fopen(errPath, "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f)) *errors += buffer;
        std::fclose(f);
    }
    std::remove(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(qvtRevarazaSceneDevice, InitFailsWithoutASoundDeviceAndSaysWhy) {
    std::string errors;
    // 7 rather than 8 is expected: Init reports failure, yet the cameras and lights it built are
    // still there.
    EXPECT_EQ(RunInitScenario("nosuchbackend", &errors), 7) << errors;
    EXPECT_NE(errors.find("needs a sound device"), std::string::npos) << errors;
    errors.clear();
    // The same child with the null driver must succeed, which shows that the failure above comes
    // from the missing device and not from running in a child process.
    EXPECT_EQ(RunInitScenario("null", &errors), 0) << errors;
}

}  // namespace
