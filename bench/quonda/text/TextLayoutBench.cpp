// Laying out and following text on the fake back end. Targets (Release): a page of markup
// (2,000 characters, about 40 tags, one key, one link, one eval, wrapped at 640 px) laid out
// from scratch at most 1 ms, so a page may change every frame; the same text set again at
// most 1 us; 10,000 glyphs with wrapping and markup at most 3 ms; the frame check of 1,000
// shown observable texts whose values did not change at most 50 us, with no allocation.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/Register.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "support/AllocationCount.h"

namespace {

using quonda::common::Font;
using quonda::common::FontManager;
using quonda::common::mutable_::Mutable;

// A font of the printable ASCII characters, 8 x 12 glyphs advancing 9, and two named fonts
// for the font tags.
void setUpText() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    platform::graphics4::registerClasses();
    quonda::common::registerClasses();
    quonda::common::mutable_::registerClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
    quonda::display::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    quonda::text::registerClasses();
    std::string xml =
        "<font><info face='Bench' size='16'/><common lineHeight='20' base='15'/>"
        "<pages><page file='p.png'/></pages><chars>";
    for (int c = 32; c < 127; ++c)
        xml += "<char id='" + std::to_string(c) + "' x='" + std::to_string((c % 16) * 8) + "' y='" +
               std::to_string((c / 16) * 12) + "' width='" + (c == 32 ? "0" : "8") + "' height='12' xadvance='9'/>";
    xml += "</chars></font>";
    FontManager::font_map = rt::make<rt::StringMap>();
    FontManager::defaultFont = rt::make<Mutable>();
    for (const char* name : {"default", "title", "small"}) {
        auto font = rt::make<Font>(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String("f/b.fnt"));
        font->userData = rt::Dynamic(platform::Image::create(128, 96));
        FontManager::set(name, rt::Dynamic(font));
    }
}

// Sentences of about 50 characters with a style tag around a word in every one; the first
// carries a key glyph, a link and a computed number. pages pieces make the text.
std::string markup(int pieces, char variant) {
    static const char* const tags[] = {"[font=title]", "[color=ff8800]", "[size=20]", "[b]", "[shake=2]"};
    static const char* const ends[] = {"[/font]", "[/color]", "[/size]", "[/b]", "[/shake]"};
    std::string s = "Press [key=jump] or [link=Go on|x = 1] to see [eval=6 * 7] crates. ";
    for (int i = 0; s.size() < static_cast<size_t>(pieces) * 50; ++i)
        s += std::string("The belt carries ") + tags[i % 5] + "ore" + ends[i % 5] + " to the smelter " + variant +
             " at dawn. ";
    return s;
}

// Two texts of the given length set in turn, so each pass lays a text out from scratch.
void alternateLayouts(benchmark::State& state, int pieces) {
    setUpText();
    const rt::String a(markup(pieces, 'a')), b(markup(pieces, 'b'));
    auto text = rt::make<quonda::text::TileFormattedText>(rt::Dynamic(), 640, true, a);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        text->setText(flip ? b : a);
    }
    state.counters["bytes"] = static_cast<double>(a.view().size());
}

void PageOfMarkupFromScratch(benchmark::State& state) { alternateLayouts(state, 40); }
BENCHMARK(PageOfMarkupFromScratch)->Unit(benchmark::kMicrosecond);

void SameTextSetAgain(benchmark::State& state) {
    setUpText();
    const rt::String a(markup(40, 'a'));
    auto text = rt::make<quonda::text::TileFormattedText>(rt::Dynamic(), 640, true, a);
    for (auto _ : state) text->setText(rt::String(a));
}
BENCHMARK(SameTextSetAgain)->Unit(benchmark::kNanosecond);

void TenThousandGlyphsWrapped(benchmark::State& state) { alternateLayouts(state, 200); }
BENCHMARK(TenThousandGlyphsWrapped)->Unit(benchmark::kMicrosecond);

// Every shown observable text checks its value each frame; nothing changed, so nothing is
// laid out again.
void UnchangedObservableTexts(benchmark::State& state) {
    setUpText();
    std::vector<rt::Ref<quonda::text::MutableTextDisplayable>> texts;
    std::vector<rt::Ref<Mutable>> values;
    for (int i = 0; i < 1000; ++i) {
        auto value = rt::make<Mutable>();
        value->set(rt::Dynamic("Score " + std::to_string(i)));
        auto text = rt::make<quonda::text::MutableTextDisplayable>(200, false);
        text->setText(value);
        text->canRender();
        values.push_back(value);
        texts.push_back(text);
    }
    int64_t allocated = 0;
    for (auto _ : state) {
        const int64_t before = benchsupport::allocations.load();
        for (auto& t : texts) benchmark::DoNotOptimize(t->canRender());
        allocated += benchsupport::allocations.load() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(UnchangedObservableTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
