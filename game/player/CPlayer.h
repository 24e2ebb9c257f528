#pragma once
// CPlayer: the character the user steers up through the world. The world creates one per run
// (CGameWorld::initPlayer) from the selected role's record, retains it and ticks it; its render
// node "player" sits under the world's root node and holds the inner node "playerInsideNode"
// (flipped to face left or right, turned by slides and sprints), which holds the role's
// skeleton. Its dynamic body (no gravity: the player moves by actions) follows the node.
//
// Everything that happens to the player arrives as an event (direct from blocks, monsters,
// items and projectiles, or on the bus) and becomes a named player event for its state
// machine (CPlayerStateSys) through one table (PlayerEventTable.h). Code outside the player
// asks it named questions (isFalling, clockRuns, ...) rather than testing its state type.
// The run's coin, score and glow-worm tallies live in the world; the player is their front.
// Its files split by concern: CPlayer.cpp (life, events, tick), CPlayer_score.cpp (scores,
// coins, revive, the clock skill), CPlayer_look.cpp (skeleton, animations, effects).

#include "game/player/GOLDCOIN_TYPE.h"
#include "game/player/PLAYER_STATE.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/world/CBaseAutoObject.h"
#include "game/world/IGameObject_havePhy.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
class Action;
class MotionStreak;
class SkeletonAnimation;
} // namespace vexa

class CGameItem;
class CPlayerStateSys;
struct PLAYER_CONFIGDATA;
struct PlayerEventRow;

class CPlayer : public CBaseAutoObject, public IGameObject_havePhy {
public:
    /** Local z-order of the render node among the world root's children. */
    static constexpr int kPlayerZOrder = 4950;
    /** Key of the per-frame facing callback on the render node. */
    static constexpr const char* kNodeUpdateKey = "playerNodeUpdate";
    /** The input axis times this is the player's direction. */
    static constexpr float kDirectionScale = 3.5f;

    /** An autoreleased player, not yet initialised; null when the allocation failed. */
    static CPlayer* create();
    ~CPlayer() override;

