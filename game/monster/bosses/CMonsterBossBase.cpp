/*
 * Holds what the bosses share: building one from its description, running its table of state
 * steps, the wait before it arrives and its contact with the player. init looks up the boss kind,
 * builds the skeleton, makes one polygon for each hit area and lets the derived class fill the
 * step table before the first state is requested. After that updateState drives the steps, and
 * updatePhyShape makes the polygons follow the animation. A requested state starts in updateState,
 * not at the moment of the request.
 */
#include "game/monster/bosses/CMonsterBossBase.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer.h"
#include "game/monster/MonsterKinds.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <vector>

CMonsterBossBase::~CMonsterBossBase() = default;

// Any failed step returns false and leaves the boss partly built, so it must not be used then.
bool CMonsterBossBase::init(const vexa::ValueMap& desc) {
    _bossKind = findMonsterBossKind(_bossType);
    _kind = _bossKind ? findMonsterKind(_bossKind->type) : nullptr;
    if (!_bossKind) return false;
    vexa::Node* node = vexa::Node::create();
    if (!node) return false;
    setRenderNode(node);
    node->setLocalZOrder(kRenderZOrder);
    const vexa::Value& at = vexa::valueForKey(desc, "initPos");
    // Without an "initPos" map the node keeps the position it was created with.
    if (at.getType() == vexa::Value::Type::MAP)
        node->setPosition(vexa::Vec2(vexa::valueForKey(at.asValueMap(), "x").asFloat(),
                                     vexa::valueForKey(at.asValueMap(), "y").asFloat()));

    // The description names the skeleton; one that names none gets the kind's own.
    std::string json = vexa::valueForKey(desc, "jsonPath").asString();
    std::string atlas = vexa::valueForKey(desc, "atlasPath").asString();
    if (json.empty()) json = _bossKind->skeletonJson;
    if (atlas.empty()) atlas = _bossKind->skeletonAtlas;
    vexa::SkeletonAnimation* skeleton = vexa::SkeletonAnimation::createWithJsonFile(json, atlas, 1.0f);
    if (!skeleton) return false;
    _skeleton.reset(skeleton);
    skeleton->setToSetupPose();
    skeleton->update(0.0f); // the bones in place before the hit areas are read
    node->addChild(skeleton);
    // Unused entries of the row's fixed-size list have a null name and are skipped.
    for (const MonsterMix& mix : _bossKind->mixes)
        if (mix.from) skeleton->setMix(mix.from, mix.to, mix.seconds);
    listenToGameEvents();

    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!body) return false;
    for (const HitArea& area : kHitAreas) {
        std::vector<vexa::Vec2> points;
        // Every hit area is required: a skeleton that lacks one makes the whole init fail.
        if (!hitAreaPoints(area.name, points)) return false;
        vexa::PhysicsShapePolygon* shape =
            vexa::PhysicsShapePolygon::create(points.data(), static_cast<int>(points.size()));
        if (!shape) return false;
        // The tag is how updatePhyShape finds this shape again.
        shape->setTag(area.tag);
        body->addShape(shape);
    }
    body->setDynamic(false);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    body->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    body->setCollisionBitmask(PHY_CATEGORY_ALL_PURPOSE);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER | PHY_CATEGORY_ALL_PURPOSE);
    // The body goes on the skeleton, whose bounding boxes gave the points, and not on the render
    // node above it.
    initPhy(skeleton, body, 0);

    _delayLeft = vexa::valueForKey(desc, "delayTime").asFloat();
    const vexa::Value& height = vexa::valueForKey(desc, "enterPlayerHeight");
    // Testing for a number, not for a non-zero value, lets a description set the height to 0 on
    // purpose.
    _enterPlayerHeight = height.isNumber() ? height.asFloat() : kDefaultEnterHeight;
    initStateLogic(desc);
    // State 1 is the first state of every boss, so each derived class must register its opening
    // step under 1.
    changeState(1);
    _waiting = true;
    skeleton->setAnimation(0, firstAnimation(), true);
    return initExtras();
}

// On failure out is left untouched. A box needs at least three points to be a polygon.
bool CMonsterBossBase::hitAreaPoints(const char* name, std::vector<vexa::Vec2>& out) const {
    std::vector<vexa::Vec2> v;
    if (!_skeleton || !_skeleton->getBoundingBoxVertices(name, name, v) || v.size() < 3) return false;
    // The file lists the box clockwise; the body takes it the other way round.
    out.assign(v.rbegin(), v.rend());
    return true;
}

