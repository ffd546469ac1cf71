/*
 * Checks that the default point skin is built a single time and handed back as the same object,
 * even when its tiles are missing.
 */
#include "SkinFixture.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/RegisterWidgets.h"

namespace quonda::ui::test {
namespace {

class PointFactoryTest : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        registerWidgets();
        // The default sits in static storage, so a skin left by an earlier test would be returned
        // here and no missing tiles would be logged.
        PointFactory::DEFAULT() = nullptr;
    }
    void TearDown() override {
        PointFactory::DEFAULT() = nullptr;
        SkinFixture::TearDown();
    }
};

TEST_F(PointFactoryTest, TheDefaultSkinIsMadeOnceEvenWithoutItsTiles) {
    auto first = PointFactory::getDefault();
    EXPECT_EQ(missingTiles(), (std::vector<std::string>{"point.off", "point.on"}));
    EXPECT_EQ(PointFactory::getDefault().get(), first.get());
    EXPECT_EQ(missingTiles().size(), 2u);
    EXPECT_DOUBLE_EQ(first->spacing, 13);
    EXPECT_TRUE(first->off.isNull());
    EXPECT_TRUE(first->on.isNull());
    EXPECT_TRUE(first->left.isNull());
    EXPECT_TRUE(first->right.isNull());
}

}  // namespace
}  // namespace quonda::ui::test
