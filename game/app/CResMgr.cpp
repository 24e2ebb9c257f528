#include "game/app/CResMgr.h"

#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/audio/EffectEngine.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr const char* kEffects[] = {
    "popup.ogg",   "itemcrash.ogg", "jump_1.ogg",  "jump_2.ogg",    "item9_2.ogg",     "item9_1.ogg",
    "item7.ogg",   "item6_1.ogg",   "item6_2.ogg", "item5_2.ogg",   "item5_1.ogg",     "item4.ogg",
    "item3.ogg",   "item2.ogg",     "item1.ogg",   "enemyhit2.ogg", "enemyhit1_2.ogg", "enemyhit1_1.ogg",
    "enemy_4.ogg", "dead.ogg",      "coin_4.ogg",  "coin_3.ogg",    "coin_2.ogg",      "coin_1.ogg",
    "candy_4.ogg", "candy_3.ogg",   "candy_2.ogg", "candy_1.ogg",   "bossalert.ogg",
};

} // namespace

std::span<const char* const> CResMgr::preloadedEffects() {
    return kEffects;
}

bool CResMgr::init() {
    vexa::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kUiSheet);
    if (CBlockConData* blocks = CBlockConData::getInstance()) blocks->init();
    if (CPlayerConData* roles = CPlayerConData::getInstance()) roles->init();
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) {
        record->init();
        record->updateDayInfo();
    }
    // The tasks (CTaskMgr::initTask) join here when they are built.
    if (vexa::EffectEngine* effects = vexa::EffectEngine::getInstance())
        for (const char* file : kEffects)
            effects->preloadEffect(file);
    return true;
}
