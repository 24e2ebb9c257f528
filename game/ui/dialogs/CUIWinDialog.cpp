/*
 * Pays out a won run, rates it with 1 to 3 stars, opens the next level and leads on from there.
 * init adds the gold and announces the win; uiOnEnter then rates the run, fills the labels,
 * updates the record and starts the star animation. _gold and _stars carry the results between
 * these steps, and the gold is paid before it is shown. The buttons lead home, to a restart or
 * along the chain of next levels, with the guide's steps 2 and 3 changing where they go.
 */
#include "game/ui/dialogs/CUIWinDialog.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/player/CPlayer.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/RunDialogActions.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CGameWorld.h"
#include "game/world/CResultCondition_GlowwormNum.h"
#include "game/world/CResultCondition_Time.h"
#include "game/world/CResultCondition_coinNum.h"
#include "game/world/CResultCondition_oneCoinNum.h"
#include "game/world/EGameState.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

using namespace dialogwidgets;

namespace {

// ---- stars --------------------------------------------------------------------------------

// A count goal's stars: met to 80 % or more 3, to 60 % 2, below 1, when the goal is "at least"
// (comparisons 3 and 4); any other goal met counts 3.
template <class T>
int countGoalStars(const T* cond, int count) {
    if (cond->op != CResultCondition::OP_GREATER && cond->op != CResultCondition::OP_GREATER_EQUAL) return 3;
    // The larger of the two bounds is the base for the percentages. With target 50 and limit 100
    // the base is 100, so 55 collected gives 1 star, 70 gives 2 and 85 gives 3.
    const float target = static_cast<float>(std::max(cond->target, cond->limit));
    const float c = static_cast<float>(count);
    if (c < 0.6f * target) return 1;
    if (c < 0.8f * target) return 2;
    return 3;
}

// What was collected decides: a score goal gives 3; else the first kind of collection the
// level has (one coin kind, all coins, glow-worms), the last of its win conditions deciding;
// no collection goal gives 3.
int collectionStars(const CGameResultChecker* checker, const CPlayer* player) {
    if (checker->getCondition(CResultCondition::TYPE_SCORE)) return 3;
    for (CResultCondition::TYPE t : {CResultCondition::TYPE_ONE_COIN_NUM, CResultCondition::TYPE_COIN_NUM,
                                     CResultCondition::TYPE_GLOWWORM_NUM}) {
        // The first kind that has conditions ends the search, so a level with both a one-coin goal
        // and a glow-worm goal is rated on the coins alone.
        const std::vector<CResultCondition*> conds = checker->getConditionVec(t);
        if (conds.empty()) continue;
        int stars = 3;
        for (const CResultCondition* c : conds) {
            // Conditions with another result are passed over; if none has EGS_WON, the starting 3
            // stands.
            if (c->result != EGS_WON) continue;
            // The casts below rely on getConditionVec(t) returning only conditions of type t, so a
            // kind added to the list above needs its own case here.
            switch (t) {
            case CResultCondition::TYPE_ONE_COIN_NUM: {
                const auto* one = static_cast<const CResultCondition_oneCoinNum*>(c);
                stars = countGoalStars(one, player ? player->getOneCoinNum(one->coinType) : 0);
                break;
            }
            case CResultCondition::TYPE_COIN_NUM:
                stars = countGoalStars(static_cast<const CResultCondition_coinNum*>(c),
                                       player ? player->getGoldCoinNum() : 0);
                break;
            default:
                stars = countGoalStars(static_cast<const CResultCondition_GlowwormNum*>(c),
                                       player ? player->getGlowwormNum() : 0);
                break;
            }
        }
        return stars;
    }
    return 3;
}

// ---- the next level ---------------------------------------------------------------------------

vexa::ValueMap readLevel(const std::string& path) {
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    // A missing file or empty path yields an empty map instead of an error; uiOnEnter recognises
    // it by the empty levelName and opens nothing.
    return files && !path.empty() && files->isFileExist(path) ? files->getValueMapFromFile(path)
                                                              : vexa::ValueMap();
}

bool levelExists(const std::string& path) {
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    return files && !path.empty() && files->isFileExist(path);
}

void setLabelNumber(vexa::Node* label, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", n);
    setText(label, text);
}

} // namespace

