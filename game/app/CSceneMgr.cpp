#include "game/app/CSceneMgr.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

void CSceneMgr::runScene(vexa::Scene* scene) {
    // A scene that failed to build stays out: the running one goes on rather than the director
    // being left without a scene.
    if (!scene || isDialogStage()) return;
    vexa::Director* director = vexa::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

vexa::Scene* CSceneMgr::getCurScene() const {
    vexa::Director* director = vexa::Director::peekInstance();
    return director ? director->getRunningScene() : nullptr;
}

int CSceneMgr::getCurSceneType() const {
    vexa::Scene* scene = getCurScene();
    return scene ? scene->getTag() : -1;
}

vexa::Rect CSceneMgr::getGameVisRect() const {
    vexa::Director* director = vexa::Director::getInstance();
    vexa::Vec2 origin = director->getVisibleOrigin();
    vexa::Size size = director->getVisibleSize();
    return vexa::Rect(origin.x, origin.y, size.width, size.height);
}
