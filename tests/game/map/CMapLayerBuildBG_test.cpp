#include "game/map/CMapLayerBuildBG.h"

#include "game/map/CMapLayerYCircularNode.h"
#include "support/GameWorldFixture.h"
#include "support/TestSupport.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/base/Random.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>

using namespace gametest;

namespace {

/** A wall piece layout (compiled form): a piece of the given height, a "top" cap of topH on it
 *  and a "bottom" cap of bottomH hanging from bottomY (anchor at its top edge); decorations
 *  are the shipped chapter 1 armatures when withArmatures, else plain nodes. */
std::string wallLayout(float pieceH, float topH, float bottomH, float bottomY, bool left,
                       bool withArmatures) {
    const std::string deco = left ? "ArmatureL" : "ArmatureR";
    auto arm = [&](const std::string& name, const std::string& armature) {
        if (!withArmatures) return "{\"kind\": \"Node\", \"name\": \"" + name + "\"}";
        return "{\"kind\": \"Armature\", \"name\": \"" + name +
               "\", \"file\": \"mapSection/res/arm/wall_1.ExportJson\", \"armature\": \"" + armature + "\"}";
    };
    const std::string side = left ? "L" : "R";
    return "{\"format\": \"hopla-layout\", \"version\": 1, \"root\": {\"kind\": \"Node\", \"name\": "
           "\"piece\", "
           "\"size\": [100, " +
           std::to_string(pieceH) +
           "], \"children\": ["
           "{\"kind\": \"ImageView\", \"name\": \"mid\", \"size\": [100, " +
           std::to_string(pieceH) +
           "], \"anchor\": [0, 0]},"
           "{\"kind\": \"ImageView\", \"name\": \"top\", \"size\": [100, " +
           std::to_string(topH) + "], \"anchor\": [0, 0], \"pos\": [0, " + std::to_string(pieceH) +
           "]},"
           "{\"kind\": \"ImageView\", \"name\": \"bottom\", \"size\": [100, " +
           std::to_string(bottomH) + "], \"anchor\": [0, 1], \"pos\": [0, " + std::to_string(bottomY) +
           "]}," + arm(deco, "wall_1_" + side) + "," + arm("ArmatureBack", "wall_1_back" + side) + "]}}";
}

class BuildBGTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        vexa::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        vexa::Random::getInstance().setSeed(7);
    }
    void TearDown() override {
        vexa::ui::LayoutReader::unregisterNodeCreator("Armature");
        vexa::ui::LayoutReader::unregisterNodeCreator("Particle");
        GameWorldFixture::TearDown();
        vexa::SpriteFrameCache::destroyInstance();
        vexa::ArmatureDataManager::destroyInstance();
    }

    struct Walls {
        float pieceH = 500.0f, topH = 0.0f, bottomH = 0.0f, bottomY = 0.0f;
        bool armatures = false;
    };
    /** Writes the wall pair under the temporary folder; returns the two layout paths. */
    std::pair<std::string, std::string> writeWalls(const Walls& w, const std::string& name = "wall") {
        testsupport::writeFile(dir.file(name + "_L.csb"),
                               wallLayout(w.pieceH, w.topH, w.bottomH, w.bottomY, true, w.armatures));
        testsupport::writeFile(dir.file(name + "_R.csb"),
                               wallLayout(w.pieceH, w.topH, w.bottomH, w.bottomY, false, w.armatures));
        vexa::FileUtils::getInstance()->purgeCachedEntries();
        return {name + "_L.csb", name + "_R.csb"};
    }

    /** A world whose layers carry walls (and, when cloud is set, the shipped cloud band), each
     *  layer's map mapHeight pixels high; it enters the scene once its sections are stacked. */
    CGameWorld* buildWorld(const Walls& w, float mapHeight, int layers = 1, bool beginGround = false,
                           const std::string& levelName = "1-1", bool cloud = false) {
        auto [l, r] = writeWalls(w);
        ValueMap desc = levelDesc(layers);
        desc["levelName"] = Value(levelName);
        desc["isBeginGround"] = Value(beginGround);
        ValueVector mapData;
        for (int i = 0; i < layers; ++i) {
            ValueMap layer{
                {"sectionArr", Value(ValueVector{})}, {"leftBgPath", Value(l)}, {"rightBgPath", Value(r)}};
            if (cloud) layer["cloudArmPath"] = Value("mapSection/cloud/cloud_1.csb");
            mapData.push_back(Value(layer));
        }
        desc["mapData"] = Value(mapData);
        CGameWorld* world = CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc);
        if (!world) return nullptr;
        for (int i = 1; i <= layers; ++i)
            stackSection(world->getMapLayer(i), sectionNode(mapHeight));
        scene->addChild(world->getRootNode());
        return world;
    }
    static CMapLayerBuildBG* builderOf(CGameWorld* w, int layer = 1) {
        return w->getMapLayer(layer)->getBgBuilder();
    }
    /** Scrolls the view so that its bottom edge is at y (world pixels), then runs a frame. */
    void viewAt(CGameWorld* w, float y) {
        w->getRootNode()->setPositionY(-y);
        step();
    }
    static int countNodes(const vexa::Node* n) {
        int c = 1;
        for (const vexa::Node* child : n->getChildren())
            c += countNodes(child);
        return c;
    }
    /** The pieces of a side stand one on the other from the lowest up, and together reach from
     *  below the view's bottom to above its top (builder space is root space less the margin). */
    static void expectCovers(CMapLayerBuildBG* b, const std::deque<vexa::Node*>& pieces, float pieceH,
                             float viewBottom, const std::string& where) {
        ASSERT_FALSE(pieces.empty());
        for (std::size_t i = 1; i < pieces.size(); ++i)
            EXPECT_FLOAT_EQ(pieces[i]->getPositionY(), pieces[i - 1]->getPositionY() + pieceH) << where;
        const float base = b->getPositionY();
        EXPECT_LE(base + pieces.front()->getPositionY(), viewBottom) << where;
        EXPECT_GE(base + pieces.back()->getPositionY() + pieceH, viewBottom + 1080.0f) << where;
    }

    testsupport::TempDir dir;
};

} // namespace