// Rates the run by its time conditions if the level has any, and otherwise by its height
// conditions. Either can hand over to collectionStars, and when several conditions apply, the last
// one decides. Without a world or checker, or with no condition that matches, the result is 1.
int CUIWinDialog::countStars(CGameWorld* world) {
    const CGameResultChecker* checker = world ? world->getResultChecker() : nullptr;
    if (!checker) return 1;
    const CPlayer* player = world->getPlayer();
    int stars = 1;
    const std::vector<CResultCondition*> times = checker->getConditionVec(CResultCondition::TYPE_TIME);
    if (!times.empty()) {
        for (const CResultCondition* c : times) {
            if (c->result == EGS_LOST) {
                // The part of the time limit used: the less, the more stars.
                const float limit = static_cast<const CResultCondition_Time*>(c)->target;
                const float used = std::max(world->getThisGameUseTime(), 0.0f);
                // With a limit of 100, a used time of 85 gives 1 star, 70 gives 2 and 50 gives 3.
                stars = used >= 0.8f * limit ? 1 : used >= 0.6f * limit ? 2 : 3;
            } else if (c->result == EGS_WON) {
                stars = collectionStars(checker, player);
            }
        }
    } else {
        for (const CResultCondition* c : checker->getConditionVec(CResultCondition::TYPE_HEIGHT))
            if (c->result == EGS_WON) stars = collectionStars(checker, player);
    }
    // Keeps the range the animation names depend on, as uiOnEnter builds "state1_1" to "state3_1"
    // from this number.
    return std::clamp(stars, 1, 3);
}

// Follows the NextLevelPath links from the given level, passing over award levels whose stars are
// already won, and returns the first one left. An empty result has two meanings, told apart by
// notOpen: true when a level was found but is still closed, false when the chain ended or looped.
// For example, an award level with 2 stars that links to an open story level yields the story
// level's path.
std::string CUIWinDialog::nextLevelToPlay(const std::string& from, bool* notOpen) {
    if (notOpen) *notOpen = false;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    std::set<std::string> visited;
    std::string path = from;
    // Each round either returns or moves to the next link, and a path seen before stops the walk,
    // so the loop ends even when levels link in a circle.
    while (true) {
        // A chain that runs back into itself, or ends in nothing, leads nowhere.
        if (!levelExists(path) || !visited.insert(path).second) return "";
        const vexa::ValueMap level = readLevel(path);
        const std::string name = vexa::valueForKey(level, "levelName").asString();
        const bool award = vexa::valueForKey(level, "awardLevel").asBool();
        // Without a record store no level is skipped and the open check below does not apply, so
        // the starting level is returned if its file exists.
        if (award && record && record->getLevelStarNum(name) > 0) {
            path = vexa::valueForKey(level, "NextLevelPath").asString();
            continue;
        }
        if (record && !record->isOpenLevel(name)) {
            if (notOpen) *notOpen = true;
            return "";
        }
        return path;
    }
}

bool CUIWinDialog::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    vexa::ui::Widget* home = bindButton("Button_home", [this] { onHome(); });
    vexa::ui::Widget* next = bindButton("Button_nextlevel", [this] { onNextLevel(); });
    bindButton("Button_restart", [this] { onRestart(); });
    if (auto* stars = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_sl"))) {
        // Each count's stars pop in, then twinkle.
        stars->getAnimation()->setMovementEventCallFunc(
            [](vexa::Armature* a, vexa::MovementEventType type, const std::string& name) {
                // The first six characters of "state2_1" are "state2", so the movement started
                // next is "state2_2". When a twinkle completes, its name matches none of the
                // three, so it does not start anything again.
                if (type != vexa::MovementEventType::COMPLETE) return;
                for (const char* pop : {"state1_1", "state2_1", "state3_1"})
                    if (name == pop) a->getAnimation()->play(name.substr(0, 6) + "_2", -1, 1);
            });
    }
    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    // Worked out and paid once in init and kept in _gold, so uiOnEnter shows exactly the sum that
    // was paid and entering the stage again does not pay a second time.
    _gold = p ? p->calculateGetGoldCoin() : 0;
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->addGold(_gold);
    // Sent after the gold is added, so a listener that reads the record finds it already there.
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_LEVEL_WON));
    if (CtGuide* guide = CtGuide::getInstance()) {
        // The wanted button must match the step its handler moves on: onNextLevel takes step 2 to
        // 3, and onHome takes step 3 to 4.
        if (guide->getStep() == 2 && next) guide->setWantTouchButton(next);
        if (guide->getStep() == 3 && home) guide->setWantTouchButton(home);
    }
    playOpenAnimation();
    return true;
}

