/*
 * Passes a share success reported by the host to the record manager, which is looked up only when
 * the queued work runs.
 */
#include "game/record/AppActivityNatives.h"

#include "game/record/CGameRecordDataMgr.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

extern "C" void Java_org_vrdm_hopla_AppActivity_onShareSuc(void*, void*) {
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director) return;
    director->getScheduler()->performFunctionInMainThread([] {
        if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->onShareSucCallBack();
    });
}
