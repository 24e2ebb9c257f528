/*
 * Gathers a run's figures from three sources: a tick observer that appends durations, a bus
 * listener that counts entered player states, and a look at the open dialogs after each frame.
 * figures() merges them with the front world's state over the level view's map. afterFrame() does
 * nothing until attach() has been called. Both callbacks capture this, so detach() has to run
 * before the object goes; the destructor calls it too.
 */
#include "host/RunFigures.h"

#include "host/LevelViewer.h"
#include "host/RunReport.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameScene.h"
#include "game/player/CPlayer.h"
#include "game/player/states/CPlayerState.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIWinDialog.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

namespace hoplahost {

namespace {

/** The dialogs a run ends on, in the order they are looked for. */
constexpr int kResultDialogs[] = {DT_WIN, DT_LOST, DT_LOST2, DT_WUJIN};

// Looked up afresh on every call, so no world pointer is held from one frame to the next. Null
// without a manager or a front world.
CGameWorld* runningWorld() {
    CGameWorldMgr* mgr = CGameWorldMgr::_singleton;
    return mgr ? mgr->getFrontGameWorld() : nullptr;
}

} // namespace

RunFigures::~RunFigures() {
    detach();
}

void RunFigures::attach() {
    _attached = true;
    // One sample is kept per tick for as long as the observer is set; nothing clears the list when
    // a level restarts or attach() is called again.
    CGameWorld::setTickObserver([this](double ms) { _tickMs.push_back(ms); });
}

void RunFigures::detach() {
    if (_attached) CGameWorld::setTickObserver({});
    _attached = false;
    // If the bus has already gone, the id is simply forgotten. Zeroing it makes a second detach()
    // harmless, and the counts stay readable afterwards.
    if (_busId != 0)
        if (CEventMgr* bus = CEventMgr::_singleton) bus->unRegisterEventLse(_busId);
    _busId = 0;
}

void RunFigures::afterFrame() {
    if (!_attached) return;
    // Tried again each frame while the id is 0, because the bus may appear after attach(). A
    // nonzero id stops further registration, which would count each event twice.
    if (_busId == 0)
        if (CEventMgr* bus = CEventMgr::_singleton)
            _busId = bus->registerEventLse(UEC_PLAYER_STATE, [this](USER_EVENTDATA e) {
                if (e.getEventCodeInt() != UEV_PLAYER_STATE_ENTER) return false;
                const vexa::Value& data = e.getEventData();
                // The type test proves only that a pointer is stored; the cast relies on the
                // sender having put a CPlayerState there.
                const auto* state = data.getType() == vexa::Value::Type::POINTER
                                        ? static_cast<const CPlayerState*>(data.asPointer())
                                        : nullptr;
                if (!state) return false;
                // Entries are counted by state, so a jump followed by a double jump gives jumps 1
                // and double_jumps 1, not jumps 2.
                switch (state->getStateType()) {
                case PS_JUMP:
                    ++_jumps;
                    break;
                case PS_TWO_JUMP:
                    ++_doubleJumps;
                    break;
                case PS_DEAD:
                    ++_deaths;
                    break;
                default:
                    break;
                }
                return false;
            });
    // The dialog the run shows last (a revive closes the lose dialog; a restart starts over).
    if (CUISystem* ui = CUISystem::_singleton) {
        // 0 means none found yet, so the first open type in kResultDialogs order wins: with DT_WIN
        // and DT_LOST both open, DT_WIN is noted.
        int open = 0;
        for (int type : kResultDialogs)
            if (!open && ui->isDialogOpen(type)) open = type;
        // With no result dialog open, the noted type is kept unless the world is playing again. A
        // dialog closed after the run has ended therefore still appears in the report.
        if (open)
            _dialogType = open;
        else if (CGameWorld* w = runningWorld(); w && w->getGameState() == EGS_PLAYING)
            _dialogType = 0;
    }
}

vexa::ValueMap RunFigures::figures() const {
    vexa::ValueMap run = levelRunFigures();
    CGameWorld* w = runningWorld();
    // Without a world the keys below are absent, not zero.
    if (!w) return run;
    CPlayer* player = w->getPlayer();
    const bool won = w->getGameState() == EGS_WON;
    const DialogTypeRow* row = _dialogType ? findDialogType(_dialogType) : nullptr;
    const RunReport::Summary tick = RunReport::summarize(_tickMs);
    // Without a player the level view's own height stays in the map, while the score below falls
    // to 0.
    if (player) run["height_m"] = vexa::Value(pixelHeight2m(player->getHighestY()));
    run["stars"] = vexa::Value(won ? CUIWinDialog::countStars(w) : 0);
    run["score"] = vexa::Value(player ? player->calculateTotalScore() : 0);
    run["coins"] = vexa::Value(w->getGoldCoinPickups());
    run["jumps"] = vexa::Value(_jumps);
    run["double_jumps"] = vexa::Value(_doubleJumps);
    run["deaths"] = vexa::Value(_deaths);
    run["revives"] = vexa::Value(w->getReviveCount());
    run["dialog"] = vexa::Value(row ? std::string(row->className) : std::string());
    run["dialog_type"] = vexa::Value(_dialogType);
    run["tick_ms"] = vexa::Value(vexa::ValueMap{{"p50", vexa::Value(tick.p50)},
                                                {"p95", vexa::Value(tick.p95)},
                                                {"p99", vexa::Value(tick.p99)},
                                                {"max", vexa::Value(tick.max)}});
    return run;
}

} // namespace hoplahost
