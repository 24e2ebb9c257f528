/*
 * Runs the life of a dialog around its layout root: init loads the tree and hooks its enter and
 * exit, show hands the root to a parent, and the hooks then take and drop the reference that keeps
 * the dialog alive on stage. The dialog owns the root while the hooks hold only a bare pointer
 * back, so the destructor has to cut them. Until init has succeeded, show, the lookups and the
 * opening animation do nothing.
 */
#include "game/ui/CBaseUIDialog.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"

#include "engine/audio/EffectEngine.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

namespace {

// Does nothing while no event manager exists. The dialog travels as a bare void pointer, so the
// event itself keeps no reference on it.
void post(int code, CBaseUIDialog* dialog) {
    if (CEventMgr* bus = CEventMgr::_singleton)
        bus->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, vexa::Value(code), vexa::Value(static_cast<void*>(dialog))));
}

} // namespace

CBaseUIDialog::~CBaseUIDialog() {
    // The root may outlive the dialog (its parent still holds it while it is being removed):
    // it must not call back into a dialog that is gone.
    if (_rootNode) {
        _rootNode->setOnEnterCallback(nullptr);
        _rootNode->setOnExitCallback(nullptr);
    }
}

bool CBaseUIDialog::init(const std::string& fileName) {
    // The first dot decides: "uiMain.csb" passes, but "ui.main.csb" leaves "main.csb" and is
    // refused, as is a path with a dot in a folder name.
    auto dot = fileName.find('.');
    if (dot == std::string::npos || fileName.substr(dot + 1) != "csb") return false;
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* root = reader ? reader->createNode(fileName) : nullptr;
    if (!root) return false;
    _rootNode.reset(root);
    _layoutFile = fileName;
    root->setOnEnterCallback([this] { uiOnEnter(); });
    root->setOnExitCallback([this] { uiOnExit(); });
    root->setCameraMask(kUiCameraFlag, true);
    return true;
}

void CBaseUIDialog::uiOnEnter() {
    // The flag pairs one retain with one autorelease: a repeated enter adds no second reference,
    // and an exit without an enter drops none.
    if (_entered) return;
    _entered = true;
    retain();
}

void CBaseUIDialog::uiOnExit() {
    if (!_entered) return;
    _entered = false;
    autorelease();
}

void CBaseUIDialog::show(vexa::Node* parent) {
    if (!_rootNode || _rootNode->getParent()) return;
    if (!parent) parent = CSceneMgr::getInstance() ? CSceneMgr::getInstance()->getCurScene() : nullptr;
    if (!parent) return;
    // CUISystem::isDialogOpen recognises an open dialog by this tag.
    _rootNode->setTag(getDlgType());
    parent->addChild(_rootNode.get(), kDialogZOrder);
    post(UEV_GAME_DIALOG_SHOWN, this);
}

void CBaseUIDialog::hide() {
    // The dialog may lose its last reference when its root leaves: keep it for this call.
    vexa::RefPtr<CBaseUIDialog> self(this);
    // Posted while a shown root is still in its parent. A dialog that was never shown, or is
    // hidden twice, posts it too.
    post(UEV_GAME_DIALOG_HIDDEN, this);
    if (_rootNode && _rootNode->getParent()) _rootNode->removeFromParent();
}

vexa::Node* CBaseUIDialog::getNodeChildRecursive(const std::string& name) const {
    if (!_rootNode) return nullptr;
    // A direct child of that name wins over a deeper node that a depth-first search would meet
    // earlier.
    if (vexa::Node* direct = _rootNode->getChildByName(name)) return direct;
    return vexa::ui::Helper::seekNodeByName(_rootNode.get(), name);
}

vexa::ui::Widget* CBaseUIDialog::getWidget(const std::string& name) const {
    return dynamic_cast<vexa::ui::Widget*>(getNodeChildRecursive(name));
}

void CBaseUIDialog::playSound(const char* file) {
    if (vexa::EffectEngine* effects = vexa::EffectEngine::getInstance())
        effects->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void CBaseUIDialog::fitToScreen() {
    if (!_rootNode) return;
    vexa::ui::Helper::fitToScreen(_rootNode.get(), vexa::Director::getInstance()->getVisibleSize());
}

bool CBaseUIDialog::playOpenAnimation() {
    if (!_rootNode) return false;
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::ui::Timeline* timeline = reader ? reader->createTimeline(_layoutFile) : nullptr;
    if (!timeline || !timeline->hasAnimation("open")) return false;
    timeline->setTag(kTimelineTag);
    _rootNode->runAction(timeline);
    timeline->play("open", false);
    vexa::Node* root = _rootNode.get();
    // Captures the root, not the dialog: the action runs on that root, so its callback needs
    // nothing of the dialog.
    timeline->setLastFrameCallFunc([root] { root->stopActionByTag(kTimelineTag); });
    return true;
}

vexa::ui::Widget* CBaseUIDialog::bindButton(const std::string& name, std::function<void()> onClick) {
    vexa::ui::Widget* w = getWidget(name);
    if (!w) return nullptr;
    // The listener owns onClick. An empty one still gives a button that plays the sound.
    w->addClickEventListener([fn = std::move(onClick)](vexa::Ref*) {
        playSound(kButtonSound);
        if (fn) fn();
    });
    return w;
}
