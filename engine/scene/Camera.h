#pragma once
// Camera: a node that looks down its own -z axis (cameras here never tilt). Every camera of
// a scene walks the whole tree and draws the nodes whose camera mask has its flag; cameras
// draw in the order of their depth. Its children follow it (a background added to the
// default camera stays fixed on screen). Projection to the screen gives design units with
// the origin at the bottom left.

#include "engine/scene/Node.h"

namespace vexa {

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE, ORTHOGRAPHIC };
    /** Flags: DEFAULT draws masks with bit 1; USERn draws bit n + 1. */
    enum Flag : unsigned int {
        DEFAULT = 1,
        USER1 = 1u << 1,
        USER2 = 1u << 2,
        USER3 = 1u << 3,
        USER4 = 1u << 4,
        USER5 = 1u << 5,
        USER6 = 1u << 6,
        USER7 = 1u << 7,
        USER8 = 1u << 8,
    };

    /** fovY in degrees. */
    static Camera* createPerspective(float fovY, float aspect, float nearPlane, float farPlane);
    /** A view of width x height design units centred on the camera. */
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);
    /** A camera set up like a scene's default camera (see initDefault). */
    static Camera* createDefaultCamera();
    /** The default camera of the running scene, or null. */
    static Camera* getDefaultCamera();
    /** The camera drawing at this moment (during step 7), or null. */
    static const Camera* getVisitingCamera() { return s_visitingCamera; }
    static void setVisitingCamera(const Camera* camera) { s_visitingCamera = camera; }

    /** Perspective fov 60, the window's aspect, near 10, far eye distance + H / 2, placed at
     *  (W / 2, H / 2, eye distance) so that z = 0 shows at scale 1. Such a camera follows the
     *  window: its scene sets it up again when the projection changes (a resize). */
    bool initDefault();
    /** A projection of the caller's own: the camera no longer follows the window (the scene's
     *  default camera is set up again all the same; its owner re-applies its projection). */
    bool initPerspective(float fovY, float aspect, float nearPlane, float farPlane);
    bool initOrthographic(float width, float height, float nearPlane, float farPlane);
    /** True while the camera has the set-up of initDefault. */
    bool followsWindow() const { return _followsWindow; }

    Type getType() const { return _type; }
    float getFOV() const { return _fovY; }
    float getAspectRatio() const { return _aspect; }
    float getNearPlane() const { return _near; }
    float getFarPlane() const { return _far; }

    void setCameraFlag(unsigned int flag);
    unsigned int getCameraFlag() const { return _flag; }
    void setDepth(int depth);
    int getDepth() const { return _depth; }

    const Mat4& getProjectionMatrix() const { return _projection; }
    /** World to camera space. */
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const;

    /** A world point on the screen: design units, origin bottom left. */
    Vec2 project(const Vec3& worldPoint) const;
    /** A screen point (design units, origin bottom left) at normalised depth ndcZ (-1 near,
     *  1 far) in world space. */
    Vec3 unproject(const Vec2& screenPoint, float ndcZ) const;
    /** The point of node's plane (its z = 0 in its own space) under a screen point, in node
     *  space; false when the ray misses the plane. */
    bool screenToNodeSpace(const Vec2& screenPoint, const Node* node, Vec2* out) const;
    /** True when a world-space box is at least partly inside the view. */
    bool isVisibleInFrustum(const AABB& worldBox) const;
    /** True when this camera draws nodes with mask. */
    bool drawsMask(unsigned int mask) const { return (mask & _flag) != 0; }

protected:
    Camera();
    void onSceneAttachChanged(Scene* scene, bool attached) override;

private:
    Type _type = Type::PERSPECTIVE;
    float _fovY = 60.0f, _aspect = 1.0f, _near = 10.0f, _far = 1000.0f;
    float _orthoWidth = 0.0f, _orthoHeight = 0.0f;
    Mat4 _projection;
    unsigned int _flag = DEFAULT;
    int _depth = 0;
    bool _followsWindow = false;
    Scene* _registeredScene = nullptr; // not owned

    static const Camera* s_visitingCamera;
};

} // namespace vexa
