// The tutorial guide: what each guide type shows, the hole around the touchable button, the
// touches it lets through or takes, one guide at a time, and the first run's guide over a
// paused world.
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameScene.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameWorld.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Configuration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using uitest::DialogFixture;

namespace {

class GuideTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        scene = runPlainScene();
    }
    CUIGuide* openGuide(int type, vexa::Node* button = nullptr, std::function<void()> done = nullptr) {
        CUIGuide* g = CUIGuide::open(type, button, std::move(done));
        step();
        return g;
    }
    /** A touch-enabled button in the interface, at (x, y), that counts its clicks. */
    vexa::ui::Button* makeButton(float x, float y) {
        vexa::ui::Button* b = vexa::ui::Button::create("ui/res/img/btn_green_normal.png");
        b->setPosition(vexa::Vec2(x, y));
        b->setCameraMask(CBaseUIDialog::kUiCameraFlag, true);
        b->addClickEventListener([this](vexa::Ref*) { ++clicks; });
        CUISystem::getInstance()->getUIRoot()->addChild(b);
        return b;
    }
    /** A down and an up at a screen point, one frame apart. */
    void tapAt(const vexa::Vec2& p) {
        vexa::Touch* finger = vexa::Touch::create(0, p);
        finger->retain();
        vexa::EventTouch down(vexa::EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
        step();
        vexa::EventTouch up(vexa::EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
        finger->release();
        step();
    }
    static bool shown(CUIGuide* g, const char* name) {
        vexa::Node* n = g->getNodeChildRecursive(name);
        return n && n->isVisible();
    }
    static vexa::Armature* arm(CUIGuide* g, const char* name) {
        return dynamic_cast<vexa::Armature*>(g->getNodeChildRecursive(name));
    }
    bool guideOpen() const { return CUISystem::getInstance()->isDialogOpen(DT_GUIDE); }

    vexa::Scene* scene = nullptr;
    int clicks = 0;
    int hidden = 0; // events 1018
};

} // namespace

TEST_F(GuideTest, EachTypeShowsItsWidgets) {
    struct Case {
        int type;
        bool bubble;
        const char* hand; // movement, or null: hidden
        bool figure;
        const char* text;  // the one text shown, or null
        bool hole;         // with a button set
        const char* voice; // played when shown
        bool tapAnywhere;
    } cases[] = {
        {0, false, "state2", false, nullptr, true, nullptr, false},
        {1, true, nullptr, true, "Text_11", true, nullptr, false},
        {2, true, nullptr, false, "Text_22", true, nullptr, false},
        {3, true, "state1", true, "Text_33", true, nullptr, false},
        {4, true, nullptr, false, "Text_44", false, "staet_3_zl.ogg", false},
        {5, true, nullptr, false, "Text_55", false, "staet_2_zl.ogg", false},
        {10, true, "state2", false, "Text_word", true, nullptr, true},
        {13, true, "state2", false, "Text_word", true, nullptr, true},
        {15, true, "state2", false, "Text_word", true, nullptr, true},
    };
    const char* texts[] = {"Text_11", "Text_22", "Text_33", "Text_44", "Text_55", "Text_word"};
    const vexa::ValueMap hints = vexa::Configuration::getInstance()->getValue("guideSHint").asValueMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        vexa::ui::Button* button = makeButton(200, 700);
        takePlayedSounds();
        CUIGuide* g = openGuide(c.type, button);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getShowType(), c.type);
        EXPECT_EQ(shown(g, "Image_bg"), c.bubble);
        EXPECT_EQ(shown(g, "ArmatureNode_touch"), c.hand != nullptr);
        if (c.hand) {
            EXPECT_EQ(arm(g, "ArmatureNode_touch")->getAnimation()->getCurrentMovementID(), c.hand);
        }
        EXPECT_EQ(shown(g, "ArmatureNode_hsj"), c.figure);
        for (const char* t : texts)
            EXPECT_EQ(shown(g, t), c.text && std::string(c.text) == t) << t;
        if (c.tapAnywhere) {
            auto* word = dynamic_cast<vexa::ui::Text*>(g->getNodeChildRecursive("Text_word"));
            EXPECT_EQ(word->getString(), vexa::valueForKey(hints, std::to_string(c.type)).asString());
            EXPECT_FALSE(word->getString().empty());
        }
        EXPECT_EQ(g->hasHole(), c.hole);
        EXPECT_EQ(g->getDimClip()->getStencil(), c.hole ? button : nullptr);
        EXPECT_TRUE(g->getDimClip()->isInverted());
        EXPECT_EQ(g->isTapAnywhere(), c.tapAnywhere);
        const std::vector<std::string> played = takePlayedSounds();
        EXPECT_EQ(played.size(), c.voice ? 1u : 0u);
        if (c.voice && !played.empty()) {
            EXPECT_EQ(played[0], c.voice);
        }
        g->hide();
        button->removeFromParent();
        step();
    }
    // A guide that turns to a type without a hole drops the one it had.
    vexa::ui::Button* button = makeButton(200, 700);
    CUIGuide* pointing = openGuide(0, button);
    ASSERT_TRUE(pointing->hasHole());
    pointing->showType(5, nullptr);
    EXPECT_FALSE(pointing->hasHole());
    EXPECT_EQ(pointing->getCanTouchBut(), button); // still the button the guide waits for
    pointing->hide();
    step();

    // The third guide type stands the guide in the middle of the screen.
    CUIGuide* g = openGuide(3);
    step(12); // after the bubble's opening animation
    vexa::Node* figure = g->getNodeChildRecursive("ArmatureNode_hsj");
    const vexa::Vec2 at = figure->getParent()->convertToWorldSpace(figure->getPosition());
    EXPECT_NEAR(at.x, 324.0f, 0.5f);
    EXPECT_NEAR(at.y, 540.0f, 0.5f);
}