TEST(BuildBGCount, PiecesTheMapNeedsLessTheCaps) {
    struct Case {
        float reach, top, bottom, piece;
        unsigned int count;
    } cases[] = {
        {2000, 0, 0, 500, 4},    // the map's height in whole pieces
        {2001, 0, 0, 500, 5},    // a pixel more needs another piece
        {2000, 100, 80, 500, 4}, // the caps take 180 of the 2000
        {2000, 0, 0, 5000, 1},   // at least one
        {50, 100, 0, 500, 1},    // caps higher than the map: still one
        {2000, 0, 0, 0, 0},      // a template without height builds nothing
        {2000, 0, 0, -10, 0},
        {FLT_MAX, 0, 0, 1e-3f, CMapLayerBuildBG::kUnlimited - 1}, // saturated, never unlimited by accident
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMapLayerBuildBG::neededPieceCount(c.reach, c.top, c.bottom, c.piece), c.count)
            << c.reach << " " << c.piece;
}

TEST_F(BuildBGTest, OnlyThePoolTheViewNeedsIsBuilt) {
    struct Case {
        const char* what;
        Walls walls;
        float mapHeight;
        int layer; // the builder looked at (layer 1 is current)
        bool ground;
        unsigned int count;
        std::size_t pool;
        float firstY; // piece 1 in builder space
    } cases[] = {
        // 2000 px of 500 px pieces need 4; the view (1080) needs ceil(1080 / 500) + 1 = 4.
        {"no caps", {500, 0, 0, 0}, 2000, 1, false, 4, 4, 0},
        {"tall map", {500, 0, 0, 0}, 20000, 1, false, 40, 4, 0},
        // The ground: piece 1 stands on the bottom cap's reach (120 - (-40) hangs 160 below).
        {"ground", {500, 100, 120, -40, false}, 20000, 1, true, 40, 4, 160},
        // A caps' room is taken off the map: (2000 - 100 - 160) / 500 -> 4.
        {"caps", {500, 100, 120, -40, false}, 2000, 1, true, 4, 4, 160},
        // Layer 2 lies 500 deeper: the camera sees 829 each way there, 289 more than the window
        // shows below the start, so (2000 + 289) / 500 -> 5, and the band (289 + 1658) -> 5.
        {"deeper layer", {500, 0, 0, 0}, 2000, 2, true, 5, 5, 0},
        {"a piece higher than the map", {3000, 0, 0, 0}, 2000, 1, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        CGameWorld* w = buildWorld(c.walls, c.mapHeight, 2, c.ground);
        ASSERT_NE(w, nullptr) << c.what;
        CMapLayerBuildBG* b = builderOf(w, c.layer);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_TRUE(b->isBuilt()) << c.what;
        EXPECT_EQ(b->getName(), "layerBgNode");
        EXPECT_EQ(b->getLeftCount(), c.count) << c.what;
        EXPECT_EQ(b->getRightCount(), c.count) << c.what;
        EXPECT_EQ(b->getLeftPieces().size(), c.pool) << c.what;
        EXPECT_EQ(b->getRightPieces().size(), c.pool) << c.what;
        EXPECT_FLOAT_EQ(b->getLeftPieces().front()->getPositionY(), c.firstY) << c.what;
        EXPECT_EQ(b->getLeftFirstIndex(), 1);
        // The right side hangs from the world's right edge.
        vexa::Node* right = b->getChildByName("rightRootNode");
        ASSERT_NE(right, nullptr);
        EXPECT_FLOAT_EQ(right->getPositionX(), 648.0f);
        EXPECT_EQ(b->getRightPieces().front()->getAnchorPoint(), Vec2(1.0f, 0.0f));
        EXPECT_EQ(b->getLocalZOrder(), CMapLayerBuildBG::kDrawOrder);
        w->getRootNode()->removeFromParent();
        CGameWorldMgr::getInstance()->closeOneGameWorld(w);
    }
}

TEST_F(BuildBGTest, CapsShowOnTheLowestAndHighestPiecesOnly) {
    CGameWorld* w = buildWorld({500, 100, 120, -40}, 2000, 1, true);
    CMapLayerBuildBG* b = builderOf(w);
    ASSERT_EQ(b->getLeftCount(), 4u);
    vexa::Node* piece = b->getLeftPieces().front();
    auto shown = [piece](const char* name) {
        return vexa::ui::Helper::seekNodeByName(piece, name)->isVisible();
    };
    const struct {
        int index;
        bool top, bottom;
    } cases[] = {{1, false, true}, {2, false, false}, {3, false, false}, {4, true, false}};
    for (auto c : cases) {
        b->changeLeftNodeInfo(piece, c.index);
        EXPECT_EQ(shown("top"), c.top) << c.index;
        EXPECT_EQ(shown("bottom"), c.bottom) << c.index;
        EXPECT_EQ(piece->getLocalZOrder(), -c.index);
        EXPECT_FLOAT_EQ(piece->getPositionY(), 160.0f + 500.0f * static_cast<float>(c.index - 1));
    }
    // One piece for the whole map wears both caps.
    CGameWorld* one = buildWorld({3000, 100, 120, -40}, 2000, 1, true);
    vexa::Node* only = builderOf(one)->getLeftPieces().front();
    EXPECT_TRUE(vexa::ui::Helper::seekNodeByName(only, "top")->isVisible());
    EXPECT_TRUE(vexa::ui::Helper::seekNodeByName(only, "bottom")->isVisible());
}

TEST_F(BuildBGTest, ATemplateWithoutHeightOrFileLeavesItsSideBare) {
    CGameWorld* w = buildWorld({0, 0, 0, 0}, 2000);
    CMapLayerBuildBG* b = builderOf(w);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isBuilt());
    EXPECT_EQ(b->getLeftCount(), 0u);
    EXPECT_TRUE(b->getLeftPieces().empty());
    EXPECT_TRUE(b->getRightPieces().empty());
    step(3); // nothing to recycle, nothing divides by zero

    ValueMap desc = levelDesc(1);
    desc["mapData"] =
        Value(ValueVector{Value(ValueMap{{"sectionArr", Value(ValueVector{})},
                                         {"leftBgPath", Value("mapSection/wall/none_L.csb")},
                                         {"rightBgPath", Value("mapSection/wall/wall_1_R.csb")}})});
    CGameWorld* missing = makeWorld(desc);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(builderOf(missing)->getLeftPieces().empty());
    EXPECT_FALSE(builderOf(missing)->getRightPieces().empty());

    // A wall path on one side only builds no walls at all.
    desc["mapData"] = Value(ValueVector{Value(ValueMap{
        {"sectionArr", Value(ValueVector{})}, {"leftBgPath", Value("mapSection/wall/wall_1_L.csb")}})});
    CGameWorld* oneSide = makeWorld(desc);
    EXPECT_EQ(builderOf(oneSide), nullptr);
    EXPECT_EQ(oneSide->getMapLayer(1)->getRenderNode()->getChildByName("layerBgNode"), nullptr);
}

