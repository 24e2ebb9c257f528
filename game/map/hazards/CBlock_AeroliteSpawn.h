#pragma once
// CBlock_AeroliteSpawn: the rock trigger (layout keyword "aeroliteSpawn"). A sensor the size of
// its hidden child "spwanArea" counts the actors (the player, monsters) inside it; once its
// countdown has run out ("BACspawnBeginNeedTime" at load) and someone is inside, it drops one
// falling rock (CGameObjectAerolite) from the trigger node's own position into its map layer,
// and goes inert (physics off) until reset arms it again with "BACspawnIntervalTime". The rock's
// layout is the chapter's "QT/Aerolite-N.csb" when the game has one, else the default rock.
// While its layer is the current one the sensor notices the player and monsters, otherwise
// monsters only.

#include "game/map/CBaseMapBlock.h"

#include <string>

class CBlock_AeroliteSpawn : public CBaseMapBlock {
public:
    /** The chapter's rock layout, %d the chapter number. */
    static constexpr const char* kRockLayoutFormat = "QT/Aerolite-%d.csb";

    /** An autoreleased trigger, not yet initialised; null when the allocation failed. */
    static CBlock_AeroliteSpawn* create();

    // CGameWorldObject
    /** The rock layout of the world's chapter ("" for the default rock). */
    void setGameWorld(CGameWorld* world) override;
    /** Event 1000: the sensor notices the player and monsters while the trigger's layer is the
     *  current one, monsters only otherwise (also during a change). True for that event. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** The countdown; at 0, armed and with someone inside: one rock, then inert. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** The sensor on "spwanArea" (hidden), the parameters, the countdown at the first delay.
     *  False without that child or when the body cannot be made. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_AEROLITE_SPAWN; }
    /** Armed again: countdown at the interval, nobody inside, physics on. */
    void reset() override;
    /** "BACspawnIntervalTime" and "BACspawnBeginNeedTime" (layout first, then
     *  "blockAeroliteSpawnConfig"); keys absent from both keep their defaults (10 s, 0 s). */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** An actor (CBaseAutoObject) came in: counted. Always false (a sensor). */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    /** An actor went out. */
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** Drops a rock from the trigger node's position into the trigger's map layer; a rock that
     *  cannot be made is skipped. */
    void createOneAerolite();

    int getObjectsInArea() const { return _objectsInArea; }
    float getCountdown() const { return _countdown; }
    float getSpawnInterval() const { return _spawnInterval; }
    float getFirstDelay() const { return _firstDelay; }
    /** The rock layout the trigger uses ("" for the default). */
    const std::string& getRockLayoutPath() const { return _rockLayoutPath; }

protected:
    friend class CBlockFactory;
    CBlock_AeroliteSpawn() = default;

    /** True when contact's other side is an actor (player or monster). */
    bool otherIsActor(vexa::PhysicsContact& contact) const;

    int _objectsInArea = 0;       // actors inside the sensor
    float _countdown = 0.0f;      // seconds until the trigger may drop
    float _spawnInterval = 10.0f; // seconds, set after a drop and by reset
    float _firstDelay = 0.0f;     // seconds, the countdown at load
    std::string _rockLayoutPath;  // "" for the default rock
};
