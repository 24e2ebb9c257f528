/*
 * Gives the item sub-states tolerant access to event data, effect armatures and sounds. Start data
 * goes through mapOf and then the keyed readers, which fall back key by key, so an event without a
 * map yields the defaults throughout. Effects are found again by child name and loops by voice
 * handle, so the handle is what a caller must keep.
 */
#include "game/player/states/ItemSubStateParts.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/EffectEngine.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace itemstate {

const vexa::ValueMap& mapOf(const USER_EVENTDATA& e) {
    // Static because a reference to it is returned.
    static const vexa::ValueMap kEmpty;
    const vexa::Value& data = e.getEventData();
    return data.getType() == vexa::Value::Type::MAP ? data.asValueMap() : kEmpty;
}

namespace {
const vexa::Value* find(const vexa::ValueMap& map, const char* key) {
    auto it = map.find(key);
    // A key holding a null value counts as absent, so the caller's fallback applies; a stored 0 or
    // false is still used.
    return it == map.end() || it->second.isNull() ? nullptr : &it->second;
}
} // namespace

float floatOr(const vexa::ValueMap& map, const char* key, float fallback) {
    const vexa::Value* v = find(map, key);
    return v ? v->asFloat() : fallback;
}

int intOr(const vexa::ValueMap& map, const char* key, int fallback) {
    const vexa::Value* v = find(map, key);
    return v ? v->asInt() : fallback;
}

bool boolOr(const vexa::ValueMap& map, const char* key, bool fallback) {
    const vexa::Value* v = find(map, key);
    return v ? v->asBool() : fallback;
}

vexa::Armature* showEffect(vexa::Node* parent, const EffectLook& look) {
    if (!parent) return nullptr;
    // An effect already shown is returned as it is, without applying look again, so re-entering a
    // sub-state does not stack a second one.
    if (auto* shown = dynamic_cast<vexa::Armature*>(parent->getChildByName(look.childName))) return shown;
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    // The level's loading normally brought the file; a run started otherwise loads it now.
    if (arms && !arms->getArmatureData(look.armature)) arms->addArmatureFileInfo(look.file);
    vexa::Armature* effect = vexa::Armature::create(look.armature);
    if (!effect) return nullptr;
    effect->setName(look.childName);
    effect->setPosition(look.position);
    effect->setScale(look.scale);
    if (look.additive) effect->setBlendFunc(vexa::BlendFunc::ADDITIVE);
    parent->addChild(effect, look.zOrder);
    return effect;
}

void removeEffect(vexa::Node* parent, const char* childName) {
    if (!parent) return;
    // Names need not be unique among children, so this repeats until none is left.
    while (vexa::Node* child = parent->getChildByName(childName))
        child->removeFromParent();
}

unsigned int playLoop(const char* file) {
    vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance();
    return sfx ? sfx->playEffect(file, true) : 0;
}

void playOnce(const char* file) {
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect(file);
}

void stopSound(unsigned int& voice) {
    if (voice == 0) return;
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->stopEffect(voice);
    // Cleared even when there is no engine to ask, so a second call does nothing.
    voice = 0;
}

} // namespace itemstate
