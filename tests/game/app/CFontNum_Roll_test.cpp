/*
 * Tests an action that rolls a number from one integer to another and hands each value as text to
 * a setter, or to a bitmap-font label when no setter is given. A helper drives the action by hand
 * to an exact progress, so rounding can be checked row by row. The other tests let the fixture's
 * frames run it on nodes and look at its end, its copies and its default output.
 */
#include "game/app/CFontNum_Roll.h"

#include "engine/action/ActionManager.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/ui/TextBMFont.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CFontNum_RollTest : public testsupport::EngineFixture {};

/** The text a roll shows at progress t. */
std::string shownAt(int from, int to, float t) {
    // The placeholder stays if the setter is never called, so a silent roll fails the comparison.
    std::string text = "unset";
    vexa::Node* label = vexa::Node::create();
    CFontNum_Roll* roll =
        CFontNum_Roll::create(from, to, 1.0f, [&text](vexa::Node*, const std::string& s) { text = s; });
    // No scheduler takes part here: the action gets its target first, then t goes in directly as
    // the progress.
    roll->startWithTarget(label);
    roll->update(t);
    return text;
}

} // namespace

TEST_F(CFontNum_RollTest, ShownValueIsTheFloorOfTheProgress) {
    // Falling rolls show that the rounding goes down and not towards zero: 10 to 0 at 0.55 gives
    // 10 + floor(-5.5) = 4, where cutting off the fraction would give 5. The last two rows guard
    // the limits: a float cannot hold 2147483647 exactly, and the span of the last row,
    // 4294967295, does not fit in a 32-bit int, yet the end must be exact.
    const struct {
        int from, to;
        float t;
        const char* text;
    } cases[] = {
        {0, 10, 0.0f, "0"},
        {0, 10, 0.55f, "5"},
        {10, 0, 0.55f, "4"}, // floor(-5.5) is -6
        {0, 10, 0.99f, "9"},
        {0, 10, 1.0f, "10"},
        {10, 0, 1.0f, "0"},
        {-5, 5, 0.5f, "0"},
        {7, 7, 0.5f, "7"},
        {0, 2147483647, 1.0f, "2147483647"},
        {-2147483647 - 1, 2147483647, 1.0f, "2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownAt(c.from, c.to, c.t), c.text) << c.from << " -> " << c.to << " at " << c.t;
}

TEST_F(CFontNum_RollTest, RunsOnTheLabelAndEndsOnTo) {
    vexa::Node* label = vexa::Node::create();
    scene->addChild(label);
    std::vector<std::string> texts;
    vexa::Node* seenTarget = nullptr;
    label->runAction(CFontNum_Roll::create(0, 300, 1.0f, [&](vexa::Node* target, const std::string& s) {
        seenTarget = target;
        texts.push_back(s);
    }));
    step(29);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back(), "300");
    step(1); // a 1 s action ends on its 30th step
    EXPECT_EQ(texts.back(), "300");
    EXPECT_EQ(seenTarget, label);
    // The finished action has to leave the node by itself; nothing here stops it.
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    // The numbers only climb.
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_LE(std::stoi(texts[i - 1]), std::stoi(texts[i]));
}

TEST_F(CFontNum_RollTest, CloneAndReverse) {
    CFontNum_Roll* roll = CFontNum_Roll::create(3, 9, 2.0f);
    CFontNum_Roll* copy = roll->clone();
    CFontNum_Roll* back = roll->reverse();
    EXPECT_EQ(copy->getFrom(), 3);
    EXPECT_EQ(copy->getTo(), 9);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(back->getFrom(), 9);
    EXPECT_EQ(back->getTo(), 3);
    // Without a setter it still counts.
    back->startWithTarget(vexa::Node::create());
    // The target is a plain node and there is no setter, so only the action's own value can tell
    // that the roll from 9 arrived at 3.
    back->update(1.0f);
    EXPECT_EQ(back->getShownValue(), 3);
}

TEST_F(CFontNum_RollTest, WithoutASetterBitmapFontLabelsShowTheNumber) {
    // What the HUD and the result dialogs run it on: a bitmap-font label node, or the layouts'
    // bitmap-font text widget.
    vexa::LabelBMFont* label = vexa::LabelBMFont::create();
    vexa::ui::TextBMFont* widget = vexa::ui::TextBMFont::create();
    scene->addChild(label);
    scene->addChild(widget);
    label->runAction(CFontNum_Roll::create(0, 250, 1.0f));
    widget->runAction(CFontNum_Roll::create(1000, 40, 1.0f));
    // Half of the second: the label must already show some number, but not yet the last one.
    step(15);
    EXPECT_NE(label->getString(), "");
    EXPECT_NE(label->getString(), "250");
    step(15);
    EXPECT_EQ(label->getString(), "250");
    EXPECT_EQ(widget->getString(), "40");
    // Any other node simply shows nothing.
    vexa::Node* plain = vexa::Node::create();
    scene->addChild(plain);
    plain->runAction(CFontNum_Roll::create(0, 5, 0.1f));
    // Three frames of 1/30 s cover the 0.1 s, so five steps are enough for the action to end.
    step(5);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
