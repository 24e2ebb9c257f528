#pragma once
// Scene: the root of a tree that the director runs. It has a default camera (a perspective
// camera at the eye distance, flag 1, depth 0) and optionally a physics world, stepped at
// step 6 of every frame while the scene runs. Cameras attached anywhere under the scene
// register with it and draw in the order of their depth.

#include "engine/scene/Node.h"

#include <memory>
#include <vector>

namespace vexa {

class Camera;
class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithPhysics();
    ~Scene() override;

    bool init() override;
    bool initWithPhysics();

    /** The camera made with the scene; null only when the scene failed to init. */
    Camera* getDefaultCamera() const { return _defaultCamera; }
    /** Every camera under the scene, ordered by depth (equal depths in the order they came). */
    const std::vector<Camera*>& getCameras() const;
    /** The physics world, or null for a plain scene. */
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld.get(); }

    /** Steps the physics world (step 6 of the frame). */
    virtual void stepPhysics(float dt);
    /** Resets the default camera, and every camera that follows the window, to the window
     *  (called when the projection changed). */
    virtual void onProjectionChanged();
    /** Enters the stage; a scene made for another window size first catches up with it. */
    void onEnter() override;

protected:
    Scene();

private:
    friend class Camera;
    void registerCamera(Camera* camera);
    void unregisterCamera(Camera* camera);

    Camera* _defaultCamera = nullptr;      // a child of the scene
    mutable std::vector<Camera*> _cameras; // not retained: cameras unregister when detached
    mutable bool _camerasDirty = false;
    std::unique_ptr<PhysicsWorld> _physicsWorld;
};

} // namespace vexa
