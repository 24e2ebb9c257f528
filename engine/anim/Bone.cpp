/*
 * Ties one entry of armature data to a scene node and swaps which of its display nodes is attached
 * as a child. Creation takes the setup pose from the data, then shows the starting display through
 * changeDisplayWithIndex, the one place here that attaches or detaches displays. The blend
 * function goes to every display at once, while the animated opacity goes to the shown one and is
 * handed on at each swap.
 */
#include "engine/anim/Bone.h"

#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"

#include <new>

namespace vexa {

Bone* Bone::create(Armature* armature, const ArmatureBoneData* data, std::vector<Node*> displays) {
    Bone* b = new (std::nothrow) Bone();
    if (b && b->initBone(armature, data, std::move(displays))) {
        b->autorelease();
        return b;
    }
    // A failed initBone returns before it takes the displays, so the destructor releases none of
    // the caller's nodes.
    delete b;
    return nullptr;
}

Bone::~Bone() {
    for (Node* d : _displays)
        safeRelease(d);
}

bool Bone::initBone(Armature* armature, const ArmatureBoneData* data, std::vector<Node*> displays) {
    if (!Node::init() || !armature || !data) return false;
    _armature = armature;
    _data = data;
    _displays = std::move(displays);
    // One slot per data entry: lacking nodes become null and surplus ones are dropped before the
    // retain below, so retains and releases stay paired.
    _displays.resize(data->displays.size(), nullptr);
    // A hidden display is not a child of the bone, so this retain keeps it alive until it is shown
    // again.
    for (Node* d : _displays)
        safeRetain(d);
    setName(data->name);
    // The node's own opacity and colour reach the display and the child bones.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setPosition(data->transform.x, data->transform.y);
    setRotation(data->transform.rotation);
    setScaleX(data->transform.scaleX);
    setScaleY(data->transform.scaleY);
    _animatedOpacity = data->opacity;
    _blendFunc = data->additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
    for (Node* d : _displays)
        applyBlendTo(d);
    // An index out of range is refused, which leaves the bone at -1, showing nothing.
    changeDisplayWithIndex(data->displayIndex);
    return true;
}

Bone* Bone::getParentBone() const {
    return dynamic_cast<Bone*>(getParent());
}

bool Bone::changeDisplayWithIndex(int index) {
    if (index < -1 || index >= getDisplayCount()) return false;
    if (index == _displayIndex) return true;
    if (Node* old = getDisplayNode()) removeChild(old, false);
    _displayIndex = index;
    if (Node* now = getDisplayNode()) {
        // A hidden display gets no opacity updates from setAnimatedOpacity, so it catches up here
        // before it is attached.
        now->setCameraMask(getCameraMask(), true);
        now->setOpacity(_animatedOpacity);
        addChild(now);
    }
    return true;
}

Node* Bone::getDisplayNode() const {
    return _displayIndex >= 0 ? _displays[static_cast<std::size_t>(_displayIndex)] : nullptr;
}

Armature* Bone::getChildArmature() const {
    return dynamic_cast<Armature*>(getDisplayNode());
}

Rect Bone::getDisplayBoundingBox() const {
    Node* d = getDisplayNode();
    if (!d) return Rect::ZERO;
    if (auto* inner = dynamic_cast<Armature*>(d)) return inner->getBoundingBox();
    return d->getBoundingBox();
}

Mat4 Bone::getNodeToArmatureTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Parents multiply from the left, up to but without the armature: a bone under a root bone
    // gives root * bone, and a root bone gives its own transform alone.
    for (const Node* p = getParent(); p && p != _armature; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

const std::vector<Vec2>& Bone::getColliderContour(int i) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<Vec2> none;
    if (i < 0 || i >= getColliderCount()) return none;
    return _data->colliders[static_cast<std::size_t>(i)];
}

void Bone::setBlendFunc(const BlendFunc& blend) {
    _blendFunc = blend;
    for (Node* d : _displays)
        applyBlendTo(d);
}

void Bone::applyBlendTo(Node* display) const {
    if (auto* s = dynamic_cast<Sprite*>(display))
        s->setBlendFunc(_blendFunc);
    else if (auto* a = dynamic_cast<Armature*>(display))
        a->setBlendFunc(_blendFunc);
}

void Bone::setAnimatedOpacity(uint8_t opacity) {
    if (opacity == _animatedOpacity) return;
    _animatedOpacity = opacity;
    if (Node* d = getDisplayNode()) d->setOpacity(opacity);
}

} // namespace vexa
