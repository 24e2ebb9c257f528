/*
 * Builds a long static edge that tells whatever world object touches it that it met the floor, and
 * optionally shows a ground picture. The edge and the picture are independent: init makes the
 * body, while setMapGroundWidth adds or removes a named child of the render node. That child's
 * presence is the sole record of whether the picture is shown.
 */
#include "game/map/pedals/CBlock_Floor.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <new>
#include <string>

CBlock_Floor* CBlock_Floor::create() {
    auto* f = new (std::nothrow) CBlock_Floor();
    if (f) f->autorelease();
    return f;
}

bool CBlock_Floor::init(vexa::Node* node) {
    // The floor can be made without a layout, so a missing node is replaced by an empty one to
    // carry the body.
    if (!node) node = vexa::Node::create();
    if (!CBaseMapBlock::init(node)) return false;
    vexa::Director* director = vexa::Director::getInstance();
    const float width = director ? director->getWinSize().width : 0.0f;
    // Five window widths to either side of the node's origin: a window 750 wide gives an edge from
    // -3750 to 3750.
    vexa::PhysicsBody* body =
        vexa::PhysicsBody::createEdgeSegment(vexa::Vec2(-5.0f * width, 0.0f), vexa::Vec2(5.0f * width, 0.0f),
                                             vexa::PhysicsMaterial(0.0f, 0.0f, 1.0f), 8.0f);
    if (!body) return false;
    body->setDynamic(false);
    body->setPositionOffset(vexa::Vec2(0.0f, 5.0f));
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(node, body, 0);
    return true;
}

bool CBlock_Floor::onUserEvent(USER_EVENTDATA e) {
    // Nothing is done here; the answer just says whether the code is the one for a layer change.
    return e.getEventCodeInt() == UEV_GAME_LAYER_CHANGED;
}

bool CBlock_Floor::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* a = contact.getShapeA();
    vexa::PhysicsShape* b = contact.getShapeB();
    // The floor may be either shape of the pair: if A is ours the other is B, otherwise it is A.
    vexa::PhysicsShape* theirs = a && a->getBody() == _phyBody ? b : a;
    vexa::PhysicsBody* otherBody = theirs ? theirs->getBody() : nullptr;
    auto* other = otherBody ? dynamic_cast<CGameWorldObject*>(otherBody->getUserData()) : nullptr;
    // A body that belongs to no world object gets no event and no collision.
    if (!other) return false;
    other->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_FLOOR, vexa::Value(1.0f)));
    return true;
}

void CBlock_Floor::setMapGroundWidth(float w) {
    if (!_renderNode) return;
    if (w <= 0.0f) {
        _renderNode->removeChildByName("imgGround");
        return;
    }
    // An existing picture keeps its width; to get another width, call with 0 first and then with
    // the new value.
    if (_renderNode->getChildByName("imgGround")) return;
    const int chapter = _gameWorld ? _gameWorld->getLevelNum().second : 0;
    const std::string path = "mapSection/res/img/" + std::to_string(chapter) + "/ground.png";
    // Only a picture that loaded with a size can be scaled to the width (a level name without
    // a chapter names no picture).
    vexa::Sprite* ground = vexa::Sprite::create(path);
    const float texWidth = ground && ground->getTexture() ? ground->getContentSize().width : 0.0f;
    if (texWidth <= 0.0f || ground->getContentSize().height <= 0.0f) return;
    ground->setName("imgGround");
    ground->setAnchorPoint(vexa::Vec2::ZERO);
    // A picture 500 wide and w = 1500 give a scale of 3, so the height triples too. The size check
    // above also keeps this from dividing by zero.
    ground->setScale(w / texWidth); // w wide, the height in proportion
    _renderNode->addChild(ground);
}
