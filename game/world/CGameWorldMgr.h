#pragma once
// CGameWorldMgr: reads level files and makes the worlds that play them; keeps every live
// world (retained), newest first, until the scene that shows it ends it. A singleton.

#include "game/app/CSingleton.h"

#include "engine/base/Value.h"

#include <list>
#include <string>

class CGameWorld;

class CGameWorldMgr : public CSingleton<CGameWorldMgr> {
public:
    CGameWorldMgr() = default;
    ~CGameWorldMgr() override;

    /** The world of the level file path (deciphered when protected), initialised and
     *  autoreleased; null when the file does not read, names another "type" or the level
     *  cannot be built. */
    CGameWorld* newGameWorld(const std::string& path);
    /** The same from a level description already in memory. */
    CGameWorld* newGameWorldWithDesc(const vexa::ValueMap& desc);
    /** Inserts w at the front (retained). */
    void pushOneGameWorld(CGameWorld* w);
    /** Releases and unlinks w (nothing when it is not listed). */
    void closeOneGameWorld(CGameWorld* w);
    /** The newest world, or null. */
    CGameWorld* getFrontGameWorld() const { return _worlds.empty() ? nullptr : _worlds.front(); }
    std::size_t getGameWorldCount() const { return _worlds.size(); }

private:
    std::list<CGameWorld*> _worlds; // retained, newest first
};
