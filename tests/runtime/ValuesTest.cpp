/*
 * Checks how dynamic values convert, compare and add, mostly by running tables of cases through
 * the conversion and operator functions. Rows carry operands and expected results, and a trace
 * names the row in several of the loops, so a failure points at its case. Kind and text are often
 * checked together, because an Int and a Float of the same value print alike. The later tests turn
 * to lifetime: operands freed during their own conversion, and an array that contains itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestHelpers.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/EnumInfo.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

using namespace rt;

namespace {

// NaN is unequal to itself, so tests expecting it as a result must ask std::isnan or compare its
// text instead of using an equality check.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each call makes a new empty object, so two results differ in identity while both read "{}" as
// text.
Dynamic obj() {
    return Dynamic(make<AnonObj>());
}

// Absence has several spellings that collapse into the null kind: no argument, nullptr, a default
// String and a typed null object pointer.
TEST(DynamicTest, KindsAndRawAccess) {
    EXPECT_TRUE(Dynamic().isNull());
    EXPECT_TRUE(Dynamic(nullptr).isNull());
    EXPECT_TRUE(Dynamic(String()).isNull());
    EXPECT_TRUE(Dynamic(static_cast<RefObj*>(nullptr)).isNull());
    EXPECT_EQ(Dynamic(true).kind(), Dynamic::Kind::Bool);
    EXPECT_EQ(Dynamic(3).kind(), Dynamic::Kind::Int);
    EXPECT_EQ(Dynamic(3.0).kind(), Dynamic::Kind::Float);
    EXPECT_EQ(Dynamic("x").kind(), Dynamic::Kind::String);
    // An empty text is still a String, unlike the default String() above, which becomes null.
    EXPECT_EQ(Dynamic(String("")).kind(), Dynamic::Kind::String);
    EXPECT_EQ(obj().kind(), Dynamic::Kind::Object);
    // fromInt keeps the low 32 bits: 0xFFFFFFFF reads back as -1, and 2^32 + 5 as 5.
    EXPECT_EQ(Dynamic::fromInt(0xFFFFFFFFu).asInt(), -1);
    EXPECT_EQ(Dynamic::fromInt(int64_t(1) << 32 | 5).asInt(), 5);
}

// Dynamic::number picks the kind from the value: whole numbers from -1 to 255 become Int and the
// rest stay Float. The rows sit on both sides of each edge, -1 against -2 and 255 against 256, and
// 3.5 shows that being in range is not enough.
TEST(DynamicTest, NumericRuleKeepsSmallWholeNumbersAsInt) {
    struct Case {
        double v;
        bool isInt;
    } cases[] = {{-1, true},   {0, true},    {255, true},   {7, true},     {-2, false},
                 {256, false}, {3.5, false}, {kNaN, false}, {1e300, false}};
    for (const Case& c : cases) {
        Dynamic d = Dynamic::number(c.v);
        EXPECT_EQ(d.isInt(), c.isInt) << c.v;
        EXPECT_TRUE(d.isNumber());
    }
}

// Follows one array's reference count through copy, move, overwrite and scope end; a missed
// release would leak the array and an extra one would free it early.
TEST(DynamicTest, CopiesShareAndReleaseObjects) {
    auto a = make<ArrayObj>();
    {
        Dynamic d(a);
        Dynamic e = d;
        // A move hands the reference over and leaves e null, so the count of 3 is made of a, d and
        // f.
        Dynamic f = std::move(e);
        EXPECT_TRUE(e.isNull());
        EXPECT_EQ(a->refCount(), 3u);
        // Overwriting with a number must drop the reference d held, leaving a and f.
        d = Dynamic(5);
        EXPECT_EQ(a->refCount(), 2u);
    }
    EXPECT_EQ(a->refCount(), 1u);
    Dynamic s("abc");
    Dynamic t = s;
    // Assigns a string back from its own copy; the text must survive the release of what s held
    // before.
    s = t;
    EXPECT_EQ(toText(s).view(), "abc");
}

// Truncation comes before the range check: 2147483647.9 becomes 2147483647 and still fits, while
// 2147483648.0 does not. INT32_MIN is therefore ambiguous as a result, being both a real value and
// the mark for out of range, infinity and NaN.
TEST(ValuesTest, DoubleToIntTruncatesAndMapsOutOfRangeToMin) {
    struct Case {
        double v;
        int32_t expected;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {2147483647.0, 2147483647},
                 {2147483647.9, 2147483647},
                 {-2147483648.0, INT32_MIN},
                 {-2147483648.5, INT32_MIN},
                 {2147483648.0, INT32_MIN},
                 {-2147483649.0, INT32_MIN},
                 {1e20, INT32_MIN},
                 {kNaN, INT32_MIN},
                 {std::numeric_limits<double>::infinity(), INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(doubleToInt(c.v), c.expected) << c.v;
}

// Results are taken modulo 2^32, where plain signed overflow would be undefined in C++. 65536 *
// 65536 is exactly 2^32 and leaves 0; -1 * INT32_MIN is 2^31, which wraps back to INT32_MIN.
TEST(ValuesTest, WrappingArithmetic) {
    EXPECT_EQ(wrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrapMul(65536, 65536), 0);
    EXPECT_EQ(wrapMul(-1, INT32_MIN), INT32_MIN);
}

TEST(ValuesTest, Conversions) {
    struct Case {
        Dynamic v;
        double number;  // NaN compared as NaN
        int32_t integer;
        const char* text;
    };
    Dynamic arr(makeArray({Dynamic(1), Dynamic("a"), Dynamic()}));
    // The integer column is not always the number column truncated. An array gives NaN but 0,
    // while a Float NaN gives INT32_MIN. The text "3000000000" wraps to 3000000000 - 2^32 =
    // -1294967296, while the Float 1e20 is out of range and gives INT32_MIN. Texts are read up to
    // the first character that does not fit, after leading spaces, and give 0 if no number is
    // found.
    Case cases[] = {
        {Dynamic(), 0, 0, "null"},
        {Dynamic(true), 1, 1, "true"},
        {Dynamic(false), 0, 0, "false"},
        {Dynamic(-42), -42, -42, "-42"},
        {Dynamic(300.0), 300, 300, "300"},
        {Dynamic(0.1 + 0.2), 0.1 + 0.2, 0, "0.3"},
        {Dynamic(-7.9), -7.9, -7, "-7.9"},
        {Dynamic(1e20), 1e20, INT32_MIN, "1e+20"},
        {Dynamic(kNaN), kNaN, INT32_MIN, "nan"},
        {Dynamic("12.5abc"), 12.5, 12, "12.5abc"},
        {Dynamic("  -3x"), -3, -3, "  -3x"},
        {Dynamic("abc"), 0, 0, "abc"},
        {Dynamic(""), 0, 0, ""},
        {Dynamic("3000000000"), 3e9, -1294967296, "3000000000"},
        {arr, kNaN, 0, "[1,a,null]"},
        {Dynamic(makeArray()), kNaN, 0, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double n = toNumber(c.v);
        // EXPECT_DOUBLE_EQ fails when both sides are NaN, so those rows need their own check.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(n));
        else
            EXPECT_DOUBLE_EQ(n, c.number);
        EXPECT_EQ(toInt(c.v), c.integer);
        EXPECT_EQ(toText(c.v).view(), c.text);
    }
}

// Fifteen significant digits hide binary rounding, which is why 0.1 + 0.2 reads "0.3" elsewhere in
// these tests. Trailing zeros and the point are dropped, as is the sign of a NaN.
TEST(ValuesTest, NumberTextUsesFifteenDigits) {
    EXPECT_EQ(numberText(16.0), "16");
    EXPECT_EQ(numberText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(numberText(-0.5), "-0.5");
    EXPECT_EQ(numberText(-kNaN), "nan");
    EXPECT_EQ(intText(INT32_MIN), "-2147483648");
}

// Fields print in the order they were set: x comes before name, which sorting would reverse. A
// toString field replaces the whole listing with what it returns.
TEST(ValuesTest, TextOfAnonymousObjects) {
    auto a = make<AnonObj>();
    EXPECT_EQ(toText(Dynamic(a)).view(), "{}");
    a->set("x", Dynamic(1));
    a->set("name", Dynamic("bob"));
    EXPECT_EQ(toText(Dynamic(a)).view(), "{ x => 1, name => bob }");
    a->set("toString", makeFunction([](Args) { return Dynamic("custom"); }));
    EXPECT_EQ(toText(Dynamic(a)).view(), "custom");
}

// The class of a value for equality and ordering, one representative each.
struct Pair {
    const char* name;
    Dynamic a, b;
    // Four separate expectations, because none can be derived from another: for 1 against "1" all
    // four are false, so ne is not simply the opposite of eq.
    bool eq, ne, lt, le;
};

TEST(ValuesTest, EqualityAndOrderingBetweenKinds) {
    Dynamic o1 = obj(), o2 = obj();
    Dynamic nan(kNaN);
    Dynamic f = makeFunction([](Args) { return Dynamic(); });
    // The kinds decide the rule. Numbers and Bools compare by value; a number against a text is
    // unordered, with even "not equal" false. Null equals just null here, and a number against an
    // object is merely unequal. A text against an object uses the object's text. Texts compare by
    // unsigned bytes, so "10" is below "9", and the lead byte 0xC3 of e-acute is above "z" (0x7A).
    Pair cases[] = {
        {"1 == 1.0", Dynamic(1), Dynamic(1.0), true, false, false, true},
        {"true == 1", Dynamic(true), Dynamic(1), true, false, false, true},
        {"false == 0", Dynamic(false), Dynamic(0), true, false, false, true},
        {"2 == true", Dynamic(2), Dynamic(true), false, true, false, false},
        {"true == 1.0", Dynamic(true), Dynamic(1.0), true, false, false, true},
        {"1 vs '1'", Dynamic(1), Dynamic("1"), false, false, false, false},
        {"'1' vs 1", Dynamic("1"), Dynamic(1), false, false, false, false},
        {"null == null", Dynamic(), Dynamic(), true, false, false, true},
        {"null vs 0", Dynamic(), Dynamic(0), false, true, false, false},
        {"0 vs null", Dynamic(0), Dynamic(), false, true, false, false},
        {"null vs ''", Dynamic(), Dynamic(""), false, true, false, false},
        {"null vs obj", Dynamic(), o1, false, true, false, false},
        {"abc < abd", Dynamic("abc"), Dynamic("abd"), false, true, true, true},
        {"B < a", Dynamic("B"), Dynamic("a"), false, true, true, true},
        {"10 < 9 as text", Dynamic("10"), Dynamic("9"), false, true, true, true},
        {"ab < abc", Dynamic("ab"), Dynamic("abc"), false, true, true, true},
        {"z < e-acute by code", Dynamic("z"), Dynamic("\xc3\xa9"), false, true, true, true},
        {"same text", Dynamic("x"), Dynamic(String("x")), true, false, false, true},
        {"nan vs nan", nan, nan, false, true, false, false},
        {"nan vs 1", nan, Dynamic(1), false, true, false, false},
        {"2 < 3.5", Dynamic(2), Dynamic(3.5), false, true, true, true},
        {"-1 < 0 ints", Dynamic(-1), Dynamic(0), false, true, true, true},
        {"number vs object", Dynamic(1), o1, false, true, false, false},
        {"object vs number", o1, Dynamic(1), false, true, false, false},
        {"same object", o1, o1, true, false, false, true},
        {"text vs object by text", Dynamic("{}"), o1, true, false, false, true},
        {"text vs array by text", Dynamic("[2]"), Dynamic(makeArray({Dynamic(1)})), false, true, false, false},
        {"text < array text", Dynamic("[0]"), Dynamic(makeArray({Dynamic(1)})), false, true, true, true},
        // Bool is integral: a numeric kind, so it is neither equal nor unequal to a text.
        {"true vs 'true'", Dynamic(true), Dynamic("true"), false, false, false, false},
        {"'1.5' vs 1.5", Dynamic("1.5"), Dynamic(1.5), false, false, false, false},
        {"false vs object", Dynamic(false), o1, false, true, false, false},
        {"map vs its text", Dynamic(make<StringMap>()), Dynamic("{}"), true, false, false, true},
        {"function vs its text", f, Dynamic(toText(f)), true, false, false, true},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dynamicEquals(c.a, c.b), c.eq);
        EXPECT_EQ(dynamicNotEquals(c.a, c.b), c.ne);
        EXPECT_EQ(dynamicLess(c.a, c.b), c.lt);
        EXPECT_EQ(dynamicLessOrEqual(c.a, c.b), c.le);
    }
    // Distinct objects: not equal, and ordered one way only.
    EXPECT_FALSE(dynamicEquals(o1, o2));
    // Both objects read "{}", so this shows that two objects are compared by identity and not by
    // text.
    EXPECT_TRUE(dynamicNotEquals(o1, o2));
    // Which of the two comes first is left open; the check needs just one of the directions to
    // hold.
    EXPECT_NE(dynamicLess(o1, o2), dynamicLess(o2, o1));
}

// A result of -1 does not prove "less": 1 against "a" gives -1 in both directions. Code that sorts
// or branches on the sign must rule out unordered kinds first.
TEST(ValuesTest, CompareGivesMinusOneForUnorderedKinds) {
    EXPECT_EQ(dynamicCompare(Dynamic(1), Dynamic("a")), -1);
    EXPECT_EQ(dynamicCompare(Dynamic("a"), Dynamic(1)), -1);
    EXPECT_EQ(dynamicCompare(Dynamic(2), Dynamic(1)), 1);
    EXPECT_EQ(dynamicCompare(Dynamic(1), Dynamic(2)), -1);
    EXPECT_EQ(dynamicCompare(Dynamic(2), Dynamic(2.0)), 0);
    EXPECT_EQ(dynamicCompare(Dynamic(), Dynamic()), 0);
}

// Each constructor is listed with its parameter count, and create accepts either its name or its
// zero-based position, so "Box" and 1 mean the same constructor.
TEST(ValuesTest, EnumValuesCompareByConstructorAndParameters) {
    const EnumInfo* e = registerEnum("com.brellwick.quonda.test.Shape", {{"Dot", 0}, {"Box", 2}});
    const EnumInfo* other = registerEnum("com.brellwick.quonda.test.Other", {{"Dot", 0}});
    // Registering a known name again returns the existing entry, and the empty list does not wipe
    // its constructors: Box is still created from it below.
    EXPECT_EQ(registerEnum("com.brellwick.quonda.test.Shape", {}), e);
    Dynamic box1 = e->create("Box", {Dynamic(1), Dynamic(2.0)});
    // Parameters are compared by the dynamic rules, so 1 matches 1.0 and this Box equals the first
    // despite the swapped kinds.
    Dynamic box2 = e->create(1, {Dynamic(1.0), Dynamic(2)});
    Dynamic box3 = e->create(1, {Dynamic(1), Dynamic(3)});
    EXPECT_TRUE(dynamicEquals(box1, box2));
    EXPECT_FALSE(dynamicEquals(box1, box3));
    EXPECT_TRUE(dynamicEquals(e->create("Dot"), e->create("Dot")));
    // The constructor name alone is not enough; values of different enums stay unequal.
    EXPECT_FALSE(dynamicEquals(e->create("Dot"), other->create("Dot")));
    EXPECT_EQ(toText(box3).view(), "Box(1,3)");
    EXPECT_EQ(toText(e->create("Dot")).view(), "Dot");
    EXPECT_TRUE(e->create("Missing").isNull());
}

// Two numbers add as numbers, and the sum's kind follows its value: 100 + 100 is an Int, 200 + 100
// leaves the small range and becomes a Float, and 0.5 + 0.5 comes back as an Int. INT32_MAX + 1 is
// exact instead of wrapping. With a null, a Bool, a text or an array on either side the operands
// are joined as text, so true + 1 is "true1" although true equals 1.
TEST(ValuesTest, Addition) {
    struct Case {
        const char* name;
        Dynamic a, b;
        Dynamic::Kind kind;
        const char* text;
    } cases[] = {
        {"3 + 4", Dynamic(3), Dynamic(4), Dynamic::Kind::Int, "7"},
        {"100 + 55", Dynamic(100), Dynamic(55), Dynamic::Kind::Int, "155"},
        {"100 + 100", Dynamic(100), Dynamic(100), Dynamic::Kind::Int, "200"},
        {"200 + 100", Dynamic(200), Dynamic(100), Dynamic::Kind::Float, "300"},
        {"0.1 + 0.2", Dynamic(0.1), Dynamic(0.2), Dynamic::Kind::Float, "0.3"},
        {"0.5 + 0.5", Dynamic(0.5), Dynamic(0.5), Dynamic::Kind::Int, "1"},
        {"int overflow stays exact", Dynamic(INT32_MAX), Dynamic(1), Dynamic::Kind::Float, "2147483648"},
        {"null + 1", Dynamic(), Dynamic(1), Dynamic::Kind::String, "null1"},
        {"x + 2", Dynamic("x"), Dynamic(2), Dynamic::Kind::String, "x2"},
        {"true + 1", Dynamic(true), Dynamic(1), Dynamic::Kind::String, "true1"},
        {"1 + x", Dynamic(1), Dynamic("x"), Dynamic::Kind::String, "1x"},
        {"a + b", Dynamic("a"), Dynamic("b"), Dynamic::Kind::String, "ab"},
        {"array + x", Dynamic(makeArray()), Dynamic("x"), Dynamic::Kind::String, "[]x"},
        {"false + true", Dynamic(false), Dynamic(true), Dynamic::Kind::String, "falsetrue"},
        {"1.5 + null", Dynamic(1.5), Dynamic(), Dynamic::Kind::String, "1.5null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dynamic r = dynamicAdd(c.a, c.b);
        EXPECT_EQ(r.kind(), c.kind);
        EXPECT_EQ(toText(r).view(), c.text);
    }
}

// Differs from dynamicAdd on two kinds: null counts as 0 here instead of giving "null1", and true
// + 1 is 2 instead of "true1". A text still gets the number appended, sign included, so adding -1
// to "a" gives "a-1".
TEST(ValuesTest, AddInt) {
    EXPECT_TRUE(dynamicAddInt(Dynamic(), 1).isInt());
    EXPECT_EQ(toText(dynamicAddInt(Dynamic(), -1)).view(), "-1");
    EXPECT_EQ(toText(dynamicAddInt(Dynamic("a"), 1)).view(), "a1");
    EXPECT_EQ(toText(dynamicAddInt(Dynamic("a"), -1)).view(), "a-1");
    EXPECT_EQ(toText(dynamicAddInt(Dynamic(true), 1)).view(), "2");
    Dynamic big = dynamicAddInt(Dynamic(255), 1);
    EXPECT_TRUE(big.isFloat());
    EXPECT_EQ(toText(big).view(), "256");
    Dynamic o = dynamicAddInt(obj(), -1);
    EXPECT_TRUE(o.isFloat());
    EXPECT_TRUE(std::isnan(o.asFloat()));
}

// The integer conversion of an object cannot go through its number: doubleToInt would turn that
// NaN into INT32_MIN instead of 0.
TEST(ValuesTest, ObjectInArithmeticIsNaNButIntZero) {
    Dynamic o = obj();
    EXPECT_TRUE(std::isnan(toNumber(o) - 1));
    EXPECT_EQ(toInt(o), 0);
}

// Values passed by reference into an array whose element's toString empties it: the
// conversions and comparisons must not read the freed values.
TEST(ValuesTest, ConversionsSurviveAToStringThatFreesTheirOperands) {
    auto outer = makeArray();
    // The inner array is held by outer alone, so emptying outer drops its last outside reference.
    // The element's function keeps a raw pointer to outer, which adds no reference back to it.
    outer->items.push_back(Dynamic(makeArray({rt_test::emptyingElement(outer.get()), Dynamic(2)})));
    // The argument is a reference into outer's storage. Converting the first element empties that
    // storage, yet the 2 after it must still be printed, so the conversion has to keep the inner
    // array alive itself.
    EXPECT_EQ(toText(outer->items[0]).view(), "[gone,2]");
    EXPECT_EQ(outer->length(), 0);

    using Op = bool (*)(const Dynamic&, const Dynamic&);
    // objectFirst puts the freeing conversion on either side, since the other operand lives in the
    // same array and is freed with it. Both texts are "gone", so equality and less-or-equal hold
    // and less does not.
    struct Case {
        const char* name;
        Op op;
        bool objectFirst;
        bool expected;
    } cases[] = {
        {"equals, object first", dynamicEquals, true, true},
        {"equals, text first", dynamicEquals, false, true},
        {"less, object first", dynamicLess, true, false},
        {"less, text first", dynamicLess, false, false},
        {"less or equal, text first", dynamicLessOrEqual, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeArray({Dynamic(), Dynamic("gone")});
        // Set in a second step because the element needs the array's address, which exists only
        // once the array is made.
        a->items[0] = rt_test::emptyingElement(a.get());
        // These refer into the array's storage and dangle once the operator has run the element's
        // toString, so only the operator's result may be used afterwards.
        const Dynamic& object = a->items[0];
        const Dynamic& text = a->items[1];
        EXPECT_EQ(c.objectFirst ? c.op(object, text) : c.op(text, object), c.expected);
    }
}

// The text has to end somewhere, but where is left open: the test asks just for a finished,
// non-empty result.
TEST(ValuesTest, SelfContainingArrayPrintsWithoutRunningAway) {
    auto a = makeArray();
    a->items.push_back(Dynamic(a));
    String s = toText(Dynamic(a));
    EXPECT_FALSE(s.empty());
    // The array holds a reference to itself, so its count would never reach zero; clearing the
    // items breaks the cycle and lets it be freed.
    a->items.clear();
}

}  // namespace