TEST_F(BuildBGTest, PiecesAreRecycledAsTheViewClimbsAndSinks) {
    const float mapHeight = 20 * 1080.0f;
    CGameWorld* w = buildWorld({540, 0, 0, 0}, mapHeight);
    CMapLayerBuildBG* b = builderOf(w);
    const int nodes = countNodes(b);
    const std::size_t pool = b->getLeftPieces().size();
    ASSERT_EQ(pool, 3u);
    // Climb 20 screens, 12 px a frame.
    float y = 0.0f;
    for (; y <= mapHeight - 1080.0f; y += 12.0f) {
        viewAt(w, y);
        if (static_cast<int>(y) % 1080 == 0) {
            expectCovers(b, b->getLeftPieces(), 540.0f, y, "left at " + std::to_string(y));
            expectCovers(b, b->getRightPieces(), 540.0f, y, "right at " + std::to_string(y));
        }
    }
    EXPECT_EQ(countNodes(b), nodes); // moved, never made
    EXPECT_EQ(b->getLeftPieces().size(), pool);
    // The last piece the map needs is in place, and nothing climbs past it.
    EXPECT_EQ(static_cast<unsigned int>(b->getLeftFirstIndex()) + pool - 1, b->getLeftCount());
    const float top = b->getLeftPieces().back()->getPositionY();
    step(10);
    EXPECT_FLOAT_EQ(b->getLeftPieces().back()->getPositionY(), top);

    // The view sinks: the pieces follow it down.
    const int first = b->getLeftFirstIndex();
    y -= 12.0f;
    for (int i = 0; i < 100; ++i)
        viewAt(w, y -= 20.0f);
    EXPECT_LT(b->getLeftFirstIndex(), first);
    expectCovers(b, b->getLeftPieces(), 540.0f, y, "left after sinking");
    expectCovers(b, b->getRightPieces(), 540.0f, y, "right after sinking");
    EXPECT_EQ(countNodes(b), nodes);
}

