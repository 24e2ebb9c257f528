/*
 * Moves a falling rock by setting its node's position each tick, and picks from its height on the
 * screen whether it warns, rumbles or leaves. init takes both the picture and the body's outline
 * from one layout, so a rock without a usable collider is never handed out. The body only reports
 * touches; it neither pushes nor is pushed. The looping sounds and the marker live outside the
 * rock's own node, which is why leaving the world and the destructor both go through
 * stopEverything.
 */
#include "game/monster/CGameObjectAerolite.h"

#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CMapLayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

#include <new>
#include <vector>

namespace {

// Stops a voice through the audio engine that exists (a rock that dies after the engine, at
// exit, makes no new one).
void stopVoice(unsigned int& id) {
    // Zero means no voice, so a second stop of the same handle does nothing. The handle is cleared
    // even when no engine is left, and the rock then counts as silent.
    if (id == 0) return;
    if (vexa::AudioEngine* audio = vexa::AudioEngine::peekInstance()) audio->getEffects().stopEffect(id);
    id = 0;
}

} // namespace

CGameObjectAerolite* CGameObjectAerolite::create(const std::string& path) {
    auto* rock = new (std::nothrow) CGameObjectAerolite();
    if (!rock) return nullptr;
    // A failed init deletes the rock directly, as it is not yet autoreleased. The destructor copes
    // with a half-built rock because the handles start at 0 and the marker at null.
    if (!rock->init(path)) {
        delete rock;
        return nullptr;
    }
    rock->autorelease();
    return rock;
}

CGameObjectAerolite::~CGameObjectAerolite() {
    stopEverything();
}

bool CGameObjectAerolite::init(const std::string& path) {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* node = reader ? reader->createNode(path.empty() ? kDefaultLayout : path) : nullptr;
    if (!node) return false;
    setRenderNode(node);
    _armature = dynamic_cast<vexa::Armature*>(node->getChildByName("root"));
    const vexa::Bone* bone = _armature ? _armature->getBone(kColliderBone) : nullptr;
    // Contour 0 is read right below, so a missing armature, bone or collider has to end here.
    if (!bone || bone->getColliderCount() < 1) return false;
    // The contour as the armature is scaled, in reverse order (the files list it clockwise).
    const std::vector<vexa::Vec2>& contour = bone->getColliderContour(0);
    std::vector<vexa::Vec2> points;
    // Walking backwards turns a clockwise outline counterclockwise. With scale 2 the contour
    // (0,0), (0,10), (10,10) becomes (20,20), (0,20), (0,0).
    for (auto it = contour.rbegin(); it != contour.rend(); ++it)
        points.emplace_back(it->x * _armature->getScaleX(), it->y * _armature->getScaleY());
    // A physics polygon must be convex, so a contour with dents is split into several shapes that
    // share one body. No pieces means no body, and init fails.
    const std::vector<vexa::PhysicsShapePolygon*> pieces =
        vexa::PhysicsShapePolygon::createConvexPieces(points.data(), static_cast<int>(points.size()),
                                                      vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO);
    vexa::PhysicsBody* body = pieces.empty() ? nullptr : vexa::PhysicsBody::create();
    if (!body) return false;
    for (vexa::PhysicsShapePolygon* piece : pieces)
        body->addShape(piece);
    // Gravity and impulses do not move a body that is not dynamic; userTick alone carries the rock
    // down.
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    // Mask 0 keeps the rock from pushing anything, while the contact test mask below still reports
    // the player.
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    return initMoveInfo();
}

// Negative y is down. At time speed 0.5 and a tick of 0.02 seconds, userTick moves the rock 400 *
// 0.5 * 0.02 = 4 pixels.
bool CGameObjectAerolite::initMoveInfo() {
    setSpeed(vexa::Vec2(0.0f, -_fallSpeed));
    return true;
}

void CGameObjectAerolite::onEnterGameWorld() {
    CMapLayer* layer = CMapLayer::getInMapLayer(this);
    if (layer && _phyBody) _phyBody->setGroup(layer->getLayerNo());
}

bool CGameObjectAerolite::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME || e.getEventCodeInt() != UEV_GAME_LAYER_CHANGED) return false;
    CMapLayer* layer = CMapLayer::getInMapLayer(this);
    const vexa::Value& data = e.getEventData();
    // For a rock on layer 2, data 2 turns the body on, while data 1 or null turns it off, as does
    // having no layer. Only touching depends on this: userTick goes on moving the rock either way.
    setPhyEnable(layer && !data.isNull() && data.asInt() == layer->getLayerNo());
    return true;
}

