#pragma once
// PhysicsBody: a body of the physics world attached to a node. It takes part in the world of
// its node's scene while the node is attached under that scene.

#include "engine/base/Ref.h"

namespace vexa {

class Node;
class Scene;

class PhysicsBody : public Ref {
public:
    ~PhysicsBody() override;

    Node* getNode() const { return _node; }

    // Called by Node; not for game code.
    /** The body was put into node's physics slot (null when taken out). */
    void onNodeChanged(Node* node);
    /** The body's node was attached under scene (the body joins its physics world). */
    void onNodeAttachedToScene(Scene* scene);
    /** The body's node left scene (the body leaves its physics world). */
    void onNodeDetachedFromScene(Scene* scene);

protected:
    PhysicsBody() = default;
    Node* _node = nullptr; // not owned: the node owns the body
};

} // namespace vexa
