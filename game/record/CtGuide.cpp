#include "game/record/CtGuide.h"

#include "game/app/CGameStatis.h"
#include "game/record/CGameRecordDataMgr.h"

int CtGuide::getStep() const {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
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
