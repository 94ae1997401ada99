/*
 * Checks that the interface scene draws and presents through the headless renderer just while a
 * camera is selected. The renderer records its calls, and the test reads that record after each
 * stage: after Init without a camera, with a camera selected, and after Shutdown. The order
 * matters, as Init makes the camera and lights that the later stages look at.
 */
#include <gtest/gtest.h>

#include "platform/NiHeadlessRenderer.h"
#include "shell/frontend/qvtInterfaceScene.h"

TEST(qvtInterfaceScene, RendersAndPresentsOnlyThroughItsSelectedCamera) {
    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    RefPtr<qvtInterfaceScene> scene = new qvtInterfaceScene;
    scene->SetDisplay(renderer);
    EXPECT_EQ(scene->CurrentCamera(), nullptr);
    ASSERT_TRUE(scene->Init());
    EXPECT_EQ(scene->CurrentCamera(), nullptr);
    scene->RenderFrame(0.0f);
    scene->PresentFrame();
    EXPECT_TRUE(renderer->GetCalls().empty()) << "nothing before a camera is selected";
    // With no camera chosen yet, an index without a camera must leave the choice at -1.
    for (int bad : {1, -1}) {
        scene->SelectCamera(bad);
        EXPECT_EQ(scene->GetCurrentCameraIndex(), -1);
    }
    scene->SelectCamera(0);
    NiCamera* camera = scene->CurrentCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetFrustum().left, -0.55f);
    EXPECT_FLOAT_EQ(camera->GetFrustum().top, 0.41f);
    EXPECT_FLOAT_EQ(camera->GetFrustum().nearDist, 0.5f);
    EXPECT_FLOAT_EQ(camera->GetFrustum().farDist, 3000.0f);
    EXPECT_FLOAT_EQ(camera->GetViewport().right, 1.0f);
    // The same index now leaves camera 0 selected instead of clearing the choice.
    scene->SelectCamera(1);
    EXPECT_EQ(scene->CurrentCamera(), camera);
    scene->RenderFrame(0.0f);
    scene->PresentFrame();
    ASSERT_EQ(renderer->GetCalls().size(), 3u);
    EXPECT_EQ(renderer->GetCalls()[0].what, "clear");
    EXPECT_EQ(renderer->GetCalls()[1].what, "scene");
    EXPECT_EQ(renderer->GetCalls()[1].object, scene.Get());
    EXPECT_EQ(renderer->GetCalls()[2].what, "present");

    ASSERT_NE(scene->GetLight(0), nullptr);
    EXPECT_EQ(scene->GetLight(0)->kind, NiLight::POINT);
    EXPECT_FLOAT_EQ(scene->GetLight(0)->dimmer, 4.5f);
    EXPECT_EQ(scene->GetLight(1)->kind, NiLight::AMBIENT);
    EXPECT_EQ(scene->GetLight(0)->GetParent(), scene.Get());

    scene->Shutdown();
    // Forgets the three calls of the earlier frame, so that an empty record speaks for the time
    // after Shutdown.
    renderer->ClearCalls();
    scene->RenderFrame(0.0f);
    scene->PresentFrame();
    EXPECT_TRUE(renderer->GetCalls().empty()) << "nothing after the shut-down";
    EXPECT_EQ(scene->GetLight(0), nullptr);
    EXPECT_TRUE(scene->GetChildren().empty());
}