void CUIWinDialog::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    playSound("complete.ogg");
    CGameWorld* w = rundialog::currentWorld();
    CPlayer* p = w ? w->getPlayer() : nullptr;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    _stars = countStars(w);
    setLabelNumber(getNodeChildRecursive("lbl_scroe"), !p               ? 0
                                                       : w->type() == 2 ? p->calculateTotalScore()
                                                                        : p->getManifestationScore());
    setLabelNumber(getNodeChildRecursive("lbl_goldCoin"), _gold);
    const std::string levelName = w ? w->getLevelName() : std::string();
    // Without a record store or world, this run's stars stand in for the stored result.
    const int best = record && w ? record->refreshLevelStarNum(levelName, _stars) : _stars;

    // The next level opens; a level opened now makes the menu forget the chapter page it
    // remembered (so it shows the new level), unless it remembered none.
    if (w && record) {
        const vexa::ValueMap next = readLevel(w->getNextLevelPath());
        const std::string nextName = vexa::valueForKey(next, "levelName").asString();
        if (!nextName.empty()) {
            // Has to be read before refreshNewestLevelName, which opens the level; read
            // afterwards, it could no longer tell a newly opened level from an old one.
            const bool wasOpen = record->isOpenLevel(nextName);
            record->refreshNewestLevelName(nextName);
            if (!wasOpen && record->getSelectMapName() != "0-0") record->changeSelectMapName("");
        }
    }

    if (auto* stars = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_sl"))) {
        char movement[16];
        // Two stars give "state2_1"; when it completes, the handler set in init goes on to
        // "state2_2".
        std::snprintf(movement, sizeof movement, "state%d_1", _stars);
        stars->getAnimation()->play(movement, -1, 0);
    }
    // An award level wins its stars once: it cannot be played again for more.
    if (w && w->isAwardLevel() && best > 0)
        if (vexa::ui::Widget* restart = getWidget("Button_restart")) {
            restart->setTouchEnabled(false);
            restart->setBright(false);
        }
    // The report carries the value returned by the record, not the stars of this run, which may
    // differ on a replay.
    if (w) CGameStatis::tj_winJQLevel(levelName, best, w->getThisGameUseTime(), w->getReviveCount());
}

void CUIWinDialog::onHome() {
    // The step moves before the scene change, so the start scene already finds the guide at step
    // 4.
    if (CtGuide* guide = CtGuide::getInstance(); guide && guide->getStep() == 3) guide->setStep(4);
    rundialog::goToStartScene();
}

void CUIWinDialog::onRestart() {
    CGameWorld* w = rundialog::currentWorld();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // The same rule as the dimmed button in uiOnEnter, checked against the record again, so it
    // holds even if the handler is reached another way.
    if (w && record && w->isAwardLevel() && record->getLevelStarNum(w->getLevelName()) > 0) return;
    rundialog::restartLevel();
}

void CUIWinDialog::onNextLevel() {
    CtGuide* guide = CtGuide::getInstance();
    // At guide step 2 the button goes to GameEnterScene instead of the next level, so neither the
    // power check nor the level chain below applies.
    if (guide && guide->getStep() == 2) {
        guide->setStep(3);
        if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(GameEnterScene::create());
        return;
    }
    CGameWorld* w = rundialog::currentWorld();
    const std::string first = w ? w->getNextLevelPath() : std::string();
    // Checked before the power, so a player who has finished the last level goes to the start
    // scene instead of being refused for lack of power.
    if (!levelExists(first)) {
        rundialog::goToStartScene();
        return;
    }
    // The next level is a story level: its run costs 1.
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // A missing record store counts as a refusal here, unlike in CUIMain::onClickStart, where the
    // run starts without one.
    if (!record || record->checkRunPower(1) != PURCHASE_DONE) {
        rundialog::refuseForLackOfPower();
        return;
    }
    bool notOpen = false;
    const std::string path = nextLevelToPlay(first, &notOpen);
    // A next level that is still closed leaves the dialog as it is, so the player can still choose
    // home or restart.
    if (notOpen) return;
    // Reached when the first next level exists but the chain runs out, for instance when it is an
    // award level already won that links to nothing.
    if (path.empty()) {
        rundialog::goToStartScene();
        return;
    }
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(GameLoadingScene::createScene(path));
}
