#pragma once
// CGameWorld: one running level. Built from a level description (CGameWorldMgr reads the
// file), it owns the root node under which the whole level is drawn (its position is the
// scroll position), the numbered map layers, the player, the optional starting floor and the
// result checker. While started it ticks every frame under "CGameWorld::_update": the run's
// clock, the player, the scrolling after the player, the layers, the removals requested
// during the tick, then the verdict. It is its own game world. Main thread only.

#include "game/player/GOLDCOIN_TYPE.h"
#include "game/world/CGameWorldObject.h"
#include "game/world/EGameState.h"

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace vexa {
class EventListenerCustom;
class EventListenerPhysicsContact;
class Node;
class PhysicsContact;
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;
} // namespace vexa

class CBlock_Floor;
class CGameResultChecker;
class CMapLayer;
class CPlayer;
struct PLAYER_CONFIGDATA;

class CGameWorld : public CGameWorldObject {
public:
    /** Key of the world's per-frame tick on the scheduler. */
    static constexpr const char* kUpdateKey = "CGameWorld::_update";
    /** Key of the delayed "start" request to the player. */
    static constexpr const char* kPlayerStartKey = "playerStartDelaySekey";
    /** A falling player is kept this many pixels above the bottom edge. */
    static constexpr float kFallMargin = 70.0f;

    /** An autoreleased, uninitialised story world; null when the allocation failed. */
    static CGameWorld* create();
    ~CGameWorld() override;

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_WORLD; }
    /** Event 1005 (time freeze): the frozen flag follows the data's "open". Always false. */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** 1 for a story world, 2 for the endless world. */
    virtual int type() const { return 1; }
    /** (level, chapter): the numbers after and before the "-" of the level name; a missing
     *  or unreadable part reads as 0. */
    virtual std::pair<int, int> getLevelNum() const;
    /** Score += n; returns the player's manifestation score (0 without a player). */
    virtual int changeManifestationScore(int n);
    /** Builds the world from a level description; false when it cannot (the world is then
     *  discarded): no player, no "mapSize" or "mapData", a layer that fails. */
    virtual bool init(const vexa::ValueMap& desc);
    virtual bool initPlayer(const PLAYER_CONFIGDATA* config, const vexa::ValueMap& desc);
    virtual bool initMap(const vexa::ValueMap& desc);
    /** One map layer per element of mapData; false when one fails to build. */
    virtual bool initMapElement(const vexa::Value& mapData);
    virtual bool initReulstChecker(const vexa::ValueMap& desc);
    /** The contact listener that hands physics contacts to the two objects involved. */
    virtual bool initPhyLse();
    /** The tick (see the banner); nothing while paused or not playing. */
    virtual void update(float dt);
    /** Called after every tick that ran with its wall time in milliseconds (the host's run
     *  report); empty (the default) for none. Main thread only. */
    static void setTickObserver(std::function<void(double)> observer);

    /** The scene shows the world: power is taken, the tick starts, the player is started one
     *  second later (a second of the level's own: a pause holds it, on the root node). */
    void start();
    /** The player's delayed start is called off: it stays at init (a view that carries the
     *  player itself, or a test that moves it). */
    void cancelPlayerStart();
    /** The scene leaves: the tick and the delayed start stop, the manager lets go. */
    void end();
    /** Stops the tick and the physics and takes the level off the stage (it stays in the scene). */
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    /** Stores s and posts event 1008 when it differs from the current state. */
    void changeGameState(EGameState s);
    EGameState getGameState() const { return _gameState; }
    /** Asks the checker; a non-zero verdict becomes the game state. */
    void checkGameResult();
    CGameResultChecker* getResultChecker() const { return _resultChecker; }

    /** Elapsed run time in seconds, never negative. */
    float getThisGameUseTime() const;
    void setThisGameUseTime(float seconds) { _useTime = seconds; }
    bool isTimeFrozen() const { return _timeFrozen; }

    // ---- view ---------------------------------------------------------------------------
    /** The root node (retained by the world): everything of the level hangs below it. */
    vexa::Node* getRootNode() const { return _rootNode; }
    /** How far the level has scrolled up: |root y|. */
    float getCurMapHeight() const;
    /** (-root x, scrolled height) with the world's size. */
    vexa::Rect getCurGameRect() const;
    /** (-root x, scrolled height) with the visible size. */
    vexa::Rect getCurVisRect() const;
    /** Scrolls the root after the player, given the player's position in world space. */
    void updateVisRect(const vexa::Vec2& p);
    const vexa::Size& getMapSize() const { return _mapSize; }
    /** The most negative root y reached while scrolling up. */
    float getLowestRootY() const { return _lowestRootY; }

    // ---- layers and objects -------------------------------------------------------------
    /** Moves the current layer by delta; false (nothing changes) for 0, while a change runs,
     *  or when the target layer does not exist. */
    bool changeMapLayerHierarchy(int delta);
    int getCurMapLayerNo() const { return _curMapLayer; }
    int getMapLayerCount() const { return _mapLayerCount; }
    /** The layer with that number, or null. */
    CMapLayer* getMapLayer(int layerNo) const;
    const std::unordered_map<int, CMapLayer*>& getMapLayers() const { return _mapLayers; }
    bool isLayerChanging() const { return _layerChanging; }
    void setLayerChanging(bool changing) { _layerChanging = changing; }
    /** Adds obj to that layer (nothing when there is no such layer). */
    void addGameObject(CGameWorldObject* obj, int layerNo);
    /** Takes obj out of its layer; during the tick the request waits for the tick's end.
     *  layerNo <= 0 asks every layer. */
    void removeGameObject(CGameWorldObject* obj, int layerNo);
    /** Takes obj out at once (see removeGameObject). */
    void _removeGameObject(CGameWorldObject* obj, int layerNo);
    /** Detaches the layer's node; true when the layer map held this very layer (released). */
    bool removeMapLayer(CMapLayer* layer);
    /** Number of removals waiting for the end of the tick. */
    std::size_t getPendingRemovalCount() const { return _pendingRemovals.size(); }
    /** True when a removal of obj waits for the end of the tick. */
    bool isRemovalPending(const CGameWorldObject* obj) const;
    /** True while the layers are being ticked (removals are deferred then). */
    bool isTicking() const { return _tickDepth > 0; }
    /** Called by a world object's destructor: forgets obj (pending removals, layers). */
    void onGameObjectDestroyed(CGameWorldObject* obj);

    CPlayer* getPlayer() const { return _player; }
    CBlock_Floor* getFloor() const { return _floor; }

    // ---- level data ---------------------------------------------------------------------
    const vexa::ValueMap& getLevelDesc() const { return _levelDesc; }
    const std::string& getLevelName() const { return _levelName; }
    const std::string& getNextLevelPath() const { return _nextLevelPath; }
    bool isAwardLevel() const { return _awardLevel; }
    bool isBeginGround() const { return _beginGround; }
    bool hasBoss() const { return _hasBoss; }

    // ---- run tallies (kept here, changed through the player) -----------------------------
    float getManifestationScoreValue() const { return _score; }
    int getGoldCoinTotal() const { return _coinTotal; }
    int getGoldCoinPickups() const { return _coinPickups; }
    /** Coin value += points and one more pick-up. */
    void addGoldCoin(int points) {
        _coinTotal += points;
        ++_coinPickups;
    }
    const std::map<GOLDCOIN_TYPE, int>& getCoinTypeCounts() const { return _coinTypeCounts; }
    void addCoinTypeCount(GOLDCOIN_TYPE type) { ++_coinTypeCounts[type]; }
    int getGlowwormCount() const { return _glowwormCount; }
    void addGlowwormCount(int n) { _glowwormCount += n; }
    int getReviveCount() const { return _reviveCount; }
    void addReviveCount() { ++_reviveCount; }

    // ---- contact dispatch (the listener's four callbacks) -------------------------------
    /** A's then B's begin; false from A skips B. A and B are the shapes' bodies' objects. */
    static bool dispatchPhyContactBegin(vexa::PhysicsContact& contact);
    static bool dispatchPhyContactPreSolve(vexa::PhysicsContact& contact,
                                           vexa::PhysicsContactPreSolve& solve);
    static void dispatchPhyContactPostSolve(vexa::PhysicsContact& contact,
                                            const vexa::PhysicsContactPostSolve& solve);
    static void dispatchPhyContactSeperate(vexa::PhysicsContact& contact);

