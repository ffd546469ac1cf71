/*
 * Compares the registered shape of the container, iterator, random and noise classes with a fixed
 * table, then checks how they behave within the runtime: field enumeration, construction by name
 * and collection of cycles. Each test calls registerClasses() itself, so it can run alone or after
 * the others, and registration has to tolerate being repeated in one process. Classes are looked
 * up by full package name. The construction test reads fields back as text, which lets numbers,
 * strings, nulls and arrays share one table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/common/Array3D.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/HashMap.h"
#include "quonda/common/Heap.h"
#include "quonda/common/Node.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Register.h"
#include "quonda/common/SortedArray.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace {

// What one class must register, under its full name. The field list is compared in order; the
// other three are looked up name by name, so their order here is free. A name may stand in one
// list only, because the sizes of all four are added up and compared with the number of registered
// members.
struct Expected {
    std::string name;
    std::vector<std::string> fields;  // in enumeration order
    std::vector<std::string> methods;
    std::vector<std::string> statics;
    std::vector<std::string> constants;
};

// The table is built on the first call and then kept, so the returned reference and the loops over
// it stay valid.
const std::vector<Expected>& expectedClasses() {
    static const std::vector<Expected> all = {
        {"com.brellwick.quonda.common.Random",
         {"state0", "state1"},
         {"nextFloat", "nextInt", "write", "read", "copy", "set", "xorshift128plus"},
         {"createFromInt", "create", "prng"},
         {"MAX_32_PRECISION"}},
        {"com.brellwick.quonda.common.Noise", {}, {}, {"p_vals", "fade", "grad", "noise", "fBm"}, {}},
        {"com.brellwick.quonda.common.Heap",
         {"array", "lessThan"},
         {"head", "insert", "remove", "isEmpty", "size", "getUnordered", "iterator"},
         {},
         {}},
        {"com.brellwick.quonda.common.SortedArray",
         {"array", "getSortValue"},
         {"isEmpty", "length", "get", "getByValue", "remove", "insert", "iterator"},
         {"lower_bound", "sortableValue"},
         {}},
        {"com.brellwick.quonda.common.Node",
         {"x", "y", "parent", "depth"},
         {"getRoot", "toString"},
         {"lessThan", "greaterThan", "sort", "getDepth", "read", "write"},
         {}},
        {"com.brellwick.quonda.common.Node3D",
         {"x", "y", "z", "parent", "depth"},
         {"getParent", "getRoot", "toString"},
         {"lessThan", "greaterThan"},
         {}},
        {"com.brellwick.quonda.common.HashMap",
         {"map"},
         {"set", "get", "remove", "getKey", "clone", "iterator", "clear"},
         {},
         {}},
        {"com.brellwick.quonda.common.Values", {"keys", "values"}, {"set", "get", "remove", "getKey", "clone"}, {}, {}},
        {"com.brellwick.quonda.common.Entry", {"key", "value"}, {}, {}, {}},
        {"com.brellwick.quonda.common.MapIterator", {"iterator", "values", "cur"}, {"hasNext", "next"}, {}, {}},
        {"com.brellwick.quonda.common.Dequeue",
         {"array", "head", "tail"},
         {"addFirst", "addLast", "clear", "isEmpty", "size", "getFirst", "getLast", "set", "get", "indexOf",
          "removeFirst", "remove", "removeLast", "doubleCapacity", "createArray", "iterator"},
         {},
         {}},
        {"com.brellwick.quonda.common._Dequeue.DequeueIterator", {"queue", "i"}, {"hasNext", "next"}, {}, {}},
        {"com.brellwick.quonda.common.CompoundIterator",
         {"iterators", "iterator", "current"},
         {"hasNext", "next", "getNext"},
         {"make"},
         {}},
        {"com.brellwick.quonda.common.CompoundIterator2",
         {"iterators", "iterator", "current"},
         {"hasNext", "next", "getNext"},
         {"make"},
         {}},
        {"com.brellwick.quonda.common.DoubleIterator",
         {"first", "second", "current"},
         {"hasNext", "next", "getNext"},
         {},
         {}},
        {"com.brellwick.quonda.common.NullIterator", {}, {"next", "hasNext"}, {}, {}},
        {"com.brellwick.quonda.common.Pair", {"first", "second"}, {}, {}, {}},
        {"com.brellwick.quonda.common.Array2D",
         {"width", "height", "array"},
         {"fill", "set", "get", "iterator"},
         {},
         {}},
        {"com.brellwick.quonda.common.Array3D",
         {"width", "height", "depth", "array"},
         {"fill", "set", "get", "iterator"},
         {},
         {}},
        {"com.brellwick.quonda.common.VectorIterator", {"vector", "i"}, {"hasNext", "next"}, {}, {}},
    };
    return all;
}

}  // namespace

// Scripts reach these classes only by name, so the registered member lists are binding:
// every listed member is there with its kind, and nothing else is.
TEST(ContainerMembersTest, ClassesRegisterTheirBindingMembers) {
    quonda::common::registerClasses();
    for (const Expected& e : expectedClasses()) {
        SCOPED_TRACE(e.name);
        const rt::ClassInfo* c = rt::ClassRegistry::find(e.name);
        // Stops the whole test, since the pointer is used right below; classes later in the table
        // are then not checked, and the trace names the one that was not found.
        ASSERT_NE(c, nullptr);

        std::vector<std::string> fields;
        for (const rt::MemberInfo* m : c->fieldOrder()) fields.push_back(m->name);
        EXPECT_EQ(fields, e.fields);
        for (const auto& n : e.methods) {
            const rt::MemberInfo* m = c->findMember(n);
            ASSERT_NE(m, nullptr) << n;
            EXPECT_EQ(m->kind, rt::MemberKind::Method) << n;
        }
        // Static functions and static variables share this list, so the check asks for a readable
        // member and leaves its kind open.
        for (const auto& n : e.statics) {
            const rt::MemberInfo* m = c->findStatic(n);
            ASSERT_NE(m, nullptr) << n;
            EXPECT_TRUE(m->readable) << n;
        }
        for (const auto& n : e.constants) {
            const rt::MemberInfo* m = c->findStatic(n);
            ASSERT_NE(m, nullptr) << n;
            // Constants are registered so that they can be listed, but their value is not
            // available by name. Both properties are checked, as a readable constant would belong
            // among the statics.
            EXPECT_EQ(m->kind, rt::MemberKind::Constant);
            EXPECT_FALSE(m->readable);
        }
        // Closes the list: the names above were all found, so an equal total leaves no room for an
        // extra member. For Random that is 2 + 7 + 3 + 1 = 13. A member added to a class therefore
        // needs an entry in the table as well.
        EXPECT_EQ(c->ownMembers().size(), e.fields.size() + e.methods.size() + e.statics.size() + e.constants.size());
    }
}

// The comparison and sort-value slots are declared for function values: the field names
// offered for enumeration leave them out even while they are null.
TEST(ContainerMembersTest, FunctionSlotsStayOutOfTheFieldNames) {
    quonda::common::registerClasses();
    auto names = [](const rt::Dynamic& o) {
        std::vector<std::string> out;
        // The named variable keeps the returned list alive through the loop. Iterating straight
        // over the items of a temporary could leave the loop reading a destroyed list.
        const auto list = rt::fieldNames(o);
        for (const auto& n : list->items) out.push_back(rt::toText(n).str());
        return out;
    };
    // Built with a null comparison, so the slot's value gives no hint that it is meant for a
    // function; leaving it out must rest on the declaration. The member table above still contains
    // lessThan, as it covers registered fields.
    EXPECT_EQ(names(rt::Dynamic(rt::make<quonda::common::Heap>(rt::Dynamic()))), (std::vector<std::string>{"array"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<quonda::common::SortedArray>(rt::Dynamic()))),
              (std::vector<std::string>{"array"}));
}

TEST(ContainerMembersTest, StaticHelpersHaveNoConstructor) {
    quonda::common::registerClasses();
    // Noise has static members and no state of its own, so creating one by name must be refused.
    // Random also has statics but keeps state in fields, and stays constructible.
    EXPECT_FALSE(rt::ClassRegistry::find("com.brellwick.quonda.common.Noise")->canConstruct());
    for (const char* name : {"com.brellwick.quonda.common.Random", "com.brellwick.quonda.common.Array2D",
                             "com.brellwick.quonda.common.Pair", "com.brellwick.quonda.common.Dequeue"})
        EXPECT_TRUE(rt::ClassRegistry::find(name)->canConstruct()) << name;
}

// Each container holds script values that may point back at it; the collector must see
// those references, or such cycles would live for ever.
TEST(ContainerMembersTest, CyclesThroughContainersAreCollected) {
    using namespace quonda::common;
    quonda::common::registerClasses();
    // Clears what earlier tests left behind; otherwise the second collection could free that too
    // and the final count would fall below the first.
    rt::Collector::collect();
    int64_t before = rt::Collector::liveObjectCount();
    {
        // The functions passed in are objects as well and are reachable only through their
        // containers. They have to disappear together with them for the count to match.
        auto heap = rt::make<Heap>(rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 2));
        heap->insert(rt::Dynamic(heap));
        auto sorted = rt::make<SortedArray>(rt::makeFunction([](rt::Args) { return rt::Dynamic(0); }, 1));
        sorted->insert(rt::Dynamic(sorted));
        auto queue = rt::make<Dequeue>();
        // Twenty entries put a reference to the queue in many of its slots. A reference the
        // collector overlooked would look like an owner outside the cycle and keep the queue
        // alive.
        for (int i = 0; i < 20; ++i) queue->addLast(rt::Dynamic(queue));
        auto grid = rt::make<Array3D>(2, 2, 2);
        grid->fill(rt::Dynamic(grid));
        auto pair = rt::make<Pair>(rt::Dynamic(), rt::Dynamic());
        pair->first = rt::Dynamic(pair);
        auto node = rt::make<Node>(0, 0, nullptr);
        // Here the reference sits in a typed parent field, not in a Dynamic, so it has to be
        // reported to the collector as well.
        node->parent = node;
        auto map = rt::make<HashMap>();
        auto key = rt::make<rt::AnonObj>();
        // An object used as a key supplies its own hash, so the method must be in place before the
        // map is given the key.
        key->set("hashCode", rt::makeFunction([](rt::Args) { return rt::Dynamic(1); }, 0));
        map->set(rt::Dynamic(key), rt::Dynamic(map));
        // Adds a loop through two objects, map to key and back to map, beside the map holding
        // itself as a value. Both the key side and the value side of an entry have to be visible
        // to the collector.
        key->set("map", rt::Dynamic(map));
        auto iterator = rt::make<CompoundIterator>(rt::Dynamic());
        iterator->current = rt::Dynamic(iterator);
    }
    rt::Collector::collect();
    // An exact match is needed: the local references ended with the block, so one object too many
    // means that a container hid a reference.
    EXPECT_EQ(rt::Collector::liveObjectCount(), before);
}

// Scripts build these objects by name with the constructor's arguments in order; a swapped
// or dropped argument would only show there.
TEST(ContainerMembersTest, CreatedByNameWithTheirArgumentsInOrder) {
    quonda::common::registerClasses();
    const std::string pkg = "com.brellwick.quonda.common.";
    auto arrayOf = [](std::vector<rt::Dynamic> items) { return rt::Dynamic(rt::makeArray(std::move(items))); };
    auto iteratorOf = [](const rt::Dynamic& v) { return rt::callMethod(v, "iterator", rt::Args()); };
    // Holds a single element, 4, so that the iterator made from it at the end has something
    // recognisable to return.
    rt::Dynamic queue = rt::createInstance(rt::ClassRegistry::find(pkg + "Dequeue"), std::vector<rt::Dynamic>{});
    rt::callMethod(queue, "addLast", std::vector<rt::Dynamic>{4});
    rt::Dynamic less = rt::makeFunction([](rt::Args a) { return rt::Dynamic(rt::dynamicLess(a[0], a[1])); }, 2);

    // One object to build: the class name without its package, the constructor's arguments in
    // order, and the fields to read back. An empty field list still checks that creation gives an
    // object.
    struct Case {
        std::string cls;
        std::vector<rt::Dynamic> args;
        std::vector<std::pair<std::string, std::string>> fields;  // name, text of its value
    };
    // Arguments within a row differ, so two exchanged ones show up in the fields. For Array3D with
    // 1, 2, 3 the six null cells would look the same in any order, and only width, height and
    // depth reveal a swap. The joining iterators fetch their first element while being
    // constructed: DoubleIterator finds its first source empty, moves on to the second and already
    // has 8 in current, with second set to null.
    const std::vector<Case> cases = {
        {"Node", {1, 2, rt::Dynamic(), 5}, {{"x", "1"}, {"y", "2"}, {"parent", "null"}, {"depth", "5"}}},
        {"Node", {1, 2}, {{"depth", "0"}}},
        {"Node3D", {1, 2, 3, rt::Dynamic(), 4}, {{"x", "1"}, {"y", "2"}, {"z", "3"}, {"depth", "4"}}},
        {"Entry", {"k", 7}, {{"key", "k"}, {"value", "7"}}},
        {"Pair", {1, "b"}, {{"first", "1"}, {"second", "b"}}},
        {"Array2D", {3, 2}, {{"width", "3"}, {"height", "2"}, {"array", "[null,null,null,null,null,null]"}}},
        {"Array3D",
         {1, 2, 3},
         {{"width", "1"}, {"height", "2"}, {"depth", "3"}, {"array", "[null,null,null,null,null,null]"}}},
        {"VectorIterator", {arrayOf({5})}, {{"vector", "[5]"}, {"i", "0"}}},
        {"_Dequeue.DequeueIterator", {queue}, {{"i", "0"}}},
        {"DoubleIterator", {iteratorOf(arrayOf({})), iteratorOf(arrayOf({8}))}, {{"current", "8"}, {"second", "null"}}},
        {"CompoundIterator", {iteratorOf(arrayOf({}))}, {{"iterator", "null"}, {"current", "null"}}},
        {"CompoundIterator2", {iteratorOf(arrayOf({arrayOf({9})}))}, {{"current", "9"}}},
        {"MapIterator", {iteratorOf(arrayOf({}))}, {{"values", "null"}, {"cur", "0"}}},
        {"Heap", {less}, {{"array", "[]"}}},
        {"SortedArray", {less}, {{"array", "[]"}}},
        {"Dequeue", {}, {{"head", "0"}, {"tail", "0"}}},
        {"HashMap", {}, {}},
        {"Values", {}, {{"keys", "[]"}, {"values", "[]"}}},
        {"NullIterator", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // Arguments missing at the end are left to the constructor's defaults, as in the second
        // Node row, where depth must come out as 0.
        rt::Dynamic o = rt::createInstance(rt::ClassRegistry::find(pkg + c.cls), c.args);
        ASSERT_TRUE(o.isObject());
        for (const auto& [name, text] : c.fields)
            EXPECT_EQ(rt::toText(rt::readMember(o, name, false)).str(), text) << name;
    }
    // Text cannot tell this queue from another with equal content, so the iterator is built once
    // more and its queue compared by identity. Calling next then shows that it starts at the
    // front.
    rt::Dynamic walk =
        rt::createInstance(rt::ClassRegistry::find(pkg + "_Dequeue.DequeueIterator"), std::vector<rt::Dynamic>{queue});
    EXPECT_EQ(rt::readMember(walk, "queue", false).asObject(), queue.asObject());
    EXPECT_EQ(rt::callMethod(walk, "next", rt::Args()).asInt(), 4);
}
