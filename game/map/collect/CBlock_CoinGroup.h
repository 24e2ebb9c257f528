#pragma once
// CBlock_CoinGroup: a group of coins that pays a bonus for the whole set (layout keyword
// "blockCoinGroup"). Its child blocks are made and take the group's parameters as in any block
// group; then it sums what its coins are worth by kind (the coin kinds' group values): the
// plain total, four times that in a story award level, twice that in an endless award run.
// When its last coin is taken it posts the bonus, a tenth of the total that applies (rounded
// down), as event 2019 on the bus, then event 1015, and leaves the map.

#include "game/map/CBlockGroup.h"

class CBlock_CoinGroup : public CBlockGroup {
public:
    /** An autoreleased coin group, not yet initialised; null when the allocation failed. */
    static CBlock_CoinGroup* create();

    // CBaseMapBlock
    /** The group's blocks with its parameters forwarded, then the totals of the coins as
     *  they are now (a "coinType" of the group counts). */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_COIN_GROUP; }

    // CBlockGroup
    /** As for any group; taking the last coin pays the bonus first. */
    void removeInsideBlock(CBaseMapBlock* block) override;

    /** The bonus the group pays in its world now: floor(0.1 x the total that applies). */
    float getBonus() const;
    float getPlainTotal() const { return _plainTotal; }
    float getAwardTotal() const { return _awardTotal; }
    float getEndlessAwardTotal() const { return _endlessAwardTotal; }

protected:
    friend class CBlockFactory;
    CBlock_CoinGroup() = default;

    float _plainTotal = 0.0f;
    float _awardTotal = 0.0f;        // a story award level: 4 x each coin's value
    float _endlessAwardTotal = 0.0f; // an endless award run: 2 x each coin's value
};
