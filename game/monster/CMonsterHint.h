#pragma once
// CMonsterHint: the one place where a monster kind's first-meeting hint is shown. When a
// monster whose layout asks for the hint comes into view, it queues show() for the next frame;
// show() waits for any other guide to close (CtGuide, one guide at a time), then pauses the
// world, puts an invisible touch area over the monster and opens the tutorial guide (dialog 19,
// CUIGuide) with the kind's guide type and that area as the one thing to touch; the tap that
// closes it resumes the world (when the game scene still shows it) and takes the area away. The
// record then says the hint was shown, so no monster of the kind raises it again, in any run.
// Where the interface is not on stage (the level viewer) no guide could be seen or closed: the
// hint is not shown, and nothing is paused or stored. Main thread only.

class CMonster;
struct MonsterHintRow;

class CMonsterHint {
public:
    /** The interface camera's flag, which the touch area is drawn and touched by. */
    static constexpr unsigned int kTouchAreaCameraMask = 32;

    /** True while the record says the hint of row was never shown (its key reads true, the
     *  default); false for a row without a hint. */
    static bool isStillToShow(const MonsterHintRow& row);
    /** Asks for the hint of row over monster (see the banner); false when it will not come: no
     *  hint, or shown before. */
    static bool show(CMonster* monster, const MonsterHintRow& row);

private:
    /** Opens the guide now (its turn has come); false when it was not shown (the record is
     *  left as it was then). */
    static bool open(CMonster* monster, const MonsterHintRow& row);
};
