#include "quonda/common/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quonda::common {
namespace {

std::vector<std::string> tokens(StringTokenizer& t, const rt::Dynamic& d = rt::Dynamic()) {
    std::vector<std::string> out;
    while (t.next(d)) out.push_back(t.getToken().str());
    return out;
}

TEST(StringTokenizerTest, RunsBetweenDelimitersAreTheTokens) {
    struct Case {
        const char* text;
        rt::Dynamic delims;
        int32_t length;
        std::vector<std::string> want;
    } cases[] = {
        {"  a\tbc", rt::Dynamic(), -1, {"a", "bc"}},
        {" \t\n\r ", rt::Dynamic(), -1, {}},
        {"", rt::Dynamic(), -1, {}},
        {"abcdef", rt::Dynamic(), 3, {"abc"}},
        {"mods.import{name:x}{b}", rt::Dynamic("{}"), -1, {"mods.import", "name:x", "b"}},
        {"{}}{", rt::Dynamic("{}"), -1, {}},
        // Past the end of the text characters read as code 0, a non-delimiter here; the
        // token is cut at the text's end.
        {"ab", rt::Dynamic(), 4, {"ab"}},
    };
    for (const Case& c : cases) {
        StringTokenizer t(rt::String(c.text), c.delims, c.length);
        EXPECT_EQ(tokens(t), c.want) << c.text;
    }
}

TEST(StringTokenizerTest, ADelimiterSetForOneStepSkipsTheCharacterThatEndedTheLastToken) {
    StringTokenizer t(rt::String("a=b c"));
    ASSERT_TRUE(t.next(rt::Dynamic("=")));
    EXPECT_EQ(t.getToken().str(), "a");
    ASSERT_TRUE(t.next(rt::Dynamic(" ")));
    EXPECT_EQ(t.getToken().str(), "b");
    ASSERT_TRUE(t.next(rt::Dynamic(" ")));
    EXPECT_EQ(t.getToken().str(), "c");
    EXPECT_FALSE(t.next());
    // After a failed step the token runs from the start to the old end.
    EXPECT_EQ(t.getToken().str(), "a=b c");
}

TEST(StringTokenizerTest, HostilePositionsAndLengthsStayInsideTheText) {
    StringTokenizer fresh(rt::String("abc"));
    EXPECT_EQ(fresh.getToken().str(), "");
    StringTokenizer t(rt::String("abc"), rt::Dynamic(), INT32_MAX);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.getToken().str(), "abc");  // clamped to the text, at once
    t.token_end = INT32_MAX;
    EXPECT_FALSE(t.next());
    t.token_start = -50;
    t.token_end = 99;
    EXPECT_EQ(t.getToken().str(), "abc");
}

}  // namespace
}  // namespace quonda::common