TEST_F(BuildBGTest, NothingMovesDuringALayerChangeAndAFrontLayerShowsNoWalls) {
    CGameWorld* w = buildWorld({540, 0, 0, 0}, 20000, 2);
    CMapLayerBuildBG* b = builderOf(w);
    w->setLayerChanging(true);
    viewAt(w, 5000.0f);
    step(5);
    EXPECT_EQ(b->getLeftFirstIndex(), 1);
    EXPECT_TRUE(b->isVisible());
    w->setLayerChanging(false);
    step();
    EXPECT_EQ(b->getLeftFirstIndex(), 2); // one piece a frame and side

    ASSERT_TRUE(w->changeMapLayerHierarchy(1));
    w->setLayerChanging(false);
    step();
    EXPECT_FALSE(b->isVisible()); // layer 1 now lies in front of the player's
    EXPECT_TRUE(builderOf(w, 2)->isVisible());
}

TEST_F(BuildBGTest, TheLookFollowsTheCurrentLayer) {
    Walls walls{500, 100, 120, -40, true};
    CGameWorld* w = buildWorld(walls, 4000, 2, true);
    listenGame();
    CMapLayerBuildBG* front = builderOf(w, 1);
    CMapLayerBuildBG* back = builderOf(w, 2);
    ASSERT_TRUE(front->isFront());
    ASSERT_FALSE(back->isFront());
    auto mid = [](CMapLayerBuildBG* b) {
        return dynamic_cast<vexa::ui::ImageView*>(
                   vexa::ui::Helper::seekNodeByName(b->getLeftPieces().front(), "mid"))
            ->getTextureFile();
    };
    auto arm = [](CMapLayerBuildBG* b, const char* name) {
        return dynamic_cast<vexa::Armature*>(
            vexa::ui::Helper::seekNodeByName(b->getLeftPieces().front(), name));
    };
    EXPECT_EQ(mid(back), "mapSection/res/img/1/M_building_1_L.png");
    EXPECT_FALSE(arm(back, "ArmatureL")->isVisible());
    EXPECT_FALSE(arm(back, "ArmatureL")->getAnimation()->isPlaying());
    EXPECT_TRUE(arm(back, "ArmatureBack")->isVisible()); // chapter 1 keeps every far decoration
    EXPECT_TRUE(arm(back, "ArmatureBack")->getAnimation()->isPlaying());
    EXPECT_TRUE(arm(front, "ArmatureL")->isVisible());
    EXPECT_TRUE(arm(front, "ArmatureL")->getAnimation()->isPlaying());
    EXPECT_FALSE(arm(front, "ArmatureBack")->isVisible());

    // The player moves back to layer 2: its walls come to the front look; forward again, layer
    // 2 goes back at the middle of the move.
    auto post = [](int code, int data) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, Value(data)));
    };
    ASSERT_TRUE(w->changeMapLayerHierarchy(1));
    post(UEV_GAME_LAYER_CONVERT, 1);
    EXPECT_TRUE(back->isFront());
    EXPECT_EQ(mid(back), "mapSection/res/img/1/B_building_1_L.png");
    EXPECT_TRUE(arm(back, "ArmatureL")->getAnimation()->isPlaying());
    EXPECT_FALSE(arm(back, "ArmatureBack")->isVisible());
    w->setLayerChanging(false);
    ASSERT_TRUE(w->changeMapLayerHierarchy(-1));
    post(UEV_GAME_LAYER_CONVERT, 2);
    EXPECT_TRUE(front->isFront());
    EXPECT_TRUE(back->isFront()); // not before the middle of the move
    post(UEV_GAME_LAYER_CONVERT_MIDDLE, 2);
    EXPECT_FALSE(back->isFront());
    EXPECT_EQ(mid(back), "mapSection/res/img/1/M_building_1_L.png");
}

