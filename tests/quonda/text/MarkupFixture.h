/*
 * Parses markup without a stage and makes the result easy to compare. format() ties a TextFormat
 * to the recording handler, parse() fills a fresh glyph map kept in last, and runs() flattens that
 * map into one string per style. Tests look at these strings, at the map itself or at the tags the
 * handler has noted. The font tables are static, so SetUp replaces them before it adds the default
 * font.
 */
#pragma once

// A markup parser over the letters font with a handler that records what reaches it, and the
// glyph map read back as text per style.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Registered.h"
#include "TextFixture.h"
#include "platform/Image.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/text/FormattedTextHandler.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::text::test {

class RecordingHandler : public rt::RefObj, public FormattedTextHandler {
public:
    // Start and end tags in the order they arrive. Parsing does not clear the list, so a second
    // parse in the same test appends to it.
    std::vector<std::string> tags;

    rt::Ref<CharacterPlacer> createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                          double linePadding) override {
        // Only the wrapping placer takes the word wrap and the line padding; for a single line
        // both are ignored.
        if (multiline) return rt::make<WrapCharacterPlacer>(width, alignment, wordWrap, linePadding);
        return rt::make<CharacterPlacer>(width, alignment);
    }
    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>&,
                        const rt::Dynamic& insert) override {
        // A null parameter leaves out the equals sign, while an empty one keeps it: "<a>" against
        // "<a=>".
        tags.push_back("<" + tag.str() + (parameter.isNull() ? std::string() : "=" + parameter.str()) + ">");
        // The tag is noted before insert is called, so whatever the inserted text brings is listed
        // after it.
        if (tag.view() == "ins") rt::call(insert, {rt::Dynamic(parameter)});
        // Claims no tag; the handler only watches.
        return false;
    }
    bool endCustomTag(const rt::String& tag) override {
        tags.push_back("</" + tag.str() + ">");
        return false;
    }
    rt::Dynamic getControls() override { return {}; }
};

using Style = std::tuple<const common::Font*, int32_t, int32_t>;

class MarkupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerTextTestClasses();
        // New tables drop the fonts of earlier tests. This has to come before the set() below,
        // which would otherwise fill the old map.
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        font = letters(20, 15, 16);
        font->userData = rt::Dynamic(platform::Image::create(64, 32));
        common::FontManager::set("default", rt::Dynamic(font));
    }
    void TearDown() override {
        common::TraceOutput::set(rt::Dynamic());
        // The references go before the collection, so that the font and the last glyph map can be
        // reclaimed by it.
        font = nullptr;
        last = nullptr;
        rt::Collector::collect();
    }

    rt::Ref<TextFormat> format(bool multiline = true, double width = 1000) {
        return rt::make<TextFormat>(rt::Dynamic(handler), width, multiline);
    }
    // Text of every run, by style, in placing order.
    static std::map<Style, std::string> runs(const rt::Ref<rt::ObjectMap>& map) {
        std::map<Style, std::string> out;
        for (const rt::Dynamic& f : map->mapKeys())
            for (const rt::Dynamic& c : map->mapGet(f).as<rt::MapObj>()->mapKeys())
                for (const rt::Dynamic& k : map->mapGet(f).as<rt::MapObj>()->mapGet(c).as<rt::MapObj>()->mapKeys()) {
                    std::string s;
                    auto* run =
                        map->mapGet(f).as<rt::MapObj>()->mapGet(c).as<rt::MapObj>()->mapGet(k).as<rt::ArrayObj>();
                    // Each code is cut to one char, so only single-byte characters come back as
                    // they went in.
                    for (const rt::Dynamic& p : run->items) s += static_cast<char>(p.as<common::CharacterPos>()->id);
                    // A style that was opened but received no glyph is left out of the result.
                    if (!s.empty()) out[{f.as<common::Font>(), rt::toInt(c), rt::toInt(k)}] = s;
                }
        return out;
    }
    // Runs of a parse of text with a fresh format.
    std::map<Style, std::string> parse(const std::string& text, rt::Ref<TextFormat> fmt = nullptr) {
        if (!fmt) fmt = format();
        // Keeping the map also keeps its font keys alive, which the raw pointers in Style rely on.
        last = rt::make<rt::ObjectMap>();
        fmt->setText(rt::String(text), last);
        return runs(last);
    }
    // All glyph codes of a parse, whatever their style.
    std::string plain(const std::string& text) {
        std::string s;
        // The pieces follow the order of the style keys, not the order of reading, so with several
        // styles the letters may not come out as written.
        for (auto& [style, t] : parse(text)) s += t;
        return s;
    }

    rt::Ref<common::Font> font;
    rt::Ref<RecordingHandler> handler = rt::make<RecordingHandler>();
    rt::Ref<rt::ObjectMap> last;
};

}  // namespace quonda::text::test
