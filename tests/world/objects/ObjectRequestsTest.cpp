// Item requests up incoming belts, over an area whose belt search answers from a table.

#include <map>

#include "quonda/common/Data.h"
#include "quonda/common/Node3D.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/ObjectFixture.h"

namespace world::testing {
namespace {

// The belt search of the area as a table: what each requester finds, given in search order.
// It reports an object only when the object filter takes it, as the real search does.
class TableBeltArea : public Area {
    RT_CLASS(TableBeltArea)
public:
    using Area::Area;
    // The key is a raw pointer and keeps no requester alive, while the records do hold references
    // to their objects. Those objects in turn hold the area, so the table has to be emptied before
    // the area can go.
    std::map<const rt::RefObj*, std::vector<rt::Dynamic>> found;
    std::vector<const rt::RefObj*> searchedFor;
    // The edge tiles passed in first are ignored. The object to exclude doubles as the table key,
    // because a requester names itself there. Matches are appended to the caller's own list, and
    // that same list is returned.
    rt::Ref<rt::ArrayObj> followIncomingBelts(const rt::Ref<rt::ArrayObj>&, const rt::Ref<rt::ArrayObj>& list,
                                              const rt::Dynamic& itemFilter, const rt::Dynamic& objectFilter,
                                              const rt::Ref<BaseObject>& exclude) override {
        const rt::Dynamic leaveOut(exclude);
        searchedFor.push_back(leaveOut.asObject());
        auto* out = list.get();
        // Indexing adds an empty entry for a requester the table doesn't know, so its search finds
        // nothing instead of failing. This is how a chain of machines ends.
        for (const rt::Dynamic& record : found[leaveOut.asObject()]) {
            const rt::Dynamic object = rt::readMember(record, "object", false);
            // A record without an object is a loose item and goes to the item filter. What the
            // filter judges is the stack, two levels down: the record's "item" is the loose item,
            // and that one's "item" is the stack.
            const rt::Dynamic filter = object.isNull() ? itemFilter : objectFilter;
            const rt::Dynamic subject =
                object.isNull() ? rt::readMember(rt::readMember(record, "item", false), "item", false) : object;
            // The requester is dropped before its filter is called, so a record that leads back to
            // it can't make it ask itself.
            if (object.asObject() == leaveOut.asObject()) continue;
            if (rt::toBool(rt::callFunction(rt::Dynamic(), filter, std::vector<rt::Dynamic>{subject})))
                out->items.push_back(record);
        }
        return list;
    }
};

}  // namespace
}  // namespace world::testing

void world::testing::TableBeltArea::reflect(rt::ClassBuilder<TableBeltArea>& c) {
    c.name("test.TableBeltArea").parent<Area>().noCtor();
}

namespace world::testing {
namespace {

// Machines in an area of one chunk, with "ore" as the only item kind. A test fills the table under
// a machine's pointer, sends a request from that machine, then reads the stock, the wanted counts
// and the claimed paths.
class ObjectRequestsTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        rt::registerClass<TableBeltArea>();
        area = rt::make<TableBeltArea>(1, 1, 1);
        ore = BaseInfo::create<ItemInfo>(view(R"(<item id="ore"/>)"));
        BaseInfo::loadInfo(ore);
    }
    void TearDown() override {
        area->found.clear();  // the table holds objects that hold the area
        area = nullptr;
        ore = nullptr;
        ObjectTest::TearDown();
    }
    // A machine whose definition names edge tiles; a giver unless told otherwise.
    rt::Ref<Object> machine(const std::string& id, bool gives = true) {
        rt::Ref<ObjectInfo> def = objectDef(id, box());
        auto* params = def->params.as<rt::AnonObj>();
        // The tile's position doesn't matter to the table, but the list must not be missing: an
        // object without edge tiles doesn't reach the area's search at all.
        params->set("getEdgeTiles", rt::makeFunction([](rt::Args) {
                        auto tiles = rt::make<rt::ArrayObj>();
                        tiles->items.push_back(rt::Dynamic(rt::make<quonda::common::Node3D>(0, 0, 0)));
                        return rt::Dynamic(tiles);
                    }));
        // With false here the machine is still found by the table, but the object filter of the
        // request turns it down.
        params->set("canRequestItems", rt::Dynamic(gives));
        rt::Ref<Object> o = make(def);
        put(area, o);
        return o;
    }
    // Gives the object an inventory of one slot holding n of the ore.
    void stock(Object& o, int32_t n) {
        auto inv = rt::make<rt::AnonObj>();
        auto slots = rt::make<rt::ArrayObj>();
        slots->items.push_back(rt::Dynamic(rt::make<Item>(ore, n)));
        inv->set("items", rt::Dynamic(slots));
        o.inventory = rt::Dynamic(inv);
    }
    // Needs an earlier call of stock(). The slot is expected to keep its item when it runs empty,
    // so that a count of 0 can still be read.
    static int32_t stocked(Object& o) {
        auto* slots = rt::readMember(o.inventory, "items", false).as<rt::ArrayObj>();
        return slots->get(0).as<Item>()->get_count();
    }
    // Callers fill either the item or the object and leave the other null, which is how the search
    // tells a loose item from a machine. The node one step away is built on the edge node it was
    // reached from.
    rt::Dynamic record(const rt::Dynamic& item, const rt::Dynamic& object) {
        auto r = rt::make<rt::AnonObj>();
        auto edge = rt::make<quonda::common::Node3D>(0, 0, 0);
        r->set("item", item);
        r->set("object", object);
        r->set("node", rt::Dynamic(rt::make<quonda::common::Node3D>(1, 0, 0, edge)));
        return rt::Dynamic(r);
    }
    // A loose item as the belt search reports it: its stack and the path it will follow.
    rt::Ref<rt::AnonObj> loose(int32_t n) {
        // The path starts out null and is set when a request claims the item, so the tests read a
        // non-null path as "claimed".
        auto p = rt::make<rt::AnonObj>();
        p->set("item", rt::Dynamic(rt::make<Item>(ore, n)));
        p->set("path", rt::Dynamic());
        return p;
    }
    static rt::Dynamic wanting(std::initializer_list<rt::Ref<Item>> stacks) {
        auto list = rt::make<rt::ArrayObj>();
        for (const auto& s : stacks) list->items.push_back(rt::Dynamic(s));
        return rt::Dynamic(list);
    }

