/*
 * Builds worlds from level descriptions and keeps them in a newest-first list that owns one
 * reference per entry. A failed init undoes the listing; otherwise the entry lasts until
 * closeOneGameWorld or the destructor drops it.
 */
#include "game/world/CGameWorldMgr.h"

#include "game/world/CGameWorld.h"
#include "game/world/CGameWorld_Endless.h"

#include "engine/io/FileUtils.h"

#include <algorithm>
#include <new>

CGameWorldMgr::~CGameWorldMgr() {
    std::list<CGameWorld*> worlds;
    // Emptied first, so a closeOneGameWorld call made during a world's destruction finds nothing
    // to release twice.
    worlds.swap(_worlds);
    for (CGameWorld* w : worlds)
        w->release();
}

CGameWorld* CGameWorldMgr::newGameWorld(const std::string& path) {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    if (!fu) return nullptr;
    return newGameWorldWithDesc(fu->getValueMapFromFile(path));
}

CGameWorld* CGameWorldMgr::newGameWorldWithDesc(const vexa::ValueMap& desc) {
    auto typeIt = desc.find("type");
    const int type = typeIt == desc.end() ? 1 : typeIt->second.asInt();
    CGameWorld* world = nullptr;
    switch (type) {
    case 1:
        world = new (std::nothrow) CGameWorld();
        break;
    case 2:
        world = new (std::nothrow) CGameWorld_Endless();
        break;
    default:
        return nullptr;
    }
    if (!world) return nullptr;
    // Listed before init, so getFrontGameWorld already returns this world while it builds; its
    // count goes from 1 to 2.
    pushOneGameWorld(world);
    if (!world->init(desc)) {
        closeOneGameWorld(world);
        world->release(); // the creator's reference, the last one: destroyed now
        return nullptr;
    }
    // Once the pool drains, the count falls from 2 to 1, the list's own.
    world->autorelease();
    return world;
}

void CGameWorldMgr::pushOneGameWorld(CGameWorld* w) {
    if (!w) return;
    w->retain();
    _worlds.push_front(w);
}

void CGameWorldMgr::closeOneGameWorld(CGameWorld* w) {
    auto it = std::find(_worlds.begin(), _worlds.end(), w);
    if (it == _worlds.end()) return;
    // Unlinked before the release, which may destroy w.
    _worlds.erase(it);
    w->release();
}
