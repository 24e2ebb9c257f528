#pragma once
// MovementStateFixture: a started world (story by default, or one that answers as the
// endless world) with the real movement states, whose delayed "start" is held so each test
// starts the player when it wants. It journals the states entered (event 902) and the start
// countdowns (event 1014), and sends the player the events a block, a tap or the world would.

#include "game/app/CEventMgr.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/PlayerStateKinds.h"
#include "game/player/states/CPlayerState.h"
#include "game/player/states/CPlayerState_Start.h"
#include "game/record/CGameRecordDataMgr.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Configuration.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace statetest {

using namespace gametest;

constexpr float kDt = 1.0f / 30;

class MovementStateFixture : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        CGameRecordDataMgr::StaticInit(); // the global configuration (start sprints, revives)
        CEventMgr::getInstance()->registerEventLse(UEC_PLAYER_STATE, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_PLAYER_STATE_ENTER)
                entered.push_back(getPlayerStateText(
                    static_cast<CPlayerState*>(e.getEventData().asPointer())->getStateType()));
            return false;
        });
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_GAME_COUNTDOWN)
                if (auto* s = static_cast<CPlayerState_Start*>(e.getEventData().asPointer()))
                    countdowns.push_back(s->getCountdown());
            return false;
        });
    }
    void TearDown() override {
        if (world) world->end();
        world.reset();
        // The sprint effects load their armatures in the background: the loader goes before
        // the files and the director it reads and answers through.
        vexa::ArmatureDataManager::destroyInstance();
        GameWorldFixture::TearDown();
        vexa::Configuration::destroyInstance();
    }

    /** A started world from desc (story, or endless type); the player at (324, 300). */
    void useWorld(const ValueMap& desc = levelDesc(), bool endless = false) {
        if (world) {
            world->end();
            world->getRootNode()->removeFromParent();
        }
        world.reset(endless ? EndlessTypeWorld::make(desc)
                            : CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc));
        ASSERT_TRUE(world);
        scene->addChild(world->getRootNode());
        world->start();
        holdPlayerStart(world.get());
        usePlayer();
        player->getRenderNode()->setPosition(Vec2(324, 300));
    }
    /** Replaces the world's player by one of role (kept by the fixture). */
    void useRole(const PLAYER_CONFIGDATA& r) {
        role = r;
        ASSERT_TRUE(world->initPlayer(&role, world->getLevelDesc()));
        usePlayer();
        player->getRenderNode()->setPosition(Vec2(324, 300));
    }
    void usePlayer() {
        player = world->getPlayer();
        ASSERT_NE(player, nullptr);
        sys = player->getStateSys();
        ASSERT_NE(sys, nullptr);
        entered.clear();
    }

    /** The player's state made current directly (no table), the journal cleared. */
    void enter(PLAYER_STATE type, USER_EVENTDATA e = USER_EVENTDATA()) {
        ASSERT_NE(sys->changeState(type, "test", e), nullptr) << getPlayerStateText(type);
        entered.clear();
    }
    /** A pedal's landing request with a bounce of strength f. */
    bool bounce(float f = 1.0f) {
        return player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_PEDAL_LAND, Value(f)));
    }
    /** A tap (or Space): the bus's jump input. */
    static void tap() {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_JUMP_INPUT));
    }
    /** Frames stepped until pred holds (at most max; max + 1 when it never did). */
    int stepUntil(const std::function<bool()>& pred, int max = 600) {
        for (int i = 1; i <= max; ++i) {
            step();
            if (pred()) return i;
        }
        return max + 1;
    }
    float y() const { return player->getRenderNode()->getPositionY(); }

    vexa::RefPtr<CGameWorld> world;
    CPlayer* player = nullptr;
    CPlayerStateSys* sys = nullptr;
    PLAYER_CONFIGDATA role; // a test role's record (must outlive its player)
    std::vector<std::string> entered;
    std::vector<int> countdowns;
};

} // namespace statetest
