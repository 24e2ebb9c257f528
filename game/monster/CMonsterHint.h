#pragma once
// CMonsterHint: the one place where a monster kind's first-meeting hint is shown. When a
// monster whose layout asks for the hint comes into view, it queues show() for the next frame;
// show() pauses the world, puts an invisible touch area over the monster and has the guide
// overlay show the kind's guide type with that area as the one thing to touch; when the player
// closes it the world resumes and the area goes. The record then says the hint was shown, so
// no monster of the kind raises it again, in any run.
//
// The guide overlay itself belongs to the tutorial: it installs a presenter here. Without one
// (a build or a test without the guide dialog) nothing is shown, paused or stored, so the hint
// is still to come once the guide exists. Main thread only.

#include <functional>

namespace vexa::ui {
class Widget;
}

class CMonster;
struct MonsterHintRow;

class CMonsterHint {
public:
    /** The guide's camera (the interface's), which the touch area is drawn and touched by. */
    static constexpr unsigned int kTouchAreaCameraMask = 32;

    /** Shows the guide of type guideStep with touchArea as its one touchable widget and calls
     *  done (once) when the player has closed it; false when no guide could be shown (done is
     *  then never called). */
    using Presenter =
        std::function<bool(int guideStep, vexa::ui::Widget* touchArea, std::function<void()> done)>;

    /** Installs the guide overlay's presenter (an empty one removes it). */
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();

    /** True while the record says the hint of row was never shown (its key reads true, the
     *  default); false for a row without a hint. */
    static bool isStillToShow(const MonsterHintRow& row);
    /** The hint of row for monster (see the banner); false when it was not shown: no hint, shown
     *  before, no presenter, the presenter refused, or the monster has left its world. */
    static bool show(CMonster* monster, const MonsterHintRow& row);
};
