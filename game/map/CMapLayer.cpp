/*
 * Runs one map layer: init builds the section column, a per-frame walk attaches and detaches
 * section nodes, the tick drives attached sections and loose objects, and game events switch
 * walls, sections and clouds during a layer conversion. Sections enter through placeSectionOnStack
 * or addSectionToBack, both ending in addSection; the list they fill must run bottom to top
 * because the walk stops early. Sections and objects are retained, and their parent link is
 * cleared before the layer lets go of them. openCloud and closeCloud start a cloud movement, and
 * the reported end of that movement moves the cloud state on.
 */
#include "game/map/CMapLayer.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CMapLayerBuildBG.h"
#include "game/map/CMapLayerYCircularNode.h"
#include "game/map/CMapSection.h"
#include "game/world/CActionMapLayerEffect.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <climits>
#include <new>
#include <unordered_set>

namespace {

// Layers alive now, so that a node's user data can be checked before it is taken for a layer.
std::unordered_set<const CMapLayer*>& liveLayers() {
    // A function-local static is built at the first call, so other static objects cannot reach it
    // too early. It holds bare addresses and owns nothing: init enters a layer, the destructor
    // takes it out.
    static std::unordered_set<const CMapLayer*> layers;
    return layers;
}

void post(int code, const vexa::Value& data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, data));
}

void post(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance()) bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code));
}

// The cloud band: its depth behind the layer and its draw order there (behind the walls).
constexpr float kCloudDepth = -250.0f;
constexpr int kCloudDrawOrder = -150;
// How long a layer the player moves forward onto keeps its clouds hidden.
constexpr float kCloudReopenDelay = 0.4f;

bool isCloudTransition(const std::string& movement) {
    return movement == "state_6" || movement == "state_7" || movement == "state_8";
}

vexa::Armature* cloudArmOf(vexa::Node* element) {
    return dynamic_cast<vexa::Armature*>(vexa::ui::Helper::seekNodeByName(element, "cloudArm"));
}

// The look of a layer at effect level 1: the haze of distance.
constexpr vexa::Color3B kFarTint{150, 160, 190};

} // namespace

CMapLayer* CMapLayer::create() {
    auto* l = new (std::nothrow) CMapLayer();
    if (l) l->autorelease();
    return l;
}

CMapLayer::~CMapLayer() {
    // Leaves the live set first, so that getLayerOfNode no longer yields a layer being torn down.
    // The render node is reference counted and may outlive the layer, hence the schedule, the
    // actions and the user data that point here are cut.
    liveLayers().erase(this);
    if (_renderNode) {
        _renderNode->unschedule(kUpdateKey);
        _renderNode->stopAllActions(); // their call-backs name this layer
        if (_renderNode->getUserData() == this) _renderNode->setUserData(nullptr);
    }
    for (CGameWorldObject* o : _layerObjects) {
        o->setParentGameObject(nullptr);
        o->release();
    }
    for (CMapSection* s : _sections) {
        s->setParentGameObject(nullptr);
        s->release();
    }
}

bool CMapLayer::init(const vexa::ValueMap& desc) {
    // Checked before anything is created, so a description without the array leaves the layer
    // untouched.
    const vexa::Value& sectionArr = vexa::valueForKey(desc, "sectionArr");
    if (sectionArr.getType() != vexa::Value::Type::VECTOR) return false;

    vexa::Node* node = vexa::Node::create();
    vexa::Node* sectionRoot = vexa::Node::create();
    if (!node || !sectionRoot) return false;
    sectionRoot->setName("sectionRoot");
    node->addChild(sectionRoot);
    _sectionRoot = sectionRoot;
    setRenderNode(node);
    // The lambda holds the layer by a bare pointer; the destructor unschedules it under the same
    // key.
    node->schedule([this](float dt) { update(dt); }, kUpdateKey);
    node->setUserData(this);
    liveLayers().insert(this);

    node->setPositionY(vexa::valueForKey(desc, "startPosY").asFloat());
    _leftBgPath = vexa::valueForKey(desc, "leftBgPath").asString();
    _rightBgPath = vexa::valueForKey(desc, "rightBgPath").asString();
    _cloudArmPath = vexa::valueForKey(desc, "cloudArmPath").asString();

    const int layerNo = vexa::valueForKey(desc, "layerNo").asInt();
    setLayerHierarchy(layerNo);
    // Layer 1 draws in front; a number from a damaged file cannot overflow the order.
    const long long z = 5000LL - 100LL * layerNo;
    // Layer 1 gets order 4900 and layer 3 gets 4700.
    node->setLocalZOrder(static_cast<int>(std::clamp<long long>(z, INT_MIN, INT_MAX)));

    _stackTop = 0.0f;
    for (const vexa::Value& v : sectionArr.asValueVector()) {
        const vexa::ValueMap& entry = v.asValueMap();
        CMapSection* section = CMapSection::create(vexa::valueForKey(entry, "sectionPath").asString());
        if (!section) continue; // a section that does not load takes no room
        // Placement comes before initMap, so the section already has its position and parent layer
        // when its own map is set up.
        placeSectionOnStack(section, vexa::valueForKey(entry, "posX").asFloat(),
                            vexa::valueForKey(entry, "posY").asFloat());
        section->initMap();
    }

    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    return true;
}

