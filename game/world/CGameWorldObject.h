#pragma once
// CGameWorldObject: the base of everything that lives in a run (the world itself, its map
// layers and sections, blocks, the player, monsters, projectiles). Reference counted; the map
// layer, section or group that contains an object holds a reference and is its parent object.
// The owner ticks it (userTick) once per world tick. Its time speed multiplies with those of
// its ancestors, and it leaves its world through removeFromWorld.

#include "game/app/IForUserLse.h"
#include "game/world/GAME_OBJECT_TYPE.h"

#include "engine/base/Ref.h"

class CGameWorld;

class CGameWorldObject : public vexa::Ref, public IForUserLse {
public:
    /** What a weak handle (CWorldObjectHandle) keeps of an object: it outlives the object and
     *  says whether the object still lives. */
    class LifeRecord : public vexa::Ref {
    public:
        bool isAlive() const { return _alive; }

    private:
        friend class CGameWorldObject;
        LifeRecord() = default;
        bool _alive = true;
    };

    ~CGameWorldObject() override;

    /** Stores w; a non-null w that differs from the previous world calls onEnterGameWorld. */
    virtual void setGameWorld(CGameWorld* w);
    /** Called when the object joins a world (nothing in the base). */
    virtual void onEnterGameWorld();
    /** Stores s, then posts event 1004 on the bus (so its listeners read the new speed). */
    virtual void setTimeSpeed(float s);
    /** Own speed times, for each ancestor p, p's getTimeSpeed() (which counts p's ancestors
     *  again: an ancestor at depth k contributes k times). */
    virtual float getTimeSpeed() const;
    virtual GAME_OBJECT_TYPE getObjectType() const { return OT_NONE; }
    // IForUserLse
    /** Bus events and direct events; false ("not handled") in the base. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Leaves the world: the world pointer is cleared. */
    virtual void removeFromWorld();
    /** Called by the owner once per world tick (nothing in the base). */
    virtual void userTick(float dt);

    /** The world the object is in, or null. Not owned. */
    CGameWorld* getGameWorld() const { return _gameWorld; }
    /** True while the object is in a world that has not been asked to remove it (a removal
     *  asked during the world's tick is carried out at the tick's end). */
    bool isInGameWorld() const;
    /** The object's life record, made on first use (null when that allocation failed). */
    LifeRecord* getLifeRecord();
    /** Stores p (not retained) and takes p's world; clearing a parent that was set leaves the
     *  world, clearing one that never was changes nothing. */
    void setParentGameObject(CGameWorldObject* p);
    CGameWorldObject* getParentGameObject() const { return _parentObject; }
    /** The object's own speed factor (1.0 unless changed). */
    float getOwnTimeSpeed() const { return _timeSpeed; }

protected:
    CGameWorldObject() = default;

    CGameWorld* _gameWorld = nullptr;          // not owned; null when not in a world
    CGameWorldObject* _parentObject = nullptr; // not owned; null for top-level objects
    float _timeSpeed = 1.0f;                   // factor, 1.0 = real time

private:
    LifeRecord* _life = nullptr; // retained; null until a handle asks for it
};
