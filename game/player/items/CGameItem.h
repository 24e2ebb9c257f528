#pragma once
// CGameItem: the base of the power-ups. A small reference-counted object that knows its kind
// and its parameters and, used on the player, turns itself into a named player event with a
// value map. Item boxes make one per pick-up; the HUD makes the time freeze from stock. The
// base counts uses: an item can be used getCanUseTime() times (1 unless changed).
//
// As event data (block event 2018) an item travels as a pointer value made by toEventData;
// fromEventData gives it back.

#include "game/player/items/GAME_ITEM_TYPE.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>

class CGameWorldObject;
class CPlayer;
struct PLAYER_CONFIGDATA;

class CGameItem : public vexa::Ref {
public:
    ~CGameItem() override;

    /** GIT_NONE in the base. */
    virtual GAME_ITEM_TYPE getItemType() const { return GIT_NONE; }
    /** Reads the item's parameters for owner (null: the global "itemCon" values; the player:
     *  its role record). True in the base. */
    virtual bool initItemParm(CGameWorldObject* owner);
    /** Uses the item on owner; inner is true for the parts of a composite item. The base
     *  counts the use: false once the item was used getCanUseTime() times. */
    virtual bool useItem(CGameWorldObject* owner, bool inner);
    virtual int getCanUseTime() const { return _canUseTime; }
    virtual void setCanUseTime(int n) { _canUseTime = n; }
    int getUseCount() const { return _useCount; }

    /** The value under key in the global configuration map "itemCon"; null when absent. */
    static vexa::Value getItemDefaultCon(const std::string& key);

    /** item as a pointer value for event data (not retained). */
    static vexa::Value toEventData(CGameItem* item);
    /** The item of a pointer value made by toEventData; null for any other value. */
    static CGameItem* fromEventData(const vexa::Value& v);

protected:
    CGameItem() = default;

    /** owner as the player (object type 2), else null. */
    static CPlayer* playerOf(CGameWorldObject* owner);
    /** The role record of owner when owner is the player, else null. */
    static const PLAYER_CONFIGDATA* roleRecordOf(CGameWorldObject* owner);
    /** The player's time for items of type (CPlayer::getItemTime) when owner is the player and
     *  the use is not inner; -1 otherwise. Only a positive answer replaces an item's time. */
    static float itemTimeOverride(CGameWorldObject* owner, bool inner, GAME_ITEM_TYPE type);
    /** Hands owner the named player event name (class UEC_NAMED) with data; its answer, false
     *  without an owner. */
    static bool sendToOwner(CGameWorldObject* owner, const char* name, vexa::ValueMap data);

    int _canUseTime = 1; // uses allowed
    int _useCount = 0;   // uses so far
};