    /** Builds the render tree, the role's skeleton, the state machine and the body (from the
     *  skeleton's "phyBoun" box), reads "noPlayerTwoJump" from the level map and keeps record
     *  (not owned; it must outlive the player). False when record is null or its skeleton
     *  cannot be made: the world then abandons the run. */
    virtual bool init(const PLAYER_CONFIGDATA* record, const vexa::ValueMap& levelDesc);
    /** Replaces the skeleton by the one of these files (scale 1), playing "Duration" in the
     *  role's skin; false, and the old one gone, when the files do not make one. */
    bool initArmature(const std::string& json, const std::string& atlas);

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_PLAYER; }
    /** Translates the event by the player's event table; true when the result was taken. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Every world tick: the jump key, the tilt, the state machine, the highest point reached
     *  and the edge clamp (the character does not wrap around the screen). */
    void userTick(float dt) override;

    // CGameObject_haveRender
    /** Records the node's position as the last position used for facing. */
    void onEnterVexaScene() override;

    /** The single entry of named player events ("start", "go", "blockBounce", ...): the role
     *  rules, then the state machine. True when taken. */
    bool onPlayerStateEvent(const std::string& name, USER_EVENTDATA e);

    /** Per-frame node callback: turns the character towards its horizontal motion once it
     *  has moved by more than 1 pixel. */
    void update(float dt);
    /** Runs action on the render node (nothing without one); returns it. */
    vexa::Action* runAction(vexa::Action* action);

    // ---- state --------------------------------------------------------------------------
    /** The type of the current state; PS_INIT while there is none. */
    PLAYER_STATE getPlayerStateType() const;
    /** Test seam: getPlayerStateType (and the questions below) report type whatever the state
     *  machine does, until clearPlayerStateTypeForTest. The machine itself is not changed. */
    void setPlayerStateTypeForTest(PLAYER_STATE type) { _stateTypeForTest = type; }
    void clearPlayerStateTypeForTest() { _stateTypeForTest.reset(); }

    /** Falling: the view follows it down (the dead player falls too). */
    bool isFalling() const;
    /** The run's clock runs (not before the start, not during the countdown, not when dead). */
    bool clockRuns() const;
    bool isDead() const;
    /** In the endless run's closing sprint (the last flight of a lost run). */
    bool isInDeadSprint() const;
    /** Standing at the start, counting down: a refused landing still holds the player up. */
    bool isWaitingForStart() const;

    /** The state machine, or null when it could not be made. Owned by the player. */
    CPlayerStateSys* getStateSys() const { return _stateSys.get(); }

    // ---- body, look and position --------------------------------------------------------
    /** The render node's y in world pixels (the height the result checker tests). */
    float getPlayerHeight() const;
    /** True when the node moved since the last facing change. */
    bool isMoved() const { return _moved; }
    /** The highest render node y reached in this run, world pixels. */
    float getHighestY() const { return _highestY; }
    /** The character's inner node "playerInsideNode". Owned by the render node. */
    vexa::Node* getInsideNode() const { return _insideNode; }
    /** The role's skeleton, or null before initArmature. */
    vexa::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

    // ---- role ---------------------------------------------------------------------------
    /** The role's configuration record, or null before init. Not owned. */
    const PLAYER_CONFIGDATA* getPlayerConfig() const { return _record; }
    int getPlayerType() const;
    bool isTwoJumpAllowed() const { return _twoJumpAllowed; }
    /** When set, "go" leads to the sprint state (nothing in the game sets it). */
    void setSprintOnGo(bool b) { _sprintOnGo = b; }
    /** "go" leads to a sprint instead of a jump: the dashing role, or sprint on go. */
    bool sprintsAtStart() const;
    float getPlayerHp() const { return _hp; }
    /** HP += delta; returns the new HP. */
    float changePlayerHp(float delta);
    float getManifestationFactor() const { return _manifestationFactor; }
    float getCoinFactor() const { return _coinFactor; }

    /** Last input direction x 3.5. */
    void onChangePlayerDir(const vexa::Vec2& dir) { _dir = dir; }
    float getPlayerDirX() const { return _dir.x; }

    /** Air jumps: false once this air phase's budget is spent, else counts one. */
    bool airJump();
    int getAirJumpsUsed() const { return _airJumpsUsed; }
    int getAirJumpsAllowed() const { return _airJumpsAllowed; }

    // ---- items --------------------------------------------------------------------------
    /** item->useItem(this, false); its answer (false for null). An item taken is counted. */
    bool useItem(CGameItem* item);
    /** The kinds of the items this player took, in the order taken. */
    const std::vector<GAME_ITEM_TYPE>& getItemsTaken() const { return _itemsTaken; }
    /** base + (item level - 1) x addition from the role record for the magnet, the gold-coin
     *  transform, the fly shoe and the all-purpose item; -1 for any other kind. */
    float getItemTime(GAME_ITEM_TYPE type) const;
    int getItemLevel() const { return _itemLevel; }

    // ---- score and tallies (kept by the world; CPlayer_score.cpp) ------------------------
    /** The world's score += n; returns getManifestationScore(). */
    int changeManifestationScore(int n);
    /** floor((manifestation factor + 1) x the world's score). */
    int getManifestationScore() const;
    /** floor(getManifestationScore() / 10 x (coin factor + 1)). */
    int calculateGetGoldCoin() const;
    /** floor(metres(highest y) x height factor(highest y) + getManifestationScore()). */
    int calculateTotalScore() const;
    /** The world's glow-worm count += n, and 20 points per glow-worm. */
    void changeGlowwormNum(int n);
    int getGlowwormNum() const;
    /** Coin value collected in this run. */
    int getGoldCoinPoint() const;
    /** Coins picked up in this run. */
    int getGoldCoinNum() const;
    /** Pick-ups per coin kind (a kind also counts when its paired kind is picked up). */
    const std::map<GOLDCOIN_TYPE, int>& getCoinNumMap() const;
    /** The tally of one kind, 0 for a kind never picked up. */
    int getOneCoinNum(GOLDCOIN_TYPE type) const;
    /** Counts a pick-up of n coins of type (events 1023 and 4002); returns the coin value. */
    int changeGoldCoinNum(GOLDCOIN_TYPE type, int n);

    /** Role 3's skill: once per run, after "go", 6 s come off the run's clock (event 1040).
     *  False when spent or for another role. */
    bool zrc_cTime();
    /** False only for role 3 between "go" and its time rewind (the HUD's sub-clock runs). */
    bool isTimeRewindSpent() const { return _timeRewindSpent; }

    /** A revive: the price is paid (a revive item in the endless world, 2^(revives + 1) gems in a
     *  story world, nothing during the tutorial's first runs), then the player gets its hit
     *  points back, the run plays on and "resurgence" sprints it out of death. Returns the
     *  price paid (0 when free); without reviving, -1 (endless: no revive left), 0 (story: the
     *  revive limit "canResurgenceTime" is reached) or -price (not enough gems). */
    int resurgence();
    /** The gems the next story revive costs: 2^(revives so far + 1). */
    int getResurgenceNeedGem() const;

    // ---- look (CPlayer_look.cpp) --------------------------------------------------------
    /** Plays the skeleton animations of a request ("jump", "drop", "sprint", ...); an unknown
     *  request does nothing. */
    void playAnimation(const std::string& request);
    /** The double-jump trail: each open adds a user, the last close lets it fade away. */
    void openMotionStreak();
    void closeMotionStreak();
    int getMotionStreakUsers() const { return _motionStreakUsers; }
    /** The trail, or null while closed. */
    vexa::MotionStreak* getMotionStreak() const { return _motionStreak.get(); }
    /** The effects of a sprint type 0-3 (the later ones load their armature files first). */
    void openSprintEffect(int type);
    void closeSprintEffect(int type);
    /** Whether the effect of sprint type 1-3 is wanted (false for other types). */
    bool isSprintEffectOpen(int type) const;

