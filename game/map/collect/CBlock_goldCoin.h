#pragma once
// CBlock_goldCoin: a coin or a candy in the map (layout keyword "goldCoin"). Its "root" child is
// the coin armature: bone "2" shows the kind the coin was placed with, bone "18" the kind it
// changed into since (a candy's disc covers the coin below it). Its body, a box the size of the
// kind's picture on bone "2" (followed as the coin bobs), only reports the player: a touch
// offers the player the coin's value (event 2017), and a coin the player takes leaves the map
// (only itself from a group). The magnet pulls coins to the player, the coin transform gives
// them their transformed look (event 1006), and event 4003 turns coin kinds into candies.
// Coins of another layer, and every coin while the layer changes, cannot be taken.

#include "game/map/CBaseMapBlock.h"
#include "game/player/GOLDCOIN_TYPE.h"

#include "engine/anim/Armature.h"
#include "engine/anim/BoneBodyFollower.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec3.h"

class CBlock_goldCoin : public CBaseMapBlock {
public:
    static constexpr int kMagnetActionTag = 911;
    /** Speed of a coin the magnet pulls, points per second. */
    static constexpr float kMagnetSpeed = 1300.0f;
    static constexpr const char* kKindBone = "2";
    static constexpr const char* kChangedKindBone = "18";

    /** An autoreleased coin, not yet initialised; null when the allocation failed. */
    static CBlock_goldCoin* create();

    // CGameWorldObject
    /** The layer's group, then the coin draws in front of its layer's blocks (5020 - 100 x the
     *  layer number). */
    void onEnterGameWorld() override;
    /** 1000 (layer changed), 1001 (a change begins), 1006 (coin transform) and 4003 (coins turn
     *  into candies); see the banner. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** The body follows bone "2". */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** The armature, the parameters, the kind's look on bone "2", the body and the idle
     *  movement. False without the armature or a picture to size the body by. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_GOLD_COIN; }
    /** Back where it was placed, shown, takeable, idle and no longer pulled. */
    void reset() override;
    /** Only the keys present: "CBGCAddCoinNum" (the coins it is worth) and "coinType" (its kind;
     *  a kind already set changes through changeType). Without any "coinType" the kind is 2. */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** Offers the toucher the coin (2017 with {"addCoinNum", "coinType"}); a coin taken leaves
     *  the map; the kind's sound either way. False: coins never collide. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** The coin was taken: its body goes off and it leaves the map (see the banner). */
    void getTheGoldCoin();
    /** The magnet pulls the coin towards object's render node, unless a pull runs already. */
    void attactBy(CGameWorldObject* object);
    /** A new kind: bone "18" shows it, the body takes its size, the idle movement its kind's. */
    void changeType(GOLDCOIN_TYPE kind);
    /** Shows the kind on bone "18" and rebuilds the body around it. */
    void refreshCoinArm();

    GOLDCOIN_TYPE getCoinType() const { return _coinType; }
    int getAddCoinNum() const { return _addCoinNum; }
    bool isTransformed() const { return _transformed != 0; }
    /** True from the pick-up until reset. */
    bool isTaken() const { return _taken; }
    /** True while the magnet pulls the coin. */
    bool isAttracted() const;
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_goldCoin() = default;

    /** Plays the idle movement of the current kind, looping. */
    void playIdle();
    /** Gives the body one box of size (the first shape's filter and the layer's group). */
    void setBodyBox(const vexa::Size& size);

    int _addCoinNum = 1;                    // coins it is worth
    vexa::Vec3 _startPosition;              // the node's position at init, restored by reset
    int _transformed = 0;                   // 1 while the coin shows its transformed look
    GOLDCOIN_TYPE _coinType = -1;           // -1 until set
    bool _taken = false;                    // collected, until reset
    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    vexa::BoneBodyFollower _follower;       // the body on bone "2"
};
