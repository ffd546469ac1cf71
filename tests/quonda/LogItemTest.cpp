/*
 * Checks how a console log item breaks text into stored lines. Pieces are trimmed, blank ones
 * vanish, later pieces get a four-space indent, and lines beyond 200 characters are cut unless
 * bracketed. Both tests read the lines back as plain strings through one helper.
 */
#include "quonda/console/LogItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Values.h"

namespace quonda {

using console::LogItem;

namespace {

std::vector<std::string> linesOf(const LogItem& item) {
    std::vector<std::string> out;
    for (const rt::Dynamic& line : item.lines->items) out.emplace_back(line.stringView());
    return out;
}

TEST(LogItemTest, LinesAreTrimmedIndentedAndCut) {
    // The plain text is 50 characters over the limit. The bracketed one is just as long (1 + 248 +
    // 1) but must survive whole, and the last sits exactly on the limit.
    const std::string long250(250, 'x');
    const std::string bracketed = "[" + std::string(248, 'y') + "]";
    const std::string exact200(200, 'z');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"blank pieces dropped", "  a\n\n   b  ", {"a", "    b"}},
        {"an empty first piece uses the flag", "\nx", {"    x"}},
        {"white space only", " \t \n  ", {}},
        {"long line cut", long250, {std::string(200, 'x')}},
        {"continuation cut with its indent", "a\n" + long250, {"a", "    " + std::string(196, 'x')}},
        {"bracketed line kept whole", bracketed, {bracketed}},
        {"exactly 200 kept", exact200, {exact200}},
        {"cut counts characters, not bytes", std::string(201, 'a') + "\xc3\xa9", {std::string(200, 'a')}},
        {"carriage returns trimmed", "a\r\nb\r", {"a", "    b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogItem item(rt::String(c.text), 0x11223344);
        EXPECT_EQ(linesOf(item), c.lines);
        EXPECT_EQ(item.getLineCount(), static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(item.color, 0x11223344);
        // The constructor gets one colour, which must fill both fields.
        EXPECT_EQ(item.secondColor, 0x11223344);
    }
}

TEST(LogItemTest, FurtherTextIsIndentedFromItsFirstLine) {
    LogItem item(rt::String("1+1"));
    item.add(rt::String("2\n3"));
    EXPECT_EQ(linesOf(item), (std::vector<std::string>{"1+1", "    2", "    3"}));
    // Passing true drops the indent that "2" and "3" received by default.
    item.add(rt::String("top"), true);
    EXPECT_EQ(linesOf(item).back(), "top");
}

}  // namespace
}  // namespace quonda