    rt::Ref<TableBeltArea> area;
    rt::Ref<ItemInfo> ore;
};

// A list passed in comes back as the same object, and without one a new empty list is made, so
// callers get a list either way.
TEST_F(ObjectRequestsTest, WithoutEdgeTilesNothingIsSearched) {
    rt::Ref<Object> plain = make(objectDef("plain", box()));
    put(area, plain);
    auto given = rt::make<rt::ArrayObj>();
    EXPECT_EQ(plain->followIncomingBelts(rt::Dynamic(given), rt::Dynamic(), rt::Dynamic()).asObject(), given.get());
    EXPECT_EQ(plain->followIncomingBelts(rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<rt::ArrayObj>()->length(), 0);
    EXPECT_TRUE(area->searchedFor.empty());
}

// The loose stack holds 5. The request for 3 drops to 0 and not below, the one for 9 drops to 9 -
// 5 = 4, and the one for 0 has nothing to ask for. The odd stack comes first in search order, so
// it must be passed over for the second one to be claimed.
TEST_F(ObjectRequestsTest, LooseItemsAreClaimedByMatchingStacks) {
    rt::Ref<Object> a = machine("a");
    rt::Ref<rt::AnonObj> five = loose(5);
    rt::Ref<rt::AnonObj> odd = loose(5);
    odd->get("item").as<Item>()->storage->get(rt::String("colour"))->setInt(rt::Dynamic(2));  // same kind, other values
    area->found[a.get()] = {record(rt::Dynamic(odd), rt::Dynamic()), record(rt::Dynamic(five), rt::Dynamic())};
    auto first = rt::make<Item>(ore, 3), second = rt::make<Item>(ore, 9), none = rt::make<Item>(ore, 0);
    a->requestItems(wanting({first, second, none}), rt::Dynamic());
    EXPECT_FALSE(rt::readMember(rt::Dynamic(five), "path", false).isNull());
    EXPECT_TRUE(rt::readMember(rt::Dynamic(odd), "path", false).isNull());
    EXPECT_EQ(first->get_count(), 0);  // both matching stacks count the same loose item
    EXPECT_EQ(second->get_count(), 4);
}

// Of the 5 wanted, b gives its 2 and c gives the other 3, which leaves c with 10 - 3 = 7. The
// count in the wanted stack is lowered along the way, so c is asked only for what b couldn't
// supply.
TEST_F(ObjectRequestsTest, RequestsPassUpAChainOfGivers) {
    rt::Ref<Object> a = machine("a"), b = machine("b"), c = machine("c"), idle = machine("idle", false);
    stock(*b, 2);
    stock(*c, 10);
    stock(*idle, 10);
    // The idle machine stands first with enough ore for the whole request, so its stock would show
    // it if it were asked. The record of a itself must not lead to a second search for a.
    area->found[a.get()] = {record(rt::Dynamic(), rt::Dynamic(idle)), record(rt::Dynamic(), rt::Dynamic(b)),
                            record(rt::Dynamic(), rt::Dynamic(a))};
    area->found[b.get()] = {record(rt::Dynamic(), rt::Dynamic(c))};
    auto wanted = rt::make<Item>(ore, 5);
    a->requestItems(wanting({wanted}), rt::Dynamic());
    EXPECT_EQ(stocked(*b), 0);
    EXPECT_EQ(stocked(*c), 7);
    EXPECT_EQ(stocked(*idle), 10);  // never asked, never passes the request on
    EXPECT_EQ(wanted->get_count(), 0);
    EXPECT_EQ(area->searchedFor, (std::vector<const rt::RefObj*>{a.get(), b.get(), c.get()}));
}

// The function answers 4 whatever it is asked about. That claims the loose stack although it holds
// only 1, and takes 4 of the 10 in b, leaving 6.
TEST_F(ObjectRequestsTest, RequestByFunctionTakesWhatItAnswers) {
    rt::Ref<Object> a = machine("a"), b = machine("b");
    stock(*b, 10);
    rt::Ref<rt::AnonObj> lying = loose(1);
    area->found[a.get()] = {record(rt::Dynamic(lying), rt::Dynamic()), record(rt::Dynamic(), rt::Dynamic(b))};
    a->requestItemFunc(rt::makeFunction([](rt::Args) { return rt::Dynamic(4); }, 1), rt::Dynamic());
    EXPECT_FALSE(rt::readMember(rt::Dynamic(lying), "path", false).isNull());
    EXPECT_EQ(stocked(*b), 6);
}

}  // namespace
}  // namespace world::testing
