/*
 * Drops a rock once a countdown has run out while an actor is in the sensor area. The contact
 * callbacks keep the count of actors, and userTick lowers the countdown, tests both and calls
 * createOneAerolite. A drop also turns the physics off, which holds back the next one until reset.
 * setGameWorld picks the layout path that the rock is created from.
 */
#include "game/map/hazards/CBlock_AeroliteSpawn.h"

#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer.h"
#include "game/monster/CGameObjectAerolite.h"
#include "game/world/CBaseAutoObject.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/io/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdio>
#include <new>

CBlock_AeroliteSpawn* CBlock_AeroliteSpawn::create() {
    auto* b = new (std::nothrow) CBlock_AeroliteSpawn();
    if (b) b->autorelease();
    return b;
}

bool CBlock_AeroliteSpawn::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    vexa::Node* area = node->getChildByName("spwanArea");
    if (!area) return false;
    const vexa::Size& cs = area->getContentSize();
    // Content size leaves out the node's own scale, so it is applied here: 100 x 50 at scale 2 x 1
    // gives a 200 x 50 box.
    const vexa::Size size(cs.width * area->getScaleX(), cs.height * area->getScaleY());
    // The box is centred on the body's origin, the area's anchor point (its centre in the layouts).
    vexa::PhysicsShapeBox* box = vexa::PhysicsShapeBox::create(size, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!box || !body) return false;
    box->setCategoryBitmask(PHY_CATEGORY_MAP);
    box->setCollisionBitmask(0);
    box->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    body->setDynamic(false);
    body->addShape(box);
    initPhy(area, body, 0);
    area->setVisible(false);
    initBlockParam(parseBlockParam(node));
    // Copied after the parameters are read, or a delay set in the layout would be missed.
    _countdown = _firstDelay;
    return true;
}

void CBlock_AeroliteSpawn::initBlockParam(const BlockParams& params) {
    auto read = [&](const char* key, float& into) {
        // A key found in neither place must not reach getParamFloat, so the member keeps its
        // value, such as 10 for the interval.
        if (params.count(key) || !getDefaultCon(key).isNull()) into = getParamFloat(params, key);
    };
    read("BACspawnIntervalTime", _spawnInterval);
    read("BACspawnBeginNeedTime", _firstDelay);
}

void CBlock_AeroliteSpawn::setGameWorld(CGameWorld* world) {
    CBaseMapBlock::setGameWorld(world);
    // Cleared first, so no path from a former world remains when the new one is null or has no
    // such file.
    _rockLayoutPath.clear();
    if (!world) return;
    char path[64];
    // Chapter 3 gives "QT/Aerolite-3.csb"; snprintf cuts a longer result to fit the buffer.
    std::snprintf(path, sizeof path, kRockLayoutFormat, world->getLevelNum().second);
    if (vexa::FileUtils::getInstance()->isFileExist(path)) _rockLayoutPath = path;
}

bool CBlock_AeroliteSpawn::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME || e.getEventCodeInt() != UEV_GAME_LAYER_CHANGED) return false;
    CMapLayer* layer = getInMapLayer();
    const vexa::Value& data = e.getEventData();
    const bool current = layer && !data.isNull() && data.asInt() == layer->getLayerNo();
    if (_phyBody)
        for (vexa::PhysicsShape* s : _phyBody->getShapes())
            s->setContactTestBitmask(current ? PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER
                                             : PHY_CATEGORY_MONSTER);
    return true;
}

bool CBlock_AeroliteSpawn::otherIsActor(vexa::PhysicsContact& contact) const {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    // Casting a null other yields null, so a contact without an object on its far side is not
    // counted.
    return readContact(contact, &mine, &other, &approach) && dynamic_cast<CBaseAutoObject*>(other);
}

bool CBlock_AeroliteSpawn::onPhyContactBegin(vexa::PhysicsContact& contact) {
    if (otherIsActor(contact)) ++_objectsInArea;
    return false;
}

void CBlock_AeroliteSpawn::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    // A drop empties the count and turns the sensor off, whose contacts then separate too.
    if (otherIsActor(contact)) _objectsInArea = std::max(0, _objectsInArea - 1);
}

void CBlock_AeroliteSpawn::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    // Runs down whether or not anyone is inside and stops at 0, so a late arrival sets off the
    // rock at the next tick.
    _countdown = std::max(_countdown - dt, 0.0f);
    if (_countdown > 0.0f || !isPhyEnable() || _objectsInArea <= 0) return;
    createOneAerolite();
    _objectsInArea = 0;
    _countdown = _spawnInterval;
    setPhyEnable(false);
}

void CBlock_AeroliteSpawn::createOneAerolite() {
    CMapLayer* layer = getInMapLayer();
    vexa::Node* into = layer ? layer->getSectionRoot() : nullptr;
    if (!into || !_renderNode || !_renderNode->getParent()) return;
    CGameObjectAerolite* rock = CGameObjectAerolite::create(_rockLayoutPath);
    if (!rock) return;
    // The trigger's position is in its parent's space, so it goes through world space to reach
    // that of the section root.
    const vexa::Vec2 world = _renderNode->getParent()->convertToWorldSpace(_renderNode->getPosition());
    rock->getRenderNode()->setPosition(into->convertToNodeSpace(world));
    layer->addGameObject(rock);
}

void CBlock_AeroliteSpawn::reset() {
    _countdown = _spawnInterval;
    _objectsInArea = 0;
    setPhyEnable(true);
}
