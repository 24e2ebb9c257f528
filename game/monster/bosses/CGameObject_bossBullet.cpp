/*
 * Builds a bullet from a layout node and a sensor box, moves it by its speed each tick and sends
 * an object event to the game object its body starts to touch. The fly speed feeds the movement
 * speed, which the tick scales by the object's time speed. A layer-change event switches the body
 * on or off, while the flight itself goes on. A touch does not end the bullet; only its height
 * above the player does.
 */
#include "game/monster/bosses/CGameObject_bossBullet.h"

#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CMapLayer.h"
#include "game/monster/bosses/CGameObject_bossBullet2.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"

#include <new>

CGameObject_bossBullet* CGameObject_bossBullet::create(const std::string& path) {
    return createOf<CGameObject_bossBullet>(path);
}

bool CGameObject_bossBullet::init(const std::string& path) {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* node = reader ? reader->createNode(path.empty() ? defaultLayout() : path) : nullptr;
    if (!node) return false;
    setRenderNode(node);
    const vexa::Node* size = node->getChildByName(kSizeChild);
    vexa::PhysicsShapeBox* box =
        size ? vexa::PhysicsShapeBox::create(size->getContentSize(), vexa::PHYSICSSHAPE_MATERIAL_DEFAULT,
                                             bodyOffset(size))
             : nullptr;
    // The body is made only once the box exists, so this one check covers both a missing size
    // child and a box that could not be created. createOf then deletes the half-built bullet.
    vexa::PhysicsBody* body = box ? vexa::PhysicsBody::create() : nullptr;
    if (!body) return false;
    body->addShape(box);
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    // Nothing is pushed by the bullet: the collision mask is empty, and the contact test mask
    // alone asks for reports of the player.
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    return initMoveInfo();
}

vexa::Vec2 CGameObject_bossBullet::bodyOffset(const vexa::Node*) const {
    return vexa::Vec2::ZERO;
}

// A size child standing at (0, 40) moves the box 40 up from the node's origin; the base class
// would leave it at the origin.
vexa::Vec2 CGameObject_bossBullet2::bodyOffset(const vexa::Node* sizeChild) const {
    return sizeChild->getPosition();
}

int CGameObject_bossBullet::hitCode() const {
    return UEV_OBJECT_BOSS_BULLET;
}

// Both values change together, so a later initMoveInfo sets the same speed again instead of
// falling back to the default.
void CGameObject_bossBullet::setFlySpeed(float speed) {
    _flySpeed = speed;
    setSpeed(vexa::Vec2(0.0f, speed));
}

bool CGameObject_bossBullet::initMoveInfo() {
    setSpeed(vexa::Vec2(0.0f, _flySpeed));
    return true;
}

void CGameObject_bossBullet::onEnterGameWorld() {
    CMapLayer::joinLayerGroup(this, _phyBody);
}

bool CGameObject_bossBullet::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME || e.getEventCodeInt() != UEV_GAME_LAYER_CHANGED) return false;
    CMapLayer* layer = CMapLayer::getInMapLayer(this);
    const vexa::Value& data = e.getEventData();
    // No layer or null data switches the body off. In layer 2, data 2 switches it on and data 3
    // off.
    setPhyEnable(layer && !data.isNull() && data.asInt() == layer->getLayerNo());
    return true;
}

bool CGameObject_bossBullet::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* a = contact.getShapeA();
    vexa::PhysicsShape* b = contact.getShapeB();
    // The bullet's shape can be either of the two, so the other one is found by comparing bodies.
    // The cast leaves out bodies whose user data is no game object.
    vexa::PhysicsShape* theirs = a && a->getBody() == _phyBody ? b : a;
    vexa::PhysicsBody* otherBody = theirs ? theirs->getBody() : nullptr;
    auto* other = otherBody ? dynamic_cast<CGameWorldObject*>(otherBody->getUserData()) : nullptr;
    if (other && other != this) other->onUserEvent(USER_EVENTDATA(UEC_OBJECT, hitCode(), vexa::Value(1.0f)));
    return false;
}

void CGameObject_bossBullet::userTick(float dt) {
    CGameObject_haveRender::userTick(dt);
    if (_gone || !_renderNode) return;
    // At speed 1000, time speed 1 and a dt of 0.016 the bullet climbs 16 px; at time speed 0.5 it
    // climbs 8.
    _renderNode->setPosition(_renderNode->getPosition() + getSpeed() * (getTimeSpeed() * dt));
    CPlayer* player = _gameWorld ? _gameWorld->getPlayer() : nullptr;
    // Without a player the limit is counted from screen height 0. With the player at 400 the
    // bullet leaves above 3400.
    const float playerY = player ? nodeScreenPosition(player->getRenderNode()).y : 0.0f;
    if (nodeScreenPosition(_renderNode).y > playerY + kGoneAbovePlayer) {
        // Set before the removal, so that a further tick returns early and does not ask to leave
        // twice.
        _gone = true;
        destory();
    }
}

void CGameObject_bossBullet::destory() {
    if (_gameWorld) _gameWorld->removeGameObject(this, -1);
}