void CMonsterBossBase::updateState(float dt) {
    // A request for the state already running is dropped and does not restart it or reset its
    // time.
    if (_requestedState != kNoState && _requestedState != _curState) {
        _preState = _curState;
        _curState = _requestedState;
        _stateTime = 0.0f;
    }
    // Cleared before the step runs, so that a request made inside the step survives until the next
    // call. Cleared afterwards, it would be lost.
    _requestedState = kNoState;
    auto step = _stateSteps.find(_curState);
    if (step != _stateSteps.end()) step->second(dt);
    // Added after the step, so a new state's first step sees exactly 0 and, with a dt of 0.02, its
    // second sees 0.02. The entry code of the steps relies on this.
    _stateTime += dt;
}

void CMonsterBossBase::updatePhyShape() {
    if (!_phyBody) return;
    std::vector<vexa::Vec2> points;
    for (const HitArea& area : kHitAreas) {
        if (!hitAreaUpdated(area.name)) continue;
        auto* shape = dynamic_cast<vexa::PhysicsShapePolygon*>(_phyBody->getShape(area.tag));
        // When the box cannot be read, the shape keeps its last points.
        if (shape && hitAreaPoints(area.name, points))
            shape->setPoints(points.data(), static_cast<int>(points.size()));
    }
}

vexa::Vec2 CMonsterBossBase::getBossGameWorldPos() const {
    return getGameWorldPosOf(_renderNode);
}

vexa::Vec2 CMonsterBossBase::getPlayerGameWorldPos() const {
    CPlayer* player = _gameWorld ? _gameWorld->getPlayer() : nullptr;
    return getGameWorldPosOf(player ? player->getRenderNode() : nullptr);
}

// A positive x means the player is to the right, a positive y that the player is above.
vexa::Vec2 CMonsterBossBase::getToPlayerVec2() const {
    return getPlayerGameWorldPos() - getBossGameWorldPos();
}

std::string CMonsterBossBase::getCurAnimationName() const {
    return spine_getANimationName(_skeleton.get());
}

float CMonsterBossBase::screenY() const {
    return getScreenPosition(_renderNode).y;
}

void CMonsterBossBase::postBossEvent(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_MONSTER, code));
}

void CMonsterBossBase::playLoopUnlessCurrent(const char* name) {
    // Setting a loop that already plays would start it again from its first frame.
    if (_skeleton && getCurAnimationName() != name) _skeleton->setAnimation(0, name, true);
}

// Three gates in a fixed order: the release, the delay, then the player's height. The delay does
// not run down before the release. A delay of 0.05 with a dt of 0.02 goes to 0.03, 0.01 and -0.01,
// so the height is first tested on the third step.
void CMonsterBossBase::stepWait(float dt, STATE next) {
    if (_waiting) return;
    if (_delayLeft > 0.0f) {
        _delayLeft -= dt;
        if (_delayLeft > 0.0f) return;
    }
    if (getPlayerGameWorldPos().y > _enterPlayerHeight) {
        postBossEvent(UEV_MONSTER_BOSS_ARRIVED);
        changeState(next);
    }
}

void CMonsterBossBase::onEnterGameWorld() {
    // The endless world brings a boss in at its stage: nothing to wait for.
    if (_gameWorld && _gameWorld->type() == 2) _waiting = false;
    CMapLayer::joinLayerGroup(this, _phyBody);
}

bool CMonsterBossBase::onUserEvent(USER_EVENTDATA e) {
    // Freeze events are dealt with first and go no further.
    if (applyTimeFreeze(e)) return false;
    if (e.getEventClass() == UEC_GAME && e.getEventCodeInt() == UEV_GAME_COUNTDOWN) {
        // The start countdown sends its state (which reads as 0); the resume countdown's seconds
        // left (3, 2, 1) do not release a boss.
        const vexa::Value& v = e.getEventData();
        if (v.getType() == vexa::Value::Type::POINTER || (v.isNumber() && v.asInt() == 0)) _waiting = false;
    }
    return false;
}

bool CMonsterBossBase::onPhyContactBegin(vexa::PhysicsContact& contact) {
    MonsterContact c;
    // Contacts with anything but the player are ignored. The result is false either way, so the
    // boss touches without blocking.
    if (readContact(contact, &c) && isPlayer(c.other)) sendMonsterEvent(c.other, UEV_MONSTER_BOSS, true);
    return false;
}
