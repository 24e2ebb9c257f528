#pragma once
// CResMgr: the one-time initialisation of the game's data, a singleton without state. The logo
// dialog runs init once the server time is known or could not be had; the steps depend on one
// another in this order: the interface sprite sheet, the block configuration, the role table,
// the record store and its day rollover, the tasks, then the sound effects are preloaded.

#include "game/app/CSingleton.h"

#include <span>

class CResMgr : public CSingleton<CResMgr> {
public:
    /** The sheet of the interface pictures. */
    static constexpr const char* kUiSheet = "ui/res/uiimg.plist";

    CResMgr() = default;
    ~CResMgr() override = default;

    /** Runs the initialisation; true (a missing piece leaves its part empty, the game goes on). */
    bool init();
    /** The sound effects preloaded, in order: the preloaded rows of the game's sound table
     *  (GameSounds). */
    static std::span<const char* const> preloadedEffects();
};
