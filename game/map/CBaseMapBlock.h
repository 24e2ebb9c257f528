#pragma once
// CBaseMapBlock: the base of everything the player can stand on, bounce off, collect or be
// hurt by in the map. A block wraps the layout node it was created from (its render node)
// and usually a static physics body on that node; it reads its tuning from the node's "p-"
// parameters, falling back to its type's section of "config/block.con". Blocks live as long
// as their section, tick only while the section is attached and are reset with it.

#include "game/map/MapBlockType.h"
#include "game/world/CGameObject_haveRender.h"
#include "game/world/IGameObject_havePhy.h"

#include "engine/base/Size.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"

#include <map>
#include <string>

namespace vexa {
class Armature;
class Bone;
class PhysicsBody;
class PhysicsShape;
} // namespace vexa

class CMapLayer;

class CBaseMapBlock : public CGameObject_haveRender, public IGameObject_havePhy {
public:
    using BlockParams = std::map<std::string, std::string>;

    ~CBaseMapBlock() override;

    // CGameWorldObject
    /** The body joins the collision group of the block's map layer. */
    void onEnterGameWorld() override;
    GAME_OBJECT_TYPE getObjectType() const override { return OT_BLOCK; }
    bool onUserEvent(USER_EVENTDATA e) override;

    /** node becomes the render node (retained) and the block listens to UEC_GAME; false for
     *  a null node and for a node that lacks a part its kind builds on (the named children and
     *  bones of its row in the kinds' table, MapBlockType.h). Every block kind calls this first. */
    virtual bool init(vexa::Node* node);
    virtual MapBlockType getBlockType() const { return MBT_NONE; }
    /** Back to the state of a fresh section (nothing in the base). */
    virtual void reset();
    /** Applies per-instance parameters (nothing in the base). */
    virtual void initBlockParam(const BlockParams& params);
    /** The group the block is part of, or the block itself. */
    virtual CBaseMapBlock* getWholeBlock();

    /** The parameters in node's custom property text ("p-key:value,..."). */
    static BlockParams parseBlockParam(const vexa::Node* node);
    /** The parameters in text: nothing unless it starts with "p-"; pairs without ":" are
     *  skipped; a value ends at the next ":"; the first of repeated keys counts. */
    static BlockParams parseBlockParam(const std::string& text);
    /** key in this type's section of "config/block.con"; the null value when missing. */
    vexa::Value getDefaultCon(const std::string& key) const;
    /** The layout parameter key as a decimal number when present, else getDefaultCon(key). */
    float getParamFloat(const BlockParams& params, const std::string& key) const;
    int getParamInt(const BlockParams& params, const std::string& key) const;

    /** The map layer that contains the block, or null. */
    CMapLayer* getInMapLayer();

    /** In an endless world the block is only hidden and disabled (reset brings it back); in
     *  a story world it leaves the world at the end of the tick. */
    void leaveMap();

    // ---- shared by the kinds ------------------------------------------------------------
    /** This block's shape in contact, the other object (null when the other body has none) and
     *  the approach value: the normal's y, negated when this block's shape comes first, so
     *  below 0 means the other object comes from above. False when the contact does not
     *  involve this block's body. */
    bool readContact(vexa::PhysicsContact& contact, vexa::PhysicsShape** mine, CGameWorldObject** other,
                     float* approach) const;
    /** Hands other a block event (class UEC_BLOCK, data 1.0 when withData) with no sender;
     *  returns the answer. */
    static bool sendBlockEvent(CGameWorldObject* other, int code, bool withData);
    /** The render node bounces down and up (0.2 s each, bounce-out), scaled by time speed. */
    void runLandingBounce();
    /** A shape's size from a child of the block node: the child's content size times its scale
     *  times the block node's scale, per axis (world pixels). */
    static vexa::Size scaledShapeSize(const vexa::Node* child, const vexa::Node* blockNode);
    /** node's child "root" when it is an armature, else null. */
    static vexa::Armature* findArmature(vexa::Node* node);
    /** Adds to body the shape of the first collider contour of bone, its points taken in
     *  reverse order, at offset, with tag: one polygon for a convex contour, its convex pieces
     *  for a concave one (PhysicsShapePolygon::createConvexPieces), so a body reports a contact
     *  per piece touched. False, and nothing added, without a body, a bone or a usable contour. */
    static bool addColliderShapes(vexa::PhysicsBody* body, const vexa::Bone* bone,
                                  const vexa::PhysicsMaterial& material, const vexa::Vec2& offset,
                                  int tag = 0);

protected:
    CBaseMapBlock() = default;
};
