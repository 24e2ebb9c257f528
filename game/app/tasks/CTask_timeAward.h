#pragma once
// CTask_timeAward: a reward open during given hours of the local day (kind 2). The condition
// has "beginHour" and "endHour" (-1: no bound); it holds while the server time's local hour h
// has beginHour <= h < endHour, and never while no server time is known.

#include "game/app/tasks/CTask.h"

class CTask_timeAward : public CTask {
public:
    /** A new task (one reference, the caller's); null when out of memory. */
    static CTask_timeAward* create();

    // CTask
    bool init(const vexa::Value& task) override;
    bool check() override;
    /** (1, 1) while open, else (0, 1). */
    std::pair<int, int> getProgress() override;

    int getBeginHour() const { return _beginHour; }
    int getEndHour() const { return _endHour; }

protected:
    CTask_timeAward() = default;

private:
    int _beginHour = -1;
    int _endHour = -1;
};
