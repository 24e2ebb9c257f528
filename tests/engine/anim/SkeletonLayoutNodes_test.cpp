/*
 * Feeds small layout texts to the layout reader and checks what stands where a skeleton node was
 * asked for. The fixture registers the skeleton creator with the reader, load() wraps the given
 * fields in a one-child layout, and the test inspects the child called "hero". Good fields must
 * give a playing SkeletonAnimation, damaged ones a placeholder under the same name.
 */
#include "engine/anim/SkeletonLayoutNodes.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/LayoutReader.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace vexa;

class SkeletonLayoutNodesTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        // The registration goes through a static function of the reader, so it is not tied to this
        // fixture object and TearDown has to remove it by name.
        ASSERT_TRUE(registerSkeletonLayoutNodes(&ui::LayoutReader::registerNodeCreator));
    }
    void TearDown() override {
        ui::LayoutReader::unregisterNodeCreator("Skeleton");
        ui::LayoutReader::destroyInstance();
        EngineFixture::TearDown();
        FileUtils::destroyInstance();
    }
    // The fields are pasted in after a comma and before the closing brace, so they must be at
    // least one JSON member, with no comma at the end.
    Node* load(const std::string& fields) {
        std::string text =
            R"({"format":"hopla-layout","version":1,"root":{"kind":"Node","name":"root","children":[)"
            R"({"kind":"Skeleton","name":"hero",)" +
            fields + "}]}}";
        return ui::LayoutReader::getInstance()->createNodeFromText(text, "test.csb");
    }
};

TEST_F(SkeletonLayoutNodesTest, LayoutSkeletonNodesPlayTheirAnimationOrStayPlaceholders) {
    Node* root = load(R"("file":"player/role_1.json","skin":"skin_1","play":"move","pos":[100,200])");
    ASSERT_NE(root, nullptr) << ui::LayoutReader::getInstance()->getLastError();
    auto* hero = dynamic_cast<SkeletonAnimation*>(root->getChildByName("hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getSkinName(), "skin_1");
    // A current entry on track 0 shows that the "play" field has started an animation, not just
    // that the skeleton loaded.
    ASSERT_NE(hero->getCurrent(0), nullptr);
    EXPECT_EQ(hero->getPosition(), Vec2(100, 200)) << "the loader's common fields apply afterwards";
    // Damage of any kind keeps the tree with a placeholder in the skeleton's place.
    for (const char* bad :
         {R"("file":"player/missing.json")", R"("file":"player/role_1.json","skin":"nope")",
          R"("file":"player/role_1.json","play":"nope")", R"("file":"player/role_1.json","skeletonScale":-1)",
          R"("file":"player/role_1.json","loop":"yes")", R"("file":7)"}) {
        // The cases cover a missing file, an unknown skin, an unknown animation, a negative scale,
        // and a wrong JSON type for "loop" and for "file".
        Node* r = load(bad);
        ASSERT_NE(r, nullptr) << bad;
        Node* placeholder = r->getChildByName("hero");
        ASSERT_NE(placeholder, nullptr) << bad;
        EXPECT_EQ(dynamic_cast<SkeletonAnimation*>(placeholder), nullptr) << bad;
        EXPECT_TRUE(ui::LayoutReader::isPlaceholder(placeholder)) << bad;
    }
}