TEST_F(BuildBGTest, TheGreenCanopyHidesMostFarDecorations) {
    // The share of back-look pieces that show their far decoration: 40 % in chapter 2, all in 1.
    for (const auto& [level, low, high] : {std::tuple{"2-1", 0.3, 0.5}, std::tuple{"1-1", 1.0, 1.0}}) {
        CGameWorld* w = buildWorld({500, 0, 0, 0, true}, 4000, 2, false, level);
        CMapLayerBuildBG* b = builderOf(w, 2);
        ASSERT_FALSE(b->isFront());
        vexa::Node* piece = b->getLeftPieces().front();
        auto* deco = dynamic_cast<vexa::Armature*>(vexa::ui::Helper::seekNodeByName(piece, "ArmatureBack"));
        ASSERT_NE(deco, nullptr);
        int shown = 0;
        const int draws = 400;
        for (int i = 0; i < draws; ++i) {
            b->changeLeftNodeInfo(piece, 1);
            shown += deco->isVisible();
        }
        const double share = static_cast<double>(shown) / draws;
        EXPECT_GE(share, low) << level;
        EXPECT_LE(share, high) << level;
        w->getRootNode()->removeFromParent();
        CGameWorldMgr::getInstance()->closeOneGameWorld(w);
    }
}

// ---- the cloud band -----------------------------------------------------------------------

