#pragma once
// CMonster: the base of the hostile creatures of a level (the field monsters of the sections
// and, later, the bosses). A field monster wraps the layout node it was made from (its render
// node) with its skeleton as a child and a dynamic body on the node; its section creates it,
// retains it, ticks it while attached and resets it. The base carries the conventions every
// kind shares: it joins its map layer (collision group, drawing order), stands still while a
// time freeze runs, raises its kind's first-meeting hint once it comes into view, reads
// contacts the same way and hands the player its events. Kinds differ only where their
// classes say so.

#include "game/monster/MONSTER_TYPE.h"
#include "game/world/CBaseAutoObject.h"
#include "game/world/IGameObject_havePhy.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

#include <map>
#include <string>

namespace vexa {
class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class PhysicsShapePolygon;
} // namespace vexa

struct MonsterKind;

class CMonster : public CBaseAutoObject, public IGameObject_havePhy {
public:
    using MonsterParams = std::map<std::string, std::string>;

    /** Shape tag of the circle the all-purpose item puts around the player. */
    static constexpr int kAllPurposeCircleTag = 411;
    /** The hint shows once the monster's screen y is at most this share of the visible height. */
    static constexpr float kHintScreenShare = 0.7f;

    ~CMonster() override;

    /** Builds the monster around its layout node; true in the base. */
    virtual bool init(vexa::Node* node);
    virtual MONSTER_TYPE getMonsterType() const { return MT_NONE; }
    /** Back to the state of a fresh section (nothing in the base). */
    virtual void reset();
    /** Per-instance parameters of the layout: "NEEDHINT" (any value) asks for the kind's
     *  first-meeting hint, which is then pending while the record says it was never shown. */
    virtual void initMonsterParam(const MonsterParams& params);

    /** The parameters in text: nothing unless it starts with "p-"; comma-separated
     *  "key:value" pairs, pairs without ":" skipped, a value ends at the next ":", the first of
     *  repeated keys counts (the blocks' rule). */
    static MonsterParams parseMonsterParam(const std::string& text);
    /** The same on node's custom property text (none: no parameters). */
    static MonsterParams parseMonsterParam(const vexa::Node* node);

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_MONSTER; }

    // ---- questions ----------------------------------------------------------------------
    /** A time freeze holds the monster (it still hurts on touch). */
    bool isFrozen() const { return _frozen; }
    /** Its first-meeting hint is still to be raised by this monster. */
    bool isHintPending() const { return _hintPending; }
    /** The skeleton, or null (a boss before init). Child of the render node. */
    vexa::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }
    /** The row of the kind in the monster kinds' table; null before init. */
    const MonsterKind* getKind() const { return _kind; }
    /** The render node's position after init, restored by reset. */
    const vexa::Vec3& getStartPosition() const { return _startPos; }
    /** Where node's origin is on the screen: projected by the running scene's default camera
     *  (design units, origin bottom left); its world position when there is no camera. */
    static vexa::Vec2 getScreenPosition(const vexa::Node* node);
    /** node's origin put on the screen, then into the space of the world's root node (the
     *  positions the chasing kinds compare); the origin in world space without a world. */
    vexa::Vec2 getGameWorldPosOf(const vexa::Node* node) const;

protected:
    CMonster() = default;

    /** The other side of a contact, as the monster sees it. */
    struct MonsterContact {
        vexa::PhysicsShape* mine = nullptr;   // the monster's shape
        vexa::PhysicsShape* theirs = nullptr; // the other body's shape
        CGameWorldObject* other = nullptr;    // the other body's object; may be null
        float normalY = 0.0f;                 // y of the contact normal from the monster toward the other
    };
    /** Reads contact; false when it does not involve the monster's body. */
    bool readContact(vexa::PhysicsContact& contact, MonsterContact* out) const;
    /** The other object is the player. */
    static bool isPlayer(const CGameWorldObject* other) {
        return other && other->getObjectType() == OT_PLAYER;
    }
    /** The other shape is the all-purpose item's circle. */
    static bool isAllPurposeCircle(const vexa::PhysicsShape* shape);
    /** Hands the player (any object) a monster event of class UEC_MONSTER with this monster
     *  as sender, data 1.0 when withData; returns its answer. */
    bool sendMonsterEvent(CGameWorldObject* player, int code, bool withData);
    /** Plays a sound effect by file name (nothing without an audio engine). */
    static void playSound(const char* file);

    /** The skeleton of the kind's files as a child of the render node at local z, with the
     *  kind's mixes; false when the files do not make one. */
    bool createSkeleton(int z);
    /** A polygon from the skeleton's bounding box "phyBoun" in its setup pose, the vertices in
     *  reverse order (the file lists them clockwise) and multiplied by scale; null without it. */
    vexa::PhysicsShapePolygon* createBodyShape(float density, float restitution, float friction,
                                               const vexa::Vec2& scale = vexa::Vec2(1.0f, 1.0f)) const;
    /** Remembers the render node's position as the start position. */
    void rememberStartPosition();
    /** The render node back to the start position; a simulated body also loses its speed. */
    void returnToStartPosition();
    /** Listens to the bus for UEC_GAME (the time freeze). */
    void listenToGameEvents();

    // ---- shared conventions -------------------------------------------------------------
    /** Entering the world: the skeleton runs at the object's time speed; the body joins the
     *  map layer's group and the render node draws at that layer's actors' z-order. */
    void enterMapLayer();
    /** Event 1005: the freeze's "open" sets or clears the frozen flag and the skeleton's time
     *  scale becomes 0 or 1 (1, not the object's time speed, when it ends). True when e was
     *  that event. */
    virtual bool applyTimeFreeze(const USER_EVENTDATA& e);
    /** Once per tick while the hint is pending: when the monster has come up to 70 % of the
     *  screen height the hint is raised on the next frame (CMonsterHint). */
    void tickHint();

    vexa::RefPtr<vexa::SkeletonAnimation> _skeleton; // child of the render node; null before init
    vexa::Vec3 _startPos;                            // render node position after init
    bool _frozen = false;                            // a time freeze holds the monster
    bool _hintPending = false;                       // the first-meeting hint is still to come
    const MonsterKind* _kind = nullptr;              // the kind's row; set first by init
};
