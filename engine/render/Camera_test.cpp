/*
 * Checks the camera conversions against numbers worked out by hand, then through a renderer and
 * scene. The first tests use detached cameras with a set screen size; the last two attach them to
 * an offscreen world, where a resize and a collider hit depend on the live size and scale.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderTesting.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Goes from pixel to world and back, including points outside the screen, since the mapping is not
// clamped. The z passed in must come out unchanged.
void ExpectRoundTrips(const Camera& cam) {
  for (Vec2 p : {Vec2{0, 0}, Vec2{1279, 719}, Vec2{17.5f, 600}, Vec2{-40, 2000}}) {
    const Vec3 world = cam.ScreenToWorld(p, 3);
    EXPECT_FLOAT_EQ(world.z, 3);
    const Vec2 back = cam.WorldToScreen(world);
    EXPECT_NEAR(back.x, p.x, 1e-3) << p.x << "," << p.y;
    EXPECT_NEAR(back.y, p.y, 1e-3) << p.x << "," << p.y;
  }
}

TEST(CameraTest, GameCameraMapsItsViewToTheScreen) {
  GameCamera cam;
  cam.SetScreenSize({1280, 720});
  cam.orthographicSize = 7.5f;
  cam.position = {3, -2};
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 48);
  const Vec3 top_left = cam.ScreenToWorld({0, 0});
  // The view is 1280 / 48 units wide, about 26.67, so its left edge lies half of that to the left
  // of x = 3.
  EXPECT_FLOAT_EQ(top_left.x, 3 - 1280.0f / 48 / 2);
  EXPECT_FLOAT_EQ(top_left.y, -2 + 7.5f);  // y grows upwards
  const Vec2 centre = cam.WorldToScreen(Vec2{3, -2});
  EXPECT_FLOAT_EQ(centre.x, 640);
  EXPECT_FLOAT_EQ(centre.y, 360);
  EXPECT_FLOAT_EQ(cam.ViewSize().y, 15);
  ExpectRoundTrips(cam);
}

TEST(CameraTest, InterfaceCameraInBothScaleModes) {
  InterfaceCamera cam;
  cam.SetScreenSize({1280, 720});
  cam.nativeResolution = {640, 960};

  cam.scaleMode = InterfaceCamera::ScaleMode::FitWidth;
  // 1280 / 640 = 2; the native height of 960 is ignored, so only 720 / 2 = 360 units are visible
  // vertically.
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 2);
  EXPECT_FLOAT_EQ(cam.ViewSize().x, 640);
  EXPECT_FLOAT_EQ(cam.ViewSize().y, 360);
  const Vec3 corner = cam.ScreenToWorld({1280, 0});  // interface origin at the screen centre
  EXPECT_FLOAT_EQ(corner.x, 320);
  EXPECT_FLOAT_EQ(corner.y, 180);
  ExpectRoundTrips(cam);

  cam.scaleMode = InterfaceCamera::ScaleMode::PixelPerfect;
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 1);  // fit ratio 0.75 is nearest to 1
  EXPECT_FLOAT_EQ(cam.ViewSize().x, 1280);
  ExpectRoundTrips(cam);
}

TEST(CameraTest, PixelPerfectFactorIsThePowerOfTwoNearestTheFit) {
  struct Case {
    PixelSize screen;
    float factor;
  } cases[] = {
      {{640, 960}, 1},    {{1280, 1920}, 2}, {{2560, 3840}, 4},
      {{320, 480}, 0.5f}, {{900, 1350}, 1},  // 1.41x: nearer 1 than 2 by ratio
      {{960, 1440}, 2},                      // 1.5x
      {{3000, 1000}, 1},                     // height limits the fit
      {{0, 0}, 1},
  };
  // At 3000 x 1000 the ratios are about 4.69 and 1.04; the smaller one decides, giving 1. The
  // empty screen takes the early return of 1.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(InterfaceCamera::PixelPerfectFactor(c.screen, {640, 960}), c.factor)
        << c.screen.w << "x" << c.screen.h;
  }
}

TEST(CameraTest, AttachedCamerasFollowTheBackendSize) {
  testing::OffscreenWorld w(300, 200);
  GameCamera& game = w.renderer->AddGameCamera();
  EXPECT_EQ(game.PixelWidth(), 300);
  EXPECT_EQ(w.renderer->gameCamera(), &game);
  // Only the image is resized and the camera is not told, so the new size must come from the
  // backend at the time of the call.
  w.image->Resize(600, 400);
  EXPECT_EQ(game.PixelWidth(), 600);
  EXPECT_EQ(game.PixelHeight(), 400);
  EXPECT_GE(w.renderer->MaxTextureSize(), 4096);
}

TEST(CameraTest, ScreenPointsHitInterfaceCollidersThroughTheCamera) {
  testing::OffscreenWorld w(400, 200);
  InterfaceCamera& ui = w.renderer->AddInterfaceCamera();
  ui.nativeResolution = {200, 100};
  ui.scaleMode = InterfaceCamera::ScaleMode::FitWidth;  // 2 px per unit
  Node* button = w.scene().CreateNode("button");
  button->layer = kLayerInterface;
  button->localPosition = {50, 25, 0};  // screen (300, 50)
  button->AddComponent<BoxCollider>()->size = {20, 10};
  // At 2 pixels per unit, (305, 45) becomes (52.5, 27.5), inside the button's 40 to 60 by 20 to
  // 30.
  auto hits = w.scene().HitTest(ui.ScreenToWorld({305, 45}).xy(), kLayerInterface);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].node, button);
  // Pixel x = 330 becomes 65 units, 5 beyond the button's right edge.
  EXPECT_TRUE(w.scene().HitTest(ui.ScreenToWorld({330, 50}).xy(), kLayerInterface).empty());
}

}  // namespace
}  // namespace engine
