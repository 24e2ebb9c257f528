#pragma once
// PhysicsWorld: the 2D physics world of a scene, stepped at step 6 of every frame.

namespace vexa {

class Scene;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene* scene) : _scene(scene) {}
    virtual ~PhysicsWorld() = default;

    /** Steps the world by dt seconds unless stepping is switched off. */
    void step(float dt);
    /** A world that does not step keeps its bodies and contacts as they are. */
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    Scene* getScene() const { return _scene; }

private:
    Scene* _scene; // not owned: the scene owns the world
    bool _autoStep = true;
};

} // namespace vexa
