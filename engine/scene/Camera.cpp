/*
 * Implements a camera as a scene node: its world transform gives the view, and the init methods
 * set the projection. Their product carries points between world and screen, and serves picking on
 * a node's plane and box culling. Entering a scene registers the camera there, and leaving it
 * unregisters it.
 */
#include "engine/scene/Camera.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <new>

namespace vexa {

const Camera* Camera::s_visitingCamera = nullptr;

Camera::Camera() = default;

Camera* Camera::createPerspective(float fovY, float aspect, float nearPlane, float farPlane) {
    Camera* c = new (std::nothrow) Camera();
    if (c && c->init() && c->initPerspective(fovY, aspect, nearPlane, farPlane)) {
        c->autorelease();
        return c;
    }
    // Also reached when allocation failed; deleting null does nothing.
    delete c;
    return nullptr;
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    Camera* c = new (std::nothrow) Camera();
    if (c && c->init() && c->initOrthographic(width, height, nearPlane, farPlane)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

Camera* Camera::createDefaultCamera() {
    Camera* c = new (std::nothrow) Camera();
    if (c && c->init() && c->initDefault()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

Camera* Camera::getDefaultCamera() {
    Director* d = Director::peekInstance();
    Scene* s = d ? d->getRunningScene() : nullptr;
    return s ? s->getDefaultCamera() : nullptr;
}

bool Camera::initDefault() {
    Director* d = Director::getInstance();
    Size win = d->getWinSize();
    float zeye = d->getZEye();
    // An 800x600 window gives an aspect of 1.333 and a far plane 300 beyond the eye height. A
    // window of 0x0 gives a NaN aspect, which initPerspective refuses.
    if (!initPerspective(60.0f, win.width / win.height, 10.0f, zeye + win.height / 2.0f)) return false;
    setPosition3D(Vec3(win.width / 2.0f, win.height / 2.0f, zeye));
    // Must follow initPerspective, which clears this flag.
    _followsWindow = true;
    return true;
}

bool Camera::initPerspective(float fovY, float aspect, float nearPlane, float farPlane) {
    // The tests are negated so that NaN fails them too. The near plane must be positive here,
    // while the orthographic setup also takes zero or negative ones.
    if (!(fovY > 0.0f && fovY < 180.0f) || !(aspect > 0.0f) || !(nearPlane > 0.0f) || !(farPlane > nearPlane))
        return false;
    _type = Type::PERSPECTIVE;
    _followsWindow = false;
    _fovY = fovY;
    _aspect = aspect;
    _near = nearPlane;
    _far = farPlane;
    _projection = Mat4::createPerspective(fovY, aspect, nearPlane, farPlane);
    return true;
}

bool Camera::initOrthographic(float width, float height, float nearPlane, float farPlane) {
    if (!(width > 0.0f) || !(height > 0.0f) || !(farPlane > nearPlane)) return false;
    _type = Type::ORTHOGRAPHIC;
    _followsWindow = false;
    _orthoWidth = width;
    _orthoHeight = height;
    _aspect = width / height;
    _near = nearPlane;
    _far = farPlane;
    _projection = Mat4::createOrthographic(width, height, nearPlane, farPlane);
    return true;
}

void Camera::setCameraFlag(unsigned int flag) {
    if (_flag == flag) return;
    _flag = flag;
    noteTreeChanged(); // which camera draws a node changed
}

void Camera::setDepth(int depth) {
    if (_depth == depth) return;
    _depth = depth;
    // Only a camera registered with a scene has a camera list to mark.
    if (_registeredScene) _registeredScene->_camerasDirty = true;
    noteTreeChanged(); // the cameras draw in another order
}

Mat4 Camera::getViewMatrix() const {
    // The view is the inverse of the camera's placement: moving the camera right shifts the world
    // left.
    return getNodeToWorldTransform().getInversed();
}

Mat4 Camera::getViewProjectionMatrix() const {
    return _projection * getViewMatrix();
}

Vec2 Camera::project(const Vec3& worldPoint) const {
    Vec4 clip = getViewProjectionMatrix().transformVec4(Vec4(worldPoint, 1.0f));
    // A point with w of 0 has no finite projection, so the zero vector stands in for it.
    if (clip.w == 0.0f) return Vec2::ZERO;
    Size win = Director::getInstance()->getWinSize();
    float nx = clip.x / clip.w, ny = clip.y / clip.w;
    // Maps -1..1 to the window: in 800x600, (0.5, -0.5) becomes (600, 150).
    return {(nx + 1.0f) * 0.5f * win.width, (ny + 1.0f) * 0.5f * win.height};
}

Vec3 Camera::unproject(const Vec2& screenPoint, float ndcZ) const {
    Size win = Director::getInstance()->getWinSize();
    // The reverse of project: (600, 150) in 800x600 gives (0.5, -0.5). ndcZ picks the depth, -1 on
    // the near plane and 1 on the far one.
    Vec4 ndc(screenPoint.x / win.width * 2.0f - 1.0f, screenPoint.y / win.height * 2.0f - 1.0f, ndcZ, 1.0f);
    Vec4 w = getViewProjectionMatrix().getInversed().transformVec4(ndc);
    if (w.w == 0.0f) return {};
    return {w.x / w.w, w.y / w.w, w.z / w.w};
}

bool Camera::screenToNodeSpace(const Vec2& screenPoint, const Node* node, Vec2* out) const {
    if (!node) return false;
    Mat4 toNode = node->getWorldToNodeTransform();
    // The screen point becomes a line from the near to the far plane, taken into node space, where
    // the node's own plane is z = 0.
    Vec3 a = toNode.transformPoint(unproject(screenPoint, -1.0f));
    Vec3 b = toNode.transformPoint(unproject(screenPoint, 1.0f));
    float dz = b.z - a.z;
    // A line parallel to the node's plane has no single crossing point.
    if (std::fabs(dz) < 1e-9f) return false;
    // With a.z = 10 and b.z = -30, dz is -40 and t is 0.25, a quarter of the way from a to b. t is
    // not clamped, so the crossing may lie outside the near and far planes.
    float t = -a.z / dz;
    if (out) *out = Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    return true;
}

bool Camera::isVisibleInFrustum(const AABB& worldBox) const {
    if (worldBox.isEmpty()) return false;
    Mat4 vp = getViewProjectionMatrix();
    Vec3 corners[8];
    worldBox.getCorners(corners);
    // Outside when every corner lies beyond the same clip plane.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (const Vec3& c : corners) {
        Vec4 p = vp.transformVec4(Vec4(c, 1.0f));
        // Comparing with w instead of dividing by it keeps the tests valid for corners behind the
        // eye, where w is negative.
        if (p.x < -p.w) ++outside[0];
        if (p.x > p.w) ++outside[1];
        if (p.y < -p.w) ++outside[2];
        if (p.y > p.w) ++outside[3];
        if (p.z < -p.w) ++outside[4];
        if (p.z > p.w) ++outside[5];
    }
    for (int n : outside)
        if (n == 8) return false;
    // This errs towards visible: a box near a frustum corner may lie outside without all eight
    // corners being beyond one plane.
    return true;
}

void Camera::onSceneAttachChanged(Scene* scene, bool attached) {
    Node::onSceneAttachChanged(scene, attached);
    if (attached) {
        _registeredScene = scene;
        scene->registerCamera(this);
    } else if (_registeredScene) {
        // Unregistering uses the remembered scene, not the argument, so it reaches the scene that
        // holds the registration.
        _registeredScene->unregisterCamera(this);
        _registeredScene = nullptr;
    }
}

} // namespace vexa
