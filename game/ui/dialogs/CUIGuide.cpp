#include "game/ui/dialogs/CUIGuide.h"

#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <iterator>

namespace {

enum class FigureLook { HIDDEN, IN_BUBBLE, CENTRED };

// What each guide type shows. A type with a hole leaves the touchable button out of the dim;
// the hand follows the button for type 0 and for the tap-anywhere hints.
struct GuideTypeRow {
    int type;
    bool bubble;
    FigureLook figure;
    const char* hand; // the hand's movement, or null: hidden
    const char* text; // the text shown in the bubble, or null
    bool hole;
    const char* voice; // played once when shown, or null
    bool tapAnywhere;  // any tap closes the guide; the text is the type's "guideSHint" entry
};

constexpr const char* kTexts[] = {"Text_11", "Text_22", "Text_33", "Text_44", "Text_55", "Text_word"};

constexpr GuideTypeRow kGuideTypes[] = {
    {0, false, FigureLook::HIDDEN, "state2", nullptr, true, nullptr, false},           // the hand on a button
    {1, true, FigureLook::IN_BUBBLE, nullptr, "Text_11", true, nullptr, false},        // the first run starts
    {2, true, FigureLook::HIDDEN, nullptr, "Text_22", true, nullptr, false},           // the first fall
    {3, true, FigureLook::CENTRED, "state1", "Text_33", true, nullptr, false},         // tap to double-jump
    {4, true, FigureLook::HIDDEN, nullptr, "Text_44", false, "staet_3_zl.ogg", false}, // the roles
    {5, true, FigureLook::HIDDEN, nullptr, "Text_55", false, "staet_2_zl.ogg", false}, // the next level
    {10, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // the first item box
    {11, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // the third boss
    {12, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // a pedal walker
    {13, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // a bomb
    {14, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // a mechanical fly
    {15, true, FigureLook::HIDDEN, "state2", "Text_word", true, nullptr, true},        // a mechanical goat
};

const GuideTypeRow* findGuideType(int type) {
    for (const GuideTypeRow& row : kGuideTypes)
        if (row.type == type) return &row;
    return nullptr;
}

// The hint of a type from the configuration ("" when there is none).
std::string hintText(int type) {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    if (!config) return std::string();
    const vexa::Value hints = config->getValue(CUIGuide::kHintKey);
    if (hints.getType() != vexa::Value::Type::MAP) return std::string();
    return vexa::valueForKey(hints.asValueMap(), std::to_string(type)).asString();
}

// Whether a screen point lies on node's content as the camera that draws it shows it.
bool screenPointOn(const vexa::Node* node, const vexa::Vec2& screenPoint) {
    const vexa::Camera* camera = vexa::ui::Helper::getCameraDrawing(node);
    vexa::Vec2 p;
    if (!camera || !camera->screenToNodeSpace(screenPoint, node, &p)) return false;
    const vexa::Size& s = node->getContentSize();
    return vexa::Rect(0.0f, 0.0f, s.width, s.height).containsPoint(p);
}

} // namespace

CUIGuide::CUIGuide() = default;

CUIGuide::~CUIGuide() {
    if (_touchListener)
        if (vexa::Director* d = vexa::Director::peekInstance())
            d->getEventDispatcher()->removeEventListener(_touchListener.get());
}

CUIGuide* CUIGuide::open(int type, vexa::Node* button, std::function<void()> done) {
    CUISystem* ui = CUISystem::getInstance();
    auto* guide = ui ? dynamic_cast<CUIGuide*>(ui->showDialog(DT_GUIDE)) : nullptr;
    if (!guide) return nullptr;
    guide->showType(type, std::move(done));
    guide->setCanTouchBut(button);
    return guide;
}

bool CUIGuide::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    vexa::Node* root = getRootNode();
    _hand = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_touch"));
    _bubble = getNodeChildRecursive("Image_bg");
    _figure = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_hsj"));
    showHand(nullptr);
    if (_figure) _figure->setVisible(false);
    for (const char* name : kTexts)
        if (vexa::Node* text = getNodeChildRecursive(name)) text->setVisible(false);

    // The dim goes into an inverted clipping node whose stencil is the touchable button: it
    // covers everything but that button.
    _dim = getWidget("Panel_di");
    vexa::ClippingNode* clip = vexa::ClippingNode::create();
    if (!_dim || !clip) return false;
    clip->setInverted(true);
    clip->setCameraMask(kUiCameraFlag);
    _dim->retain();
    _dim->removeFromParent();
    clip->addChild(_dim);
    _dim->release();
    root->addChild(clip, -1);
    _clip.reset(clip);
    playOpenAnimation();

    // Not a touch-enabled widget: the dim's own listener decides which touches it takes.
    _dim->setTouchEnabled(false);
    vexa::EventListenerTouchOneByOne* listener = vexa::EventListenerTouchOneByOne::create();
    if (!listener) return false;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](vexa::Touch* t, vexa::Event* e) { return onDimTouchBegan(t, e); };
    listener->onTouchEnded = [this](vexa::Touch* t, vexa::Event* e) { onDimTouchEnded(t, e); };
    listener->onTouchCancelled = [this](vexa::Touch*, vexa::Event*) { _dim->setHighlighted(false); };
    _touchListener.reset(listener);
    vexa::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                _dim);
    root->schedule([this](float dt) { update(dt); }, kUpdateKey);
    return true;
}

void CUIGuide::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    if (CtGuide* guide = CtGuide::getInstance()) guide->onGuideShown(this);
}

void CUIGuide::uiOnExit() {
    if (CtGuide* guide = CtGuide::_singleton) guide->onGuideHidden(this);
    CBaseUIDialog::uiOnExit();
}

void CUIGuide::onDialogStage() {
    CUISystem* ui = CUISystem::getInstance();
    vexa::Node* root = ui ? ui->getUIRoot() : nullptr;
    showType(0, nullptr);
    setCanTouchBut(root ? vexa::ui::Helper::seekNodeByName(root, "Button_pause") : nullptr);
}

// ---- showing ----------------------------------------------------------------------------

void CUIGuide::showHand(const char* movement) {
    if (!_hand) return;
    _hand->setVisible(movement != nullptr);
    if (movement)
        _hand->getAnimation()->play(movement, -1, 1);
    else
        _hand->getAnimation()->stop();
}

void CUIGuide::showType(int type, std::function<void()> done) {
    _done = std::move(done);
    _type = type;
    const GuideTypeRow* row = findGuideType(type);
    _tapAnywhere = row && row->tapAnywhere;
    _typeHasHole = !row || row->hole;
    if (_bubble) _bubble->setVisible(row && row->bubble);
    for (const char* name : kTexts)
        if (vexa::Node* text = getNodeChildRecursive(name)) text->setVisible(row && row->text == name);
    if (row && row->tapAnywhere)
        if (auto* word = dynamic_cast<vexa::ui::Text*>(getNodeChildRecursive("Text_word")))
            word->setString(hintText(type));
    showHand(row ? row->hand : nullptr);
    if (_figure) {
        const FigureLook look = row ? row->figure : FigureLook::HIDDEN;
        _figure->setVisible(look != FigureLook::HIDDEN);
        if (look != FigureLook::HIDDEN) _figure->getAnimation()->play("state1", -1, 1);
        _figureCentred = look == FigureLook::CENTRED;
    }
    if (row && row->voice) playSound(row->voice);
    if (_clip) _clip->setStencil(_typeHasHole ? _button.get() : nullptr);
    update(0.0f);
}

void CUIGuide::setCanTouchBut(vexa::Node* widget) {
    if (widget == _button.get()) return;
    _button.reset(widget);
    if (_clip) _clip->setStencil(_typeHasHole ? widget : nullptr);
    update(0.0f);
}

bool CUIGuide::hasHole() const {
    return _clip && _clip->getStencil() != nullptr;
}

void CUIGuide::update(float) {
    if (_figureCentred && _figure && _figure->getParent()) {
        // Every frame: the bubble it stands in grows in with the opening animation.
        vexa::Director* d = vexa::Director::getInstance();
        const vexa::Vec2 centre = d->getVisibleOrigin() + vexa::Vec2(d->getVisibleSize().width / 2.0f,
                                                                     d->getVisibleSize().height / 2.0f);
        _figure->setPosition(_figure->getParent()->convertToNodeSpace(centre));
    }
    if (!_hand || !_button || (_type != 0 && !_tapAnywhere)) return;
    // The button's centre where its camera shows it, in the hand's parent as the interface
    // camera shows that: the hand points at a button of the world as well as at one of a dialog.
    vexa::Node* parent = _hand->getParent();
    const vexa::Camera* buttonCamera = vexa::ui::Helper::getCameraDrawing(_button.get());
    const vexa::Camera* handCamera = vexa::ui::Helper::getCameraDrawing(_hand);
    const vexa::Size& s = _button->getContentSize();
    const vexa::Vec3 centre =
        _button->getNodeToWorldTransform().transformPoint(vexa::Vec3(s.width / 2.0f, s.height / 2.0f, 0.0f));
    vexa::Vec2 at;
    if (parent && buttonCamera && handCamera &&
        handCamera->screenToNodeSpace(buttonCamera->project(centre), parent, &at))
        _hand->setPosition(at);
    else if (parent)
        _hand->setPosition(parent->convertToNodeSpace(vexa::Vec2(centre.x, centre.y)));
}

// ---- touches ----------------------------------------------------------------------------

bool CUIGuide::letsThrough(const vexa::Vec2& screenPoint) const {
    // The hints close on any tap, the one on their touch area too; otherwise the waited-for
    // button gets its own touches.
    return _button && !_tapAnywhere && _button->isVisible() && screenPointOn(_button.get(), screenPoint);
}

bool CUIGuide::dimHit(const vexa::Vec2& screenPoint) const {
    if (!_dim || !isShown()) return false;
    const vexa::Camera* camera = vexa::ui::Helper::getCameraDrawing(_dim);
    return _dim->hitTest(screenPoint, camera);
}

bool CUIGuide::onDimTouchBegan(vexa::Touch* touch, vexa::Event*) {
    const vexa::Vec2 p = touch->getLocation();
    if (letsThrough(p)) return false;
    if (!dimHit(p)) return false;
    _dim->setHighlighted(true);
    return true;
}

void CUIGuide::onDimTouchEnded(vexa::Touch* touch, vexa::Event*) {
    _dim->setHighlighted(false);
    if (dimHit(touch->getLocation())) onDimClicked();
}

void CUIGuide::onDimClicked() {
    if (_button && !_tapAnywhere) return; // only the button moves the tutorial on
    vexa::RefPtr<CUIGuide> keep(this);    // the callback may change the scene under us
    std::function<void()> done = std::move(_done);
    _done = nullptr;
    if (done) done();
    hide();
}