bool CGameObjectAerolite::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* a = contact.getShapeA();
    vexa::PhysicsShape* b = contact.getShapeB();
    // The rock may be either shape of the pair, so the other side is found by comparing bodies. A
    // body whose user data is no world object ends as null and gets no event.
    vexa::PhysicsShape* theirs = a && a->getBody() == _phyBody ? b : a;
    vexa::PhysicsBody* otherBody = theirs ? theirs->getBody() : nullptr;
    auto* other = otherBody ? dynamic_cast<CGameWorldObject*>(otherBody->getUserData()) : nullptr;
    if (other && other != this)
        other->onUserEvent(USER_EVENTDATA(UEC_OBJECT, UEV_OBJECT_AEROLITE, vexa::Value(1.0f)));
    return false;
}

void CGameObjectAerolite::userTick(float dt) {
    CGameObject_haveRender::userTick(dt);
    // Once the rock has asked to leave, further ticks must not move it or ask again.
    if (_gone || !_renderNode) return;
    _renderNode->setPosition(_renderNode->getPosition() + getSpeed() * (getTimeSpeed() * dt));
    vexa::Director* director = vexa::Director::getInstance();
    const float visibleHeight = director ? director->getVisibleSize().height : 1080.0f;
    const vexa::Vec2 onScreen = nodeScreenPosition(_renderNode);
    // The height is that of the node's origin, so at 0 the upper part of the rock may still show.
    // It therefore leaves only when its bounding box is out of view too.
    if (onScreen.y <= 0.0f) {
        stopFallingSound();
        const vexa::Size size = _armature ? _armature->getBoundingBox().size : vexa::Size();
        if (!GameCheck3DVisible(_renderNode->getScene(), _renderNode->getNodeToWorldTransform(), size)) {
            // Set before the call, so the rock already counts as gone while the world removes it.
            _gone = true;
            destory();
        }
    } else if (onScreen.y > visibleHeight) {
        CMapLayer* layer = CMapLayer::getInMapLayer(this);
        vexa::Node* layerNode = layer ? layer->getRenderNode() : nullptr;
        if (layerNode && layerNode->isVisible()) {
            vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance();
            // This runs each tick, so a new voice starts only when the last one no longer plays.
            // Without the test a loop would be added per frame.
            if (sfx && !sfx->isEffectPlaying(_warningSound))
                _warningSound = sfx->playEffect(kWarningSound, true);
            // Called again each tick so that the marker follows the rock's x when the view moves.
            showWarning(onScreen.x);
        } else {
            // A hidden layer warns of nothing: no marker and no alarm.
            removeWarning();
            stopWarningSound();
        }
    } else {
        vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance();
        // Unlike the warning, the rumble does not ask whether the layer is visible.
        if (sfx && !sfx->isEffectPlaying(_fallingSound)) _fallingSound = sfx->playEffect(kFallingSound, true);
        stopWarningSound();
        removeWarning();
    }
}

// Builds the marker on first use, then only moves it. Without a scene or the marker's files
// nothing is shown and the next tick tries again; a missing line file costs only the line.
void CGameObjectAerolite::showWarning(float screenX) {
    vexa::Scene* scene = _renderNode ? _renderNode->getScene() : nullptr;
    if (!scene) return;
    if (!_warning) {
        vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
        if (!arms || !arms->addArmatureFileInfo(kWarningFile)) return;
        vexa::Armature* marker = vexa::Armature::create(kWarningArmature);
        if (!marker) return;
        marker->setScale(2.0f);
        marker->getAnimation()->play(kWarningMovement, -1, 1);
        if (arms->addArmatureFileInfo(kWarningLineFile)) {
            if (vexa::Armature* line = vexa::Armature::create(kWarningLineArmature)) {
                line->getAnimation()->play(kWarningLineMovement, -1, 1);
                marker->addChild(line);
            }
        }
        _warning = marker;
    }
    // A marker left in another scene is moved over; _warning keeps it alive while it has no
    // parent.
    if (_warning->getParent() != scene) {
        _warning->removeFromParent();
        scene->addChild(_warning.get(), 100);
    }
    vexa::Director* director = vexa::Director::getInstance();
    const float top = director ? director->getVisibleSize().height : 1080.0f;
    // With a visible height of 1080 the marker stands at y 1040.
    _warning->setPosition(vexa::Vec2(screenX, top - kWarningBelowTop));
}

void CGameObjectAerolite::removeWarning() {
    if (!_warning) return;
    _warning->removeFromParent();
    // Letting go of the marker makes the next showWarning build a new one.
    _warning.reset();
}

void CGameObjectAerolite::stopWarningSound() {
    stopVoice(_warningSound);
}

void CGameObjectAerolite::stopFallingSound() {
    stopVoice(_fallingSound);
}

void CGameObjectAerolite::stopEverything() {
    stopWarningSound();
    stopFallingSound();
    removeWarning();
}

void CGameObjectAerolite::removeFromWorld() {
    stopEverything();
    CGameObject_haveRender::removeFromWorld();
}

void CGameObjectAerolite::destory() {
    if (_gameWorld) _gameWorld->removeGameObject(this, -1);
}
