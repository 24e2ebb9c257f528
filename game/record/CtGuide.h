#pragma once
// CtGuide: the tutorial's step counter, a singleton. The step is stored in the record (its
// key "sk_cnkkldaifnkern", 1 on a fresh install) and only grows: 1 the intro video, 2 the first run,
// 3 back in the menus, 4 roles and tasks, 5 and above finished. The small step (the position
// inside a step) lives in memory only and starts again at 1 with every step. Screens ask it
// what to show; the guide overlay itself is the tutorial dialog (dialog 19).

#include "game/app/CSingleton.h"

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

private:
    int _smallStep = 0;
};
