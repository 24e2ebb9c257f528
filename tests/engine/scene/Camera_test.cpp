/*
 * Checks how a scene's cameras map world points to the screen and back, tell what lies in view,
 * and stay ordered by depth. The expected positions rest on a 648 x 1080 view with its centre at
 * (324, 540). The tests query the default camera of the fixture's scene, add further cameras to
 * it, or swap in a second scene.
 */
#include "engine/scene/Camera.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using testsupport::EngineFixture;

class CameraTest : public EngineFixture {};

TEST_F(CameraTest, DefaultCameraShowsZeroPlaneAtScaleOneAndDeeperSmaller) {
    Camera* cam = scene->getDefaultCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(Camera::getDefaultCamera(), cam);
    Vec2 centre = cam->project(Vec3(324, 540, 0));
    EXPECT_NEAR(centre.x, 324, 0.01);
    EXPECT_NEAR(centre.y, 540, 0.01);
    Vec2 corner = cam->project(Vec3(0, 0, 0));
    EXPECT_NEAR(corner.x, 0, 0.05);
    EXPECT_NEAR(corner.y, 0, 0.05);
    // A point 100 units off-centre at z -500 appears nearer the centre.
    Vec2 deep = cam->project(Vec3(424, 540, -500));
    float zeye = director->getZEye();
    // The offset shrinks by the ratio of eye distances: zeye to the zero plane, zeye + 500 to a
    // point at z -500.
    EXPECT_NEAR(deep.x - 324, 100 * zeye / (zeye + 500), 0.05);
}

TEST_F(CameraTest, ScreenToNodeSpaceThroughPerspective) {
    Camera* cam = scene->getDefaultCamera();
    Node* layer = Node::create();
    layer->setPositionZ(-500);
    layer->setPosition(10, 20);
    scene->addChild(layer);
    Vec3 worldPoint(200, 300, -500);
    Vec2 screen = cam->project(worldPoint);
    Vec2 local;
    // A screen point alone fixes only a ray; the layer's plane at z -500 picks the point on it.
    // That gives back worldPoint, less the layer's position: 200 - 10 = 190 and 300 - 20 = 280.
    ASSERT_TRUE(cam->screenToNodeSpace(screen, layer, &local));
    EXPECT_NEAR(local.x, 190, 0.05);
    EXPECT_NEAR(local.y, 280, 0.05);
}

TEST_F(CameraTest, FrustumTestForTransformedBox) {
    Camera* cam = scene->getDefaultCamera();
    AABB inside(Vec3(300, 500, -10), Vec3(340, 580, 10));
    AABB farLeft(Vec3(-2000, 500, 0), Vec3(-1900, 580, 0));
    EXPECT_TRUE(cam->isVisibleInFrustum(inside));
    EXPECT_FALSE(cam->isVisibleInFrustum(farLeft));
    AABB moved = farLeft;
    // The shift brings the box to x 200..300, inside the view.
    moved.transform(Mat4::createTranslation(2200, 0, 0));
    EXPECT_TRUE(cam->isVisibleInFrustum(moved));
    // Behind the camera.
    AABB behind(Vec3(300, 500, 2000), Vec3(340, 580, 2100));
    EXPECT_FALSE(cam->isVisibleInFrustum(behind));
}

TEST_F(CameraTest, CamerasSortByDepthAndUnregisterOnRemoval) {
    Camera* a = Camera::createOrthographic(648, 1080, 1, 2000);
    Camera* b = Camera::createOrthographic(648, 1080, 1, 2000);
    a->setDepth(5);
    b->setDepth(2);
    scene->addChild(a);
    scene->addChild(b);
    const auto& cams = scene->getCameras();
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(cams[0], scene->getDefaultCamera());
    EXPECT_EQ(cams[1], b);
    EXPECT_EQ(cams[2], a);
    // Changing the depth of a camera already in the scene must reorder the list: 9 now passes a's
    // 5.
    b->setDepth(9);
    EXPECT_EQ(scene->getCameras().back(), b);
    scene->removeChild(a);
    EXPECT_EQ(scene->getCameras().size(), 2u);
}

TEST_F(CameraTest, SceneBuiltBeforeAResizeCatchesUpWhenItEnters) {
    Scene* next = Scene::create();
    // Holds the scene while nothing else runs it; the release at the end balances this.
    next->retain();
    director->getView()->setFrameSize(1080, 2340); // the running scene follows at once
    EXPECT_NE(next->getContentSize(), director->getWinSize());
    director->replaceScene(next);
    step();
    EXPECT_EQ(next->getContentSize(), director->getWinSize());
    EXPECT_NEAR(next->getDefaultCamera()->getPositionY(), director->getWinSize().height / 2, 0.01);
    next->release();
}