// With the stack top at 1000 and a section of height 600: posY 0 puts it at 1000 and the top
// becomes 1600; posY 50 puts it at 1050, top 1650; posY -700 puts it at 300, where it reaches only
// 900, so the top stays 1000. A section without a render node is not added at all.
void CMapLayer::placeSectionOnStack(CMapSection* section, float posX, float posY) {
    if (!section || !section->getRenderNode()) return;
    const float height = section->getSectionSize().height;
    vexa::Node* sn = section->getRenderNode();
    sn->setPositionX(posX);
    if (posY == 0.0f) {
        sn->setPositionY(_stackTop);
        _stackTop += height;
    } else {
        // An offset from the stack top; the stack grows only when the section reaches higher.
        sn->setPositionY(_stackTop + posY);
        _stackTop = std::max(_stackTop, _stackTop + posY + height);
    }
    addSection(section, false);
}

void CMapLayer::onEnterInit() {
    if (!_gameWorld) return;
    if (!_leftBgPath.empty() && !_rightBgPath.empty() && !_renderNode->getChildByName("layerBgNode")) {
        if (CMapLayerBuildBG* builder = CMapLayerBuildBG::create(this)) {
            builder->setName("layerBgNode");
            _bgBuilder.reset(builder);
            _renderNode->addChild(builder); // builds as it enters the stage
        }
    }
    if (!_cloudArmPath.empty() && !_renderNode->getChildByName("cloudNode")) buildCloudBand();

    // Fills the column from its bottom until two view heights are covered; the section that
    // crosses the mark is still attached. With a view of 1000 and sections of 800, the sums before
    // each step are 0, 800, 1600 and 2400, so three go in. The per-frame walk takes over from
    // there.
    const float h = _gameWorld->getCurVisRect().size.height;
    float total = 0.0f;
    for (CMapSection* s : _sections) {
        if (total >= 2.0f * h) break;
        vexa::Node* sn = s->getRenderNode();
        if (sn && !sn->getParent()) _sectionRoot->addChild(sn);
        total += s->getSectionSize().height;
    }
}

void CMapLayer::buildCloudBand() {
    CMapLayerYCircularNode* band = CMapLayerYCircularNode::create(this);
    if (!band) return;
    band->setName("cloudNode");
    if (_layerNo < _gameWorld->getCurMapLayerNo()) band->setVisible(false);
    band->setPositionZ(kCloudDepth);
    band->setLocalZOrder(kCloudDrawOrder);
    _renderNode->addChild(band);
    _cloudNode.reset(band);

    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    const float width = _gameWorld->getCurGameRect().size.width;
    vexa::ui::LayoutReader::CacheScope cache;
    for (int i = 0; i < kCloudCount; ++i) {
        vexa::Node* element = reader ? reader->createNode(_cloudArmPath) : nullptr;
        if (!element) return; // a cloud layout that does not load leaves the band empty
        if (vexa::Armature* arm = cloudArmOf(element)) {
            startIdleCloud(arm);
            // A weak handle: the band may outlive the layer in a tree someone else holds.
            arm->getAnimation()->setMovementEventCallFunc(
                whileInWorld(this, [](CMapLayer* self, vexa::Armature* a, vexa::MovementEventType type,
                                      const std::string& movement) {
                    // A start must not pass, or a transition would count as finished the moment it
                    // begins; every other event type is taken as its end.
                    if (type != vexa::MovementEventType::START)
                        self->onCloudElementMovementEvent(a, movement);
                }));
        }
        _cloudState = CLOUD_IDLE;
        element->setContentSize(vexa::Size(width, element->getContentSize().height));
        band->addNodeToBack(element);
    }
}