protected:
    friend class CGameWorldMgr;
    CGameWorld() = default;

    /** The background layout under the default camera and the chapter's music. */
    void setUpBackground();
    /** The world size from "mapSize"; false when it is not two positive numbers or "mapData"
     *  is no array (such a level cannot be played). */
    bool readMapSize(const vexa::ValueMap& desc);
    /** The configuration record of the selected role (role 1's when the table lacks it). */
    static const PLAYER_CONFIGDATA* selectedRoleConfig();
    /** The starting floor (block 100) at y 5 across the world, in front of the layers. */
    void createBeginGround();
    /** The finishing line at the first height condition's target. */
    void initFinishingLine();
    /** One layer made by makeLayer (an autoreleased, uninitialised layer) per element of
     *  mapData, numbered from 1; false when mapData is no non-empty array or a layer fails. */
    bool buildMapLayers(const vexa::Value& mapData, CMapLayer* (*makeLayer)());

    vexa::Node* _rootNode = nullptr;                // retained; created in init
    vexa::Size _mapSize;                            // world pixels, from "mapSize"
    std::unordered_map<int, CMapLayer*> _mapLayers; // layer number (1-based) -> layer, retained
    int _mapLayerCount = 0;
    std::multimap<int, CGameWorldObject*> _pendingRemovals; // layer number -> object, not retained
    CPlayer* _player = nullptr;                             // retained; null only before init
    CBlock_Floor* _floor = nullptr;                         // retained; only with "isBeginGround"
    bool _beginGround = true;
    bool _awardLevel = false;
    bool _paused = false;
    int _curMapLayer = 1;        // number of the layer the player is on
    bool _layerChanging = false; // set by the layers while a layer change runs
    float _useTime = 0.0f;       // elapsed run time, seconds
    EGameState _gameState = EGS_NOT_STARTED;
    CGameResultChecker* _resultChecker = nullptr; // retained
    std::string _nextLevelPath;
    std::string _levelName; // "chapter-level", e.g. "1-1"
    bool _hasBoss = false;
    bool _timeFrozen = false;                                 // the elapsed time stands still while set
    vexa::EventListenerCustom* _projectionListener = nullptr; // retained while registered
    vexa::EventListenerPhysicsContact* _phyContactListener = nullptr; // retained
    vexa::ValueMap _levelDesc;                                        // the whole level description
    int _tickDepth = 0;                                               // > 0 while update ticks the layers
    float _eyeOffset = -1.0f;  // camera z above the player; -1: recompute next tick
    float _lowestRootY = 0.0f; // most negative root y reached while scrolling up
    int _reviveCount = 0;
    int _coinTotal = 0;   // coin value collected
    int _coinPickups = 0; // coins picked up
    std::map<GOLDCOIN_TYPE, int> _coinTypeCounts;
    float _score = 0.0f; // manifestation score before the role factor
    int _glowwormCount = 0;
};
