#pragma once

// Small fonts written as descriptions, and a trace catcher, for the text tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::text::test {

struct Glyph {
    int id;
    double xadvance;
    int width = 8;
    int height = 10;
    double xoffset = 0;
    double yoffset = 0;
    int x = 0;
    int y = 0;
};

inline std::string glyphXml(const Glyph& g) {
    return "<char id='" + std::to_string(g.id) + "' x='" + std::to_string(g.x) + "' y='" + std::to_string(g.y) +
           "' width='" + std::to_string(g.width) + "' height='" + std::to_string(g.height) + "' xoffset='" +
           std::to_string(g.xoffset) + "' yoffset='" + std::to_string(g.yoffset) + "' xadvance='" +
           std::to_string(g.xadvance) + "'/>";
}

// A description with one page, the given metrics and glyphs; extra goes into the root
// element's attributes and tail into its body after the chars.
inline std::string fontXml(const std::vector<Glyph>& glyphs, double lineHeight = 20, double base = 15, double size = 16,
                           const std::string& rootAttrs = "", const std::string& tail = "") {
    std::string s = "<font " + rootAttrs + "><info face='Test' size='" + std::to_string(size) +
                    "'/><common lineHeight='" + std::to_string(lineHeight) + "' base='" + std::to_string(base) +
                    "'/><pages><page id='0' file='page.png'/></pages><chars>";
    for (const Glyph& g : glyphs) s += glyphXml(g);
    return s + "</chars>" + tail + "</font>";
}

inline rt::Ref<common::Font> makeFont(const std::string& xml, const char* path = "fonts/test.xml") {
    return rt::make<common::Font>(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String(path));
}

// A font of 'A' to 'Z' and 'a' to 'z' (advance 10, 8 x 10 glyphs), a space (advance 5, no
// image) and '[' ']' '|' with the letters' metrics.
inline rt::Ref<common::Font> letters(double lineHeight = 20, double base = 15, double size = 16) {
    std::vector<Glyph> gs;
    for (int c = 'A'; c <= 'Z'; ++c) gs.push_back({c, 10});
    for (int c = 'a'; c <= 'z'; ++c) gs.push_back({c, 10});
    for (int c : {'[', ']', '|', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}) gs.push_back({c, 10});
    gs.push_back({32, 5, 0, 0});
    return makeFont(fontXml(gs, lineHeight, base, size));
}

// Collects what goes to the trace output while alive.
class TraceCatcher {
public:
    TraceCatcher() {
        common::TraceOutput::set(rt::makeFunction(
            [lines = lines](rt::Args a) {
                lines->push_back(rt::toText(a[0]).str());
                return rt::Dynamic();
            },
            2));
    }
    ~TraceCatcher() { common::TraceOutput::set(rt::Dynamic()); }
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
};

}  // namespace quonda::text::test
