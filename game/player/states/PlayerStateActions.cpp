/*
 * Runs, retimes and stops a player's move as one tagged speed action, and wraps small sound,
 * armature and event calls that tolerate a missing engine part. The tag is the link between a
 * state and its move, so starting, retiming and stopping must use the same one.
 */
#include "game/player/states/PlayerStateActions.h"

#include "game/app/CEventMgr.h"
#include "game/player/CPlayer.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Speed.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace playerstate {

float travelTime(float distance, float speed) {
    if (speed == 0.0f) return 0.0f;
    const float t = distance / speed;
    // 300 at 600 gives 0.5 s; -300 at 600 gives 0, as does a NaN speed, which passes the test
    // above.
    return std::isfinite(t) && t > 0.0f ? t : 0.0f;
}

vexa::Speed* runTimedAction(CPlayer* player, vexa::ActionInterval* inner, int tag) {
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node || !inner) return nullptr;
    // The old action goes first, so that the tag leads retimeAction and stopTaggedAction to the
    // new move.
    node->stopActionByTag(tag);
    vexa::Speed* speed = vexa::Speed::create(inner, player->getTimeSpeed());
    if (!speed) return nullptr;
    speed->setTag(tag);
    node->runAction(speed);
    return speed;
}

bool retimeAction(CPlayer* player, int tag) {
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    auto* speed = node ? dynamic_cast<vexa::Speed*>(node->getActionByTag(tag)) : nullptr;
    if (!speed) return false;
    // The inner action keeps its progress and only its rate changes: at time speed 2, a remaining
    // 0.4 s takes 0.2 s.
    speed->setSpeed(player->getTimeSpeed());
    return true;
}

void stopTaggedAction(CPlayer* player, int tag) {
    if (vexa::Node* node = player ? player->getRenderNode() : nullptr) node->stopActionByTag(tag);
}

vexa::FiniteTimeAction* sendLater(CPlayer* player, const std::string& name) {
    // name is captured by copy because the action runs after this call has returned.
    return vexa::CallFunc::create(
        whileInWorld(player, [name](CPlayer* p) { p->onPlayerStateEvent(name, USER_EVENTDATA()); }));
}

unsigned int playSound(const char* file) {
    vexa::EffectEngine* fx = vexa::EffectEngine::getInstance();
    return fx ? fx->playEffect(file) : 0;
}

bool loadArmatureNow(const std::string& file) {
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    return arms && (arms->isArmatureFileLoaded(file) || arms->addArmatureFileInfo(file));
}

void postGameEvent(int code, const vexa::Value& data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, data));
}

} // namespace playerstate