void CMapLayer::update(float) {
    if (!_gameWorld) return;
    const vexa::Rect vis = _gameWorld->getCurVisRect();
    for (CMapSection* s : _sections) {
        vexa::Node* sn = s->getRenderNode();
        if (!sn) continue;
        const float y = sn->getPositionY();
        // The margin is added to the section's top instead of taken from the view: a section at 0
        // with height 600 gives 1600 and is detached once the view's bottom edge lies above that.
        const float top = y + s->getSectionSize().height + kAttachBelow;
        if (top < vis.origin.y) {
            // Kept without cleanup: its blocks' actions and timers resume when it comes back.
            if (sn->getParent()) sn->removeFromParentAndCleanup(false);
            continue;
        }
        if (y > vis.origin.y + 2.0f * vis.size.height) break; // every later section lies higher
        if (!sn->getParent()) _sectionRoot->addChild(sn);
    }
}

void CMapLayer::userTick(float dt) {
    CGameObject_haveRender::userTick(dt);
    // Ticking may add or remove sections and objects. The loops therefore run over copies, whose
    // references also keep a member alive until its own tick is done.
    std::vector<vexa::RefPtr<CMapSection>> sections(_sections.begin(), _sections.end());
    for (auto& s : sections) {
        vexa::Node* sn = s->getRenderNode();
        if (sn && sn->getParent()) s->userTick(dt);
    }
    std::vector<vexa::RefPtr<CGameWorldObject>> objects(_layerObjects.begin(), _layerObjects.end());
    for (auto& o : objects)
        o->userTick(dt);
}

void CMapLayer::setGameWorld(CGameWorld* world) {
    CGameObject_haveRender::setGameWorld(world);
    for (CMapSection* s : _sections)
        s->setGameWorld(world);
    for (CGameWorldObject* o : _layerObjects)
        o->setGameWorld(world);
}

void CMapLayer::onEnterGameWorld() {
    if (!_gameWorld || !_sectionRoot) return;
    const int w = _gameWorld->getCurMapLayerNo();
    // With layer 2 current, layer 2 shows its sections without haze, layer 3 hides them and gets
    // the full haze, and layer 1 hides them without haze. Walls and clouds are not under the
    // section root and are unaffected.
    _sectionRoot->setVisible(_layerNo == w);
    setEffectLv(_layerNo == w + 1 ? 1.0f : 0.0f);
}

void CMapLayer::addSectionToBack(CMapSection* section) {
    if (!section) return;
    if (vexa::Node* sn = section->getRenderNode()) sn->setPositionY(_stackTop);
    _stackTop += section->getSectionSize().height;
    addSection(section, false);
}

void CMapLayer::addSection(CMapSection* section, bool attach) {
    if (!section) return;
    // This reference is given back by removeSection, removeAllSection or the destructor. Appending
    // keeps the order update depends on, so callers must add sections upwards. Without attach, the
    // node waits until the walk finds it in range.
    section->retain();
    _sections.push_back(section);
    section->setParentGameObject(this);
    vexa::Node* sn = section->getRenderNode();
    if (attach && sn && !sn->getParent()) _sectionRoot->addChild(sn);
}

CMapSection* CMapLayer::removeSection(CMapSection* section) {
    // Only addresses are compared, so a section foreign to this layer is turned away untouched.
    // After a removal _stackTop stays as it is, and the sections above keep their places.
    auto it = std::find(_sections.begin(), _sections.end(), section);
    if (it == _sections.end()) return nullptr;
    // Out of the list as well: the per-frame walk would attach it again otherwise.
    _sections.erase(it);
    section->setParentGameObject(nullptr);
    if (vexa::Node* sn = section->getRenderNode()) sn->removeFromParent();
    section->reset();
    section->autorelease(); // the layer's reference, alive until the end of the frame
    return section;
}

