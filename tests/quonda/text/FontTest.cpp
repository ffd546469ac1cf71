#include "quonda/text/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Xml.h"
#include "runtime/ScriptException.h"

namespace quonda::text {
namespace {

rt::Ref<Font> fontOf(const std::string& xml, const char* path) {
    return rt::make<Font>(platform::Xml::parse(xml)->firstElement(), path);
}

TEST(FontTest, ThePageFileSitsInTheDescriptionsFolder) {
    const char* desc = "<font><pages><page id='0' file='big_0.png'/><page id='1' file='big_1.png'/></pages></font>";
    EXPECT_EQ(fontOf(desc, "data/fonts/big.fnt")->file.view(), "data/fonts/big_0.png");
    EXPECT_EQ(fontOf(desc, "big.fnt")->file.view(), "big_0.png");
    EXPECT_TRUE(fontOf("<font/>", "data/f.fnt")->file.isNull());
}

TEST(FontTest, SmoothIsTrueOrOneElseFalseAndTheDefaultWhenMissing) {
    struct Case {
        const char* info;
        bool smooth;
    };
    const Case cases[] = {
        {"<info smooth='true'/>", true},
        {"<info smooth='1'/>", true},
        {"<info smooth='TRUE'/>", false},
        {"<info smooth='0'/>", false},
        {"<info smooth=''/>", false},
        {"<info/>", true},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontOf(std::string("<font>") + c.info + "</font>", "f.fnt")->smooth, c.smooth) << c.info;
    Font::SMOOTH = false;
    EXPECT_FALSE(fontOf("<font><info/></font>", "f.fnt")->smooth);
    EXPECT_TRUE(fontOf("<font><info smooth='1'/></font>", "f.fnt")->smooth);
    Font::SMOOTH = true;
}

TEST(FontTest, ANullElementIsANullAccess) {
    EXPECT_THROW(rt::make<Font>(nullptr, "f.fnt"), rt::ScriptException);
}

}  // namespace
}  // namespace quonda::text
