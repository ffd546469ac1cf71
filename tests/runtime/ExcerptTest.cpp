#include <gtest/gtest.h>

#include <string>

#include "runtime/Excerpt.h"

namespace {

// A quote is the text itself up to the limit; past it, a start that ends on a whole UTF-8
// character, and the whole length.
TEST(ExcerptTest, LongTextsAreCutOnACharacterAndSayTheirLength) {
    struct Case {
        std::string text;
        size_t most;
        std::string quoted;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd... (5 bytes)"},
        {"ab\xc3\xa9z", 3, "ab... (5 bytes)"},  // not inside the two bytes of é
        {"a\xe2\x82\xac\xe2\x82\xac", 5, "a\xe2\x82\xac... (7 bytes)"},
        {std::string(100, 'x'), rt::kMostQuoted, std::string(80, 'x') + "... (100 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::excerpt(c.text, c.most), c.quoted) << c.text;
}

}  // namespace
