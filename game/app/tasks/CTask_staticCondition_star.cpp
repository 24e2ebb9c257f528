/*
 * Compares the stars earned in a set of chapters with a needed sum and finds a level to send the
 * player to. init fills _chapters and _starNum, on which the other methods work. The stars are
 * read from the record store at each call, so the task adds no entries of its own to its record.
 * onGo posts the level that getGoLevel picks.
 */
#include "game/app/tasks/CTask_staticCondition_star.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"

#include <climits>
#include <new>

CTask_staticCondition_star* CTask_staticCondition_star::create() {
    return new (std::nothrow) CTask_staticCondition_star();
}

bool CTask_staticCondition_star::init(const vexa::Value& task) {
    if (!CTask::init(task)) return false;
    vexa::Value condition = vexa::valueForKey(task.asValueMap(), "condition");
    // The conditional yields a copy of the first element before the assignment; assigning the
    // element directly would replace the list that holds it.
    if (condition.getType() == vexa::Value::Type::VECTOR)
        condition = condition.asValueVector().empty() ? vexa::Value() : condition.asValueVector().front();
    const vexa::ValueMap& c = condition.asValueMap();
    _chapters.clear();
    // A set, so a chapter named twice is held once: "1#1#2" gives chapters 1 and 2.
    for (const std::string& chapter : splitStr(vexa::valueForKey(c, "levels").asString(), "#"))
        if (!chapter.empty()) _chapters.insert(recordIntOfText(chapter));
    _starNum = recordIntOfText(vexa::valueForKey(c, "starNum").asString());
    return true;
}

bool CTask_staticCondition_star::testCondition() {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    // Without a store the condition does not hold, and check will ask again next time.
    return store && store->getChaptersStarNum(_chapters) >= _starNum;
}

std::pair<int, int> CTask_staticCondition_star::getProgress() {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    return {store ? store->getChaptersStarNum(_chapters) : 0, _starNum};
}

bool CTask_staticCondition_star::hasGo() {
    // Goes through check, so once the condition has held the button stays hidden.
    return !check();
}

// Walks the whole level table and keeps the lowest order among levels still short of 3 stars. The
// table's own sequence therefore does not decide, except between levels of equal order.
std::string CTask_staticCondition_star::getGoLevel() const {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    if (!store) return std::string();
    std::string best;
    long long bestOrder = LLONG_MAX;
    for (const vexa::Value& entry : store->getLevelTable()) {
        const vexa::ValueMap& chapter = entry.asValueMap();
        const int number = vexa::valueForKey(chapter, "bLevelNumber").asInt();
        if (!_chapters.count(number)) continue;
        for (const auto& [key, level] : vexa::valueForKey(chapter, "maps").asValueMap()) {
            (void)key;
            const std::string name = vexa::valueForKey(level.asValueMap(), "levelName").asString();
            if (name.empty() || store->getLevelStarNum(name) >= 3) continue;
            const std::vector<std::string> parts = splitStr(name, "-");
            // Level "2-7" of chapter 2 gives 20007 and "2-10" gives 20010, so 7 comes before 10,
            // which comparing the names as text would reverse. A name without "-" counts as level
            // 0 of its chapter. The cast keeps a large chapter number from overflowing.
            const long long order =
                static_cast<long long>(number) * 10000 + (parts.size() > 1 ? recordIntOfText(parts[1]) : 0);
            if (order < bestOrder) {
                bestOrder = order;
                best = name;
            }
        }
    }
    return best;
}

void CTask_staticCondition_star::onGo() {
    const std::string level = getGoLevel();
    if (level.empty()) return;
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_SELECT_LEVEL), vexa::Value(level)));
}
