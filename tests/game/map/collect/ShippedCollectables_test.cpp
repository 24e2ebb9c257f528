// The collectables as they ship: the coin and item box layouts build their blocks, the coin
// armature shows every kind on bones "2" and "18", the item box has a movement for every kind
// it can show, the power-ups' effects have the movements their sub-states play, the coin goals'
// pictures exist, and chapter 1 places coins and boxes of every kind a box can give but the
// balloon.
#include "game/map/CBlockFactory.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapSection.h"
#include "game/map/collect/CBlock_CoinGroup.h"
#include "game/map/collect/CBlock_Item.h"
#include "game/map/collect/CBlock_goldCoin.h"
#include "game/map/collect/GoldCoinKinds.h"
#include "game/player/items/GameItemKinds.h"
#include "support/GameWorldFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/Bone.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

using namespace gametest;

namespace {

// Both loading helpers record a failure with the file's name and go on, and either can hand back
// null, so each test asserts on the pointer before it uses it.
class ShippedCollectablesTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        // The layout reader can make armature nodes only once this creator is registered, so it
        // has to happen before the first build(). A failed assertion here also keeps the test body
        // from running.
        ASSERT_TRUE(vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator));
    }
    void TearDown() override {
        GameWorldFixture::TearDown();
        // The manager is a singleton: destroying it keeps the armature files one test loaded from
        // still being there for the next. It goes last, after the base class's own teardown.
        vexa::ArmatureDataManager::destroyInstance();
    }
    // Reads the layout into a node and lets the factory pick the block class from it. A layout
    // that cannot be read is reported here; a node the factory refuses just comes back as null.
    CBaseMapBlock* build(const std::string& file) {
        vexa::Node* node = vexa::ui::LayoutReader::getInstance()->createNode(file);
        EXPECT_NE(node, nullptr) << file << ": " << vexa::ui::LayoutReader::getInstance()->getLastError();
        return node ? CBlockFactory::getInstance()->createBlock(node) : nullptr;
    }
    // Loads the file, then creates the armature by its own name. The checks are EXPECT because
    // ASSERT needs a function that returns void, so a failed load still goes on to create().
    static vexa::Armature* armature(const std::string& file, const std::string& name) {
        vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
        EXPECT_TRUE(arms->addArmatureFileInfo(file)) << file << ": " << arms->getLastError();
        vexa::Armature* a = vexa::Armature::create(name);
        EXPECT_NE(a, nullptr) << name << " in " << file;
        return a;
    }
    // The match is exact, including case, so "state1" does not stand for "state_1".
    static bool hasMovement(vexa::Armature* a, const std::string& name) {
        const std::vector<std::string> names = a->getAnimation()->getMovementNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

} // namespace

