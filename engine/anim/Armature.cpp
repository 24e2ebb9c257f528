/*
 * Builds a tree of bone nodes from a file's armature data, then poses and draws it. initWithFile
 * makes the bones with their displays, nested armatures included, then the draw order and the
 * animation. update drives that animation, which moves the bones; visit turns their transforms
 * into world matrices and draws. _data points into the file held by _file, and _bones has the
 * order of _data->bones, so one index serves both lists and the scratch arrays of visit.
 */
#include "engine/anim/Armature.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureFile.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <new>

namespace vexa {

namespace {

// The axis-aligned box around rect's corners after m; any is set once a box was added.
void addTransformedRect(const Mat4& m, const Rect& r, Rect& box, bool& any) {
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()}};
    for (const Vec2& c : corners) {
        Vec2 p = m.transformPoint(c);
        Rect point(p.x, p.y, 0.0f, 0.0f);
        // The first corner starts the box, so the caller's initial value of box never becomes part
        // of the result.
        box = any ? box.unionWithRect(point) : point;
        any = true;
    }
}

} // namespace

Armature* Armature::create(const std::string& name) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager) return nullptr;
    return createWithFile(manager->getFileForArmature(name), name);
}

Armature* Armature::createWithFile(std::shared_ptr<const ArmatureFile> file, const std::string& name) {
    return createNested(std::move(file), name, 0);
}

Armature* Armature::createNested(std::shared_ptr<const ArmatureFile> file, const std::string& name,
                                 int depth) {
    // The outermost armature has depth 0, so depths 0 to 4 are built and 5 is refused. This ends
    // the recursion for an armature that contains itself; the null travels back through
    // makeDisplay and makes the whole creation fail.
    if (!file || depth > kMaxNesting) return nullptr;
    Armature* a = new (std::nothrow) Armature();
    if (a && a->initWithFile(std::move(file), name, depth)) {
        a->autorelease();
        return a;
    }
    // Not yet handed to autorelease, so it is deleted directly; the destructor releases just the
    // bones that were added before the failure.
    delete a;
    return nullptr;
}

Armature::~Armature() {
    // The animation refers to the bones; it goes first.
    _animation.reset();
    for (Bone* b : _bones)
        b->release();
}

bool Armature::initWithFile(std::shared_ptr<const ArmatureFile> file, const std::string& name, int depth) {
    if (!file || !Node::init()) return false;
    _data = file->getData().findArmature(name);
    if (!_data) return false;
    // Moving the shared pointer leaves the file object where it is, so _data stays valid for as
    // long as _file is held.
    _file = std::move(file);
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    for (const ArmatureBoneData& bd : _data->bones) {
        std::vector<Node*> displays;
        for (const ArmatureDisplayData& dd : bd.displays) {
            Node* d = makeDisplay(dd, depth);
            if (!d) return false;
            displays.push_back(d);
        }
        Bone* bone = Bone::create(this, &bd, std::move(displays));
        if (!bone) return false;
        // Works only with parents listed before their children: a bone with parentIndex 0 goes
        // under _bones[0], which must exist by now. A negative index puts the bone directly under
        // the armature.
        Node* parent =
            bd.parentIndex < 0 ? static_cast<Node*>(this) : _bones[static_cast<std::size_t>(bd.parentIndex)];
        parent->addChild(bone);
        // A reference of its own besides the parent's, so _bones stays valid if a bone is taken
        // out of the node tree. The destructor gives it back.
        bone->retain();
        _bones.push_back(bone);
    }
    _drawOrder.resize(_bones.size());
    for (std::size_t i = 0; i < _drawOrder.size(); ++i)
        _drawOrder[i] = static_cast<int>(i);
    // Bones with z 5, 1, 5 give the order 1, 0, 2; the stable sort keeps the two equal ones in
    // file order.
    std::stable_sort(_drawOrder.begin(), _drawOrder.end(), [this](int a, int b) {
        return _data->bones[static_cast<std::size_t>(a)].z < _data->bones[static_cast<std::size_t>(b)].z;
    });

    const ArmatureAnimationData* anim = _file->getData().findAnimation(_data->animationName);
    // anim may be null: the animation then has no movements and its play calls return false.
    _animation.reset(new (std::nothrow) ArmatureAnimation(this, anim));
    if (!_animation) return false;
    // Measured once, with the bones as they were built; later poses do not change it from here.
    setContentSize(getBoundingBox().size);
    return true;
}

