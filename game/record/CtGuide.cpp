/*
 * Moves the stored tutorial step forward and lets guide overlays open one after another. Requests
 * enter _waiting through showGuideWhenFree, and openWaitingGuides runs them until one reports
 * itself through onGuideShown. onGuideHidden then schedules the next round on the main thread.
 */
#include "game/record/CtGuide.h"

#include "game/app/CGameStatis.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"

#include <utility>

int CtGuide::getStep() const {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // Without a record the step reads as 1, so isGuideing answers true.
    return record ? record->getGuideStep() : 1;
}

void CtGuide::setStep(int s) {
    if (s > getStep()) {
        if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->changeGuideStep(s);
        _smallStep = 1;
    }
    if (getStep() > 4) CGameStatis::tj_newPlayer2();
}

bool CtGuide::isGuideing() const {
    const int step = getStep();
    return step >= 1 && step <= 4;
}

void CtGuide::setWantTouchButton(vexa::Node* widget) {
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director || !widget) return;
    // The RefPtr keeps the button alive until the callback has run, and the guide is looked up
    // again because it may be gone by then.
    director->getScheduler()->performFunctionInMainThread([button = vexa::RefPtr<vexa::Node>(widget)] {
        CtGuide* guide = CtGuide::_singleton;
        if (!guide) return;
        guide->showGuideWhenFree([button] {
            // A button whose screen went away in the meantime waits for nothing.
            if (button->isRunning()) CUIGuide::open(0, button.get(), nullptr);
        });
    });
}

void CtGuide::showGuideWhenFree(std::function<void()> open) {
    if (!open) return;
    _waiting.push_back(std::move(open));
    // A size of 1 means no earlier request is waiting; otherwise the new one keeps its place
    // behind them.
    if (_waiting.size() == 1 && !isGuideOpen()) openWaitingGuides();
}

void CtGuide::onGuideShown(CUIGuide* guide) {
    ++_openGuides;
    _shownGuide = guide;
}

void CtGuide::onGuideHidden(CUIGuide* guide) {
    if (_openGuides > 0) --_openGuides;
    // An older guide that leaves late must not clear the pointer to a newer one.
    if (_shownGuide == guide) _shownGuide = nullptr;
    if (isGuideOpen() || _waiting.empty() || _openQueued) return;
    // Not from inside the hiding guide's own exit: the next one opens at the start of the next
    // frame, before the world it pauses ticks again.
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director) return;
    _openQueued = true;
    director->getScheduler()->performFunctionInMainThread([] {
        if (CtGuide* guide = CtGuide::_singleton) {
            guide->_openQueued = false;
            guide->openWaitingGuides();
        }
    });
}

void CtGuide::openWaitingGuides() {
    while (!isGuideOpen() && !_waiting.empty()) {
        // Taken off the queue before it runs, since open may itself call showGuideWhenFree and
        // change _waiting. If it shows no guide, the loop goes on to the next.
        std::function<void()> open = std::move(_waiting.front());
        _waiting.pop_front();
        open();
    }
}
