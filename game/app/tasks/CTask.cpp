/*
 * Carries what the task kinds share: reading the file's map, paying a reward once, and turning
 * progress into record text and back. finish asks the subclass's check, marks the claim, pays each
 * award, announces the change and then writes the record. The text is built from getRecordMap, so
 * a subclass that adds entries there must read them back in its own unSerialize. A task starts out
 * claimed, so unSerialize has to run before finish can pay.
 */
#include "game/app/tasks/CTask.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"

#include <algorithm>

namespace {

void post(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code)));
}

} // namespace

CTask::~CTask() = default;

bool CTask::onUserEvent(USER_EVENTDATA) {
    return false;
}

bool CTask::init(const vexa::Value& task) {
    if (task.getType() != vexa::Value::Type::MAP) return false;
    const vexa::ValueMap& m = task.asValueMap();
    _id = vexa::valueForKey(m, "id").asInt();
    _kind = vexa::valueForKey(m, "type").asInt();
    _title = vexa::valueForKey(m, "taskTitle").asString();
    _description = vexa::valueForKey(m, "taskDesc").asString();
    _icon = vexa::valueForKey(m, "iconPath").asString();
    _award = vexa::valueForKey(m, "taskAward");
    return true;
}

bool CTask::finish() {
    // A retired task's record belongs to the task that replaced it: a claim here would give the
    // reward without recording it, and the new task would give it again.
    if (_retired || _awarded || !check()) return false;
    // Claimed before anything is given: an award's own events (a role unlocked) may reach code
    // that asks this task again.
    _awarded = true;
    // A value that is neither a map nor a list pays nothing, yet the task still counts as claimed.
    if (_award.getType() == vexa::Value::Type::MAP) {
        giveAward(_award.asValueMap());
    } else if (_award.getType() == vexa::Value::Type::VECTOR) {
        for (const vexa::Value& a : _award.asValueVector())
            if (a.getType() == vexa::Value::Type::MAP) giveAward(a.asValueMap());
    }
    post(UEV_GAME_TASK_CHANGED);
    // Comes after the awards, so the store's record() runs once both they and the claim are in the
    // store.
    record();
    return true;
}

void CTask::giveAward(const vexa::ValueMap& award) {
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    if (!store) return;
    const std::string type = vexa::valueForKey(award, "type").asString();
    // A negative amount in the file is damage, not a price.
    const int num = std::max(0, vexa::valueForKey(award, "num").asInt());
    if (type == "goldCoin") {
        store->addGold(num);
    } else if (type == "gem") {
        store->addGem(num);
    } else if (type == "power") {
        store->addPower(num);
    } else if (type == "role") {
        const int role = vexa::valueForKey(award, "roleId").asInt();
        // Only a role below level 1 is raised; one the player already has keeps its level.
        if (store->getRoleLv(role) < 1) store->changeRoleLv(role, 1);
    } else {
        // An unknown type changes nothing in the store, so the event below is skipped as well.
        return;
    }
    post(UEV_GAME_RECORD_CHANGED);
}

std::map<std::string, std::string> CTask::getRecordMap() {
    return {};
}

// Each entry ends in a comma and the claim closes the text: a count of 3 for "coin" on an open
// task gives "coin=3,getAward=0".
std::string CTask::serialize2Str() {
    std::string text;
    for (const auto& [name, value] : getRecordMap())
        text += name + "=" + value + ",";
    return text + "getAward=" + (_awarded ? "1" : "0");
}

// Only splits the text; the map overload it ends in is virtual, so a subclass receives the entries
// too. Pieces without "=" are dropped, and an empty text therefore arrives as an empty map.
void CTask::unSerialize(const std::string& text) {
    std::map<std::string, std::string> entries;
    for (const std::string& entry : splitStr(text, ",")) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        entries.emplace(entry.substr(0, eq), entry.substr(eq + 1)); // the first of a name stays
    }
    unSerialize(entries);
}

void CTask::unSerialize(const std::map<std::string, std::string>& record) {
    const auto it = record.find("getAward");
    _awarded = it != record.end() && (it->second == "true" || recordIntOfText(it->second) != 0);
}

void CTask::record() {
    if (_retired) return;
    CGameRecordDataMgr* store = CGameRecordDataMgr::getInstance();
    if (!store) return;
    const std::string text = serialize2Str();
    if (!text.empty()) {
        if (_category == CATEGORY_DAY)
            store->changeDayTaskRecord(_id, text);
        else
            store->changeGrowTaskRecord(_id, text);
    }
    store->record();
}

void CTask::retire() {
    _retired = true;
    dropUserEventLse();
}
