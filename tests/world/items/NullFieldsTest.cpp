// An inventory's table of live totals, a field scripts can write by name: a total's listener
// that clears it while a slot changes leaves the change to finish on the table it began with.

#include "ItemsFixture.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace world::testing {
namespace {

class InventoryNullFieldsTest : public ItemsTest {};

TEST_F(InventoryNullFieldsTest, ATotalsListenerThatClearsTheTableLetsTheChangeFinish) {
    rt::Ref<ItemInfo> ore = item(R"(<item id="ore"/>)"), gem = item(R"(<item id="gem"/>)");
    auto inv = rt::make<Inventory>(2, 1);
    inv->getItem(0, 0)->copy(rt::make<Item>(ore, 5).get());
    auto ores = inv->getMutableCountById(rt::String("ore"));
    auto gems = inv->getMutableCountById(rt::String("gem"));
    gems->addEventListener(rt::String("updated"), rt::makeFunction([&](rt::Args) {
                               rt::writeMember(rt::Dynamic(inv), "mutableCounts", rt::Dynamic(), true);
                               return rt::Dynamic();
                           }));
    // The slot turns from ore into gem: the gem total rises, then the ore total falls.
    EXPECT_EQ(testsupport::scriptErrorOf([&] { inv->getItem(0, 0)->copy(rt::make<Item>(gem, 2).get()); }),
              "(no error)");
    EXPECT_EQ(rt::toInt(gems->get()), 2);
    EXPECT_EQ(rt::toInt(ores->get()), 0);
    EXPECT_TRUE(rt::readMember(rt::Dynamic(inv), "mutableCounts", true).isNull());
}

// Items whose storage a script cleared by name read, compare, stack and record as items with
// empty storage.
TEST_F(InventoryNullFieldsTest, ItemsWithClearedStorageActAsEmpty) {
    rt::Ref<ItemInfo> ore = item(R"(<item id="ore"/>)");
    auto a = rt::make<Item>(ore, 2), b = rt::make<Item>(ore, 3);
    rt::writeMember(rt::Dynamic(a), "storage", rt::Dynamic(), true);
    auto inv = rt::make<Inventory>(2, 1);
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  EXPECT_TRUE(a->is(b.get()));
                  EXPECT_TRUE(b->is(a.get()));
                  a->getName();
                  EXPECT_TRUE(a->clone()->is(b.get()));
                  EXPECT_TRUE(inv->addItem(a.get()));
                  EXPECT_TRUE(inv->addItem(b.get()));
                  EXPECT_EQ(inv->getCountById(rt::String("ore")), 5);
                  rt::writeMember(rt::Dynamic(inv->getItem(0, 0)), "storage", rt::Dynamic(), true);
                  auto out = rt::make<quonda::common::BytesOutput>();
                  inv->getItem(0, 0)->write(out.get());
                  inv->getItem(0, 0)->copy(b.get());
              }),
              "(no error)");
}

}  // namespace
}  // namespace world::testing
