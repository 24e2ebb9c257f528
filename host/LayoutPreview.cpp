/*
 * A layout file is first loaded as a check that yields an exit status, then built into a scene
 * with its own camera and, where the file has one, a running timeline. Both steps resolve the
 * argument the same way and use the shared LayoutReader. The check can run before the director has
 * a view, but the scene cannot, since the root is fitted to the visible size.
 */
#include "host/LayoutPreview.h"

#include "host/ContentArgument.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/base/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"

#include <cstdio>

namespace hoplahost {

namespace {
// The dialogs' camera (see the UI system): user flag 5, drawn after the world's cameras.
constexpr unsigned int kUiCameraFlag = 32;
constexpr int kUiZOrder = 1500;
} // namespace

std::string resolveLayoutArgument(const std::string& arg) {
    return resolveContentArgument(arg);
}

int checkLayoutPreview(const std::string& arg) {
    // Goes first so that a missing file returns its own status, and only a file that fails to load
    // as a layout gives 1.
    if (int status = checkContentArgument("--layout", arg)) return status;
    const std::string file = resolveLayoutArgument(arg);
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    if (!reader || !reader->loadDocument(file)) {
        std::fprintf(stderr, "hopla: %s\n", reader ? reader->getLastError().c_str() : "out of memory");
        return 1;
    }
    return 0;
}

vexa::Scene* createLayoutPreviewScene(const std::string& arg) {
    using namespace vexa;
    const std::string file = resolveLayoutArgument(arg);
    ui::LayoutReader* reader = ui::LayoutReader::getInstance();
    Scene* scene = Scene::create();
    Node* root = reader ? reader->createNode(file) : nullptr;
    if (!scene || !root) return nullptr;
    Camera* camera = Camera::createDefaultCamera();
    if (camera) {
        camera->setName("uiCamera");
        camera->setCameraFlag(kUiCameraFlag);
        camera->setDepth(1);
        scene->addChild(camera);
    }
    Director* director = Director::getInstance();
    ui::Helper::fitToScreen(root, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    // Set once the tree is complete, because the mask is passed down to the children present now.
    root->setCameraMask(kUiCameraFlag, true);
    scene->addChild(root, kUiZOrder);
    // A root that is not null means the reader exists. Without a timeline the layout is shown
    // still.
    if (ui::Timeline* timeline = reader->createTimeline(file)) {
        root->runAction(timeline);
        const std::vector<std::string> names = timeline->getAnimationNames();
        if (timeline->hasAnimation("open")) {
            timeline->play("open", false);
            // Starting "idle" right here would cut "open" short, so it waits for the last frame.
            if (timeline->hasAnimation("idle"))
                timeline->setLastFrameCallFunc([timeline]() {
                    timeline->clearLastFrameCallFunc();
                    timeline->play("idle", true);
                });
        } else if (!names.empty()) {
            // With names {"glow", "idle"} and no "open", "glow" loops.
            timeline->play(names.front(), true);
        }
    }
    return scene;
}

} // namespace hoplahost