TEST_F(ShippedCollectablesTest, TheCoinAndBoxLayoutsBuildTheirBlocks) {
    // The cast gives null for a failed build as well as for a block of another class, so the one
    // assertion below covers both.
    auto* coin = dynamic_cast<CBlock_goldCoin*>(build("mapSection/block/coin.csb"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getCoinType(), 2);
    ASSERT_EQ(coin->getPhyBody()->getShapes().size(), 1u);
    for (const char* file : {"mapSection/block/coin_column.csb", "mapSection/block/coin_row.csb",
                             "mapSection/block/coin_arch.csb"}) {
        auto* group = dynamic_cast<CBlock_CoinGroup*>(build(file));
        ASSERT_NE(group, nullptr) << file;
        // Lower bounds only: the number of coins and the bonus can be tuned in the layouts as long
        // as a group keeps three coins and pays something.
        EXPECT_GE(group->getInsideBlocks().size(), 3u) << file;
        EXPECT_GT(group->getBonus(), 0.0f) << file;
    }
    auto* box = dynamic_cast<CBlock_Item*>(build("mapSection/block/item_box.csb"));
    ASSERT_NE(box, nullptr);
    const vexa::Size size = box->getArmature()->getBoundingBox().size;
    // Accepts 78 to 90, measured on the armature's bounding box rather than on the physics body.
    EXPECT_NEAR(size.width, 84.0f, 6.0f); // item boxes are about 80
    EXPECT_NEAR(size.height, 84.0f, 6.0f);
}

TEST_F(ShippedCollectablesTest, TheCoinShowsEveryKindOnBothBonesAndHasItsMovements) {
    vexa::Armature* coin = armature("mapSection/res/arm/coin.ExportJson", "coin");
    ASSERT_NE(coin, nullptr);
    for (const char* bone : {CBlock_goldCoin::kKindBone, CBlock_goldCoin::kChangedKindBone}) {
        vexa::Bone* b = coin->getBone(bone);
        ASSERT_NE(b, nullptr) << bone;
        // A kind's type is used directly as a display index below, so both bones need one display
        // for each kind; a missing one would leave some type without its picture.
        EXPECT_EQ(b->getDisplayCount(), static_cast<int>(getGoldCoinKinds().size())) << bone;
        for (const GoldCoinKind& k : getGoldCoinKinds()) {
            // The display has to be switched first, because the bounding box read next is that of
            // the display being shown. The width check then catches a picture that is empty or far
            // too small.
            ASSERT_TRUE(b->changeDisplayWithIndex(k.type));
            EXPECT_GT(b->getDisplayBoundingBox().size.width, 40.0f) << bone << " kind " << k.type;
        }
    }
    // The kind a coin was placed with shows on "2"; "18" shows nothing until it changes.
    vexa::Armature* fresh = armature("mapSection/res/arm/coin.ExportJson", "coin");
    // This is read from a second armature because the loop above has already switched the displays
    // of the first one.
    EXPECT_EQ(fresh->getBone(CBlock_goldCoin::kChangedKindBone)->getDisplayIndex(), -1);
    for (const char* m : {"state1", "state2", "state3", "state5"})
        EXPECT_TRUE(hasMovement(coin, m)) << m;
}

TEST_F(ShippedCollectablesTest, TheItemBoxShowsEveryKindABoxCanGive) {
    vexa::Armature* box = armature("mapSection/res/arm/item.ExportJson", "item");
    ASSERT_NE(box, nullptr);
    for (const GameItemKind& k : getGameItemKinds()) {
        // An empty name marks a kind with no box movement, which is skipped. The first character
        // is read without a null check, so the kind table must hold a string for each entry.
        if (*k.boxAnimation == '\0') continue;
        EXPECT_TRUE(hasMovement(box, k.boxAnimation)) << k.boxAnimation;
    }
}

TEST_F(ShippedCollectablesTest, ThePowerUpsEffectsHaveTheirMovements) {
    // File and armature are listed separately because their names can differ: magnet.ExportJson
    // holds the armature "item2".
    struct Case {
        const char* file;
        const char* armature;
        std::vector<std::string> movements;
    } cases[] = {
        {"effect/magnet.ExportJson", "item2", {"state"}},
        {"effect/item6_3.ExportJson", "item6_3", {"state1", "state2"}},
        {"effect/item4_1.ExportJson", "item4_1", {"state"}},
        {"effect/item5.ExportJson", "item5", {"state_1", "state_2"}},
    };
    for (const Case& c : cases) {
        vexa::Armature* a = armature(c.file, c.armature);
        ASSERT_NE(a, nullptr) << c.file;
        for (const std::string& m : c.movements)
            EXPECT_TRUE(hasMovement(a, m)) << c.file << " " << m;
    }
    // This part of the effect is a plain picture without movements, so only its presence is
    // checked.
    EXPECT_TRUE(vexa::FileUtils::getInstance()->isFileExist("effect/item5_2.png"));
}

TEST_F(ShippedCollectablesTest, EveryCoinGoalHasItsPicture) {
    for (const char* name : {"coin_1", "coin_2", "coin_3", "coin_4", "candy_1", "candy_2", "candy_3",
                             "candy_4", "candy_5", "candy_6"})
        EXPECT_TRUE(vexa::FileUtils::getInstance()->isFileExist(std::string("ui/res/") + name + ".png"))
            << name;
}

TEST_F(ShippedCollectablesTest, ChapterOnePlacesCoinsAndBoxesOfEveryKindButTheBalloon) {
    // Kinds are gathered over all three levels together, while coins and boxes are counted afresh
    // for each level. One level may therefore lack a kind that another one has.
    std::set<int> kinds;
    for (const char* level : {"map/level_1-1.gmap", "map/level_1-2.gmap", "map/level_1-3.gmap"}) {
        SCOPED_TRACE(level);
        const vexa::ValueMap desc = vexa::FileUtils::getInstance()->getValueMapFromFile(level);
        int coins = 0;
        int boxes = 0;
        // Counts one block and then whatever is inside it, so a group of five coins adds 5 and a
        // box within a container is found too. The lambda calls itself, which is why it is held in
        // a std::function and captures by reference.
        std::function<void(CBaseMapBlock*)> count = [&](CBaseMapBlock* b) {
            if (auto* box = dynamic_cast<CBlock_Item*>(b)) {
                ++boxes;
                // The second half of a spawn entry is the item kind; the set drops repeats, so
                // only which kinds occur matters and not how often.
                for (const CBlock_Item::SpawnEntry& e : box->getSpawnTable())
                    kinds.insert(e.second);
            }
            // The comparison adds 1 for a coin and 0 for anything else, null casts included.
            coins += dynamic_cast<CBlock_goldCoin*>(b) != nullptr;
            if (auto* g = dynamic_cast<CBlockGroup*>(b))
                for (CBaseMapBlock* inside : g->getInsideBlocks())
                    count(inside);
        };
        // Walks the level description down from its layers to their sections, and builds each
        // section from its path without starting a world for the level.
        for (const vexa::Value& layer : vexa::valueForKey(desc, "mapData").asValueVector())
            for (const vexa::Value& s : vexa::valueForKey(layer.asValueMap(), "sectionArr").asValueVector()) {
                CMapSection* section =
                    CMapSection::create(vexa::valueForKey(s.asValueMap(), "sectionPath").asString());
                ASSERT_NE(section, nullptr);
                // The section is initialised before its objects are read; only its top-level
                // blocks are passed on here, as count() reaches the inner ones.
                section->initMap();
                for (CGameWorldObject* o : section->getObjects())
                    if (auto* b = dynamic_cast<CBaseMapBlock*>(o)) count(b);
            }
        EXPECT_GE(coins, 40);
        EXPECT_GE(boxes, 3);
    }
    // The sets must be equal, so the test fails for a missing kind and just as much for an extra
    // one, such as a balloon placed in one of these levels.
    EXPECT_EQ(kinds, (std::set<int>{GIT_MAGNET, GIT_SHIELD, GIT_GOLDCOIN_TRAN, GIT_SPRINT, GIT_FLYSHOE,
                                    GIT_WANNENGYI, GIT_TIMEFREEZE}));
}
