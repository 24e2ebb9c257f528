#include "game/world/CWorldObjectHandle.h"

#include "support/GameWorldFixture.h"

#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

// A layer object that asks to leave the world from its own tick and looks at its handle then.
class Leaver : public CGameObject_haveRender {
public:
    static Leaver* create() {
        auto* l = new Leaver();
        l->setRenderNode(vexa::Node::create());
        l->autorelease();
        return l;
    }
    void userTick(float) override {
        if (!leave || !_gameWorld) return;
        _gameWorld->removeGameObject(this, -1);
        seenDuringTick = CWorldObjectHandle<Leaver>(this).get();
        leave = false;
    }
    bool leave = false;
    Leaver* seenDuringTick = this;
};

class WorldObjectHandleTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        world = makeWorld(levelDesc());
        ASSERT_NE(world, nullptr);
        world->start();
    }
    vexa::Scheduler* scheduler() { return director->getScheduler(); }
    CGameWorld* world = nullptr;
};

} // namespace

TEST_F(WorldObjectHandleTest, QueuedWorkRunsOnlyWhileTheObjectIsInTheWorld) {
    struct Case {
        const char* what;
        std::function<void(Probe*)> meanwhile; // between queueing and the next frame
        bool runs;
    } cases[] = {
        {"still in the world", [](Probe*) {}, true},
        {"taken out of the world", [this](Probe* p) { world->removeGameObject(p, 1); }, false},
        {"left its world pointer", [](Probe* p) { p->setGameWorld(nullptr); }, false},
    };
    for (const Case& c : cases) {
        Probe* probe = Probe::create(nullptr);
        vexa::RefPtr<Probe> keep(probe);
        world->getMapLayer(1)->addGameObject(probe);
        int calls = 0;
        scheduler()->performFunctionInMainThread(whileInWorld(probe, [&calls, probe](Probe* p) {
            EXPECT_EQ(p, probe);
            ++calls;
        }));
        c.meanwhile(probe);
        step();
        EXPECT_EQ(calls, c.runs ? 1 : 0) << c.what;
        world->removeGameObject(probe, 1);
    }
}

TEST_F(WorldObjectHandleTest, WorkForAnObjectThatDiedDoesNothing) {
    Probe* probe = Probe::create(nullptr);
    world->getMapLayer(1)->addGameObject(probe);
    CWorldObjectHandle<Probe> handle(probe);
    bool called = false;
    scheduler()->scheduleOnce(whileInWorld(probe, [&called](Probe*, float) { called = true; }), this, 0.5,
                              "later");
    EXPECT_EQ(handle.get(), probe);
    world->removeGameObject(probe, 1); // the layer held the last lasting reference
    step(30);                          // the probe is freed at the end of the first frame
    EXPECT_FALSE(called);
    EXPECT_EQ(handle.getAlive(), nullptr);
    EXPECT_FALSE(handle.refersTo(probe));
}

TEST_F(WorldObjectHandleTest, ARemovalAskedDuringTheTickCountsAsGoneAtOnce) {
    Leaver* leaver = Leaver::create();
    world->getMapLayer(1)->addGameObject(leaver);
    CWorldObjectHandle<Leaver> handle(leaver);
    vexa::RefPtr<Leaver> keep(leaver);
    step();
    EXPECT_EQ(handle.get(), leaver);
    leaver->leave = true;
    step();
    EXPECT_EQ(leaver->seenDuringTick, nullptr); // asked to leave, still in the layer until the tick ends
    EXPECT_EQ(leaver->getGameWorld(), nullptr); // and gone after it
    EXPECT_EQ(handle.getAlive(), leaver);       // alive while kept
}

TEST_F(WorldObjectHandleTest, TheCallKeepsTheObjectAliveWhenItsOwnerLetsGo) {
    auto owner = std::make_shared<vexa::RefPtr<Probe>>(Probe::create(nullptr));
    Probe* probe = owner->get();
    probe->setGameWorld(world);
    step(); // the pool lets go: the owner holds the only reference
    CWorldObjectHandle<Probe> handle(probe);
    int codesAfter = -1;
    scheduler()->performFunctionInMainThread(whileInWorld(probe, [owner, &codesAfter](Probe* p) {
        owner->reset();                                 // the last lasting reference goes
        codesAfter = static_cast<int>(p->codes.size()); // p is still valid for the rest of the call
    }));
    step();
    EXPECT_EQ(codesAfter, 0);
    EXPECT_EQ(handle.getAlive(), nullptr); // freed once the call returned
    EXPECT_EQ(CWorldObjectHandle<Probe>(nullptr).get(), nullptr);
}
