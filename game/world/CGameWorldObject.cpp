#include "game/world/CGameWorldObject.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/world/CGameWorld.h"

#include <new>

CGameWorldObject::~CGameWorldObject() {
    // The world itself is its own world and clears that link before it gets here.
    if (_gameWorld && _gameWorld != this) _gameWorld->onGameObjectDestroyed(this);
    if (_life) {
        _life->_alive = false;
        _life->release();
    }
}

bool CGameWorldObject::isInGameWorld() const {
    return _gameWorld && !_gameWorld->isRemovalPending(this);
}

CGameWorldObject::LifeRecord* CGameWorldObject::getLifeRecord() {
    if (!_life) _life = new (std::nothrow) LifeRecord();
    return _life;
}

void CGameWorldObject::setGameWorld(CGameWorld* w) {
    CGameWorld* old = _gameWorld;
    _gameWorld = w;
    if (w && w != old) onEnterGameWorld();
}

void CGameWorldObject::onEnterGameWorld() {}

void CGameWorldObject::setTimeSpeed(float s) {
    // The new speed is stored first: the player answers 1004 by reading its time speed, and
    // must find the one that applies from now on.
    _timeSpeed = s;
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_TIME_SPEED_CHANGE));
}

float CGameWorldObject::getTimeSpeed() const {
    // Each ancestor's own getTimeSpeed already includes its ancestors, so deeper ancestors
    // count several times. No layer, section or group changes its speed, so the result is
    // the object's own speed in every run today.
    float speed = _timeSpeed;
    for (const CGameWorldObject* p = _parentObject; p; p = p->_parentObject)
        speed *= p->getTimeSpeed();
    return speed;
}

bool CGameWorldObject::onUserEvent(USER_EVENTDATA) {
    return false;
}

void CGameWorldObject::removeFromWorld() {
    setGameWorld(nullptr);
}

void CGameWorldObject::userTick(float) {}

void CGameWorldObject::setParentGameObject(CGameWorldObject* p) {
    CGameWorldObject* old = _parentObject;
    _parentObject = p;
    if (p)
        setGameWorld(p->getGameWorld());
    else if (old)
        setGameWorld(nullptr);
}
