/*
 * Runs a real director for tests and feeds it whole frames and single touches. start() first tears
 * down what ran before, so a test can call it again for another screen size, and must then drop
 * the node pointers it had. Touches bypass the frame loop: they go straight to the event
 * dispatcher, so listeners have run by the time the call returns, and frames pass only through
 * step().
 */
#include "engine/ui/UiFixture.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Touch.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cmath>

namespace uitest {

using namespace vexa;

// The arguments are pasted in as they are, so each must be valid JSON by itself; an empty timeline
// leaves the key out.
std::string doc(const std::string& rootNode, const std::string& timeline) {
    std::string s = R"({"format": "hopla-layout", "version": 1, "root": )" + rootNode;
    if (!timeline.empty()) s += R"(, "timeline": )" + timeline;
    return s + "}";
}

void UiFixture::start(float w, float h) {
    stop();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    director = Director::getInstance();
    View* view = View::create("ui-test");
    view->setFrameSize(w, h);
    view->setDesignResolutionSize(648, 1080, View::ResolutionPolicy::FIXED_WIDTH);
    director->setView(view);
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
    scene = Scene::create();
    director->runWithScene(scene);
    step(); // the scene enters at step 5 of the first frame
}

// Without a director only the finger is released, which lets start() call this on a fresh fixture.
void UiFixture::stop() {
    safeRelease(finger);
    if (!director) return;
    ui::LayoutReader::destroyInstance();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BitmapFont::purgeCache();
    Director::destroyInstance();
    FontCache::destroyInstance();
    AutoreleasePool::getInstance().clear();
    director = nullptr;
    scene = nullptr;
}

void UiFixture::TearDown() {
    stop();
    FileUtils::destroyInstance();
}

void UiFixture::step(int frames) {
    for (int i = 0; i < frames; ++i)
        director->mainLoop();
}

Node* UiFixture::load(const std::string& json) {
    ui::LayoutReader* r = ui::LayoutReader::getInstance();
    Node* n = r->createNodeFromText(json, "test");
    EXPECT_TRUE(n) << r->getLastError();
    return n;
}

Camera* UiFixture::addUiCamera() {
    Camera* c = Camera::createDefaultCamera();
    c->setName("uiCamera");
    c->setCameraFlag(Camera::USER5);
    c->setDepth(1);
    scene->addChild(c);
    return c;
}

void UiFixture::send(EventTouch::EventCode code, const Vec2& p) {
    if (code == EventTouch::EventCode::BEGAN) {
        safeRelease(finger);
        finger = Touch::create(0, p);
        finger->retain();
    } else if (finger) {
        finger->moveTo(p);
    }
    // A move or an up with no finger down sends nothing.
    if (!finger) return;
    EventTouch ev(code, {finger});
    director->getEventDispatcher()->dispatchEvent(&ev);
    // Released only after the dispatch, since the event still carries the finger.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) safeRelease(finger);
}

void UiFixture::touchDown(const Vec2& p) {
    send(EventTouch::EventCode::BEGAN, p);
}
void UiFixture::touchMove(const Vec2& p) {
    send(EventTouch::EventCode::MOVED, p);
}
void UiFixture::touchUp(const Vec2& p) {
    send(EventTouch::EventCode::ENDED, p);
}

void UiFixture::tap(const Vec2& p) {
    touchDown(p);
    step();
    touchUp(p);
}

void UiFixture::drag(const Vec2& from, const Vec2& to, int frames) {
    touchDown(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        // Equal parts of the way, the last landing on the target: from (0, 0) to (0, 100) in 4
        // frames touches y 25, 50, 75 and 100.
        touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        step();
    }
    touchUp(to);
}

} // namespace uitest