TEST_F(GuideTest, TheHoleLetsTheButtonThroughAndTheDimTakesEveryOtherTouch) {
    vexa::ui::Button* target = makeButton(200, 700);
    makeButton(450, 300); // another button, under the dim
    int done = 0;
    CUIGuide* g = openGuide(0, target, [&] { ++done; });
    // The hand points at the button's centre.
    vexa::Node* hand = g->getNodeChildRecursive("ArmatureNode_touch");
    const vexa::Vec2 tip = hand->getParent()->convertToWorldSpace(hand->getPosition());
    EXPECT_NEAR(tip.x, 200.0f, 0.5f);
    EXPECT_NEAR(tip.y, 700.0f, 0.5f);

    tapAt(vexa::Vec2(450, 300)); // on another button: swallowed
    tapAt(vexa::Vec2(60, 60));   // on nothing: swallowed, and the guide waits for its button
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(guideOpen());
    tapAt(vexa::Vec2(200, 700)); // through the hole
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(done, 0); // the button's own handler moves the tutorial on
    EXPECT_TRUE(guideOpen());

    // The hand follows a button that moves.
    target->setPosition(vexa::Vec2(300, 500));
    step();
    const vexa::Vec2 moved = hand->getParent()->convertToWorldSpace(hand->getPosition());
    EXPECT_NEAR(moved.x, 300.0f, 0.5f);
    EXPECT_NEAR(moved.y, 500.0f, 0.5f);
}

