#pragma once
// CBlock_Item: an item box (layout keyword "blockItem"). Its spawn table ("CBIITEMSPAM",
// "{type-weight#type-weight...}") says which power-ups it may hold and how likely each is. In
// mode 1 it draws its item once when it is made (and again on reset) and shows it; in mode 2
// ("CBITEMSPAMTYPE" 2, the default) its armature cycles through the table's items every 0.2 s
// and the box gives the one shown when it is touched (the draw of the first entry shown uses the
// engine's seeded random engine, so a seeded run is the same run). Touched, the box opens
// once: it hides, hands the player the item (event 2018) and, when the player takes it, leaves
// the map. With "NEEDHINT" the first box that scrolls into view pauses the run for the
// tutorial's item hint, once per player record.

#include "game/map/CBaseMapBlock.h"
#include "game/player/items/CGameItem.h"
#include "game/player/items/GAME_ITEM_TYPE.h"

#include "engine/anim/Armature.h"
#include "engine/base/Ref.h"

#include <utility>
#include <vector>

class CBlock_Item : public CBaseMapBlock {
public:
    /** The action of the cycling display, on the armature. */
    static constexpr int kCycleActionTag = 9011;
    /** Seconds each item of the cycling display is shown. */
    static constexpr float kCycleInterval = 0.2f;
    /** The hint opens once the box is this far up the visible height, or lower. */
    static constexpr float kHintScreenFraction = 0.7f;
    static constexpr const char* kHintAreaName = "itemHintTouchArea";

    /** One entry of the spawn table: the weights summed up to it, and its item kind. */
    using SpawnEntry = std::pair<int, int>;

    /** An autoreleased box, not yet initialised; null when the allocation failed. */
    static CBlock_Item* create();
    ~CBlock_Item() override;

    // CGameWorldObject
    /** While the first-item hint waits: opens it once the box is low enough on screen. */
    void userTick(float dt) override;

    // CGameObject_haveRender
    /** The cycling display (or the fixed item's look) starts each time the box enters the
     *  scene, unless it was opened. */
    void onEnterVexaScene() override;

    // CBaseMapBlock
    /** The armature, the body (a box the armature's size), then the box's own parameters:
     *  without a "CBITEMSPAMTYPE" the mode is 2. A box with nothing to give hides. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_ITEM; }
    /** Closed again: shown, its body on, a fresh fixed item (mode 1) or the cycle restarted. */
    void reset() override;
    /** Only the keys present (see the banner); a text "{}" (or shorter) ends the reading. The
     *  box's item is prepared again when a key was applied. */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** onTouchItem(the other object); false: a box never collides. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** The box opens (once): hidden, its body off, and with an item the toucher is handed it
     *  (2018); an item taken makes the box leave the map; "itemcrash.ogg" either way. */
    void onTouchItem(CGameWorldObject* object);
    /** An item for object: of the kind shown while the display cycles, else drawn from the
     *  table; initialised for object (null: the global item values). Null when the table is
     *  empty, its weights add up to nothing, or the kind has no item. */
    CGameItem* randAItem(CGameWorldObject* object);

    const std::vector<SpawnEntry>& getSpawnTable() const { return _spawnTable; }
    int getTotalWeight() const { return _totalWeight; }
    int getSpawnMode() const { return _spawnMode; }
    /** The kind the cycling display shows now (GIT_NONE before its first step). */
    int getShowType() const { return _showType; }
    /** The item drawn in mode 1, or null. Retained by the box. */
    CGameItem* getFixedItem() const { return _fixedItem.get(); }
    bool isTouched() const { return _touched; }
    bool isHintWanted() const { return _hintFlag; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_Item() = default;

    /** Applies the keys present; ownParams: the box's own text, where a missing
     *  "CBITEMSPAMTYPE" means mode 2. True when a key was applied. */
    bool readParams(const BlockParams& params, bool ownParams);
    /** Mode 1 draws its item; a box with nothing to give hides with its body off. */
    void prepareItem();
    /** Shows what the box holds: the cycling display (mode 2) or the fixed item's look. */
    void startDisplay();
    /** The cycling display's step: the next entry is shown. */
    void showNextEntry();
    /** The hint's task, on the main thread: asks for the guide (once no other is open). */
    void openHint();
    /** Pauses the world and opens the guide's item hint over the box (touch area and all). */
    void showHint();
    /** The guide closed: the world resumes and the touch area goes. */
    void closeHint();
    void playItemAnimation(int type);

    std::vector<SpawnEntry> _spawnTable; // by cumulative weight
    bool _touched = false;
    int _totalWeight = 0;
    int _spawnMode = 1;                     // 1 fixed at load, 2 chosen at touch
    int _showType = GIT_NONE;               // what the cycling display shows
    int _cycleIndex = 0;                    // the entry the cycling display shows
    vexa::RefPtr<CGameItem> _fixedItem;     // mode 1's item, null when none
    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    bool _hintFlag = false;
    bool _hintQueued = false; // the hint's task waits for the next frame
};
