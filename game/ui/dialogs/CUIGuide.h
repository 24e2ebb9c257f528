#pragma once
// CUIGuide (dialog 19, "uiGuide.csb"): the tutorial overlay. A dim ("Panel_di") covers the
// screen except a hole around the one button the player may touch, the guide's hand points at
// that button and a bubble ("Image_bg", with the guide "ArmatureNode_hsj") says what to do. The
// guide type (showType) picks what shows, one row per type in CUIGuide.cpp; types 10 to 15 are
// the first-meeting hints of the world, whose text comes from the configuration's "guideSHint"
// and which any tap closes. The dim takes every touch but those on the touchable button; a tap
// on it closes the guide (its done-callback runs first) unless a button is waited for. Made for
// each use, shown under the UI root; CtGuide keeps one open at a time.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <functional>
#include <string>

namespace vexa {
class Armature;
class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace vexa

class CUIGuide : public CBaseUIDialog {
public:
    /** Key of the per-frame update that keeps the hand on the button. */
    static constexpr const char* kUpdateKey = "CUIGuide_update";
    /** The configuration map of the hint texts of types 10 to 15. */
    static constexpr const char* kHintKey = "guideSHint";
    /** The first and last hint type. */
    static constexpr int kFirstHintType = 10;
    static constexpr int kLastHintType = 15;

    CUIGuide();
    ~CUIGuide() override;

    /** Shows the guide (dialog 19) under the UI root with type and done, and with button (may
     *  be null) as the touchable button; the guide shown, or null when it cannot be made. */
    static CUIGuide* open(int type, vexa::Node* button, std::function<void()> done);

    // CBaseUIDialog
    int getDlgType() const override { return DT_GUIDE; }
    /** The widgets, the dim in its inverted clipping node (z-order -1 under the root), the
     *  timeline and the dim's touch listener. */
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;
    /** The guide shown by itself (`hopla --dialog 19`): the hand and the hole on the HUD's
     *  pause button, the first button of a run. */
    void onDialogStage() override;

    /** Stores done (run once, when a tap closes the guide) and type, and shows that type's
     *  widgets; a type without a hole (4, 5) drops the stencil. */
    void showType(int type, std::function<void()> done);
    /** Makes widget the touchable button (kept referenced) and, for a type with a hole, the
     *  hole; nothing when it is the current one. Null clears it. */
    void setCanTouchBut(vexa::Node* widget);
    /** Keeps the hand on the touchable button's centre (types 0 and 10 to 15) and the guide in
     *  the middle of the screen (type 3). */
    void update(float dt);

    // ---- questions ------------------------------------------------------------------------
    int getShowType() const { return _type; }
    vexa::Node* getCanTouchBut() const { return _button.get(); }
    /** True when any tap closes the guide (the hints of types 10 to 15). */
    bool isTapAnywhere() const { return _tapAnywhere; }
    /** True when the dim leaves a hole (a touchable button and a type that has one). */
    bool hasHole() const;
    /** The clipping node the dim is drawn in (inverted; its stencil is the hole). */
    vexa::ClippingNode* getDimClip() const { return _clip.get(); }
    /** True when a touch at screenPoint would reach the touchable button (it is not taken). */
    bool letsThrough(const vexa::Vec2& screenPoint) const;

private:
    bool onDimTouchBegan(vexa::Touch* touch, vexa::Event* event);
    void onDimTouchEnded(vexa::Touch* touch, vexa::Event* event);
    /** The tap on the dim: the done-callback, then the guide hides. */
    void onDimClicked();
    bool dimHit(const vexa::Vec2& screenPoint) const;
    /** Shows or hides the hand, playing movement when it shows. */
    void showHand(const char* movement);

    std::function<void()> _done;            // run once by the closing tap; may be empty
    int _type = -1;                         // the guide type shown, -1 before showType
    vexa::RefPtr<vexa::Node> _button;       // the touchable button, or null
    bool _tapAnywhere = false;              // any tap closes the guide
    bool _typeHasHole = true;               // the type shown leaves a hole around the button
    bool _figureCentred = false;            // the guide stands in the middle of the screen
    vexa::RefPtr<vexa::ClippingNode> _clip; // the dim's clipping node under the root
    vexa::ui::Widget* _dim = nullptr;       // "Panel_di", in _clip
    vexa::Armature* _hand = nullptr;        // "ArmatureNode_touch", may be null
    vexa::Node* _bubble = nullptr;          // "Image_bg", may be null
    vexa::Armature* _figure = nullptr;      // "ArmatureNode_hsj", may be null
    vexa::RefPtr<vexa::EventListenerTouchOneByOne> _touchListener; // on the dim
};
