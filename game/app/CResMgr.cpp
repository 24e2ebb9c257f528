/*
 * Runs the game's data setup as one fixed sequence. Each manager is skipped when its getInstance
 * returns null, and the results of the single steps are not looked at, so a failing step neither
 * stops the later ones nor changes the result.
 */
#include "game/app/CResMgr.h"

#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/app/GameSounds.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/audio/EffectEngine.h"
#include "engine/scene/SpriteFrameCache.h"

#include <vector>

std::span<const char* const> CResMgr::preloadedEffects() {
    // The rows of the game's sound table that are preloaded, in its order (the launch's).
    static const std::vector<const char*> effects = [] {
        // Holds pointers to the table's own file names, not copies.
        std::vector<const char*> files;
        for (const GameSound& sound : kGameSounds)
            if (sound.preload) files.push_back(sound.file.data()); // literals: NUL-terminated
        return files;
    }();
    // The span views the static vector, which is built on the first call and not changed
    // afterwards, so callers may keep it.
    return effects;
}

bool CResMgr::init() {
    vexa::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kUiSheet);
    if (CBlockConData* blocks = CBlockConData::getInstance()) blocks->init();
    if (CPlayerConData* roles = CPlayerConData::getInstance()) roles->init();
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) {
        record->init();
        record->updateDayInfo();
    }
    if (CTaskMgr* tasks = CTaskMgr::getInstance()) tasks->initTask();
    if (vexa::EffectEngine* effects = vexa::EffectEngine::getInstance())
        for (const char* file : preloadedEffects())
            effects->preloadEffect(file);
    return true;
}