protected:
    CPlayer() = default;

private:
    /** Acts on one row of the event table. */
    bool translateEvent(const PlayerEventRow& row, const USER_EVENTDATA& e);
    /** Event 902: resets the air-jump counter when a fall or a double jump ended. */
    void applyAirJumpRule();
    /** The start sprints: the global configuration's "time" and "speed" under name. */
    bool startConfiguredSprint(const std::string& name, int sprintType);
    /** The body from the skeleton's "phyBoun" box, else a 60 x 95 box. */
    bool initBody();
    /** The jump effect under the player, once its armature file is loaded. */
    void showJumpEffect();

    bool _sprintEffectOpen[3] = {false, false, false}; // sprint effect types 1, 2, 3 wanted
    vexa::RefPtr<vexa::SkeletonAnimation> _skeleton;   // child of the inner node; null before init
    vexa::Vec2 _dir;                                   // last input direction x 3.5
    float _hp = 0.0f;                                  // hit points
    float _manifestationFactor = 0.0f;                 // role bonus on the score
    float _coinFactor = 0.0f;                          // role bonus on the coins from the score
    std::unique_ptr<CPlayerStateSys> _stateSys;        // null when it could not be made
    bool _twoJumpAllowed = true;                       // false with "noPlayerTwoJump"
    bool _sprintOnGo = false;
    vexa::Vec2 _lastPos;                            // position last used for facing
    bool _moved = false;                            // position differs from the last one
    vexa::RefPtr<vexa::MotionStreak> _motionStreak; // the open trail, null while closed
    int _motionStreakUsers = 0;
    float _highestY = 0.0f;                     // world pixels
    int _itemLevel = 1;                         // nothing changes it
    const PLAYER_CONFIGDATA* _record = nullptr; // not owned
    bool _timeRewindSpent = true;               // role 3: the rewind of this run happened
    int _airJumpsAllowed = 1;                   // 2 for role 7
    int _airJumpsUsed = 0;
    vexa::Node* _insideNode = nullptr; // child of the render node, not owned
    std::vector<GAME_ITEM_TYPE> _itemsTaken;
    std::optional<PLAYER_STATE> _stateTypeForTest;
};
