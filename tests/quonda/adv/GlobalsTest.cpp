/*
 * Checks the names and helper functions that the application adds to each script variable map,
 * partly by direct C++ calls and partly by evaluating scripts. Tests that use scripts make the
 * application, fill the map and then evaluate text against it, so both the C++ function and its
 * binding are covered. The later tests aim at cost: regular expressions over long texts must stop
 * at the time or memory limit of the run. Those limits are static, so each test that changes them
 * puts the defaults back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <ctime>

#include "AdvFixture.h"
#include "platform/Image.h"
#include "quonda/adv/EReg.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/eventscript/StringTools.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "script/ScriptBudget.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;

class GlobalsTest : public AdvFixture {
protected:
    // Evaluates against the map in vars, which a test must fill first. A script error comes out as
    // a ScriptException, so the tests can check for it directly.
    rt::Dynamic eval(const std::string& script) {
        return quonda::eventscript::EventHandler::evalOrThrow(rt::String(script), vars, nullptr);
    }
    rt::Ref<rt::StringMap> vars;
};

// Local midnight of a date, in milliseconds, plus an offset in hours.
double localMs(int year, int month, int day, double hours = 0) {
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0, while the callers pass calendar
    // numbers.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    // With 0 the result could be an hour off in summer.
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t)) * 1000.0 + hours * 3600000.0;
}

TEST_F(GlobalsTest, EveryMapHasTheApplicationNamesAfterTheEngineOnes) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    for (const char* name : {"rootToStage", "Event",       "EReg",        "Xml",          "random",
                             "randInt",     "parseInt",    "isDate",      "getListeners", "getFrameListeners",
                             "DATA_OBJECT", "toHex",       "invokeLater", "STORE",        "GOG",
                             "settings",    "getSaveTime", "stableSort",  "Storage",      "Lang",
                             "Mutable"})
        EXPECT_TRUE(vars->exists(rt::String(name))) << name;
    // Classes of subsystems that are not here are present and null; once registered, the
    // entry is the class.
    EXPECT_TRUE(vars->exists(rt::String("KeyboardKey")));
    EXPECT_EQ(vars->get(rt::String("KeyboardKey")).isNull(),
              rt::ClassRegistry::find("com.brellwick.quonda.controls.KeyboardKey") == nullptr);
    EXPECT_FALSE(vars->get(rt::String("EReg")).isNull());
    EXPECT_EQ(vars->get(rt::String("settings")).asObject(), AdvApp::settings.get());
    EXPECT_TRUE(rt::toBool(eval("STORE && !GOG")));
    EXPECT_EQ(rt::toNumber(eval("DATA_BYTES")), 5);
    EXPECT_TRUE(std::isinf(rt::toNumber(eval("NEGATIVE_INFINITY"))));
    // Each map gets its own settings entry, read when it is made.
    EXPECT_NE(quonda::eventscript::EventHandler::createVariables().get(), vars.get());
}

TEST_F(GlobalsTest, NumbersAreReadFromTheStartOfATextAsPlayersTypeThem) {
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Decimal reading skips leading blanks, stops at the first character that does not fit and
    // clamps to the 32-bit range. Hexadecimal keeps the bit pattern, so 0xFFFFFFFF is -1, and a
    // longer value also gives -1. The prefix counts only at the very start: " 0x10" is read as
    // decimal, which takes the 0 and stops at the x.
    const IntCase ints[] = {{"42abc", 42},
                            {"  -17", -17},
                            {"+5", 5},
                            {"0x1F", 31},
                            {"0XfF", 255},
                            {"0x", 0},
                            {"0xFFFFFFFF", -1},
                            {"0x80000000", INT32_MIN},
                            {"0x123456789", -1},
                            {"abc", 0},
                            {"", 0},
                            {"99999999999", INT32_MAX},
                            {"-99999999999", INT32_MIN},
                            {" 0x10", 0}};
    for (const IntCase& c : ints) EXPECT_EQ(AdvApp::parseInt(rt::String(c.text)), c.value) << c.text;
    EXPECT_EQ(AdvApp::parseInt(rt::String()), 0);
    struct FloatCase {
        const char* text;
        double value;
    };
    // An exponent without digits is left out, so "3e" is 3, and a point needs digits on just one
    // side.
    const FloatCase floats[] = {{"1.5x", 1.5}, {" -2e3", -2000}, {".25", 0.25}, {"7.", 7}, {"3e", 3}, {"+4", 4}};
    for (const FloatCase& c : floats) EXPECT_EQ(AdvApp::parseFloat(rt::String(c.text)), c.value) << c.text;
    // A text that holds no number gives NaN, whereas the integer reader gives 0 for it.
    EXPECT_TRUE(std::isnan(AdvApp::parseFloat(rt::String("abc"))));
    EXPECT_TRUE(std::isnan(AdvApp::parseFloat(rt::String("-."))));
    EXPECT_EQ(AdvApp::parseFloat(rt::String()), 0);
}

TEST_F(GlobalsTest, DatesMatchTheDayOrAWindowAroundItAcrossTheYearEnd) {
    // The last argument is a number of days on either side of the date, and 0 asks for that day
    // alone.
    const double christmasEve = localMs(2026, 12, 24, 15);
    EXPECT_TRUE(AdvApp::isDateAt(christmasEve, 12, 24, 0));
    EXPECT_FALSE(AdvApp::isDateAt(christmasEve, 12, 25, 0));
    // The window covers whole days. For 25 December and one day it opens at midnight on the 24th,
    // so half past midnight on the 24th matches and 23:00 on the 23rd does not, although both are
    // more than 24 hours before the 25th ends.
    EXPECT_TRUE(AdvApp::isDateAt(localMs(2026, 12, 24, 0.5), 12, 25, 1));
    EXPECT_FALSE(AdvApp::isDateAt(localMs(2026, 12, 23, 23), 12, 25, 1));
    EXPECT_TRUE(AdvApp::isDateAt(localMs(2026, 12, 25, 23.5), 12, 25, 1));
    // Both cases need the date taken from a neighboring year. 2 January 2027 is two days after 31
    // December 2026, and 15 December 2026 is 17 days before 1 January 2027.
    EXPECT_TRUE(AdvApp::isDateAt(localMs(2027, 1, 2, 12), 12, 31, 3));
    EXPECT_TRUE(AdvApp::isDateAt(localMs(2026, 12, 15, 12), 1, 1, 40));
    EXPECT_FALSE(AdvApp::isDateAt(localMs(2026, 6, 15), 1, 1, 40));
}

TEST_F(GlobalsTest, RandomChoicesStayInTheirRanges) {
    // An empty range gives its lower bound. Otherwise the upper bound is excluded, so randInt(0,
    // 10) yields 0 to 9.
    EXPECT_EQ(AdvApp::randInt(3, 3), 3);
    for (int i = 0; i < 500; ++i) {
        const int32_t r = AdvApp::randInt(0, 10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
    }
    // An empty array has nothing to choose and gives null, but a missing array is a script error.
    EXPECT_TRUE(AdvApp::selectRandom(rt::makeArray().get()).isNull());
    EXPECT_EQ(rt::toText(AdvApp::selectRandom(rt::makeArray({rt::Dynamic("only")}).get())).str(), "only");
    EXPECT_THROW(AdvApp::selectRandom(nullptr), rt::ScriptException);
}

TEST_F(GlobalsTest, ListenerCountsSumTheTypesAndIgnoreValuesThatAreNoDispatchers) {
    makeApp();
    auto d = rt::make<quonda::event::EventDispatcher>();
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(d), rt::String()), 0);
    d->addEventListener(rt::String("update"), logger("a"));
    d->addEventListener(rt::String("update"), logger("b"));
    d->addEventListener(rt::String("resize"), logger("c"));
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(d), rt::String("update")), 2);
    // An empty type sums over the types: two for update and one for resize make 3.
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(d), rt::String()), 3);
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic("no dispatcher"), rt::String()), 0);
    vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("d", rt::Dynamic(d));
    EXPECT_EQ(rt::toNumber(eval("getListeners(d, 'update')")), 2);
    EXPECT_EQ(rt::toNumber(eval("getListeners(5)")), 0);
    // One listener and one pending delayed call are counted together, which gives the 2 below.
    app->addFrameListener(logger("f"));
    AdvApp::invokeLater(logger("g"), 3);
    EXPECT_EQ(rt::toNumber(eval("getFrameListeners()")), 2);
}

// The figures are the platform's: a texture made shows in both, and goes when released.
TEST_F(GlobalsTest, TextureCountAndGraphicsBytesFollowTheLiveTextures) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    // Other textures may already be alive, so the test measures the change from these starting
    // figures. The 4 by 2 image adds one texture and 4 * 2 * 4 = 32 bytes.
    const double textures = rt::toNumber(eval("textureCount()"));
    const double bytes = rt::toNumber(eval("graphicsBytes()"));
    auto image = platform::Image::create(4, 2);
    image->texture();
    EXPECT_EQ(rt::toNumber(eval("textureCount()")), textures + 1);
    EXPECT_EQ(rt::toNumber(eval("graphicsBytes()")), bytes + 4 * 2 * 4);
    image->unload();
    EXPECT_EQ(rt::toNumber(eval("textureCount()")), textures);
    EXPECT_EQ(rt::toNumber(eval("graphicsBytes()")), bytes);
}

TEST_F(GlobalsTest, TextsOfNumbersAndSorting) {
    // The second argument is a minimum number of digits. It does not cut a longer value, so -1
    // keeps its eight digits, and zero still prints one digit when no width is asked for.
    EXPECT_EQ(AdvApp::toHex(255, 4).str(), "00FF");
    EXPECT_EQ(AdvApp::toHex(-1, 2).str(), "FFFFFFFF");
    EXPECT_EQ(AdvApp::toHex(0, 0).str(), "0");
    EXPECT_EQ(AdvApp::toHex(1, 1000000).str().size(), 32u);  // padding is bounded
    // Large amounts are rounded to thousands and marked with K, so 1234567 becomes 1,235K. 999999
    // is still written out in full. The result is a mutable whose value is read with get.
    auto value = rt::make<quonda::common::mutable_::Static>(rt::Dynamic(1234567));
    auto shown = AdvApp::intToStringMutable(rt::Dynamic(value));
    EXPECT_EQ(rt::toText(shown.as<quonda::common::mutable_::Mutable>()->get()).str(), "1,235K");
    auto small = rt::make<quonda::common::mutable_::Static>(rt::Dynamic(999999));
    EXPECT_EQ(
        rt::toText(AdvApp::intToStringMutable(rt::Dynamic(small)).as<quonda::common::mutable_::Mutable>()->get()).str(),
        "999,999");

    // Equal keys keep their order, and a comparison that is no order does no harm.
    auto pairs = rt::makeArray({rt::Dynamic("b1"), rt::Dynamic("a1"), rt::Dynamic("b2"), rt::Dynamic("a2")});
    // The comparison looks at the first letter alone, so a1 and a2 are equal to it. Their digits
    // then show whether equal entries kept the order they came in.
    AdvApp::stableSort(pairs.get(), rt::makeFunction([](rt::Args a) {
                           return rt::Dynamic(rt::toText(a[0]).view()[0] - rt::toText(a[1]).view()[0]);
                       }));
    std::string order;
    for (const rt::Dynamic& v : pairs->items) order += rt::toText(v).str() + " ";
    EXPECT_EQ(order, "a1 a2 b1 b2 ");
    auto many = rt::makeArray();
    for (int i = 0; i < 50; ++i) many->items.emplace_back(i);
    // Answering -1 for each pair claims that both values come first. std::sort has undefined
    // behavior with such a comparison, so the sort must cope with it, and the check asks only that
    // no entry is lost.
    AdvApp::stableSort(many.get(), rt::makeFunction([](rt::Args) { return rt::Dynamic(-1); }));
    EXPECT_EQ(many->length(), 50);
}

TEST_F(GlobalsTest, RegularExpressionsMatchReplaceAndSplit) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    // Each backslash passes through two string literals, the C++ one and the script one. Four here
    // become two in the script and one in the pattern.
    EXPECT_TRUE(rt::toBool(eval("var r = new EReg('(\\\\d+)-(\\\\w+)', ''); r.match('id 12-ab!')")));
    EXPECT_EQ(rt::toText(eval("var r = new EReg('(\\\\d+)-(\\\\w+)', ''); r.match('id 12-ab!'); r.matched(2)")).str(),
              "ab");
    quonda::adv::EReg re(rt::String("(\\d+)-(\\w+)"));
    ASSERT_TRUE(re.match(rt::String("id 12-ab!")));
    EXPECT_EQ(re.matchedLeft().str(), "id ");
    EXPECT_EQ(re.matchedRight().str(), "!");
    quonda::adv::EReg words(rt::String("o"), rt::String("g"));
    EXPECT_EQ(words.replace(rt::String("foo boo"), rt::String("0")).str(), "f00 b00");
    quonda::adv::EReg once(rt::String("o"));
    EXPECT_EQ(once.replace(rt::String("foo"), rt::String("0")).str(), "f0o");
    // In a replacement, $1 and $2 name groups and $$ is a plain dollar sign. The pair "ab" becomes
    // "ba$" and "cd" becomes "dc$".
    quonda::adv::EReg swap(rt::String("(\\w)(\\w)"), rt::String("g"));
    EXPECT_EQ(swap.replace(rt::String("abcd"), rt::String("$2$1$$")).str(), "ba$dc$");
    quonda::adv::EReg comma(rt::String(",\\s*"), rt::String("g"));
    EXPECT_EQ(comma.split(rt::String("a, b,c"))->length(), 3);
    // An empty pattern matches before each character and once at the end, so a text of two
    // characters gets three marks.
    quonda::adv::EReg empty(rt::String(""), rt::String("g"));
    EXPECT_EQ(empty.replace(rt::String("ab"), rt::String("-")).str(), "-a-b-");
    quonda::adv::EReg caseless(rt::String("ABC"), rt::String("i"));
    EXPECT_TRUE(caseless.match(rt::String("xabcx")));
    // Bad patterns and runaway backtracking are script errors, not stalls or crashes.
    EXPECT_THROW(quonda::adv::EReg(rt::String("(unclosed")), rt::ScriptException);
    EXPECT_THROW(quonda::adv::EReg(rt::String("a"), rt::String("q")), rt::ScriptException);
    // Nested repetition can split the 40 letters in about 2 to the power of 39 ways, and the final
    // "!" makes each of them fail. The engine has to give up at a limit, which must reach the
    // script as an error.
    quonda::adv::EReg runaway(rt::String("(a+)+$"));
    EXPECT_THROW(runaway.match(rt::String(std::string(40, 'a') + "!")), rt::ScriptException);
    // The pattern has two groups, so asking for the ninth is an error rather than an empty text.
    EXPECT_THROW(re.matched(9), rt::ScriptException);
}

TEST_F(GlobalsTest, StringBuilderStringToolsAndMapClassesReachScripts) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    // The first case adds up 2 for "ab", 1 for the number, 1 for character code 67 and 4 for the
    // word "null", which makes 8. In the second, addSub takes "ell" from index 1 with length 3,
    // then "lo" from two before the end. A start past the end or a negative length adds nothing.
    struct Case {
        const char* script;
        // Results are compared as text, so numbers and booleans are written here the way the
        // script engine prints them.
        const char* result;
    } cases[] = {
        {"var b = new StringBuf(); b.add('ab'); b.add(1); b.addChar(67); b.add(null); b.length", "8"},
        {"var b = new StringBuf(); b.add('x'); b.addSub('hello', 1, 3); b.addSub('hello', -2); b.toString()",
         "xelllo"},
        {"var b = new StringBuf(); b.addSub('abc', 5); b.addSub('abc', 1, -4); b.toString().length", "0"},
        {"var b = new StringBuf(); b.add('z'); 'text ' + b", "text z"},
        {"Std.is(new StringBuf(), StringBuf)", "true"},
        {"StringTools.startsWith('hello', 'he') && StringTools.endsWith('hello', 'lo')", "true"},
        {"StringTools.contains('hello', 'll') && !StringTools.contains('hello', 'lll')", "true"},
        {"'[' + StringTools.trim(' \\t a b \\n') + '|' + StringTools.ltrim('  a ') + '|' + StringTools.rtrim(' a  ') + ']'",
         "[a b|a | a]"},
        {"StringTools.isSpace(' a', 0) && !StringTools.isSpace(' a', 1) && !StringTools.isSpace(' a', 9)", "true"},
        {"StringTools.lpad('7', '0', 3) + ' ' + StringTools.rpad('ab', '-=', 5) + ' ' + StringTools.lpad('x', '', 9)",
         "007 ab-=-= x"},
        {"StringTools.replace('a.b.c', '.', '::') + ' ' + StringTools.replace('abc', '', '-')", "a::b::c a-b-c"},
        {"StringTools.replace('aaaa', 'aa', 'b') + ' ' + StringTools.replace('abc', 'x', 'y')", "bb abc"},
        {"StringTools.hex(255) + ' ' + StringTools.hex(255, 4) + ' ' + StringTools.hex(-1)", "FF 00FF FFFFFFFF"},
        {"StringTools.htmlEscape('<a href=\\'x\\'>&</a>')", "&lt;a href='x'&gt;&amp;&lt;/a&gt;"},
        {"StringTools.htmlEscape('\\'\\\"', true)", "&#039;&quot;"},
        {"StringTools.urlEncode('a b/\xC3\xA9~') + ' ' + StringTools.urlDecode('a+b%2F%C3%A9%zz%4')",
         "a%20b%2F%C3%A9~ a b/\xC3\xA9%zz%4"},
        {"var m = new StringMap(); m.set('a', 1); m.set('b', 2); m.remove('a'); m.exists('b') && !m.exists('a')",
         "true"},
        {"var m = new StringMap(); m.set('k', 'v'); m.get('k') + m.keys().next()", "vk"},
        {"var m = new IntMap(); m.set(3, 'three'); m.set(4, 'four'); var n = 0; for (k in m.keys()) n += k; m.get(3) + n",
         "three7"},
        {"Std.is(new StringMap(), StringMap) && Std.is(['a' => 1], StringMap) && !Std.is(new IntMap(), StringMap)",
         "true"},
        {"Std.is(new IntMap(), IntMap) && Std.is([1 => 'a'], IntMap) && !Std.is([], IntMap)", "true"},
    };
    // Some expected values follow from less obvious rules. Padding is repeated whole, so "ab"
    // padded to 5 with "-=" ends up 6 long, and empty padding returns the text instead of looping.
    // Replacement does not look at overlaps, so "aaaa" holds "aa" twice. Broken escapes such as
    // "%zz" and "%4" stay as they are when a URL text is decoded.
    for (const Case& c : cases) EXPECT_EQ(rt::toText(eval(c.script)).str(), c.result) << c.script;
    // Script texts have their entities read before they run, so these go in from here.
    EXPECT_EQ(quonda::eventscript::StringTools::htmlUnescape(rt::String("&lt;b&gt;&amp;lt;&quot;&#039;&x")).str(), "<b>&lt;\"'&x");
    // A text worked on must be there.
    EXPECT_THROW(eval("StringTools.trim(null)"), rt::ScriptException);
    EXPECT_THROW(eval("new StringBuf().addSub(null, 0)"), rt::ScriptException);
}

// A search that scans to the end of the text from every start takes time of the square of
// its length; the script that asked for it is held to its budget all the same.
TEST_F(GlobalsTest, ARegularExpressionSearchEndsWithinTheRunsBudget) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("long", rt::Dynamic(std::string(size_t{1} << 17, 'a')));
    // The first limit governs a synchronous run and is cut to 0.2 seconds. The text has 131072
    // letters and no match, so trying each start to the end would take about 8.6 billion steps.
    script::ScriptBudget::setLimits(0.2, script::ScriptBudget::kSlicedSeconds);
    std::string error;
    try {
        // The script wraps the search in its own catch. If that could swallow the budget error,
        // eval would return normally, error would stay empty and the check below would fail.
        eval("try { new EReg('a*[^a]', '').match(long); } catch (e : Dynamic) { 'caught'; }");
    } catch (const rt::ScriptException& e) {
        error = rt::toText(e.value()).str();
    }
    script::ScriptBudget::setLimits(script::ScriptBudget::kSynchronousSeconds, script::ScriptBudget::kSlicedSeconds);
    EXPECT_NE(error.find("time budget"), std::string::npos) << error;
    // Searches without such work are the same with their starts tried in slices.
    EXPECT_EQ(rt::toText(eval("var r = new EReg('b+', 'g'); r.replace(long + 'bb' + long + 'b', '-').length")).str(),
              "262146");
    // The anchor must match at the real start of the text alone, even though the search resumes
    // after each match. Likewise, the lookbehind in the next case must still see the character
    // before the point where a search starts.
    EXPECT_EQ(rt::toText(eval("var r = new EReg('^a', 'g'); r.replace('aaa', 'b')")).str(), "baa");
    EXPECT_EQ(rt::toText(eval("var r = new EReg('(?<=x)y', ''); r.match('xxy') ? r.matchedPos().pos : -1")).str(),
              "2");
    // The position is counted in bytes from the start of the text, two letters of one byte each
    // coming before the match.
    EXPECT_EQ(rt::toText(eval("var r = new EReg('\\\\x{e9}', 'u'); r.match('aa\xC3\xA9') ? r.matchedPos().pos : -1"))
                  .str(),
              "2");
}

// A global replace or map over a long text with a match at every byte ends long before the
// run's budget: the work of each match does not grow with the text.
TEST_F(GlobalsTest, AGlobalReplaceTakesTimeLinearInItsText) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("long", rt::Dynamic(std::string(size_t{1} << 18, 'a')));
    script::ScriptBudget::setLimits(4, script::ScriptBudget::kSlicedSeconds);
    std::string result;
    try {
        // Both halves keep the length of 2^18 = 262144: the first swaps one byte for another at
        // each match, and the second inserts an empty text at each empty match. If each match cost
        // a pass over the text, the work would be about 2^36 bytes and would run into the limit.
        result = rt::toText(eval("new EReg('a', 'g').replace(long, '-').length + ' ' + "
                                 "new EReg('', 'g').map(long, function(r) return '').length"))
                     .str();
    } catch (const rt::ScriptException& e) {
        result = rt::toText(e.value()).str();
    }
    script::ScriptBudget::setLimits(script::ScriptBudget::kSynchronousSeconds, script::ScriptBudget::kSlicedSeconds);
    EXPECT_EQ(result, "262144 262144");
    // A function that searches another text with the same pattern leaves the map on its own.
    EXPECT_EQ(rt::toText(eval("var r = new EReg('a', 'g'); r.map('aXa', function(x) return r.replace('za', 'b'))")).str(),
              "zbXzb");
}

// An empty match moves the next search on by one byte, which in UTF-8 mode may fall inside
// a character; the search then starts at the next character rather than failing.
TEST_F(GlobalsTest, EmptyMatchesStepOverWholeCharacters) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    // The accented letter takes two bytes, so the text has bytes 0 to 2 and the empty matches
    // belong at 0, 1 and 3. Position 2 lies inside the letter and must be skipped. In the last
    // case the search is told to start inside the letter and lands at its end, position 2.
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"new EReg('', 'gu').replace('a\xC3\xA9', '-')", "-a-\xC3\xA9-"},
        {"new EReg('', 'gu').split('a\xC3\xA9').join('|')", "|a|\xC3\xA9|"},
        {"var r = new EReg('', 'u'); r.matchSub('\xC3\xA9', 1) ? r.matchedPos().pos : -1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(rt::toText(eval(c.script)).str(), c.expected);
    }
}

// A replacement that names the match again and again ("$0$0..."), or one added at each of
// many matches, makes a text far longer than the one searched: it is refused when it
// passes the run's memory, not after it was made whole.
TEST_F(GlobalsTest, AReplacementIsHeldToTheRunsMemoryAsItGrows) {
    makeApp();
    vars = quonda::eventscript::EventHandler::createVariables();
    std::string names;
    // 1024 references to a match of 2^19 bytes would make 2^29 bytes. The second script reaches
    // the same size another way, with 2^13 matches that each add 2^16 bytes.
    for (int i = 0; i < 1024; ++i) names += "$0";
    vars->set("long", rt::Dynamic(std::string(size_t{1} << 19, 'a')));
    vars->set("names", rt::Dynamic(names));
    vars->set("short", rt::Dynamic(std::string(size_t{1} << 13, 'a')));
    vars->set("piece", rt::Dynamic(std::string(size_t{1} << 16, 'b')));
    rt::ScriptMemory::setLimit(16 * rt::ScriptMemory::kMegabyte);
    for (const char* script : {"new EReg('a+', '').replace(long, names)", "new EReg('a', 'g').replace(short, piece)"}) {
        SCOPED_TRACE(script);
        // The peak resident size does not fall when memory is freed, so even a short-lived large
        // text would show as a difference between the two readings.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        std::string error;
        try {
            eval(script);
        } catch (const rt::ScriptException& e) {
            error = rt::toText(e.value()).str();
        }
        getrusage(RUSAGE_SELF, &after);
        EXPECT_NE(error.find("memory budget"), std::string::npos) << error;
        // Half a gigabyte when made whole; the peak in kilobytes.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 128 * 1024);
    }
    // The limit is static, so the default has to be restored before other tests run scripts.
    rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
}

}  // namespace
}  // namespace advtest
