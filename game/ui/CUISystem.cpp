#include "game/ui/CUISystem.h"

#include "game/app/CSceneMgr.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

CUISystem::~CUISystem() {
    if (_uiRoot) {
        // Dialogs leave with the root; the scene (if it still runs) keeps nothing of ours.
        _uiRoot->removeAllChildren();
        _uiRoot->removeFromParent();
    }
}

void CUISystem::changeScene(vexa::Scene* scene) {
    // A scene the game builds while a dialog stage holds another one never runs.
    if (CSceneMgr* scenes = CSceneMgr::_singleton; scenes && scenes->isHeldFrom(scene)) return;
    _scene.reset(scene);
    if (_uiRoot && _uiRoot->getParent()) _uiRoot->removeFromParent();
    init();
    if (_scene && _uiRoot) _scene->addChild(_uiRoot.get(), CBaseUIDialog::kDialogZOrder);
}

void CUISystem::init() {
    if (!_uiRoot) {
        vexa::Node* root = vexa::Node::create();
        if (!root) return;
        root->setName("uiRoot");
        _uiRoot.reset(root);
    }
    _uiRoot->removeAllChildren();
    if (_scene && !_scene->getChildByName(kUiCameraName)) {
        // Set up like the default camera, so it follows the window; it draws the dialogs
        // (mask 32) after the world's cameras.
        if (vexa::Camera* camera = vexa::Camera::createDefaultCamera()) {
            camera->setName(kUiCameraName);
            camera->setCameraFlag(CBaseUIDialog::kUiCameraFlag);
            camera->setDepth(1);
            _scene->addChild(camera);
        }
    }
}

CBaseUIDialog* CUISystem::getDlg(int type) {
    const DialogTypeRow* row = findDialogType(type);
    if (!row || !row->make) return nullptr;
    CBaseUIDialog* dialog = row->make();
    if (!dialog) return nullptr;
    if (!dialog->init(row->layoutFile)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

CBaseUIDialog* CUISystem::showDialog(int type) {
    CBaseUIDialog* dialog = getDlg(type);
    return dialog ? showDialog(dialog) : nullptr;
}

CBaseUIDialog* CUISystem::showDialog(CBaseUIDialog* dialog) {
    if (!dialog) return nullptr;
    if (!_uiRoot) init();
    dialog->show(_uiRoot.get());
    return dialog;
}

void CUISystem::closeDialog(CBaseUIDialog* dialog) {
    if (dialog) dialog->hide();
}

bool CUISystem::isDialogOpen(int type) const {
    if (!_uiRoot) return false;
    for (vexa::Node* child : _uiRoot->getChildren())
        if (child->getTag() == type) return true;
    return false;
}