Node* Armature::makeDisplay(const ArmatureDisplayData& dd, int depth) {
    Node* node = nullptr;
    if (dd.kind == ArmatureDisplayData::Kind::IMAGE) {
        SpriteFrame* frame = _file->getFrame(dd.name);
        Sprite* s = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!s) return nullptr;
        s->setAnchorPoint(dd.anchor);
        node = s;
    } else {
        // An inner armature comes from the same file when it has it, else from any loaded file.
        std::shared_ptr<const ArmatureFile> innerFile = _file;
        if (!_file->getData().findArmature(dd.name)) {
            ArmatureDataManager* manager = ArmatureDataManager::getInstance();
            innerFile = manager ? manager->getFileForArmature(dd.name) : nullptr;
        }
        Armature* inner = createNested(innerFile, dd.name, depth + 1);
        if (!inner) return nullptr;
        // The result is not checked: if the movement cannot be started, the inner armature is
        // still shown, in the pose it was built with.
        if (!dd.play.empty()) inner->getAnimation()->play(dd.play);
        node = inner;
    }
    node->setPosition(dd.transform.x, dd.transform.y);
    node->setRotation(dd.transform.rotation);
    node->setScaleX(dd.transform.scaleX);
    node->setScaleY(dd.transform.scaleY);
    return node;
}

const std::string& Armature::getArmatureName() const {
    return _data->name;
}

Bone* Armature::getBone(const std::string& name) const {
    for (Bone* b : _bones)
        if (b->getName() == name) return b;
    return nullptr;
}

bool Armature::isOwnBone(const Node* node) const {
    const Bone* b = dynamic_cast<const Bone*>(node);
    // A bone that belongs to another armature does not count, so visit draws it like an ordinary
    // child.
    return b && b->getArmature() == this;
}

Rect Armature::getBoundingBox() const {
    Rect box;
    bool any = false;
    for (const Bone* b : _bones) {
        if (!b->getDisplayNode()) continue;
        bool shown = true;
        // Walks up to the armature, so a hidden parent bone also leaves out the bones below it.
        // The armature's own visibility plays no part.
        for (const Node* n = b; n && n != this; n = n->getParent())
            shown = shown && n->isVisible();
        if (!shown) continue;
        addTransformedRect(b->getNodeToArmatureTransform(), b->getDisplayBoundingBox(), box, any);
    }
    if (!any) return Rect(getPosition(), Size());
    Rect inParent;
    bool anyParent = false;
    // The union is made in armature space and its four corners are then transformed, so for a
    // rotated armature the box can be larger than the tightest one.
    addTransformedRect(getNodeToParentTransform(), box, inParent, anyParent);
    return inParent;
}

void Armature::setBlendFunc(const BlendFunc& blend) {
    _blendFunc = blend;
    for (Bone* b : _bones)
        b->setBlendFunc(blend);
}

bool Armature::bindPhysicsBodyToBone(PhysicsBody* body, const std::string& boneName) {
    Bone* bone = getBone(boneName);
    if (!body || !bone) return false;
    bone->setPhysicsBody(body);
    body->setFollowAncestor(this);
    return true;
}

void Armature::onEnter() {
    Node::onEnter();
    // Scheduled on every entry: a removal with cleanup drops the update, a later re-add brings
    // it back.
    if (isRunning()) scheduleUpdate();
}

void Armature::update(float dt) {
    // A movement handler may remove the armature; it stays alive until the handlers return.
    RefPtr<Armature> keep(this);
    _animation->update(dt);
}

void Armature::setAnchorPoint(const Vec2& anchor) {
    (void)anchor;
}

void Armature::visit(Renderer* renderer, const Mat4& parentTransform) {
    if (!renderer || !isVisible()) return;
    const Mat4 world = parentTransform * getNodeToParentTransform();
    // The loops before and after the bones split the children at z-order 0 and need them sorted by
    // it.
    sortAllChildren();
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    // Own bones are children too, but are skipped in both child loops because they are drawn below
    // in _drawOrder.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        if (!isOwnBone(children[i])) children[i]->visit(renderer, world);

    const std::size_t n = _bones.size();
    _boneWorld.resize(n);
    _boneShown.resize(n);
    // Parents come first in _bones, so the parent's matrix and shown flag are already those of
    // this pass. The arrays got their full size above, so the reference to the parent's matrix
    // stays valid while the child's is written.
    for (std::size_t b = 0; b < n; ++b) {
        const int parent = _data->bones[b].parentIndex;
        const Mat4& base = parent < 0 ? world : _boneWorld[static_cast<std::size_t>(parent)];
        _boneWorld[b] = base * _bones[b]->getNodeToParentTransform();
        _boneShown[b] =
            _bones[b]->isVisible() && (parent < 0 || _boneShown[static_cast<std::size_t>(parent)]);
    }
    for (int index : _drawOrder) {
        const auto b = static_cast<std::size_t>(index);
        // A hidden bone also hides the nodes the game hung on it.
        if (!_boneShown[b]) continue;
        Bone* bone = _bones[b];
        Node* display = bone->getDisplayNode();
        if (display) display->visit(renderer, _boneWorld[b]);
        // Nodes the game hung on a bone draw right after the bone's display.
        for (Node* c : bone->getChildren())
            if (c != display && !isOwnBone(c)) c->visit(renderer, _boneWorld[b]);
    }

    // Goes on from the index where the first loop stopped, which is the first child with a z-order
    // of 0 or more.
    for (; i < children.size(); ++i)
        if (!isOwnBone(children[i])) children[i]->visit(renderer, world);
}

} // namespace vexa