TEST_F(BuildBGTest, TheCloudBandStacksAndClimbsWithAFixedSetOfElements) {
    CMapLayer* layer = CMapLayer::create();
    ASSERT_TRUE(layer->init(ValueMap{{"layerNo", Value(1)}, {"sectionArr", Value(ValueVector{})}}));
    layer->addSectionToBack(CMapSection::createWithNode(sectionNode(5000)));
    CMapLayerYCircularNode* band = CMapLayerYCircularNode::create(layer);
    ASSERT_NE(band, nullptr);
    EXPECT_FLOAT_EQ(band->getHeightLimit(), 5000.0f);
    vexa::Node* root = vexa::Node::create();
    scene->addChild(root);
    root->addChild(band);
    for (int i = 0; i < 3; ++i) {
        vexa::Node* e = vexa::Node::create();
        e->setContentSize(vexa::Size(648, 1000));
        band->addNodeToBack(e);
    }
    ASSERT_EQ(band->getElements().size(), 3u);
    EXPECT_FLOAT_EQ(band->getElements().front()->getPositionY(), 2000.0f); // highest first
    step();
    EXPECT_FLOAT_EQ(band->getElements().back()->getPositionY(), 0.0f); // still on screen

    auto climbTo = [&](float y) {
        root->setPositionY(-y);
        step();
    };
    climbTo(1600.0f); // the lowest (0 - 1000) is off screen: it goes on top
    EXPECT_FLOAT_EQ(band->getElements().front()->getPositionY(), 3000.0f);
    EXPECT_FLOAT_EQ(band->getElements().back()->getPositionY(), 1000.0f);
    EXPECT_EQ(band->getChildrenCount(), 3u);
    EXPECT_TRUE(band->isClimbing());
    climbTo(2600.0f); // 4000 - 5000 reaches the map's top: the band stops there
    EXPECT_FLOAT_EQ(band->getElements().front()->getPositionY(), 4000.0f);
    EXPECT_FALSE(band->isClimbing());
    climbTo(4000.0f);
    step(3);
    EXPECT_FLOAT_EQ(band->getElements().front()->getPositionY(), 4000.0f);
}

