#pragma once
// CGameObject_bossBullet: the second boss's bullet. A layer object of the boss's map layer (which
// retains and ticks it) that flies straight up at its fly speed (1000 pixels a second, scaled by
// its time speed); a sensor body (the box of its layout's "pnl_phySize") hurts whatever it
// touches (3001) and the bullet flies on. It leaves the world once 3000 px above the player's
// screen height. Its body is on only while its layer is the current one.

#include "game/world/CGameObject_haveRender.h"
#include "game/world/IGameObject_MoveAble.h"
#include "game/world/IGameObject_havePhy.h"

#include <string>

class CGameObject_bossBullet : public CGameObject_haveRender,
                               public IGameObject_havePhy,
                               public IGameObject_MoveAble {
public:
    static constexpr const char* kDefaultLayout = "QT/bossBullet.csb";
    static constexpr const char* kSizeChild = "pnl_phySize";
    static constexpr float kFlySpeed = 1000.0f;        // pixels per second, up
    static constexpr float kGoneAbovePlayer = 3000.0f; // screen pixels above the player

    /** An autoreleased bullet of the layout at path ("" for the default); null when the layout
     *  does not load or lacks "pnl_phySize". */
    static CGameObject_bossBullet* create(const std::string& path);

    /** Loads the layout (empty path: the class's default), the body, the listener (UEC_GAME) and
     *  the speed. */
    bool init(const std::string& path);
    /** Fly speed and speed (0, speed). */
    void setFlySpeed(float speed);
    float getFlySpeed() const { return _flySpeed; }

    // IGameObject_MoveAble
    /** Speed (0, fly speed): up. */
    bool initMoveInfo() override;

    // CGameWorldObject
    GAME_OBJECT_TYPE getObjectType() const override { return OT_MONSTER; }
    /** The body joins the map layer's group. */
    void onEnterGameWorld() override;
    /** Event 1000: the body is on exactly while the data names the bullet's own layer. */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Flies; far enough above the player it leaves. */
    void userTick(float dt) override;

    // IGameObject_havePhy
    /** Hands the other object 3001 (class UEC_OBJECT, data 1.0); false: no collision. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** Leaves its world (CGameWorld::removeGameObject with -1). */
    void destory();
    /** Far enough up (it has asked to leave). */
    bool isGone() const { return _gone; }

protected:
    CGameObject_bossBullet() = default;

    virtual const char* defaultLayout() const { return kDefaultLayout; }
    /** Where the body's box sits on the render node, given the size child. */
    virtual vexa::Vec2 bodyOffset(const vexa::Node* sizeChild) const;
    /** The event code handed to what the bullet touches. */
    virtual int hitCode() const;

    template <class T>
    static T* createOf(const std::string& path);

    float _flySpeed = kFlySpeed; // pixels per second
    bool _gone = false;
};

template <class T>
T* CGameObject_bossBullet::createOf(const std::string& path) {
    T* bullet = new (std::nothrow) T();
    if (!bullet) return nullptr;
    if (!bullet->init(path)) {
        delete bullet;
        return nullptr;
    }
    bullet->autorelease();
    return bullet;
}
