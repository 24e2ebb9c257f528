#pragma once
// CPlayer: the character the user steers up through the world. The world creates one per run
// (CGameWorld::initPlayer), retains it and ticks it; its render node "player" sits under the
// world's root node, and its dynamic body (no gravity: the player moves by actions) follows
// that node. The run's coin, score and glow-worm tallies live in the world; the player is
// their front.
//
// This is the player's frame: render tree, body, tallies, height and the edge clamp. Its
// state machine, skeleton and event translation join with the player's own work; until then
// the state type is whatever was last set with setPlayerStateType (PS_INIT at first), and
// events and named requests are not taken up.

#include "game/player/GOLDCOIN_TYPE.h"
#include "game/player/PLAYER_STATE.h"
#include "game/world/CBaseAutoObject.h"
#include "game/world/IGameObject_havePhy.h"

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <map>
#include <string>

struct PLAYER_CONFIGDATA;

class CPlayer : public CBaseAutoObject, public IGameObject_havePhy {
public:
    /** Local z-order of the render node among the world root's children. */
    static constexpr int kPlayerZOrder = 4950;

    /** An autoreleased player, not yet initialised; null when the allocation failed. */
    static CPlayer* create();
    ~CPlayer() override;

    /** Builds the render tree ("player" > "playerInsideNode") and the body, reads
     *  "noPlayerTwoJump" from the level map and keeps record (not owned, may be null: the
     *  role's defaults are then 0). False when a node or the body cannot be made. */
    virtual bool init(const PLAYER_CONFIGDATA* record, const vexa::ValueMap& levelDesc);

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_PLAYER; }
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Every world tick: the jump key, the tilt direction, the highest point reached and the
     *  edge clamp (the character does not wrap around the screen). */
    void userTick(float dt) override;

    // CGameObject_haveRender
    /** Records the node's position as the last position used for facing. */
    void onEnterVexaScene() override;

    /** The single entry of named player requests ("start", "go", ...); true when taken. */
    bool onPlayerStateEvent(const std::string& name, USER_EVENTDATA e);

    /** Per-frame node callback: turns the character towards its horizontal motion once it
     *  has moved by more than 1 pixel. */
    void update(float dt);

    /** The type of the current state; PS_INIT while there is none. */
    PLAYER_STATE getPlayerStateType() const { return _stateType; }
    /** Sets the state type that getPlayerStateType reports (the state machine's job once it
     *  exists; tests and the level viewer set it directly). */
    void setPlayerStateType(PLAYER_STATE type) { _stateType = type; }

    /** The render node's y in world pixels (the height the result checker tests). */
    float getPlayerHeight() const;
    /** True when the node moved since the last facing change. */
    bool isMoved() const { return _moved; }
    /** The highest render node y reached in this run, world pixels. */
    float getHighestY() const { return _highestY; }

    /** The role's configuration record, or null. Not owned. */
    const PLAYER_CONFIGDATA* getPlayerConfig() const { return _record; }
    int getPlayerType() const;
    bool isTwoJumpAllowed() const { return _twoJumpAllowed; }
    float getPlayerHp() const { return _hp; }
    /** HP += delta; returns the new HP. */
    float changePlayerHp(float delta);

    /** Last input direction x 3.5. */
    void onChangePlayerDir(const vexa::Vec2& dir) { _dir = dir; }
    float getPlayerDirX() const { return _dir.x; }

    /** Air jumps: false once the budget of this run's air phase is spent, else counts one. */
    bool airJump();
    void resetAirJump() { _airJumpsUsed = 0; }

    // ---- score and tallies (kept by the world) ------------------------------------------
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

    /** The character's inner node "playerInsideNode" (flipped to face left or right). */
    vexa::Node* getInsideNode() const { return _insideNode; }

protected:
    CPlayer() = default;

private:
    PLAYER_STATE _stateType = PS_INIT;
    vexa::Vec2 _dir;                            // last input direction x 3.5
    float _hp = 0.0f;                           // hit points
    float _manifestationFactor = 0.0f;          // role bonus on the score
    float _coinFactor = 0.0f;                   // role bonus on the coins from the score
    bool _twoJumpAllowed = true;                // false with "noPlayerTwoJump"
    vexa::Vec2 _lastPos;                        // position last used for facing
    bool _moved = false;                        // position differs from the last one
    float _highestY = 0.0f;                     // world pixels
    const PLAYER_CONFIGDATA* _record = nullptr; // not owned; may be null
    bool _timeRewindSpent = true;               // role 3: the rewind of this run happened
    int _airJumpsAllowed = 1;                   // 2 for role 7
    int _airJumpsUsed = 0;
    vexa::Node* _insideNode = nullptr; // child of the render node; not owned
};