void CMapLayer::removeAllSection() {
    // Each list is emptied by the swap before its loop, so a call back into the layer during
    // removal cannot disturb the iteration or find an object that is already leaving.
    std::vector<CGameWorldObject*> objects;
    objects.swap(_layerObjects);
    for (CGameWorldObject* o : objects) {
        o->removeFromWorld();
        o->setParentGameObject(nullptr);
        o->release();
    }
    std::vector<CMapSection*> sections;
    sections.swap(_sections);
    for (CMapSection* s : sections) {
        s->setParentGameObject(nullptr);
        if (vexa::Node* sn = s->getRenderNode()) sn->removeFromParent();
        s->release();
    }
}

void CMapLayer::addGameObject(CGameWorldObject* obj) {
    if (!obj) return;
    if (auto* drawn = dynamic_cast<CGameObject_haveRender*>(obj)) {
        vexa::Node* n = drawn->getRenderNode();
        if (n && _sectionRoot) {
            if (n->getParent()) n->removeFromParentAndCleanup(false); // keeps its actions
            _sectionRoot->addChild(n);
        }
    }
    obj->retain();
    obj->setParentGameObject(this);
    _layerObjects.push_back(obj);
}

int CMapLayer::removeGameObject(CGameWorldObject* obj) {
    // Erased before removeFromWorld runs, so a nested call for the same object no longer finds it
    // here.
    auto it = std::find(_layerObjects.begin(), _layerObjects.end(), obj);
    if (it != _layerObjects.end()) {
        _layerObjects.erase(it);
        obj->removeFromWorld();
        obj->setParentGameObject(nullptr);
        obj->autorelease(); // the caller may be the object itself
        return 0;
    }
    for (CMapSection* s : _sections)
        if (int r = s->removeGameObject(obj)) return r;
    return 0;
}

CMapLayer* CMapLayer::getInMapLayer(CGameWorldObject* obj) {
    for (CGameWorldObject* o = obj; o; o = o->getParentGameObject())
        if (o->getObjectType() == OT_MAP_LAYER) return static_cast<CMapLayer*>(o);
    return nullptr;
}

int CMapLayer::joinLayerGroup(CGameWorldObject* obj, vexa::PhysicsBody* body) {
    CMapLayer* layer = getInMapLayer(obj);
    if (!layer) return 0;
    if (body) body->setGroup(layer->getLayerNo());
    return layer->getLayerNo();
}

CMapLayer* CMapLayer::getLayerOfNode(const vexa::Node* node) {
    if (!node) return nullptr;
    // User data is an untyped pointer. The order of the tests matters: the address is looked up in
    // the live set first, and only a layer found there is read for its render node.
    auto* layer = static_cast<const CMapLayer*>(node->getUserData());
    if (!layer || !liveLayers().count(layer) || layer->_renderNode != node) return nullptr;
    return const_cast<CMapLayer*>(layer);
}

void CMapLayer::setLayerHierarchy(int n) {
    _layerNo = n;
    // Layer 1 lies at depth 0, layer 2 at -500, layer 3 at -1000. The draw order given in init
    // stays as it was.
    if (_renderNode) _renderNode->setPositionZ(500.0f * (1.0f - static_cast<float>(n)));
}

void CMapLayer::changeLayerHierarchy(int newCur, int oldCur, float duration) {
    post(UEV_GAME_LAYER_CHANGED, vexa::Value(-1));
    if (!_renderNode) return;
    if (_layerNo == newCur) {
        _renderNode->setVisible(true);
        if (_gameWorld) _gameWorld->setLayerChanging(true);
        // Going from 1 to 2, the new layer sheds its haze from 1 to 0 while layer 3 gains it.
        // Coming from 2 to 1, layer 1 only waits while layer 2 fades from 0 to 1. The wait has the
        // same duration, so the end is announced after the same time either way.
        vexa::FiniteTimeAction* wait =
            oldCur < newCur
                ? static_cast<vexa::FiniteTimeAction*>(CActionMapLayerEffect::create(duration, 1.0f, 0.0f))
                : vexa::DelayTime::create(duration);
        const int layerNo = _layerNo;
        // The event goes out while the changing flag is still set. The number was copied at the
        // start, so a later setLayerHierarchy does not alter what is announced.
        vexa::CallFunc* done = vexa::CallFunc::create([this, layerNo] {
            post(UEV_GAME_LAYER_CHANGED, vexa::Value(layerNo));
            if (_gameWorld) _gameWorld->setLayerChanging(false);
        });
        if (wait && done) _renderNode->runAction(vexa::Sequence::create({wait, done}));
    } else if (_layerNo == newCur + 1) {
        if (CActionMapLayerEffect* fade = CActionMapLayerEffect::create(duration, 0.0f, 1.0f))
            _renderNode->runAction(fade);
    }
}

