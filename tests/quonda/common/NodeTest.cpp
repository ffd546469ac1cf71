/*
 * Checks path nodes that link from child to parent: their depth, comparisons, searches and binary
 * record. A record runs from the tip to the root as x and y, each a 32-bit integer with the low
 * byte first, and ends with the marker 2147483647 where another x would stand. Depth is not stored
 * but counted again from the root on reading. The remaining tests cover chains the format cannot
 * hold, chains a million nodes long, and access by name as scripts do it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Node.h"
#include "quonda/common/Node3D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::Node;
using quonda::common::Node3D;

namespace {

std::vector<uint8_t> int32s(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return bytes;
}

// Null is a valid argument and stands for an empty chain.
std::vector<uint8_t> record(const Node* node) {
    auto out = rt::make<BytesOutput>();
    Node::write(node, out.get());
    return out->getBytes();
}

}  // namespace

TEST(NodeTest, DepthFollowsTheParent) {
    auto a = rt::make<Node>(1, 2, nullptr);
    auto b = rt::make<Node>(1, 2, nullptr, 5);
    // An explicit depth counts only for a node without a parent: the 42 is ignored and the result
    // is 5 + 1.
    auto c = rt::make<Node>(3, 4, b, 42);
    EXPECT_EQ(a->depth, 0);
    EXPECT_EQ(b->depth, 5);
    EXPECT_EQ(c->depth, 6);
    EXPECT_EQ(c->getRoot().get(), b.get());
    EXPECT_EQ(b->getRoot().get(), b.get());
    EXPECT_EQ(rt::make<Node>(3, -4)->toString().str(), "Node [3,-4]");
}

TEST(NodeTest, Comparisons) {
    auto a = rt::make<Node>(0, 0, nullptr, 1);
    auto b = rt::make<Node>(0, 0, nullptr, 2);
    // Other coordinates but the same depth as a, to show that x and y play no part in the order.
    auto a2 = rt::make<Node>(9, 9, nullptr, 1);
    EXPECT_TRUE(Node::lessThan(a.get(), b.get()));
    EXPECT_TRUE(Node::greaterThan(b.get(), a.get()));
    EXPECT_FALSE(Node::lessThan(a.get(), a2.get()));
    EXPECT_FALSE(Node::greaterThan(a.get(), a2.get()));
    EXPECT_EQ(Node::sort(a.get(), b.get()), -1);
    EXPECT_EQ(Node::sort(b.get(), a.get()), 1);
    EXPECT_EQ(Node::sort(a.get(), a2.get()), 0);
    // NaN is neither less nor greater than any number, so both tests inside fail and sort reports
    // a tie.
    auto nan = rt::make<Node>(0, 0, nullptr, std::nan(""));
    EXPECT_EQ(Node::sort(nan.get(), a.get()), 0);
    EXPECT_EQ(Node::getDepth(b.get()), 2);
    EXPECT_THROW(Node::getDepth(nullptr), rt::ScriptException);
}

TEST(NodeTest, ChainRecordBytesAndRoundTrip) {
    auto root = rt::make<Node>(1, -2, nullptr, 7);
    auto mid = rt::make<Node>(3, 4, root);
    auto tip = rt::make<Node>(-5, 6, mid);
    auto bytes = record(tip.get());
    // Three nodes of 8 bytes each and the 4-byte marker make 28 bytes.
    EXPECT_EQ(bytes, int32s({-5, 6, 3, 4, 1, -2, 2147483647}));
    EXPECT_EQ(bytes.size(), 8u * 3 + 4);

    auto in = rt::make<BytesInput>(bytes);
    auto back = Node::read(in.get());
    ASSERT_TRUE(back);
    std::vector<std::vector<double>> got;
    for (Node* n = back.get(); n; n = n->parent.get()) got.push_back({double(n->x), double(n->y), n->depth});
    // The root's depth of 7 is lost in the record: it comes back as 0, and its descendants as 1
    // and 2.
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{-5, 6, 2}, {3, 4, 1}, {1, -2, 0}}));
    EXPECT_EQ(in->position(), bytes.size());
    // With depth left out of the format, the renumbered chain still writes identical bytes.
    EXPECT_EQ(record(back.get()), bytes);
}

TEST(NodeTest, NullChainIsTheEndMarkerAlone) {
    EXPECT_EQ(record(nullptr), int32s({2147483647}));
    auto in = rt::make<BytesInput>(int32s({2147483647, 8}));
    EXPECT_FALSE(Node::read(in.get()));
    // Reading stops right behind the marker and leaves the 8 for whoever reads next.
    EXPECT_EQ(in->position(), 4u);
}

TEST(NodeTest, RecordCutShortFails) {
    // The cuts fall after an x without its y (twice), before any data, and after two whole nodes
    // with no marker. Running out of bytes is never taken as the end of a chain.
    for (auto bytes : {int32s({1, 2, 3}), int32s({1}), int32s({}), int32s({1, 2, 3, 4})}) {
        auto in = rt::make<BytesInput>(bytes);
        EXPECT_THROW(Node::read(in.get()), rt::ScriptException) << bytes.size();
    }
}

TEST(NodeTest, RefusesAChainItCouldNotReadBack) {
    // The offending x sits at the root, the last node to be written, so refusing with no output
    // requires checking the whole chain first.
    auto root = rt::make<Node>(2147483647, 0, nullptr);
    auto tip = rt::make<Node>(1, 1, root);
    auto out = rt::make<BytesOutput>();
    try {
        Node::write(tip.get(), out.get());
        FAIL() << "expected an error";
    } catch (const rt::ScriptException& e) {
        EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(out->getBytes().empty());  // nothing half-written

    // A y of that value is fine: only x stands in the marker's place.
    auto yMax = rt::make<Node>(1, 2147483647, nullptr);
    auto in = rt::make<BytesInput>(record(yMax.get()));
    EXPECT_EQ(Node::read(in.get())->y, 2147483647);
}

TEST(NodeTest, RefusesACyclicChain) {
    auto a = rt::make<Node>(1, 1, nullptr);
    auto b = rt::make<Node>(2, 2, a);
    auto c = rt::make<Node>(3, 3, b);
    a->parent = c;  // fields are writable by name, so a cycle can be made
    auto out = rt::make<BytesOutput>();
    EXPECT_THROW(Node::write(c.get(), out.get()), rt::ScriptException);
    EXPECT_TRUE(out->getBytes().empty());
    // Breaks the cycle by hand so that the nodes no longer keep each other alive.
    a->parent = nullptr;
    auto self = rt::make<Node>(4, 4, nullptr);
    self->parent = self;
    EXPECT_THROW(Node::write(self.get(), out.get()), rt::ScriptException);
    self->parent = nullptr;
}

TEST(NodeTest, LongChainsWriteReadAndReleaseWithoutDeepRecursion) {
    // Long enough that one nested call per link could exhaust the stack, in writing, reading or
    // releasing.
    constexpr int N = 1'000'000;
    rt::Ref<Node> tip;
    for (int i = 0; i < N; ++i) tip = rt::make<Node>(i, -i, tip);
    auto bytes = record(tip.get());
    EXPECT_EQ(bytes.size(), 8u * N + 4);
    // Dropping the tip releases the entire chain, since each node is held only by its child.
    tip = nullptr;
    auto in = rt::make<BytesInput>(bytes);
    auto back = Node::read(in.get());
    EXPECT_EQ(back->x, N - 1);
    EXPECT_EQ(back->depth, N - 1);
    EXPECT_EQ(back->getRoot()->x, 0);
}

TEST(Node3DTest, ParentSearchAndRoot) {
    auto root = rt::make<Node3D>(0, 0, 0, nullptr, 3);
    auto mid = rt::make<Node3D>(1, 0, 0, root);
    // The 99 is ignored in favour of the parent: 3 + 1 + 1 gives 5.
    auto tip = rt::make<Node3D>(1, 1, 0, mid, 99);
    EXPECT_EQ(tip->depth, 5);
    // The search begins with the node itself, so its own coordinates return it and not an
    // ancestor.
    EXPECT_EQ(tip->getParent(1, 1, 0).get(), tip.get());
    EXPECT_EQ(tip->getParent(1, 0, 0).get(), mid.get());
    EXPECT_EQ(tip->getParent(0, 0, 0).get(), root.get());
    EXPECT_FALSE(tip->getParent(5, 5, 5));
    EXPECT_EQ(tip->getRoot().get(), root.get());
    EXPECT_EQ(root->getRoot().get(), root.get());
    EXPECT_EQ(tip->toString().str(), "Node3D [1,1,0]");
    EXPECT_TRUE(Node3D::lessThan(mid.get(), tip.get()));
    EXPECT_FALSE(Node3D::greaterThan(mid.get(), tip.get()));
    EXPECT_FALSE(Node3D::lessThan(tip.get(), tip.get()));
}

TEST(Node3DTest, LongChainReleasesWithoutDeepRecursion) {
    rt::Ref<Node3D> tip;
    for (int i = 0; i < 1'000'000; ++i) tip = rt::make<Node3D>(i, 0, 0, tip);
    // Holding the middle node means that releasing the tip must stop there; everything from it
    // down to the root remains usable.
    rt::Ref<Node3D> keep = tip->getParent(500'000, 0, 0);  // a shared ancestor stays whole
    tip = nullptr;
    EXPECT_EQ(keep->getRoot()->x, 0);
    EXPECT_EQ(keep->depth, 500'000);
}

TEST(NodeTest, ReachedByName) {
    const rt::ClassInfo* c = rt::registerClass<Node>();
    rt::Dynamic root = rt::createInstance(c, std::vector<rt::Dynamic>{1, 2, rt::Dynamic()});
    ASSERT_TRUE(root.as<Node>());
    EXPECT_EQ(root.as<Node>()->depth, 0);
    rt::Dynamic deep = rt::createInstance(c, std::vector<rt::Dynamic>{1, 2, rt::Dynamic(), 5});
    rt::Dynamic child = rt::createInstance(c, std::vector<rt::Dynamic>{3, 4, deep, 42});
    EXPECT_EQ(child.as<Node>()->depth, 6);
    // Compares object identity: the root found by name is the very node passed as parent, not an
    // equal one.
    EXPECT_EQ(rt::callMethod(child, "getRoot", rt::Args()).asObject(), deep.asObject());
    EXPECT_EQ(rt::callMethod(child, "toString", rt::Args()).asString().str(), "Node [3,4]");
    rt::Dynamic getDepth = rt::readMember(c->classValue(), "getDepth", false);
    EXPECT_EQ(rt::toNumber(rt::call(getDepth, {child})), 6);
    // A value of another type is rejected with an exception when the static function is called by
    // name.
    EXPECT_THROW(rt::call(getDepth, {rt::Dynamic("not a node")}), rt::ScriptException);
}
