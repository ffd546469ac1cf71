/*
 * Checks the script runtime's strings, arrays, typed arrays, maps and iterators, largely the way a
 * script reaches them: a member is looked up by name, called, and its result compared as text.
 * Native calls on the same objects cover what names do not show, such as raw cells, pool blocks
 * and change stamps. Iterators are consumed by drain or walkAll, which makes their order part of
 * the expectation. Tests that need the runtime's classes by name register them first, and the
 * tables build their receivers anew or undo what they did, so rows do not lean on each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "TestHelpers.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/CellPool.h"
#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValueMap.h"
#include "runtime/Function.h"
#include "runtime/IntIterator.h"
#include "runtime/IntMap.h"
#include "runtime/IteratorWalk.h"
#include "runtime/NativeIterator.h"
#include "runtime/ObjectMap.h"
#include "runtime/Register.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"

using namespace rt;
using rt_test::callBy;
using rt_test::drain;
using rt_test::text;

namespace {

// Gives a new array on each call. Items convert to Dynamic implicitly, which lets later tests
// write arr({"a", 2}).
Dynamic arr(std::initializer_list<Dynamic> items) {
    return Dynamic(makeArray(std::vector<Dynamic>(items)));
}

// Wraps a native lambda as a function value, so it can stand where a script would pass a callback.
Dynamic fn(std::function<Dynamic(Args)> f) {
    return makeFunction(std::move(f));
}

// Rows pin the edges. Out of range, charAt gives an empty string but charCodeAt gives null. substr
// counts a negative start from the end, so -3 on "hello" starts at 2, and -9 stops at 0. substring
// takes negatives as 0 and swaps reversed bounds, so (3, 1) reads like (1, 3).
TEST(StringMembersTest, Table) {
    // Strings are indexed by byte: the two-byte letter after "h" answers charCodeAt(1) with 195,
    // its first byte 0xC3. Case mapping leaves such letters alone, as the toLowerCase row shows.
    struct Case {
        const char* self;
        const char* member;
        std::vector<Dynamic> args;
        // Arrays print as their elements between brackets with commas, so "[,]" stands for two
        // empty pieces.
        const char* expected;
    } cases[] = {
        {"hello", "length", {}, "5"},
        {"", "length", {}, "0"},
        {"hello", "charAt", {Dynamic(1)}, "e"},
        {"hello", "charAt", {Dynamic(9)}, ""},
        {"hello", "charAt", {Dynamic(-1)}, ""},
        {"hello", "charCodeAt", {Dynamic(0)}, "104"},
        {"hello", "charCodeAt", {Dynamic(5)}, "null"},
        {"h\xc3\xa9", "charCodeAt", {Dynamic(1)}, "195"},
        {"hello", "indexOf", {Dynamic("l")}, "2"},
        {"hello", "indexOf", {Dynamic("l"), Dynamic(3)}, "3"},
        {"hello", "indexOf", {Dynamic("z")}, "-1"},
        {"hello", "indexOf", {Dynamic("")}, "0"},
        {"hello", "lastIndexOf", {Dynamic("l")}, "3"},
        {"hello", "lastIndexOf", {Dynamic("l"), Dynamic(2)}, "2"},
        {"hello", "lastIndexOf", {Dynamic("h"), Dynamic(-1)}, "-1"},
        {"a,b,,c", "split", {Dynamic(",")}, "[a,b,,c]"},
        {"abc", "split", {Dynamic("")}, "[a,b,c]"},
        {"", "split", {Dynamic(",")}, "[]"},
        {"abc", "split", {Dynamic("abc")}, "[,]"},
        {"hello", "substr", {Dynamic(1), Dynamic(3)}, "ell"},
        {"hello", "substr", {Dynamic(-3)}, "llo"},
        {"hello", "substr", {Dynamic(-9), Dynamic(2)}, "he"},
        {"hello", "substr", {Dynamic(2), Dynamic(-1)}, ""},
        {"hello", "substr", {Dynamic(4), Dynamic(10)}, "o"},
        {"hello", "substr", {Dynamic(9)}, ""},
        {"hello", "substring", {Dynamic(1), Dynamic(3)}, "el"},
        {"hello", "substring", {Dynamic(3), Dynamic(1)}, "el"},
        {"hello", "substring", {Dynamic(-2), Dynamic(2)}, "he"},
        {"hello", "substring", {Dynamic(2)}, "llo"},
        {"MiXed \xc3\x89", "toLowerCase", {}, "mixed \xc3\x89"},
        {"MiXed", "toUpperCase", {}, "MIXED"},
        {"same", "toString", {}, "same"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.self) + "." + c.member);
        Dynamic s(c.self);
        Dynamic r = readMember(s, c.member, true);
        // length reads as a plain value, while the other members read as functions that still have
        // to be called.
        if (!isFunctionValue(r)) {
            EXPECT_EQ(text(r), c.expected);
            continue;
        }
        // Both routes must agree: calling by name on the string, and calling the function value
        // that already carries its string.
        EXPECT_EQ(text(callFunction(s, Dynamic(c.member), c.args)), c.expected);
        EXPECT_EQ(text(call(r, Args(c.args))), c.expected);
    }
    // "" split by "," gives one empty element, as every split gives at least one piece.
    Dynamic result = callBy(Dynamic(""), "split", {Dynamic(",")});
    // The text "[]" is the same for no pieces and for one empty piece, so the table row cannot
    // tell them apart and the elements are counted here.
    auto* pieces = result.as<ArrayObj>();
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->items.size(), 1u);
}

// A long needle that almost matches at every place of a long text costs the standard search
// the product of their lengths: minutes for these, in one native call. The searches run in
// a child held to a few seconds, so that a quadratic search fails rather than hangs.
TEST(StringMembersTest, SearchesTakeTimeLinearInTextAndNeedle) {
    // The text is 2^21 letters and the needle 2^20 plus a final "b", so a naive search compares
    // about 2^20 letters at each of some 2^20 starts before it fails.
    const std::string hay(size_t{1} << 21, 'a');
    const std::string needle = std::string(size_t{1} << 20, 'a') + "b";
    // With the "b" at the end there is one match, at (2^21 + 1) - (2^20 + 1) = 1048576. Splitting
    // there leaves 2^20 letters and an empty piece; with two brackets and a comma the text has
    // 2^20 + 3 characters.
    const std::string found = hay + "b";
    auto searches = [&] {
        // If time runs out, SIGALRM ends the child by signal, which does not count as an exit with
        // code 0.
        alarm(20);
        const bool ok = callBy(Dynamic(hay), "indexOf", {Dynamic(needle)}).asInt() == -1 &&
                        callBy(Dynamic(found), "indexOf", {Dynamic(needle)}).asInt() == (1 << 21) - (1 << 20) &&
                        callBy(Dynamic(hay), "lastIndexOf", {Dynamic(needle)}).asInt() == -1 &&
                        callBy(Dynamic(found), "lastIndexOf", {Dynamic(needle)}).asInt() ==
                            (1 << 21) - (1 << 20) &&
                        text(callBy(Dynamic(found), "split", {Dynamic(needle)})).size() == (size_t{1} << 20) + 3;
        // Leaves the child at once, without running exit handlers or static destructors copied
        // from the parent; the result travels in the exit code.
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(searches(), testing::ExitedWithCode(0), "");

    // Long needles over texts made of their own pieces, where borders matter, find what the
    // standard search finds from every start, both ways.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failing round comes back on the next run.
    for (int round = 0; round < 200; ++round) {
        std::string period;
        for (size_t i = 1 + random() % 4; i > 0; --i) period += "ab"[random() % 2];
        // A needle repeats a period of one to four letters until it has at least 65. The limit is
        // drawn anew at each turn, so lengths vary from round to round.
        std::string n;
        while (n.size() < 65 + random() % 30) n += period;
        // Up to two extra letters may break the period at the end, giving needles that nearly
        // match themselves when shifted.
        for (size_t i = random() % 3; i > 0; --i) n += "ab"[random() % 2];
        // The text mixes whole needles, single periods and single letters in about equal parts,
        // which yields overlapping and almost complete matches.
        std::string t;
        while (t.size() < 600) t += random() % 3 == 0 ? n : random() % 2 ? period : std::string(1, "ab"[random() % 2]);
        // Starts one before the text and ends one past its length, so both out-of-range sides are
        // compared too.
        for (int from = -1; from <= static_cast<int>(t.size()) + 1; ++from) {
            const auto at = [](size_t p) { return p == std::string::npos ? -1 : static_cast<int>(p); };
            // The standard search takes an unsigned position, where -1 would turn into a huge one;
            // hence the clamp to 0.
            const size_t start = static_cast<size_t>(std::max(0, from));
            ASSERT_EQ(callBy(Dynamic(t), "indexOf", {Dynamic(n), Dynamic(from)}).asInt(),
                      start > t.size() ? -1 : at(t.find(n, start)))
                << t << " / " << n << " from " << from;
            // rfind looks at or before the start. A negative start has to be answered separately,
            // because clamped to 0 it could still find a match at the very beginning.
            ASSERT_EQ(callBy(Dynamic(t), "lastIndexOf", {Dynamic(n), Dynamic(from)}).asInt(),
                      from < 0 ? -1 : at(t.rfind(n, start)))
                << t << " / " << n << " from " << from;
        }
        // Builds the expected split by hand. The texts hold just "a" and "b", so a comma in the
        // result can come from nowhere but a separator.
        std::string pieces = "[";
        for (size_t pos = 0;;) {
            const size_t next = t.find(n, pos);
            pieces += t.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
            if (next == std::string::npos) break;
            pieces += ",";
            // Goes on behind the whole match, so overlapping occurrences are not split twice.
            pos = next + n.size();
        }
        EXPECT_EQ(text(callBy(Dynamic(t), "split", {Dynamic(n)})), pieces + "]");
    }
}

// Two separate reads of a method are equal when text and member name agree, whether the text came
// from a literal or a std::string. An unknown member reads as null instead of raising an error.
TEST(StringMembersTest, BoundMembersCompareByStringAndMember) {
    Dynamic a = readMember(Dynamic("abc"), "charAt", true);
    EXPECT_TRUE(dynamicEquals(a, readMember(Dynamic(std::string("abc")), "charAt", true)));
    EXPECT_FALSE(dynamicEquals(a, readMember(Dynamic("abd"), "charAt", true)));
    EXPECT_FALSE(dynamicEquals(a, readMember(Dynamic("abc"), "indexOf", true)));
    EXPECT_TRUE(readMember(Dynamic("abc"), "nothing", true).isNull());
}

TEST(ArrayTest, ElementReadAndWrite) {
    auto a = makeArray();
    // Writing past the end grows the array to index + 1, here 6, and the skipped places 0 to 4
    // read as null.
    a->set(5, Dynamic(1));
    EXPECT_EQ(a->length(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(a->get(i).isNull());
    // A negative index is not counted from the end as in insert or splice: the write is dropped
    // and the read gives null.
    a->set(-1, Dynamic(2));
    EXPECT_EQ(a->length(), 6);
    EXPECT_TRUE(a->get(-1).isNull());
    EXPECT_TRUE(a->get(6).isNull());
    EXPECT_EQ(toInt(a->get(5)), 1);
    // Writes by name are ignored on arrays.
    writeMember(Dynamic(a), "length", Dynamic(0), true);
    EXPECT_EQ(a->length(), 6);
}

// Rows check the result and what is left of [1,2,3]. insert at -1 lands at 3 - 1 = 2, giving
// [1,2,9,3], and at 10 it appends. splice cuts a count of 5 down to the two elements there, and
// takes none for -1. slice reads an end of -1 as 2. contains finds 2.0 as the integer 2 but does
// not match the string "2".
TEST(ArrayTest, MembersTable) {
    auto gt = fn([](Args a) { return Dynamic(toInt(a[0]) > 1); });
    auto twice = fn([](Args a) { return dynamicAdd(a[0], a[0]); });
    struct Case {
        const char* member;
        std::vector<Dynamic> args;
        const char* result;  // the call's result
        const char* after;   // the array afterwards
    } cases[] = {
        {"length", {}, "3", "[1,2,3]"},
        {"concat", {arr({Dynamic(4)})}, "[1,2,3,4]", "[1,2,3]"},
        {"insert", {Dynamic(1), Dynamic(9)}, "null", "[1,9,2,3]"},
        {"insert", {Dynamic(-1), Dynamic(9)}, "null", "[1,2,9,3]"},
        {"insert", {Dynamic(10), Dynamic(9)}, "null", "[1,2,3,9]"},
        {"copy", {}, "[1,2,3]", "[1,2,3]"},
        {"join", {Dynamic("-")}, "1-2-3", "[1,2,3]"},
        {"pop", {}, "3", "[1,2]"},
        {"push", {Dynamic("x")}, "4", "[1,2,3,x]"},
        {"contains", {Dynamic(2.0)}, "true", "[1,2,3]"},
        {"contains", {Dynamic("2")}, "false", "[1,2,3]"},
        {"remove", {Dynamic(2)}, "true", "[1,3]"},
        {"remove", {Dynamic(7)}, "false", "[1,2,3]"},
        {"removeAt", {Dynamic(0)}, "true", "[2,3]"},
        {"removeAt", {Dynamic(3)}, "false", "[1,2,3]"},
        {"indexOf", {Dynamic(3)}, "2", "[1,2,3]"},
        {"indexOf", {Dynamic(1), Dynamic(1)}, "-1", "[1,2,3]"},
        {"lastIndexOf", {Dynamic(1)}, "0", "[1,2,3]"},
        {"lastIndexOf", {Dynamic(3), Dynamic(1)}, "-1", "[1,2,3]"},
        {"reverse", {}, "null", "[3,2,1]"},
        {"shift", {}, "1", "[2,3]"},
        {"splice", {Dynamic(1), Dynamic(5)}, "[2,3]", "[1]"},
        {"splice", {Dynamic(-1), Dynamic(1)}, "[3]", "[1,2]"},
        {"splice", {Dynamic(0), Dynamic(-1)}, "[]", "[1,2,3]"},
        {"slice", {Dynamic(1)}, "[2,3]", "[1,2,3]"},
        {"slice", {Dynamic(0), Dynamic(-1)}, "[1,2]", "[1,2,3]"},
        {"slice", {Dynamic(2), Dynamic(1)}, "[]", "[1,2,3]"},
        {"toString", {}, "[1,2,3]", "[1,2,3]"},
        {"unshift", {Dynamic(0)}, "null", "[0,1,2,3]"},
        {"filter", {gt}, "[2,3]", "[1,2,3]"},
        {"map", {twice}, "[2,4,6]", "[1,2,3]"},
        {"resize", {Dynamic(5)}, "null", "[1,2,3,null,null]"},
        {"resize", {Dynamic(1)}, "null", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Made anew for each row, since many members change the array in place.
        Dynamic a = arr({Dynamic(1), Dynamic(2), Dynamic(3)});
        Dynamic m = readMember(a, c.member, true);
        // A property such as length is its own result; a method is called through the function
        // value, which carries its array.
        Dynamic r = isFunctionValue(m) ? call(m, Args(c.args)) : m;
        EXPECT_EQ(text(r), c.result);
        EXPECT_EQ(text(a), c.after);
    }
}

TEST(ArrayTest, SortWithScriptComparator) {
    Dynamic a = arr({Dynamic(3), Dynamic(1), Dynamic(2), Dynamic(1)});
    // The comparator answers below, at or above zero, so the difference of two small integers
    // sorts ascending; the equal 1s both stay.
    callBy(a, "sort", {fn([](Args x) { return Dynamic(toInt(x[0]) - toInt(x[1])); })});
    EXPECT_EQ(text(a), "[1,1,2,3]");
    // A comparator that answers nonsense leaves a permutation, never a broken array.
    std::vector<Dynamic> many;
    for (int i = 0; i < 50; ++i) many.emplace_back(i);
    Dynamic b(makeArray(many));
    int n = 0;
    // Answers -1, 0, 1 in turn whatever it is given, so it contradicts itself about the same pair.
    // The sort has to end and keep all 50 elements, in whatever order.
    callBy(b, "sort", {fn([&n](Args) { return Dynamic((n++ % 3) - 1); })});
    EXPECT_EQ(b.as<ArrayObj>()->items.size(), 50u);
    // A null comparator raises a script error; there is no default order to fall back on.
    EXPECT_THROW(callBy(a, "sort", {Dynamic()}), ScriptException);
}

TEST(ArrayTest, IteratorsByName) {
    Dynamic a = arr({Dynamic("x"), Dynamic("y")});
    EXPECT_EQ(drain(callBy(a, "iterator")), "x,y");
    // Each pair prints as an object with key and value, the key being the index from 0.
    EXPECT_EQ(drain(callBy(a, "keyValueIterator")), "{ key => 0, value => x },{ key => 1, value => y }");
    EXPECT_EQ(drain(callBy(arr({}), "iterator")), "");
}

// filter has taken the 1 before the callback empties the array, so 1 is kept. It must then look at
// the length again: with nothing left it stops, and the result is [1], not three elements.
TEST(ArrayTest, CallbacksThatChangeTheArrayAreSafe) {
    auto a = makeArray({Dynamic(1), Dynamic(2), Dynamic(3)});
    Dynamic self(a);
    auto clearing = fn([a](Args) {
        a->items.clear();
        return Dynamic(true);
    });
    EXPECT_EQ(text(callBy(self, "filter", {clearing})), "[1]");
    EXPECT_EQ(a->length(), 0);
}

// Comparing with a string can run an element's own text conversion, which here clears the array in
// mid-scan. A scan has to check its bounds again after each comparison. The search for "gone"
// still reports index 1, where the match was made.
TEST(ArrayTest, ScansSurviveAnElementWhoseTextEmptiesTheArray) {
    struct Case {
        const char* member;
        const char* needle;
        const char* result;
    } cases[] = {
        {"indexOf", "zzz", "-1"},
        {"lastIndexOf", "zzz", "-1"},
        {"contains", "zzz", "false"},
        {"remove", "zzz", "false"},
        {"indexOf", "gone", "1"},
        // It matched, but is no longer there to be removed.
        {"remove", "gone", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.needle);
        auto a = makeArray({Dynamic("a"), Dynamic(), Dynamic("b"), Dynamic("c")});
        // The element needs the array's address, so the array is made first with a null holding
        // place 1.
        a->items[1] = rt_test::emptyingElement(a.get());
        EXPECT_EQ(text(callBy(Dynamic(a), c.member, {Dynamic(c.needle)})), c.result);
        // An empty array at the end proves that the scan did reach the element in this row.
        EXPECT_EQ(a->length(), 0);
    }
}

// set must hold its own copy of the value before it resizes from 1 to 101 elements; otherwise the
// reference would point into storage already given up.
TEST(ArrayTest, GrowingWriteOfAnOwnElement) {
    auto a = makeArray({Dynamic("first")});
    a->set(100, a->items[0]);  // growing moves the element the value refers to
    EXPECT_EQ(a->length(), 101);
    EXPECT_EQ(text(a->get(100)), "first");
}

// The argument has to be an array: null is not taken as empty, nor is a number appended as one
// element.
TEST(ArrayTest, ConcatNeedsAnArray) {
    EXPECT_THROW(callBy(arr({}), "concat", {Dynamic()}), ScriptException);
    EXPECT_THROW(callBy(arr({}), "concat", {Dynamic(3)}), ScriptException);
}

// Typed arrays count as arrays for scripts but keep their length: the write at 3 would grow an
// ordinary array to 4, and here it is dropped.
TEST(TypedArrayTest, FixedLengthSeenAsArray) {
    auto f = make<Float32Array>(3);
    auto u = make<Uint32Array>(2);
    EXPECT_TRUE(isArrayValue(Dynamic(f)));
    EXPECT_TRUE(isArrayValue(Dynamic(u)));
    f->set(1, Dynamic(2.5));
    f->set(3, Dynamic(1));  // outside: ignored
    // The cell keeps the 32 bits of -1, which are 0xFFFFFFFF natively, and a read gives them back
    // as the signed -1.
    u->set(0, Dynamic(-1));
    EXPECT_EQ(toInt(readMember(Dynamic(f), "length", true)), 3);
    EXPECT_EQ(text(Dynamic(f)), "[0,2.5,0]");
    EXPECT_EQ(u->data[0], 0xFFFFFFFFu);
    EXPECT_EQ(toInt(u->get(0)), -1);
    EXPECT_TRUE(u->get(2).isNull());
    EXPECT_EQ(drain(callBy(Dynamic(f), "iterator")), "0,2.5,0");
    // Beyond the float range a value saturates instead of narrowing undefinedly.
    f->set(0, Dynamic(1e300));
    // A float ends near 3.4e38, so both values are out of range and become the infinity of their
    // sign.
    f->set(2, Dynamic(-1e300));
    EXPECT_EQ(f->data[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(f->data[2], -std::numeric_limits<float>::infinity());
}

TEST(TypedArrayTest, SixteenBitAndDoubleKinds) {
    auto h = make<Uint16Array>(2);
    auto d = make<Float64Array>(2);
    EXPECT_TRUE(isArrayValue(Dynamic(h)));
    EXPECT_TRUE(isArrayValue(Dynamic(d)));
    h->set(0, Dynamic(0x12345));  // the low 16 bits stay
    h->set(1, Dynamic(-1));
    h->set(2, Dynamic(9));  // outside: ignored
    // 0x12345 loses its top digit and leaves 0x2345, which is 9029. Unlike the 32-bit kind, a
    // stored -1 reads back as 65535, because 16 unsigned bits fit in an Int.
    EXPECT_EQ(text(Dynamic(h)), "[9029,65535]");
    EXPECT_TRUE(h->get(-1).isNull());
    d->set(0, Dynamic(0.1));
    d->set(1, Dynamic(3));
    // Exact equality holds because the value stays a double; a trip through float would change
    // 0.1.
    EXPECT_EQ(d->data[0], 0.1);
    EXPECT_EQ(toInt(readMember(Dynamic(d), "length", true)), 2);
    EXPECT_EQ(drain(callBy(Dynamic(d), "iterator")), "0.1,3");
}

// Cells in a pool's blocks: as many as a block holds, the block back in the pool when the
// array goes, and taken again either cleared or as it was left, as the taker asks.
TEST(TypedArrayTest, SixteenBitCellsInPooledBlocks) {
    // The pool checks its block size when made: 100 is refused, 128 accepted.
    EXPECT_THROW(CellPool(100), std::invalid_argument);
    CellPool pool(128);
    auto a = make<Uint16Array>(pool, CellFill::Zeros);
    // A block of 128 bytes holds 64 cells of two bytes, so 63 is the last index and 64 reads as
    // null.
    EXPECT_EQ(a->length(), 64);
    EXPECT_EQ(text(Dynamic(a)).substr(0, 8), "[0,0,0,0");
    // Counted while the array still has its block, so the later difference of one is that block
    // coming back.
    const size_t spare = pool.spareCount();
    a->set(63, Dynamic(7));
    EXPECT_TRUE(a->get(64).isNull());
    // Kept as an address to compare with later; it is not read through once the array is gone.
    const uint16_t* block = a->data.data();
    // This was the last reference, so the array dies here and its block returns at once.
    a = nullptr;
    EXPECT_EQ(pool.spareCount(), spare + 1);

    auto b = make<Uint16Array>(pool, CellFill::Unset);
    // The check on the old contents means something just when the same block was handed out again,
    // so a different address stops the test.
    ASSERT_EQ(b->data.data(), block);
    // Unset leaves the earlier array's 7 in place; a taker who asks for it must write its cells
    // before relying on them.
    EXPECT_EQ(b->data[63], 7);
    b = nullptr;
    auto c = make<Uint16Array>(pool, CellFill::Zeros);
    ASSERT_EQ(c->data.data(), block);
    // The recycled block still held the 7, so the zero shows that Zeros clears on reuse and not
    // just on a block's first use.
    EXPECT_EQ(c->data[63], 0);
    // Cells in a block cannot be given another count; the attempt with 3 throws.
    EXPECT_THROW(c->data.assign(3, 1), std::length_error);
}

TEST(MapTest, StringMapMembers) {
    Dynamic m(make<StringMap>());
    EXPECT_TRUE(isMapValue(m));
    callBy(m, "set", {Dynamic("b"), Dynamic(1)});
    callBy(m, "set", {Dynamic("a"), Dynamic(2)});
    callBy(m, "set", {Dynamic(7), Dynamic("seven")});  // a key of another kind as text
    EXPECT_EQ(text(callBy(m, "get", {Dynamic("a")})), "2");
    EXPECT_EQ(text(callBy(m, "get", {Dynamic("7")})), "seven");
    EXPECT_EQ(text(callBy(m, "get", {Dynamic("zz")})), "null");
    EXPECT_EQ(text(callBy(m, "exists", {Dynamic("b")})), "true");
    // Keys come in the order they were first set, not sorted, and values and pairs follow the same
    // order.
    EXPECT_EQ(drain(callBy(m, "keys")), "b,a,7");
    EXPECT_EQ(drain(callBy(m, "iterator")), "1,2,seven");
    EXPECT_EQ(drain(callBy(m, "keyValueIterator")),
              "{ key => b, value => 1 },{ key => a, value => 2 },{ key => 7, value => seven }");
    EXPECT_EQ(text(m), "{b => 1, a => 2, 7 => seven}");
    // Copied before the removals, so it still lists b, a and 7 after the map has lost its "b".
    Dynamic copy = callBy(m, "copy");
    EXPECT_EQ(text(callBy(m, "remove", {Dynamic("b")})), "true");
    // The result tells whether the key was there, hence false the second time.
    EXPECT_EQ(text(callBy(m, "remove", {Dynamic("b")})), "false");
    EXPECT_EQ(drain(callBy(copy, "keys")), "b,a,7");
    callBy(m, "clear");
    EXPECT_EQ(drain(callBy(m, "keys")), "");
    // Typed access from native code.
    auto sm = make<StringMap>();
    sm->set(String("k"), Dynamic(1));
    EXPECT_EQ(sm->keys().size(), 1u);
    EXPECT_EQ(toInt(sm->get(String("k"))), 1);
}

// A caller may remember a key's position together with the stamp and use it while the stamp is the
// same. So the stamp must move when keys come or go, and a replaced value may leave it alone.
TEST(MapTest, StringMapStampChangesWithEveryAddedOrRemovedKeyAndIsNeverShared) {
    auto sm = make<StringMap>();
    sm->set(String("a"), Dynamic(1));
    const uint64_t first = sm->stamp();
    const size_t at = sm->indexOf(String("a"));
    ASSERT_NE(at, StringMap::npos);
    sm->set(String("a"), Dynamic(2));  // a value replaced: positions hold
    EXPECT_EQ(sm->stamp(), first);
    EXPECT_EQ(toInt(sm->valueAt(at)), 2);
    EXPECT_EQ(sm->indexOf(String("zz")), StringMap::npos);
    uint64_t last = first;
    // Compares with the stamp last seen and then remembers the new one, so each expectation covers
    // just the step before it.
    auto changed = [&] {
        const bool moved = sm->stamp() != last;
        last = sm->stamp();
        return moved;
    };
    sm->set(String("b"), Dynamic(3));
    EXPECT_TRUE(changed());
    sm->remove(String("a"));
    EXPECT_TRUE(changed());
    sm->clear();
    EXPECT_TRUE(changed());
    // The map was just cleared, so original, copy and new map are all empty; their stamps differ
    // even so, and a position remembered for one is not mistaken for another's.
    Ref<MapObj> copy = sm->mapCopy();
    EXPECT_NE(static_cast<StringMap*>(copy.get())->stamp(), sm->stamp());
    EXPECT_NE(make<StringMap>()->stamp(), sm->stamp());
}

// Callers remember a lookup by (map, version): any change, a replaced value too, and any other
// map (a copy, a new map) has another version.
TEST(MapTest, ObjectMapVersionChangesWithEveryChangeAndIsNeverShared) {
    // Stricter than the string map's stamp, as what callers remember here includes the value
    // itself.
    auto m = make<ObjectMap>();
    Dynamic k(make<AnonObj>());
    uint64_t last = m->version();
    auto changed = [&] {
        const bool moved = m->version() != last;
        last = m->version();
        return moved;
    };
    m->set(k, Dynamic(1));
    EXPECT_TRUE(changed());
    m->get(k);
    EXPECT_FALSE(m->exists(Dynamic(make<AnonObj>())));
    EXPECT_FALSE(changed());  // reading changes nothing
    // find gives access to the stored value and is falsy for a missing key, so it is tested before
    // it is dereferenced.
    ASSERT_TRUE(m->find(k));
    EXPECT_EQ(toInt(*m->find(k)), 1);
    m->set(k, Dynamic(2));
    EXPECT_TRUE(changed());
    m->remove(k);
    EXPECT_TRUE(changed());
    // The map is already empty after the removal, and clearing it still counts as a change.
    m->clear();
    EXPECT_TRUE(changed());
    // The route scripts take must move the version as the native call does.
    callBy(Dynamic(m), "set", {k, Dynamic(3)});  // by name
    EXPECT_TRUE(changed());
    Ref<MapObj> copy = m->mapCopy();
    EXPECT_NE(static_cast<ObjectMap*>(copy.get())->version(), m->version());
    EXPECT_NE(make<ObjectMap>()->version(), m->version());
}

TEST(MapTest, IntMapKeysByValue) {
    Dynamic m(make<IntMap>());
    callBy(m, "set", {Dynamic(3), Dynamic("a")});
    // The key loses its fraction, so 3.7 replaces the value stored under 3 and no second key
    // appears.
    callBy(m, "set", {Dynamic(3.7), Dynamic("b")});  // same key 3
    EXPECT_EQ(text(callBy(m, "get", {Dynamic(3)})), "b");
    EXPECT_EQ(drain(callBy(m, "keys")), "3");
    EXPECT_TRUE(readMember(m, "copy", true).isNull());  // not a member of Int-keyed maps
    EXPECT_EQ(text(callBy(m, "exists", {Dynamic(4)})), "false");
}

// Two empty objects are different keys, and a third finds nothing. Strings are the exception: they
// match by content, so "s" is found from another string object.
TEST(MapTest, ObjectMapKeysByIdentity) {
    Dynamic m(make<ObjectMap>());
    Dynamic k1(make<AnonObj>()), k2(make<AnonObj>());
    callBy(m, "set", {k1, Dynamic(1)});
    callBy(m, "set", {k2, Dynamic(2)});
    callBy(m, "set", {Dynamic("s"), Dynamic(3)});
    EXPECT_EQ(text(callBy(m, "get", {k1})), "1");
    EXPECT_EQ(text(callBy(m, "get", {k2})), "2");
    EXPECT_EQ(text(callBy(m, "get", {Dynamic(std::string("s"))})), "3");
    EXPECT_EQ(text(callBy(m, "get", {Dynamic(make<AnonObj>())})), "null");
    EXPECT_EQ(drain(callBy(m, "iterator")), "1,2,3");
    EXPECT_TRUE(toBool(callBy(m, "remove", {k1})));
    // Removing the first entry leaves the others in their order.
    EXPECT_EQ(drain(callBy(m, "iterator")), "2,3");
}

// Values created separately are the same key when constructor and parameters are equal, and 1 and
// 1.0 count as equal parameters. Setting A twice therefore replaces its value, and the size stays
// 2.
TEST(MapTest, EnumValueMapKeysByConstructorAndParameters) {
    const EnumInfo* e = registerEnum("com.brellwick.quonda.test.Key", {{"A", 0}, {"P", 1}});
    auto m = make<EnumValueMap>();
    m->set(e->create("P", {Dynamic(1)}), Dynamic("one"));
    m->set(e->create("A"), Dynamic("a"));
    EXPECT_EQ(text(m->get(e->create("P", {Dynamic(1.0)}))), "one");
    EXPECT_TRUE(m->get(e->create("P", {Dynamic(2)})).isNull());
    m->set(e->create("A"), Dynamic("again"));
    EXPECT_EQ(m->size(), 2u);
    EXPECT_TRUE(isMapValue(Dynamic(m)));
}

// Every member name a map kind answers to, reached by name, with one round trip through
// them; a member the kind does not list stays out of reach.
TEST(MapTest, BindingNamesOfEachKind) {
    const EnumInfo* e = registerEnum("com.brellwick.quonda.test.MapKey", {{"K", 0}});
    // Shared by the object and enum rows, which answer to the same six names.
    const std::vector<const char*> objectNames{"iterator", "exists", "remove", "keys", "set", "get"};
    struct Kind {
        const char* name;
        Dynamic map;
        Dynamic key;
        std::vector<const char*> members;
        // Reading one of these must give null, even where another kind of map has a member of that
        // name.
        std::vector<const char*> absent;
    } kinds[] = {
        {"String",
         Dynamic(make<StringMap>()),
         Dynamic("k"),
         {"set", "get", "keys", "copy", "clear", "exists", "remove", "iterator", "toString", "keyValueIterator"},
         {}},
        {"Int",
         Dynamic(make<IntMap>()),
         Dynamic(4),
         {"set", "get", "keys", "clear", "exists", "remove", "iterator"},
         {"copy", "toString", "keyValueIterator"}},
        {"object", Dynamic(make<ObjectMap>()), Dynamic(make<AnonObj>()), objectNames, {"clear", "copy"}},
        {"enum", Dynamic(make<EnumValueMap>()), e->create("K"), objectNames, {"clear", "copy"}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (const char* m : k.members) EXPECT_TRUE(isFunctionValue(readMember(k.map, m, true))) << m;
        for (const char* m : k.absent) EXPECT_TRUE(readMember(k.map, m, true).isNull()) << m;
        callBy(k.map, "set", {k.key, Dynamic("v")});
        EXPECT_EQ(text(callBy(k.map, "exists", {k.key})), "true");
        EXPECT_EQ(text(callBy(k.map, "get", {k.key})), "v");
        // A drained key prints like the key itself, so one check serves strings, integers, objects
        // and enum values.
        EXPECT_EQ(drain(callBy(k.map, "keys")), text(k.key));
        EXPECT_EQ(drain(callBy(k.map, "iterator")), "v");
        EXPECT_EQ(text(callBy(k.map, "remove", {k.key})), "true");
        EXPECT_EQ(text(callBy(k.map, "exists", {k.key})), "false");
        // The remove above has left the map empty, and kinds without clear are done; the others
        // are filled again so that clear has something to do.
        if (readMember(k.map, "clear", true).isNull()) continue;
        callBy(k.map, "set", {k.key, Dynamic("w")});
        callBy(k.map, "clear");
        EXPECT_EQ(drain(callBy(k.map, "keys")), "");
    }
    Dynamic m(make<StringMap>());
    callBy(m, "set", {Dynamic("a"), Dynamic(1)});
    EXPECT_EQ(text(callBy(m, "toString")), "{a => 1}");
}

// Removing the even keys leaves 50 odd ones, and 1000 makes 51. The order must survive compaction,
// with 1 first, 99 at place 49 and 1000 last, and lookups must follow moved entries: 51 is found,
// 50 is gone.
TEST(MapTest, ManyRemovalsKeepOrderAndContent) {
    auto m = make<IntMap>();
    for (int i = 0; i < 100; ++i) m->set(i, Dynamic(i));
    for (int i = 0; i < 100; i += 2) m->remove(i);
    m->set(1000, Dynamic(1));  // compacts
    std::vector<int32_t> keys = m->keys();
    ASSERT_EQ(keys.size(), 51u);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[49], 99);
    EXPECT_EQ(keys[50], 1000);
    EXPECT_EQ(toInt(m->get(51)), 51);
    EXPECT_TRUE(m->get(50).isNull());
}

TEST(IntIteratorTest, CountsUpToMax) {
    registerRuntimeClasses();
    Dynamic it(make<IntIterator>(0, 3));
    EXPECT_EQ(drain(it), "0,1,2");
    // min is the cursor itself: after 0, 1 and 2 were taken it stands at max, and the iterator is
    // spent.
    EXPECT_EQ(toInt(readMember(it, "min", true)), 3);
    // A class without toString prints as its class name without the package.
    EXPECT_EQ(text(it), "IntIterator");
    EXPECT_EQ(text(Dynamic(fieldNames(it))), "[min,max]");
    // max is excluded, so equal bounds give nothing.
    EXPECT_EQ(drain(Dynamic(make<IntIterator>(5, 5))), "");
    Dynamic made =
        createInstance(IntIterator::staticClassInfo()->classValue(), std::vector<Dynamic>{Dynamic(2), Dynamic(4)});
    EXPECT_EQ(drain(made), "2,3");
    // Draining left min at 4, so raising max to 6 carries on with 4 and 5 instead of starting
    // over.
    writeMember(made, "max", Dynamic(6), true);
    EXPECT_EQ(drain(made), "4,5");
    // The largest Int can serve as a bound: one value is given, the cursor reaches max and the
    // walk ends without stepping past the Int range.
    Dynamic top(make<IntIterator>(INT32_MAX - 1, INT32_MAX));
    EXPECT_EQ(drain(top), "2147483646");
}

// A script's own iterator: an object whose hasNext gives `answer` until next was taken
// `count` times, then false.
Dynamic scriptIterator(int32_t count, Dynamic answer = Dynamic(true)) {
    // Both closures count on the same number and outlive this call, so it is held by a shared
    // pointer.
    auto taken = std::make_shared<int32_t>(0);
    auto o = make<AnonObj>();
    // Asking does not advance the count; next does, giving 0, 10, 20 and so on.
    o->set("hasNext", fn([taken, count, answer](Args) { return *taken < count ? answer : Dynamic(false); }));
    o->set("next", fn([taken](Args) { return Dynamic((*taken)++ * 10); }));
    return Dynamic(o);
}

// Asks hasNext before each next, so the walk ends at the first answer that does not count as true.
std::string walkAll(IteratorWalk walk) {
    std::string out;
    while (walk.hasNext()) out += (out.empty() ? "" : ",") + text(walk.next());
    return out;
}

TEST(IteratorWalkTest, EngineIteratorsByTypeScriptObjectsByName) {
    registerRuntimeClasses();
    // The runtime's own iterators are engine iterators, and give what scripts get by name.
    const Dynamic range(make<IntIterator>(1, 4));
    const Dynamic elements = callBy(arr({"a", 2}), "iterator");
    const Dynamic pairs = callBy(arr({"a"}), "keyValueIterator");
    // Recognising an engine iterator takes nothing from it: the walks below still start at the
    // first element.
    for (const Dynamic& it : {range, elements, pairs}) EXPECT_NE(NativeIterator::of(it), nullptr);
    EXPECT_EQ(walkAll(IteratorWalk(range)), "1,2,3");
    EXPECT_EQ(walkAll(IteratorWalk(elements)), "a,2");
    EXPECT_EQ(walkAll(IteratorWalk(pairs)), "{ key => 0, value => a }");

    const Dynamic own = scriptIterator(2);
    EXPECT_EQ(NativeIterator::of(own), nullptr);
    // A walk over a script's object has no engine iterator behind it and calls hasNext and next by
    // name.
    EXPECT_EQ(IteratorWalk(own).native(), nullptr);
    EXPECT_EQ(walkAll(IteratorWalk(own)), "0,10");

    // A script's answer is handed on as given; hasNext counts a Bool true only.
    IteratorWalk numbered(scriptIterator(1, Dynamic(1)));
    // The script answers with the integer 1, which comes through unchanged here but does not count
    // as true in hasNext, so a loop would stop at once.
    EXPECT_EQ(toInt(numbered.hasNextAnswer()), 1);
    EXPECT_FALSE(numbered.hasNext());
    // The range was used up by the walk above, yet its answer is still a Bool.
    EXPECT_EQ(IteratorWalk(range).hasNextAnswer().kind(), Dynamic::Kind::Bool);

    // Null and an object without the iterator's members both end in a script error, not in an
    // empty walk.
    EXPECT_THROW(IteratorWalk(Dynamic()).hasNext(), ScriptException);
    EXPECT_THROW(IteratorWalk(Dynamic(make<AnonObj>())).next(), ScriptException);
}

TEST(IteratorWalkTest, NativeIteratorOfValuesOnlyTheEngineMakes) {
    registerRuntimeClasses();
    EXPECT_EQ(text(Dynamic(makeArray(NativeIterator::drain(Dynamic(make<IntIterator>(0, 3)))))), "[0,1,2]");
    // drain and first accept null and treat it like an empty iterator, whereas from refuses it.
    EXPECT_TRUE(NativeIterator::drain(Dynamic()).empty());
    EXPECT_EQ(toInt(NativeIterator::first(Dynamic(make<IntIterator>(7, 9)))), 7);
    EXPECT_TRUE(NativeIterator::first(Dynamic(make<IntIterator>(7, 7))).isNull());
    EXPECT_TRUE(NativeIterator::first(Dynamic()).isNull());
    // Null is the null-object error; anything else that is no engine iterator an invalid cast.
    EXPECT_THROW(NativeIterator::from(Dynamic()), ScriptException);
    // of is the question, answering null without an error; from is the demand, and throws. A
    // script's own iterator is turned away too, although IteratorWalk would walk it.
    for (const Dynamic& v : {scriptIterator(1), arr({1}), Dynamic(3)}) {
        EXPECT_EQ(NativeIterator::of(v), nullptr);
        EXPECT_THROW(NativeIterator::from(v), ScriptException);
    }
}

}  // namespace
