#pragma once
// GuideHint: how world objects open the tutorial's one-time hints (guide types 10-15: a hint
// bubble, the hand on one touchable widget, any tap closes it). The guide dialog (dialog 19)
// is shown over the running scene with touchable as its only button; done runs when the player
// closes it. Main thread only.

#include <functional>

namespace vexa::ui {
class Widget;
}

/** Shows the guide with guideType and touchable (may be null); false, and nothing shown (done
 *  never runs), while the guide dialog cannot be made. */
bool openGuideHint(int guideType, vexa::ui::Widget* touchable, std::function<void()> done);