TEST_F(GuideTest, WithoutAButtonOrForAHintAnyTapClosesTheGuideOnce) {
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
        hidden += e.getEventCodeInt() == UEV_GAME_DIALOG_HIDDEN;
        return false;
    });
    int done = 0;
    openGuide(1, nullptr, [&] { ++done; });
    tapAt(vexa::Vec2(100, 900));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(guideOpen());
    EXPECT_EQ(hidden, 1);

    // A first-meeting hint: its touch area is the hole, and a tap on it closes the hint too.
    vexa::ui::Layout* area = vexa::ui::Layout::create();
    area->setContentSize(vexa::Size(105, 115));
    area->setAnchorPoint(vexa::Vec2(0.5f, 0.0f));
    area->setPosition(vexa::Vec2(324, 600));
    area->setTouchEnabled(true);
    area->setCameraMask(CBaseUIDialog::kUiCameraFlag);
    area->addClickEventListener([this](vexa::Ref*) { ++clicks; });
    scene->addChild(area);
    CUIGuide* hint = openGuide(12, area, [&] { ++done; });
    EXPECT_TRUE(hint->hasHole());
    tapAt(vexa::Vec2(324, 650));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(clicks, 0); // the area is only the hole
    EXPECT_FALSE(guideOpen());
    EXPECT_EQ(hidden, 2);
}

TEST_F(GuideTest, OneGuideAtATimeTheNextOpensWhenTheFirstCloses) {
    CtGuide* guide = CtGuide::getInstance();
    std::vector<std::string> journal;
    // Two hints raised in the same tick.
    for (int type : {12, 13}) {
        guide->showGuideWhenFree([&journal, type] {
            journal.push_back("open " + std::to_string(type));
            CUIGuide::open(type, nullptr,
                           [&journal, type] { journal.push_back("done " + std::to_string(type)); });
        });
    }
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"open 12"}));
    EXPECT_TRUE(guide->isGuideOpen());
    EXPECT_EQ(guide->getWaitingGuideCount(), 1u);
    tapAt(vexa::Vec2(324, 540));
    EXPECT_EQ(journal, (std::vector<std::string>{"open 12", "done 12", "open 13"}));
    EXPECT_TRUE(guideOpen());
    EXPECT_EQ(guide->getWaitingGuideCount(), 0u);
    tapAt(vexa::Vec2(324, 540));
    EXPECT_EQ(journal.back(), "done 13");
    EXPECT_FALSE(guideOpen());
    EXPECT_FALSE(guide->isGuideOpen());

    // A screen that asks for the hand on its button gets it on the next frame.
    vexa::ui::Button* b = makeButton(324, 200);
    guide->setWantTouchButton(b);
    EXPECT_FALSE(guideOpen());
    step(2);
    ASSERT_TRUE(guideOpen());
    CUIGuide* shownGuide = guide->getShownGuide();
    ASSERT_NE(shownGuide, nullptr);
    EXPECT_EQ(shownGuide->getShowType(), 0);
    EXPECT_EQ(shownGuide->getCanTouchBut(), b);
}

TEST_F(GuideTest, TheFirstRunWaitsPausedUnderTheGuideBeforeThePlayerStarts) {
    // Role 6 answers the player's "start" with event 4003: it shows when the start second ends.
    CGameRecordDataMgr::getInstance()->changeSelectPlayer(6);
    int starts = 0;
    CEventMgr::getInstance()->registerEventLse(UEC_COIN, [&](USER_EVENTDATA e) {
        starts += e.getEventCodeInt() == UEV_COIN_CHANGE_TYPE;
        return false;
    });
    CtGuide::getInstance()->setStep(2);
    CSceneMgr::getInstance()->runScene(GameScene::create("map/level_1-1.gmap"));
    step(3);
    auto* game = running<GameScene>();
    ASSERT_NE(game, nullptr);
    CGameWorld* world = game->getGameWorld();
    ASSERT_TRUE(guideOpen());
    EXPECT_EQ(CtGuide::getInstance()->getShownGuide()->getShowType(), 1);
    EXPECT_TRUE(world->isPaused());
    step(90); // three seconds under the guide: the player is not started
    EXPECT_EQ(starts, 0);
    tapAt(vexa::Vec2(324, 900));
    EXPECT_FALSE(guideOpen());
    EXPECT_FALSE(world->isPaused());
    int frames = 0;
    while (starts == 0 && frames < 60) {
        step();
        ++frames;
    }
    // The whole start second is still to run: the guide held it from its first frame.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(starts, 1);
}
