#pragma once
// CtGuide: the tutorial's step counter, a singleton. The step is stored in the record (its
// key "sk_cnkkldaifnkern", 1 on a fresh install) and only grows: 1 the intro video, 2 the first run,
// 3 back in the menus, 4 roles and tasks, 5 and above finished. The small step (the position
// inside a step) lives in memory only and starts again at 1 with every step. Screens ask it
// what to show; the guide overlay itself is the tutorial dialog (dialog 19, CUIGuide). Only one
// guide is open at a time: a guide asked for while another is open waits (showGuideWhenFree)
// and opens on the frame the other closes, so a world paused for one hint is not resumed under
// the next.

#include "game/app/CSingleton.h"

#include <deque>
#include <functional>

class CUIGuide;

namespace vexa {
class Node;
}

class CtGuide : public CSingleton<CtGuide> {
public:
    /** The first step after the tutorial. */
    static constexpr int kFinishedStep = 5;

    CtGuide() = default;
    ~CtGuide() override = default;

    /** The stored step (1 when none is stored). */
    int getStep() const;
    /** Stores s when it is greater than the current step, and restarts the small step at 1;
     *  nothing changes for a step at or below the current one. Afterwards, with the tutorial
     *  finished (step 5 or above), reports tj_newPlayer2 to the host. */
    void setStep(int s);
    /** True during steps 1 to 4. */
    bool isGuideing() const;

    int getSmallStep() const { return _smallStep; }
    void setSmallStep(int n) { _smallStep = n; }
    void addSmallStep() { ++_smallStep; }

    /** On the main thread (next frame), shows the guide with type 0 and widget as the one
     *  button to touch; nothing when the widget has left the stage by then. Waits for an open
     *  guide like showGuideWhenFree. */
    void setWantTouchButton(vexa::Node* widget);

    // ---- one guide at a time ----------------------------------------------------------------
    /** Runs open now when no guide is open and none waits; otherwise keeps it, in order, until
     *  the guides before it have closed (it then runs at the start of the next frame). open
     *  does everything that belongs to showing its guide (a world pause too) and may find its
     *  object gone and show nothing. */
    void showGuideWhenFree(std::function<void()> open);
    /** True while a guide dialog is on stage. */
    bool isGuideOpen() const { return _openGuides > 0; }
    /** Guides waiting for the open one to close. */
    std::size_t getWaitingGuideCount() const { return _waiting.size(); }
    /** The guide on stage (the one shown last while several are), or null. */
    CUIGuide* getShownGuide() const { return _shownGuide; }
    /** A guide dialog entered / left the stage (CUIGuide calls them). */
    void onGuideShown(CUIGuide* guide);
    void onGuideHidden(CUIGuide* guide);

private:
    /** Opens waiting guides, in order, until one is open. */
    void openWaitingGuides();

    int _smallStep = 0;
    int _openGuides = 0;                        // guide dialogs on stage
    CUIGuide* _shownGuide = nullptr;            // on stage (it tells when it leaves); may be null
    std::deque<std::function<void()>> _waiting; // guides to open when none is open
    bool _openQueued = false;                   // openWaitingGuides is queued for the next frame
};