void CMapLayer::setEffectLv(float v) {
    _effectLv = std::clamp(v, 0.0f, 1.0f);
    if (!_renderNode) return;
    _renderNode->setCascadeColorEnabled(true);
    // Blends from white to the tint and rounds by adding 0.5. For red, whose tint is 150, level 0
    // gives 255, level 0.5 gives 255 - 52.5 + 0.5 = 203, and level 1 gives 150.
    auto mix = [this](uint8_t far) {
        return static_cast<uint8_t>(255.0f + (static_cast<float>(far) - 255.0f) * _effectLv + 0.5f);
    };
    _renderNode->setColor(vexa::Color3B{mix(kFarTint.r), mix(kFarTint.g), mix(kFarTint.b)});
}

bool CMapLayer::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME) return false;
    const int code = e.getEventCodeInt();
    // For the conversion events this is the layer the player leaves, while the world's current
    // number is already the new one.
    const int v = e.getEventData().asInt();
    if (code == UEV_GAME_OPEN_CLOUDS || code == UEV_GAME_CLOSE_CLOUDS) {
        if (v == _layerNo) code == UEV_GAME_OPEN_CLOUDS ? openCloud() : closeCloud();
        return true;
    }
    if (!_gameWorld) return false;
    const int w = _gameWorld->getCurMapLayerNo();
    switch (code) {
    case UEV_GAME_LAYER_CONVERT:
        if (v < w) {
            // The player moved back, onto a layer further from the eye.
            if (_layerNo == w) {
                if (_bgBuilder) _bgBuilder->setToFront();
                if (_sectionRoot) _sectionRoot->setVisible(true);
            }
            if (_layerNo > w && _bgBuilder) _bgBuilder->setToBack();
            // The layer left behind now lies in front of the current one, so
            // onCloudElementMovementEvent hides its band when this opening ends.
            if (_layerNo < w && _layerNo == v) openCloud();
        } else if (_layerNo == w) {
            // The player moved forward: this layer's clouds stay hidden a moment, then open.
            if (_bgBuilder) _bgBuilder->setToFront();
            if (_cloudNode) {
                _cloudNode->setVisible(false);
                vexa::DelayTime* wait = vexa::DelayTime::create(kCloudReopenDelay);
                vexa::CallFunc* open = vexa::CallFunc::create(whileInWorld(this, [](CMapLayer* self) {
                    self->openCloud();
                    if (self->_cloudNode) self->_cloudNode->setVisible(true);
                }));
                if (wait && open) _cloudNode->runAction(vexa::Sequence::create({wait, open}));
            }
        }
        return true;
    case UEV_GAME_LAYER_CONVERT_MIDDLE:
        // Halfway through a forward move the new layer takes the front look and shows its
        // sections, while the layers behind it get the far look without sections. A backward move
        // does nothing here.
        if (v >= w) {
            if (_layerNo == w) {
                if (_bgBuilder) _bgBuilder->setToFront();
                if (_sectionRoot) _sectionRoot->setVisible(true);
            }
            if (_layerNo > w) {
                if (_bgBuilder) _bgBuilder->setToBack();
                if (_sectionRoot) _sectionRoot->setVisible(false);
            }
        }
        return false;
    case UEV_GAME_LAYER_CONVERT_END:
        // Going back from 1 to 2, v is 1 and w is 2: layer 1 hides its sections only now, so they
        // remain in view during the move.
        if (v < w && _layerNo == v && _sectionRoot) _sectionRoot->setVisible(false);
        return true;
    default:
        return false;
    }
}

