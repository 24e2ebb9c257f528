// CUIGameMain: the level's goal as the HUD shows it: which gauge (the clock of a time limit or
// the bar of a height goal) and which counter (coins, one coin kind, height, score or
// glow-worms), the goal's picture and the hint under the top bar. The hint texts are glyph
// codes of the goal font ("fonts/hud_goal.fnt"), whose letters are words: "sj" collect, "g" and
// "z" the kind of thing counted, "ty" reach; the picture of the thing follows the text.

#include "game/ui/dialogs/CUIGameMain.h"

#include "game/app/GameHelpers.h"
#include "game/player/CPlayer.h"
#include "game/ui/DialogWidgets.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CResultCondition_GlowwormNum.h"
#include "game/world/CResultCondition_coinNum.h"
#include "game/world/CResultCondition_height.h"
#include "game/world/CResultCondition_oneCoinNum.h"
#include "game/world/CResultCondition_score.h"
#include "game/world/EGameState.h"

#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dialogwidgets;

namespace {

// The goal's picture by counter mode.
struct GoalImageRow {
    // The same numbers as _gameLimitType2: a coin kind from 0 to 9 or one of the GAMELIMIT_COUNTER
    // modes.
    int type2;
    const char* image;
};
// The score counter has no row of its own, as it shows no goal picture. All coins and kind 0 share
// one.
constexpr GoalImageRow kGoalImages[] = {
    {CUIGameMain::GAMELIMIT_COUNTER_ALL_COINS, "ui/res/coin_3.png"},
    {0, "ui/res/coin_3.png"},
    {1, "ui/res/coin_2.png"},
    {2, "ui/res/coin_1.png"},
    {3, "ui/res/candy_1.png"},
    {4, "ui/res/candy_2.png"},
    {5, "ui/res/candy_3.png"},
    {6, "ui/res/candy_4.png"},
    {7, "ui/res/candy_5.png"},
    {8, "ui/res/candy_6.png"},
    {9, "ui/res/coin_4.png"},
    {CUIGameMain::GAMELIMIT_COUNTER_HEIGHT, "ui/res/jump_distance.png"},
    {CUIGameMain::GAMELIMIT_COUNTER_GLOWWORM, "ui/res/yinghuochong.png"},
};

// Role 6 collects candies where the level asks for coins of a kind.
struct CandyRow {
    int coinKind;
    int candyKind;
};
// A level that asks for kind 2 has role 6 collect kind 3, shown as candy_1.png; kind 9 becomes 6,
// shown as candy_4.png.
constexpr CandyRow kRoleSixCandies[] = {{2, 3}, {1, 4}, {0, 5}, {9, 6}};

// These names let the next goal find the picture already in place and replace it instead of adding
// another.
constexpr const char* kGoalImageName = "goalImg";
constexpr const char* kGoalTextImageName = "goalTextImg";

// The first condition of type t whose result is r, or null.
template <class T>
T* firstWith(const CGameResultChecker* c, CResultCondition::TYPE t, int r) {
    if (!c) return nullptr;
    // The cast is unchecked: T must be the class that belongs to t, which each caller has to get
    // right.
    for (CResultCondition* cond : c->getConditionVec(t))
        if (cond->result == r) return static_cast<T*>(cond);
    return nullptr;
}

// A condition may carry its number in either field: target 0 with limit 30 gives 30. Null gives 0.
template <class T>
int largerCount(const T* cond) {
    return cond ? std::max(cond->target, cond->limit) : 0;
}

// The win height condition's target, never below 0.
float winHeight(const CGameResultChecker* c) {
    // Only a height that wins the level counts; one that decides a loss is left out.
    const auto* h = firstWith<CResultCondition_height>(c, CResultCondition::TYPE_HEIGHT, EGS_WON);
    return h ? std::max(h->target, 0.0f) : 0.0f;
}

std::string formatted(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

} // namespace

const char* CUIGameMain::goalImageFor(int type2) {
    for (const GoalImageRow& row : kGoalImages)
        if (row.type2 == type2) return row.image;
    return nullptr;
}

// Role 6 with kind 1 gets 4. Kinds without a row, and all kinds for other roles, come back
// unchanged.
int CUIGameMain::coinKindForRole(int coinKind, int roleType) {
    if (roleType != 6) return coinKind;
    for (const CandyRow& row : kRoleSixCandies)
        if (row.coinKind == coinKind) return row.candyKind;
    return coinKind;
}

// Reads the world's conditions and picks one gauge and one counter, then hands each to its setter,
// which changes the widgets only when the kind is a new one.
void CUIGameMain::refreshGameLimitInfo() {
    CGameWorld* w = world();
    setShown(getNodeChildRecursive("LBL_jl"), w && w->type() == 2);
    // Must come before the setters: they and counterTarget read the goal from _checker, not from
    // the world.
    _checker.reset(w ? w->getResultChecker() : nullptr);
    const CGameResultChecker* c = _checker.get();
    // Without a checker the gauge and counter stay as they were.
    if (!c) return;

    const auto* height =
        static_cast<const CResultCondition_height*>(c->getCondition(CResultCondition::TYPE_HEIGHT));
    // A time condition goes before height. Height becomes the gauge only if it decides a loss; a
    // height to win by is left for the counter below.
    int gauge = GAMELIMIT_GAUGE_NONE;
    if (c->getCondition(CResultCondition::TYPE_TIME))
        gauge = GAMELIMIT_GAUGE_TIME;
    else if (height && height->result == EGS_LOST)
        gauge = GAMELIMIT_GAUGE_HEIGHT;
    setGameLimitType1(gauge);

    // The order of the tests is the order of precedence: a level with both a coin and a score
    // condition shows the coins.
    int counter = GAMELIMIT_COUNTER_NONE;
    if (c->getCondition(CResultCondition::TYPE_COIN_NUM)) {
        counter = GAMELIMIT_COUNTER_ALL_COINS;
    } else if (const auto* one = static_cast<const CResultCondition_oneCoinNum*>(
                   c->getCondition(CResultCondition::TYPE_ONE_COIN_NUM))) {
        // Without a player the role is taken as 0, which leaves the coin kind unchanged.
        CPlayer* p = player();
        counter = coinKindForRole(one->coinType, p ? p->getPlayerType() : 0);
    } else if (gauge != GAMELIMIT_GAUGE_HEIGHT && height && height->result == EGS_WON) {
        counter = GAMELIMIT_COUNTER_HEIGHT;
    } else if (c->getCondition(CResultCondition::TYPE_GLOWWORM_NUM)) {
        counter = GAMELIMIT_COUNTER_GLOWWORM;
    } else if (c->getCondition(CResultCondition::TYPE_SCORE)) {
        counter = GAMELIMIT_COUNTER_SCORE;
    }
    // Comes after the gauge because both may write the goal hint; where both do, the counter's
    // text is the one that stays.
    setCoinLimitType(counter);
}

void CUIGameMain::setGameLimitType1(int t) {
    if (t == _gameLimitType1) return;
    _gameLimitType1 = t;
    vexa::Node* dot = getNodeChildRecursive("clock_dot");
    vexa::Node* frame = getNodeChildRecursive("Image_timeAndHeight");
    switch (t) {
    case GAMELIMIT_GAUGE_NONE:
        // The casts give the list a single element type, without which the loop would not compile.
        for (vexa::Node* n :
             {static_cast<vexa::Node*>(_heightBar), static_cast<vexa::Node*>(_clock), dot, frame})
            setShown(n, false);
        break;
    case GAMELIMIT_GAUGE_TIME:
        setShown(_heightBar, false);
        for (vexa::Node* n : {static_cast<vexa::Node*>(_clock), dot, frame})
            setShown(n, true);
        break;
    case GAMELIMIT_GAUGE_HEIGHT: {
        setShown(_heightBar, true);
        setShown(frame, true);
        // Clock and height bar share the frame, but the dot goes with the clock.
        setShown(_clock, false);
        setShown(dot, false);
        // The gauge itself stands for a height that loses; the hint appears only if there is also
        // a height to win by.
        const float h = winHeight(_checker.get());
        setShown(getNodeChildRecursive("tooltipsGoal"), h > 0.0f);
        setGoalText(formatted("ty %d m ", pixelHeight2m(h)), nullptr);
        if (vexa::Node* text = getNodeChildRecursive("BitmapFontLabel_goal"))
            text->setAnchorPoint(vexa::Vec2(0.5f, 0.5f));
        break;
    }
    default:
        break;
    }
}

void CUIGameMain::setCoinLimitType(int t) {
    if (t == _gameLimitType2) return;
    // Set before anything else, since counterTarget below chooses by this field.
    _gameLimitType2 = t;
    vexa::Node* panel = getNodeChildRecursive("Image_bgCoinAbout");
    vexa::Node* bubble = getNodeChildRecursive("tooltipsGoal");
    const CGameResultChecker* c = _checker.get();
    if (t == GAMELIMIT_COUNTER_NONE) {
        // The hint bubble is left alone, as the height gauge may have just filled it.
        setShown(panel, false);
        return;
    }
    setShown(panel, true);
    // A score goal shows the panel but has neither picture nor hint.
    if (t == GAMELIMIT_COUNTER_SCORE) return;
    setGoalImage(t);
    if (t == GAMELIMIT_COUNTER_HEIGHT) {
        const float h = winHeight(c);
        setShown(bubble, h > 0.0f);
        setGoalText(formatted("ty %d m ", pixelHeight2m(h)), nullptr);
        return;
    }
    // A target of 30 for kind 1 gives the text "sj30g " followed by coin_2.png. A target below 1
    // hides the bubble, though its text is still set.
    const int target = counterTarget();
    setShown(bubble, target >= 1);
    if (t == GAMELIMIT_COUNTER_GLOWWORM)
        setGoalText(formatted("sj%dz ", target), goalImageFor(GAMELIMIT_COUNTER_GLOWWORM));
    else
        setGoalText(formatted("sj%dg ", target), goalImageFor(t));
}

// The number to reach for the current counter, in the unit it is shown in: metres for a height,
// pieces for coins and glow-worms. 0 means no goal was found.
int CUIGameMain::counterTarget() const {
    const CGameResultChecker* c = _checker.get();
    if (!c) return 0;
    switch (_gameLimitType2) {
    case GAMELIMIT_COUNTER_NONE:
        return 0;
    case GAMELIMIT_COUNTER_SCORE: {
        // A score that wins is preferred; failing that, any score condition will do.
        const auto* s = firstWith<CResultCondition_score>(c, CResultCondition::TYPE_SCORE, EGS_WON);
        if (!s) s = static_cast<const CResultCondition_score*>(c->getCondition(CResultCondition::TYPE_SCORE));
        return s ? s->target : 0;
    }
    case GAMELIMIT_COUNTER_GLOWWORM:
        return largerCount(
            firstWith<CResultCondition_GlowwormNum>(c, CResultCondition::TYPE_GLOWWORM_NUM, EGS_WON));
    case GAMELIMIT_COUNTER_HEIGHT:
        return pixelHeight2m(winHeight(c));
    case GAMELIMIT_COUNTER_ALL_COINS:
        return largerCount(firstWith<CResultCondition_coinNum>(c, CResultCondition::TYPE_COIN_NUM, EGS_WON));
    default:
        // The remaining modes are coin kinds. The condition's own kind is not compared, since for
        // role 6 the mode may hold the candy kind instead.
        return largerCount(
            firstWith<CResultCondition_oneCoinNum>(c, CResultCondition::TYPE_ONE_COIN_NUM, EGS_WON));
    }
}

void CUIGameMain::setGoalImage(int t) {
    vexa::Node* holder = getNodeChildRecursive("Node_mbPos");
    if (!holder) return;
    const char* image = goalImageFor(t);
    vexa::Node* old = holder->getChildByName(kGoalImageName);
    if (!image) {
        // A mode without a picture must not keep the one of the mode before.
        if (old) old->removeFromParent();
        return;
    }
    // An image view already in place only gets a new texture and keeps its name, parent and camera
    // mask.
    if (auto* view = dynamic_cast<vexa::ui::ImageView*>(old)) {
        view->loadTexture(image);
        return;
    }
    // A child of that name but another class cannot take the texture, so it is replaced.
    if (old) old->removeFromParent();
    vexa::ui::ImageView* view = vexa::ui::ImageView::create(image);
    if (!view) return;
    view->setName(kGoalImageName);
    holder->addChild(view);
    view->setCameraMask(holder->getCameraMask(), true);
}

void CUIGameMain::setGoalText(const std::string& text, const char* image) {
    auto* label = dynamic_cast<vexa::ui::TextBMFont*>(getNodeChildRecursive("BitmapFontLabel_goal"));
    if (!label) return;
    // Set as the text it is: a layout's text never becomes a format.
    label->setString(text);
    // Removed even when no new picture follows: height goals pass null and show text alone.
    if (vexa::Node* old = label->getChildByName(kGoalTextImageName)) old->removeFromParent();
    if (!image) return;
    vexa::ui::ImageView* picture = vexa::ui::ImageView::create(image);
    if (!picture) return;
    picture->setName(kGoalTextImageName);
    // Measured after the text is set, so the picture follows the new width. A label of 120 by 40
    // puts it at (120, 20), and the anchor makes that the middle of its left edge.
    const vexa::Size size = label->getContentSize();
    picture->setAnchorPoint(vexa::Vec2(0.0f, 0.5f));
    picture->setPosition(vexa::Vec2(size.width, size.height / 2.0f));
    // As a child of the label the picture moves and hides with the text.
    label->addChild(picture);
    picture->setCameraMask(label->getCameraMask(), true);
}
