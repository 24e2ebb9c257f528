#pragma once
// CMapSection: one stretch of a map layer's climb, a section layout whose children become
// blocks and monsters through the game object manager; children that no factory knows stay
// scenery. The section's render node is the layout's root; its content size is the section
// size. Owned by its map layer, which attaches the node only while it lies near the view and
// ticks the section only then.

#include "game/world/CGameObject_haveRender.h"

#include "engine/base/Size.h"

#include <map>
#include <string>
#include <vector>

class CBaseMapBlock;
class CMonster;

class CMapSection : public CGameObject_haveRender {
public:
    enum STATE : int {
        STATE_NONE = 0,
        STATE_HIDDEN = 1,
        STATE_SHOWN = 2,
        STATE_HIDDEN_2 = 3,
    };

    /** An autoreleased section around the layout file path; null when the file does not
     *  load. Its objects are not created yet (initMap). */
    static CMapSection* create(const std::string& path);
    /** The same around a node tree already built (retained). */
    static CMapSection* createWithNode(vexa::Node* node);
    ~CMapSection() override;

    /** node becomes the render node; false for a null node. */
    bool init(vexa::Node* node);
    /** Creates the section's objects from the render node's children, in child order. */
    void initMap();

    // CGameWorldObject
    /** Itself and every object. */
    void setGameWorld(CGameWorld* world) override;
    GAME_OBJECT_TYPE getObjectType() const override { return OT_MAP_SECTION; }
    /** Every object, in child order. */
    void userTick(float dt) override;

    /** The render node's content size. */
    vexa::Size getSectionSize() const;
    /** Resets every block and every monster, in layout order. */
    void reset();
    /** 0 when obj is not one of the section's objects; otherwise obj leaves the world and
     *  the section (alive until the end of the frame) and the result is 1. */
    int removeGameObject(CGameWorldObject* obj);
    /** Stores state (1 and 3 hide the node, 2 shows it); false when it is unchanged. */
    bool changeState(STATE state);
    STATE getState() const { return _state; }

    const std::vector<CGameWorldObject*>& getObjects() const { return _objects; }
    /** The block drawn by node, or null. */
    CBaseMapBlock* getBlockOfNode(const vexa::Node* node) const;
    std::size_t getBlockCount() const { return _blocksByNode.size(); }
    /** The section's monsters, in layout order. */
    const std::vector<CMonster*>& getMonsters() const { return _monsters; }

protected:
    CMapSection() = default;

    std::vector<CGameWorldObject*> _objects;                   // retained, in child order
    std::map<const vexa::Node*, CBaseMapBlock*> _blocksByNode; // retained, keyed by render node
    std::vector<CMonster*> _monsters;                          // retained, in layout order
    STATE _state = STATE_NONE;
};
