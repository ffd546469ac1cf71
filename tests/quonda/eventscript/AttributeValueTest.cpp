/*
 * Pins how the text of an XML attribute becomes an integer, float, colour, string or duration. The
 * variables argument chooses the reading: null takes the text as a literal, while a variables
 * object lets it run as a script, though colours try hex digits first and strings fall back to
 * their text. Results of the wrong kind give a default, mostly without a report, and only text
 * that fails as a script counts as an error. The last tests read through views that combine two
 * elements and convert times to frames.
 */
#include <cmath>

#include "EventsFixture.h"
#include "quonda/eventscript/XmlDual.h"

namespace eventstest {
namespace {

using quonda::eventscript::EventHandler;

class AttributeValueTest : public EventsFixture {
protected:
    // The value is pasted unescaped between double quotes, so it must not contain a double quote,
    // an ampersand or a less-than sign; script strings in the rows use single quotes for that
    // reason.
    rt::Ref<platform::Xml> attr(const std::string& value) { return root("<e a=\"" + value + "\"/>"); }
};

TEST_F(AttributeValueTest, IntegersAndFloatsAsLiteralsOrScripts) {
    // Literals are read as far as they make sense: "12px" gives 12 and "1+1" stops at the plus
    // with 1, while the script reading adds up to 2. A fraction is cut off in a literal (3.9 gives
    // 3), but a script result that isn't whole counts as 0. Large decimals stop at 2147483647,
    // whereas hex keeps the low 32 bits, so 0x1FFFFFFFF gives -1.
    struct Case {
        const char* text;  // null: the attribute is missing
        bool script;
        int32_t value;
        int errors;
    } ints[] = {
        {"12", false, 12, 0},
        {"  42", false, 42, 0},
        {"-7", false, -7, 0},
        {"12px", false, 12, 0},
        {"3.9", false, 3, 0},
        {"0x1F", false, 31, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"1+1", false, 1, 0},
        {nullptr, false, 0, 0},
        {"99999999999", false, 2147483647, 0},
        {"0x1FFFFFFFF", false, -1, 0},
        {"1+1", true, 2, 0},
        {"3.5", true, 0, 0},
        {"3.0", true, 3, 0},
        {"true", true, 0, 0},
        {nullptr, true, 0, 0},
        {"foo(", true, 0, 1},
    };
    for (const Case& c : ints) {
        // Errors are counted from the traces, so they are emptied to make the count belong to this
        // row alone.
        traces.clear();
        rt::Ref<platform::Xml> e = c.text ? attr(c.text) : root("<e/>");
        EXPECT_EQ(EventHandler::evalInt(e, "a", c.script ? vars : nullptr, nullptr), c.value)
            << (c.text ? c.text : "-");
        EXPECT_EQ(scriptErrors(), c.errors) << (c.text ? c.text : "-");
    }
    // Unlike the integer reading, which turns "abc" into 0, the float reading answers NaN; only a
    // missing attribute gives 0.
    EXPECT_TRUE(std::isnan(EventHandler::evalFloat(attr("abc"), "a", nullptr, nullptr)));
    EXPECT_EQ(EventHandler::evalFloat(root("<e/>"), "a", nullptr, nullptr), 0.0);
    EXPECT_EQ(EventHandler::evalFloat(attr("1e3"), "a", nullptr, nullptr), 1000.0);
    EXPECT_EQ(EventHandler::evalFloat(attr("3"), "a", vars, nullptr), 3.0);
    // The script yields the string "3", and a string is not converted to a number.
    EXPECT_EQ(EventHandler::evalFloat(attr("'3'"), "a", vars, nullptr), 0.0);
    EXPECT_EQ(EventHandler::parseInt(rt::String()), 0);
    EXPECT_EQ(EventHandler::parseFloat(rt::String()), 0.0);
}

TEST_F(AttributeValueTest, ColoursAreHexLiteralsFirstThenScripts) {
    // Bare digits are hex even if they look decimal: "255" gives 0x255, which is 597. Nine digits
    // give -1 and not their low 32 bits. The quoted text only works as a script, whose string
    // result is then read as a colour.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"FF8800", 0xFF8800},   {"ff8800", 0xFF8800},   {"255", 0x255}, {"ffffffff", -1}, {"123456789", -1},
        {"0xff8800", 0xFF8800}, {"'00ff00'", 0x00FF00}, {"true", 0},    {"#ff8800", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EventHandler::evalColor(attr(c.text), "a", vars, nullptr), c.value) << c.text;
    EXPECT_EQ(scriptErrors(), 1);  // "#ff8800" is no script either
    // The top bit is set, so the expected value is a negative int32_t with the same bits.
    EXPECT_EQ(EventHandler::evalColorString("80ff8800", nullptr, nullptr), static_cast<int32_t>(0x80FF8800u));
}

// Only a string result replaces the text. The variable n holds 3, yet "n" stays "n", while "'Level
// ' + n" makes a string and is used. "Hello world" is no valid script, and that must not be
// reported as an error.
TEST_F(AttributeValueTest, StringsFallBackToTheirOwnText) {
    vars->set("hero", rt::Dynamic("Ada"));
    vars->set("n", rt::Dynamic(3));
    vars->set("nothing", rt::Dynamic());
    struct Case {
        const char* text;
        const char* value;
        bool keepNull;
    } cases[] = {
        {"Hello world", "Hello world", false},
        {"'Level ' + n", "Level 3", false},
        {"5", "5", false},
        {"hero", "Ada", false},
        {"n", "n", false},
        {"", "", false},
        {"nothing", "nothing", false},
        {"nothing", "(null)", true},
    };
    for (const Case& c : cases) {
        rt::String s = EventHandler::evalString(attr(c.text), "a", vars, nullptr, c.keepNull);
        EXPECT_EQ(s.isNull() ? "(null)" : s.str(), c.value) << c.text;
    }
    EXPECT_TRUE(EventHandler::evalString(root("<e/>"), "a", vars, nullptr).isNull());
    EXPECT_EQ(EventHandler::evalStringString("'a' + 'b'", vars, nullptr).str(), "ab");
    EXPECT_EQ(scriptErrors(), 0);
}

TEST_F(AttributeValueTest, ViewsReadFromTheElementThatSuppliesTheAttribute) {
    // The entry lacks both attributes, so they come from the parent: 2 * 3 = 6, and 2 seconds are
    // 2 * 60 = 120 frames.
    auto entry = rt::make<quonda::eventscript::XmlPath>(root("<e/>"), rt::String("e/"));
    auto parent = rt::make<quonda::eventscript::XmlPath>(root("<p size='2 * 3' seconds='2'/>"), rt::String("p/"));
    auto dual = rt::make<quonda::eventscript::XmlDual>(rt::Dynamic(entry), rt::Dynamic(parent));
    EXPECT_EQ(EventHandler::evalIntI(dual.get(), "size", vars, nullptr), 6);
    EXPECT_EQ(EventHandler::evalFramesI(dual.get(), vars, nullptr), 120.0);
}

TEST_F(AttributeValueTest, DurationsAreFramesAtSixtyPerSecond) {
    // Minutes convert as 1.5 * 60 * 60 = 5400. Units are not added up: with both given, seconds
    // win over frames and the 30 is ignored.
    struct Case {
        const char* xml;
        double frames;
    } cases[] = {
        {"<e minutes='1.5'/>", 5400},
        {"<e seconds='2'/>", 120},
        {"<e frames='30'/>", 30},
        {"<e frames='30' seconds='2'/>", 120},
        {"<e/>", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventHandler::evalFrames(root(c.xml), nullptr, nullptr), c.frames) << c.xml;
        EXPECT_EQ(EventHandler::evalFrames(root(c.xml), vars, nullptr), c.frames) << c.xml;
    }
    EXPECT_EQ(EventHandler::getFPS(rt::Dynamic(root("<e/>"))), 10.0);
    EXPECT_EQ(EventHandler::getFPS(rt::Dynamic(root("<e fps='24'/>"))), 24.0);
    EXPECT_TRUE(std::isnan(EventHandler::getFPS(rt::Dynamic(root("<e fps='x'/>")))));
}

}  // namespace
}  // namespace eventstest
