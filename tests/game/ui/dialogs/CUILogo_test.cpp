// The logo's gate: the data is initialised once, when a server time is known or a time request
// failed, and the entry scene follows when that happened and the logo was up for 2 s.
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/LogoScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"

#include "engine/audio/SilentAudioBackend.h"
#include "support/LoopbackServer.h"

#include <algorithm>
#include <memory>

using testsupport::LoopbackServer;
using uitest::DialogFixture;

class CUILogoTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        CGameRecordDataMgr::StaticInit();
        CEventMgr::getInstance();
        CtGuide::getInstance()->setStep(CtGuide::kFinishedStep); // the entry shows its dialog
    }
    /** How often the data initialisation ran: each run preloads the jump sound (among the
     *  effects that ship). */
    int dataInits() const {
        return static_cast<int>(
            std::count_if(audio->getCalls().begin(), audio->getCalls().end(), [](const auto& c) {
                return c.op == "preloadEffect" && c.path.find("jump_1.ogg") != std::string::npos;
            }));
    }
    void post(int code, int data) {
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, vexa::Value(code), vexa::Value(data)));
    }
};

TEST_F(CUILogoTest, TheGateWaitsForTheTimeOrAFailedRequestAndForTwoSeconds) {
    enum Server { ANSWERS, UNREACHABLE, NONE };
    struct Case {
        const char* what;
        Server server;    // NONE: every request allowed has failed before, only events arrive
        bool knownBefore; // the record knows the time before the logo appears
        int eventFrame;   // a bus event comes before this frame, 0 for none
        int code, data;
        int initFrame;  // frame the data is initialised on, 0 for never
        int entryFrame; // first frame the entry scene runs, 0 for never within 150 frames
    };
    // The logo enters on frame 1 and asks for the time on frame 2; an answer (or the failure)
    // arrives on frame 3. Its 2 s timer ends on frame 61; the entry scene is built at the start
    // of the next frame and runs there. An event between frames opens the gate for the frame
    // that follows.
    const Case cases[] = {
        {"the time server answers", ANSWERS, false, 0, 0, 0, 3, 62},
        {"the time server cannot be reached", UNREACHABLE, false, 0, 0, 0, 3, 62},
        {"the time was known before", ANSWERS, true, 0, 0, 0, 2, 62},
        {"the time arrives after the 2 s", NONE, false, 90, UEV_GAME_TIME_KNOWN, 1712345678, 90, 90},
        {"a failure report without a failed request", NONE, false, 10, UEV_GAME_TIME_FAILED, 0, 0, 0},
        {"no answer at all", NONE, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LoopbackServer> server;
        if (c.server == ANSWERS) {
            server = std::make_unique<LoopbackServer>(LoopbackServer::replying(200, "1712345678"));
            useTimeServer(server->url());
        } else {
            useTimeServer("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/time");
        }
        CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
        record->setTimeRequestConnectTimeout(0.25);
        runPlainScene();
        if (c.server == NONE) {
            // The requests the record store may send have all failed: it asks no more.
            for (int i = 0; i < CGameRecordDataMgr::kMaxTimeRequests; ++i) {
                record->getCurTime();
                step(2);
            }
            ASSERT_EQ(record->getTimeRequestCount(), CGameRecordDataMgr::kMaxTimeRequests);
            ASSERT_EQ(record->getTimeRequestsInFlight(), 0);
        }
        if (c.knownBefore) {
            record->getCurTime();
            step(2);
            ASSERT_NE(record->getCurTime(), 0);
        }
        audio->clearCalls();
        CSceneMgr::getInstance()->runScene(LogoScene::create());
        int initFrame = 0, entryFrame = 0;
        for (int frame = 1; frame <= 150; ++frame) {
            if (frame == c.eventFrame) post(c.code, c.data);
            step();
            if (!initFrame && dataInits() > 0) initFrame = frame;
            if (!entryFrame && running<GameEnterScene>()) entryFrame = frame;
        }
        EXPECT_EQ(initFrame, c.initFrame);
        EXPECT_EQ(entryFrame, c.entryFrame);
        EXPECT_LE(dataInits(), 1) << "once";
        // A time that comes later opens a gate still shut, and initialises nothing twice.
        post(UEV_GAME_TIME_KNOWN, 1712345679);
        post(UEV_GAME_TIME_FAILED, 2);
        EXPECT_EQ(dataInits(), 1);
        // A fresh record for the next case.
        vexa::Director::getInstance()->endScenes();
        delete CGameRecordDataMgr::_singleton;
    }
}
