#pragma once
// PURCHASE_RESULT: the answer of every rule that spends gold, gems or power (role unlocks and
// upgrades, shop offers, a run's power). A refusal for lack of a resource names it, so the
// caller plays "wrong.ogg" and shows the lack-of-resource dialog for it.

enum PURCHASE_RESULT : int {
    PURCHASE_DONE = 0,       // paid and given
    PURCHASE_LACK_GOLD = 1,  // not enough gold; nothing changed
    PURCHASE_LACK_GEM = 2,   // not enough gems; nothing changed
    PURCHASE_LACK_POWER = 3, // not enough power; nothing changed
    PURCHASE_REFUSED = 4,    // not on offer (owned already, no next level ...); nothing changed
};
