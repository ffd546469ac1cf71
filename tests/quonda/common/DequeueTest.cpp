#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "quonda/common/Dequeue.h"
#include "quonda/common/DequeueIterator.h"
#include "quonda/common/Random.h"
#include "runtime/ScriptException.h"

using quonda::common::Dequeue;

namespace {

int32_t capacity(const Dequeue& q) {
    return static_cast<int32_t>(q.array->items.size());
}

std::vector<int32_t> contents(Dequeue& q) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < q.size(); ++i) out.push_back(q.get(i).asInt());
    return out;
}

int32_t occupiedSlots(const Dequeue& q) {
    int32_t n = 0;
    for (const auto& v : q.array->items) n += v.isNull() ? 0 : 1;
    return n;
}

}  // namespace

TEST(DequeueTest, NewQueueIsEmpty) {
    auto q = rt::make<Dequeue>();
    EXPECT_EQ(capacity(*q), 8);
    EXPECT_EQ(q->size(), 0);
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->removeFirst().isNull());
    EXPECT_TRUE(q->removeLast().isNull());
    EXPECT_TRUE(q->getFirst().isNull());
    EXPECT_TRUE(q->getLast().isNull());
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(q->tail, 0);
}

TEST(DequeueTest, DoublesWhenAnInsertionFillsTheRing) {
    auto q = rt::make<Dequeue>();
    for (int i = 0; i < 7; ++i) q->addLast(i);
    EXPECT_EQ(capacity(*q), 8);
    q->addLast(7);
    EXPECT_EQ(capacity(*q), 16);
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(q->tail, 8);
    for (int i = 8; i < 16; ++i) q->addLast(i);
    EXPECT_EQ(capacity(*q), 32);
    EXPECT_EQ(contents(*q), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

    auto f = rt::make<Dequeue>();
    f->addFirst(1);
    EXPECT_EQ(f->head, 7);
    EXPECT_EQ(f->array->items[7].asInt(), 1);
}

TEST(DequeueTest, WrappedRingKeepsItsOrderThroughDoubling) {
    auto q = rt::make<Dequeue>();
    for (int i = 0; i < 4; ++i) q->addFirst(-1 - i);  // fills slots 7, 6, 5, 4
    for (int i = 0; i < 3; ++i) q->addLast(i);
    EXPECT_EQ(capacity(*q), 8);
    q->addFirst(-5);  // fills the ring
    EXPECT_EQ(capacity(*q), 16);
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(contents(*q), (std::vector<int32_t>{-5, -4, -3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(q->getFirst().asInt(), -5);
    EXPECT_EQ(q->getLast().asInt(), 2);
}

TEST(DequeueTest, FollowsAReferenceDequeThroughRandomOperations) {
    auto q = rt::make<Dequeue>();
    std::deque<int32_t> model;
    auto r = quonda::common::Random::createFromInt(3);
    for (int step = 0; step < 5000; ++step) {
        int32_t op = r->nextInt(0, 6);
        int32_t v = r->nextInt(0, 1000);
        if (op <= 1) {
            q->addLast(v);
            model.push_back(v);
        } else if (op == 2) {
            q->addFirst(v);
            model.push_front(v);
        } else if (op == 3) {
            rt::Dynamic got = q->removeFirst();
            if (model.empty()) {
                EXPECT_TRUE(got.isNull());
            } else {
                EXPECT_EQ(got.asInt(), model.front());
                model.pop_front();
            }
        } else if (op == 4) {
            rt::Dynamic got = q->removeLast();
            if (model.empty()) {
                EXPECT_TRUE(got.isNull());
            } else {
                EXPECT_EQ(got.asInt(), model.back());
                model.pop_back();
            }
        } else if (!model.empty()) {
            int32_t i = r->nextInt(0, static_cast<int32_t>(model.size()));
            q->set(i, v);
            model[static_cast<size_t>(i)] = v;
        }
        ASSERT_EQ(q->size(), static_cast<int32_t>(model.size()));
    }
    EXPECT_EQ(contents(*q), std::vector<int32_t>(model.begin(), model.end()));
    EXPECT_EQ(occupiedSlots(*q), q->size());  // free slots hold null
}

TEST(DequeueTest, SearchAndRemoveFromTheMiddle) {
    auto q = rt::make<Dequeue>();
    for (int i = 0; i < 6; ++i) q->addFirst(5 - i);  // wraps: head at slot 2
    q->addLast(3);
    q->addLast("x");
    EXPECT_EQ(contents(*q).size(), 8u);
    EXPECT_EQ(q->indexOf(3), 3);
    EXPECT_EQ(q->indexOf(3.0), 3);
    EXPECT_EQ(q->indexOf(std::string("x")), 7);  // strings compare by content
    EXPECT_EQ(q->indexOf(42), -1);

    q->remove(42);
    EXPECT_EQ(q->size(), 8);
    q->remove(3);  // only the first of two
    EXPECT_EQ(q->indexOf(3), 5);
    q->remove(0);  // the front: everything moves forward, the back slot is freed
    EXPECT_EQ(q->getFirst().asInt(), 1);
    EXPECT_EQ(q->size(), 6);
    EXPECT_EQ(occupiedSlots(*q), 6);
    q->remove("x");
    EXPECT_EQ(q->getLast().asInt(), 3);
}

TEST(DequeueTest, ClearKeepsTheCapacity) {
    auto q = rt::make<Dequeue>();
    for (int i = 0; i < 40; ++i) q->addLast(i);
    for (int i = 0; i < 5; ++i) q->removeFirst();
    q->clear();
    EXPECT_EQ(capacity(*q), 64);
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(q->tail, 0);
    EXPECT_EQ(occupiedSlots(*q), 0);
    EXPECT_EQ(q->createArray(3)->items.size(), 3u);
}

TEST(DequeueTest, IteratorWalksFrontToBack) {
    auto q = rt::make<Dequeue>();
    q->addLast(2);
    q->addLast(3);
    q->addFirst(1);
    auto it = q->iterator();
    std::vector<int32_t> got;
    while (it->hasNext()) got.push_back(it->next().asInt());
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(it->hasNext());
}

TEST(DequeueTest, FieldsRewrittenByNameNeverReachOutsideTheArray) {
    auto q = rt::make<Dequeue>();
    q->head = 1000;
    q->tail = -3;
    q->addLast(1);
    q->addFirst(2);
    EXPECT_EQ(q->array->items.size(), 8u);
    q->array = rt::makeArray({});
    EXPECT_THROW(q->addLast(1), rt::ScriptException);
    q->array = nullptr;
    EXPECT_THROW(q->size(), rt::ScriptException);
}