void CMapLayer::closeCloud() {
    // A repeated request is ignored, so the movement does not restart.
    if (_cloudState == CLOUD_CLOSED || _cloudState == CLOUD_CLOSING) return;
    _cloudState = CLOUD_CLOSING;
    playCloudTransition("state_6");
}

void CMapLayer::openCloud() {
    if (_cloudState == CLOUD_OPENED || _cloudState == CLOUD_OPENING) return;
    _cloudState = CLOUD_OPENING;
    playCloudTransition("state_8");
}

void CMapLayer::playCloudTransition(const char* movement) {
    if (!_cloudNode) return;
    for (vexa::Node* element : _cloudNode->getElements()) {
        if (vexa::Armature* arm = cloudArmOf(element)) {
            // The idle drift left the speed at 0.3; a transition would crawl without this.
            arm->getAnimation()->setSpeedScale(1.0f);
            arm->getAnimation()->play(movement, -1, 0);
        }
    }
}

void CMapLayer::onCloudMovementEvent(const std::string& movement) {
    // Every element reports its own end of the same transition; the layer passes it once.
    if (movement == "state_6" && _cloudState == CLOUD_CLOSING) {
        _cloudState = CLOUD_CLOSED;
        post(UEV_GAME_CLOUDS_CLOSED);
    } else if (movement == "state_8" && _cloudState == CLOUD_OPENING) {
        _cloudState = CLOUD_OPENED;
        post(UEV_GAME_CLOUDS_OPENED);
        _cloudState = CLOUD_IDLE;
    }
}

void CMapLayer::onCloudElementMovementEvent(vexa::Armature* cloudArm, const std::string& movement) {
    onCloudMovementEvent(movement);
    if (!cloudArm) return;
    // "state_7" has no branch that plays anything: it is the closed loop and must run on until an
    // opening replaces it. Any other name is an idle drift that has ended, so another is drawn.
    if (movement == "state_6") {
        cloudArm->getAnimation()->play("state_7", -1, 1);
    } else if (movement == "state_8") {
        startIdleCloud(cloudArm);
        if (_cloudNode && _gameWorld && _layerNo < _gameWorld->getCurMapLayerNo())
            _cloudNode->setVisible(false);
    } else if (movement != "state_7") {
        startIdleCloud(cloudArm);
    }
}

void CMapLayer::startIdleCloud(vexa::Armature* cloudArm) {
    if (!cloudArm) return;
    vexa::ArmatureAnimation* anim = cloudArm->getAnimation();
    anim->setSpeedScale(kCloudIdleSpeed);
    const int idle = pickIdleCloudMovementOf(anim->getMovementNames());
    if (idle >= 0) anim->playWithIndex(idle);
}

int CMapLayer::pickIdleCloudMovement(int count) {
    // The idle movements come first in the cloud's animation data.
    if (count < 3) return -1;
    // With 5 movements the result is 0, 1 or 2.
    return vexa::randomInt(0, count - 3);
}

int CMapLayer::pickIdleCloudMovementOf(const std::vector<std::string>& names) {
    // Only the last two movements are out of the idle range, but there are three transitions:
    // one of them would otherwise be drawn as a drift and announce a closing or opening that
    // nobody asked for.
    std::vector<int> idle;
    // The size is cast before the subtraction, since an unsigned size below 3 would wrap to a huge
    // bound. With two drifts followed by "state_6", "state_7" and "state_8", i runs from 0 to 2,
    // index 2 is skipped as a transition, and the draw is between 0 and 1.
    for (int i = 0; i <= static_cast<int>(names.size()) - 3; ++i)
        if (!isCloudTransition(names[static_cast<std::size_t>(i)])) idle.push_back(i);
    if (idle.empty()) return -1;
    return idle[static_cast<std::size_t>(vexa::randomInt(0, static_cast<int>(idle.size()) - 1))];
}

void CMapLayer::reset() {
    for (CMapSection* s : _sections)
        s->reset();
    // removeGameObject erases from _layerObjects, which would break a loop over the list itself.
    // Sections are only reset and stay in the column.
    std::vector<CGameWorldObject*> objects = _layerObjects;
    for (CGameWorldObject* o : objects)
        removeGameObject(o);
}
