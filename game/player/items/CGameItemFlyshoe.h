#pragma once
// CGameItemFlyshoe: the fly shoe, a small sprint and a magnet at once (kind 65, the bits of
// both). It carries an inner sprint item (type 2, 600 points a second, 4 s) and an inner magnet
// (4 s, no arm effect), both retained; used, it uses the sprint and, only when the sprint was
// taken, the magnet, with one duration for both.

#include "game/player/items/CGameItem.h"
#include "game/player/items/CGameItem_Magnet.h"
#include "game/player/items/CGameItem_sprint.h"

#include "engine/base/Ref.h"

class CGameItemFlyshoe : public CGameItem {
public:
    /** An autoreleased fly shoe with its two inner items (made from the global "itemCon", then
     *  set to the shoe's own values), not initialised; null when an allocation failed. */
    static CGameItemFlyshoe* create();

    // CGameItem
    GAME_ITEM_TYPE getItemType() const override { return GIT_FLYSHOE; }
    /** No owner: "itemCon"'s "Item_Flyshoe_time" (both inner items' time) and
     *  "Item_Flyshoe_speed" (the sprint's speed); the player: its role's; others keep them. */
    bool initItemParm(CGameWorldObject* owner) override;
    /** The player's own fly-shoe time, when positive, becomes both inner items' time; then the
     *  sprint is used (inner) and, only if that is taken, the magnet; the last answer. */
    bool useItem(CGameWorldObject* owner, bool inner) override;

    virtual CGameItem_sprint* getItemSprint() const { return _sprint.get(); }
    virtual void setItemSprint(CGameItem_sprint* item) { _sprint = item; }
    virtual CGameItem_Magnet* getItemMagnet() const { return _magnet.get(); }
    virtual void setItemMagnet(CGameItem_Magnet* item) { _magnet = item; }

protected:
    CGameItemFlyshoe() = default;

    vexa::RefPtr<CGameItem_sprint> _sprint; // never null once created
    vexa::RefPtr<CGameItem_Magnet> _magnet; // never null once created
};
