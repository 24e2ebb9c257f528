#pragma once
// CGameObjectAerolite: the falling rock a rock trigger drops (CBlock_AeroliteSpawn). A layer
// object of its map layer (which retains and ticks it) that falls at 400 pixels a second, scaled
// by its time speed. While it is still above the screen it sounds "warning.ogg" and shows a
// warning marker at the top edge above it (unless its layer is hidden); on screen it rumbles
// ("enemy_4.ogg"); once below the screen and out of sight it leaves the world. A sensor body
// (the collider of its armature's bone "e4_1.png") hurts what it touches (3000) and flies on.
// Its sounds and its marker never outlive it: they stop and go when it leaves the world, and
// in its destructor.

#include "game/world/CGameObject_haveRender.h"
#include "game/world/IGameObject_MoveAble.h"
#include "game/world/IGameObject_havePhy.h"

#include "engine/base/Ref.h"

#include <string>

namespace vexa {
class Armature;
}

class CGameObjectAerolite : public CGameObject_haveRender,
                            public IGameObject_havePhy,
                            public IGameObject_MoveAble {
public:
    static constexpr const char* kDefaultLayout = "QT/Aerolite.csb";
    static constexpr const char* kColliderBone = "e4_1.png";
    static constexpr const char* kWarningFile = "effect/boss.ExportJson";
    static constexpr const char* kWarningArmature = "boss";
    static constexpr const char* kWarningMovement = "state_2";
    static constexpr const char* kWarningLineFile = "effect/jingshixian.ExportJson";
    static constexpr const char* kWarningLineArmature = "jingshixian";
    static constexpr const char* kWarningLineMovement = "state1";
    static constexpr const char* kWarningSound = "warning.ogg";
    static constexpr const char* kFallingSound = "enemy_4.ogg";
    /** Pixels per second, downward. */
    static constexpr float kFallSpeed = 400.0f;
    /** The warning marker stands this far below the top edge. */
    static constexpr float kWarningBelowTop = 40.0f;

    /** An autoreleased rock of the layout at path ("" for the default rock); null when the
     *  layout does not load or lacks the armature, the bone or its collider. */
    static CGameObjectAerolite* create(const std::string& path);
    ~CGameObjectAerolite() override;

    /** Loads the layout (empty path: kDefaultLayout), the body from the collider of the bone
     *  "e4_1.png" of its armature "root" (scaled as the armature is), listens to UEC_GAME and
     *  takes its fall speed. */
    bool init(const std::string& path);

    // IGameObject_MoveAble
    /** Speed (0, -fall speed). */
    bool initMoveInfo() override;

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_MONSTER; }
    /** The body joins the map layer's group. */
    void onEnterGameWorld() override;
    /** Event 1000: the body is on exactly while the data names the rock's own layer. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Falls, then sounds, warns or leaves by where it is on the screen (see the banner). */
    void userTick(float dt) override;
    /** The sounds stop, the marker goes, then the render node and the world. */
    void removeFromWorld() override;

    // IGameObject_havePhy
    /** Hands the other object 3000 (class UEC_OBJECT, data 1.0); false: no collision. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** Leaves its world (CGameWorld::removeGameObject with -1). */
    void destory();

    /** Fallen out of sight (it has asked to leave). */
    bool isGone() const { return _gone; }
    bool isFallingSoundOn() const { return _fallingSound != 0; }
    bool isWarningSoundOn() const { return _warningSound != 0; }
    /** The warning marker, or null (not shown yet, or taken down). */
    vexa::Armature* getWarningArmature() const { return _warning.get(); }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    CGameObjectAerolite() = default;

    /** The marker made the first time (null when its files are missing), shown at x. */
    void showWarning(float screenX);
    /** The marker off the scene and let go. */
    void removeWarning();
    void stopWarningSound();
    void stopFallingSound();
    /** Everything that sounds or shows outside the rock's own node goes. */
    void stopEverything();

    float _fallSpeed = kFallSpeed;          // pixels per second
    bool _gone = false;                     // fallen out of sight
    unsigned int _fallingSound = 0;         // voice handle, 0 = none
    unsigned int _warningSound = 0;         // voice handle, 0 = none
    vexa::RefPtr<vexa::Armature> _warning;  // in the scene while shown; null otherwise
    vexa::RefPtr<vexa::Armature> _armature; // the layout's "root"
};
