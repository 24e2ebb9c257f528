#pragma once
// CTask_staticCondition: the base of tasks that check a standing condition of the record
// instead of counting events (they do not listen). Once the condition was met it stays met for
// the task's life, so progress made before a later loss (none yet) cannot be taken back.

#include "game/app/tasks/CTask.h"

class CTask_staticCondition : public CTask {
public:
    // CTask
    bool check() final;

protected:
    CTask_staticCondition() = default;
    /** The condition itself, asked until it first holds. */
    virtual bool testCondition() = 0;

private:
    bool _held = false;
};