TEST_F(BuildBGTest, CloudsCloseAndOpenAndTellTheBusOnce) {
    CGameWorld* w = buildWorld({540, 0, 0, 0}, 10000, 2, false, "1-1", true);
    listenGame();
    CMapLayer* l1 = w->getMapLayer(1);
    CMapLayerYCircularNode* band = l1->getCloudNode();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getName(), "cloudNode");
    EXPECT_FLOAT_EQ(band->getPositionZ(), -250.0f);
    EXPECT_EQ(band->getLocalZOrder(), -150);
    ASSERT_EQ(band->getElements().size(), 3u);
    auto arms = [band] {
        std::vector<vexa::Armature*> a;
        for (vexa::Node* e : band->getElements())
            a.push_back(dynamic_cast<vexa::Armature*>(vexa::ui::Helper::seekNodeByName(e, "cloudArm")));
        return a;
    };
    auto idle = [](vexa::Armature* a) {
        const std::string m = a->getAnimation()->getCurrentMovementID();
        return a->getAnimation()->isPlaying() && m != "state_6" && m != "state_7" && m != "state_8" &&
               a->getAnimation()->getSpeedScale() == CMapLayer::kCloudIdleSpeed;
    };
    for (vexa::Armature* a : arms()) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(idle(a));
        EXPECT_FLOAT_EQ(a->getParent()->getContentSize().width, 648.0f);
    }

    auto post = [](int code, int data) {
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, Value(data)));
    };
    post(UEV_GAME_CLOSE_CLOUDS, 1);
    for (vexa::Armature* a : arms())
        EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state_6");
    step(40); // the closing movement is 24 frames long at full speed
    EXPECT_EQ(l1->getCloudState(), CMapLayer::CLOUD_CLOSED);
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_CLOSED), 1); // three elements, one notice
    for (vexa::Armature* a : arms())
        EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state_7");
    step(90);
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_CLOSED), 1); // the closed loop ends nothing

    post(UEV_GAME_OPEN_CLOUDS, 1);
    step(40);
    EXPECT_EQ(l1->getCloudState(), CMapLayer::CLOUD_IDLE);
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_OPENED), 1);
    for (vexa::Armature* a : arms())
        EXPECT_TRUE(idle(a));

    // Moving forward onto layer 1: its band hides a moment, then opens.
    ASSERT_TRUE(w->changeMapLayerHierarchy(1));
    w->setLayerChanging(false);
    ASSERT_TRUE(w->changeMapLayerHierarchy(-1));
    post(UEV_GAME_LAYER_CONVERT, 2);
    EXPECT_FALSE(band->isVisible());
    step(11);
    EXPECT_FALSE(band->isVisible());
    step(1); // 0.4 s
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(l1->getCloudState(), CMapLayer::CLOUD_OPENING);
    step(40);
    EXPECT_EQ(seen(UEV_GAME_CLOUDS_OPENED), 2);
}

TEST_F(BuildBGTest, ALayerInFrontStartsWithItsCloudsHidden) {
    ValueMap desc = levelDesc(2);
    ValueVector mapData;
    for (int i = 0; i < 2; ++i)
        mapData.push_back(Value(ValueMap{{"sectionArr", Value(ValueVector{})},
                                         {"cloudArmPath", Value("mapSection/cloud/cloud_1.csb")}}));
    desc["mapData"] = Value(mapData);
    CGameWorld* two = CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(two->changeMapLayerHierarchy(1)); // the player is on layer 2 before the scene shows
    scene->addChild(two->getRootNode());
    EXPECT_FALSE(two->getMapLayer(1)->getCloudNode()->isVisible());
    EXPECT_TRUE(two->getMapLayer(2)->getCloudNode()->isVisible());
    EXPECT_EQ(two->getMapLayer(1)->getBgBuilder(), nullptr); // no walls asked for
}

TEST(CloudMovements, AnIdleDrawNeverPlaysATransition) {
    const std::vector<std::string> names{"state_1", "state_2", "state_3", "state_6", "state_7", "state_8"};
    bool seen[6] = {};
    for (int i = 0; i < 300; ++i) {
        const int m = CMapLayer::pickIdleCloudMovementOf(names);
        ASSERT_GE(m, 0);
        ASSERT_LE(m, 2);
        seen[m] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(CMapLayer::pickIdleCloudMovementOf({"state_6", "state_7", "state_8"}), -1);
    EXPECT_EQ(CMapLayer::pickIdleCloudMovementOf({}), -1);
    // The last two are never drawn, whatever their names.
    EXPECT_EQ(CMapLayer::pickIdleCloudMovementOf({"a", "b", "c"}), 0);
}
