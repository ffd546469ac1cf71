// Windows built from layouts over the fake platform: a window of 200 elements built and
// rebuilt, settings rows of every value kind, a list of row templates, and frames of open
// windows typing out their texts. Targets are in each benchmark's comment.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UiBenchWorld.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/Register.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace xmlbench {

using quonda::data::ModHandler;
using quonda::eventscript::EventHandler;
using quonda::eventscript::XmlPath;

namespace {

using namespace quonda;

// The UI world with what layouts need: the script classes, a font, a tile, the skins the
// elements and rows name, and an empty settings record.
class XmlWorld : public uibench::UiWorld {
public:
    XmlWorld() {
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        tile::registerClasses();
        text::registerClasses();
        // The printable characters, 8 x 12 glyphs advancing 9.
        std::string fnt =
            "<font><info face='Bench' size='16'/><common lineHeight='20' base='15'/>"
            "<pages><page file='p.png'/></pages><chars>";
        for (int c = 32; c < 127; ++c)
            fnt += "<char id='" + std::to_string(c) + "' x='" + std::to_string((c % 16) * 8) + "' y='" +
                   std::to_string((c / 16) * 12) + "' width='8' height='12' xadvance='9'/>";
        fnt += "</chars></font>";
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        auto font =
            rt::make<common::Font>(platform::Xml::parse(rt::String(fnt))->firstElement(), rt::String("f/b.fnt"));
        font->userData = rt::Dynamic(platform::Image::create(128, 96));
        common::FontManager::set("default", rt::Dynamic(font));
        tile::Tile::reset();
        auto sheet = rt::make<tile::AutoTileBitmap>(rt::String("cells.png"), rt::Dynamic(), 16, 16);
        sheet->imageLoaded(rt::Dynamic(platform::Image::create(32, 16)));
        for (const char* id : {"cell", "checkbox.off", "checkbox.on"})
            tile::Tile::setFromSheet(rt::String(id), sheet, 0, 0);
        const rt::Dynamic solid(rt::make<ui::SolidDrawableFactory>(0xff30a050));
        ModHandler::progress_ui = rt::make<rt::StringMap>();
        ModHandler::progress_ui->set(rt::String("default"),
                                     rt::Dynamic(rt::make<ui::DefaultProgressBarFactory>(solid, solid)));
        ModHandler::button_ui = rt::make<rt::StringMap>();
        ModHandler::button_ui->set(rt::String("default"), buttons);
        ModHandler::button_ui->set(rt::String("dirbutton"), buttons);
        ModHandler::scroll_ui = rt::make<rt::StringMap>();
        ModHandler::scroll_ui->set(rt::String("default"), rt::Dynamic(rt::make<ui::scroll::DefaultScrollUI>()));
        common::Settings::settings = rt::make<rt::StringMap>();
        vars = EventHandler::createVariables();
        skin = rt::Dynamic(rt::make<ui::EmptyDrawableFactory>());
    }
    ~XmlWorld() {
        vars = nullptr;
        common::Settings::settings = nullptr;
        ModHandler::progress_ui = nullptr;
        ModHandler::button_ui = nullptr;
        ModHandler::scroll_ui = nullptr;
        tile::Tile::reset();
        common::FontManager::reset();
    }

    static rt::Ref<XmlPath> layout(const std::string& text) {
        return rt::make<XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(), rt::String("data/"));
    }
    rt::Ref<ui::XMLWindow> window(const rt::Ref<XmlPath>& xml) {
        return rt::make<ui::XMLWindow>(rt::Ref<ui::Container>(region), skin, xml, vars, nullptr, true, false, false);
    }

    rt::Ref<rt::StringMap> vars;
    rt::Dynamic skin;
};

// Drops what an iteration made and collects it, outside the timing.
template <class T>
void dropUntimed(benchmark::State& state, rt::Ref<T>& made) {
    state.PauseTiming();
    made = nullptr;
    rt::Collector::collect();
    state.ResumeTiming();
}

// 50 each of texts, rectangles, tiles and progress bars, each with a place, a name, an
// alpha and a colour.
std::string twoHundredElements() {
    std::string xml = "<w width='640' height='480'>";
    for (int i = 0; i < 50; ++i) {
        const std::string at = " x='" + std::to_string(i * 12) + "' y='" + std::to_string(i % 7 * 30) +
                               "' alpha='0.8' color='ff" + std::to_string(100000 + i) + "'";
        const std::string n = std::to_string(i);
        xml += "<text name='t" + n + "'" + at + " text='Label'/>";
        xml += "<rect name='r" + n + "'" + at + " width='10' height='10'/>";
        xml += "<tile name='c" + n + "'" + at + " id='cell'/>";
        xml += "<progressBar name='p" + n + "'" + at + " width='40' height='8' value='level' max='100'/>";
    }
    return xml + "</w>";
}

// A window of 200 elements built from its layout. Target: 5 ms.
void buildAWindowOf200Elements(benchmark::State& state) {
    XmlWorld world;
    auto level = rt::make<common::mutable_::Mutable>();
    level->set(rt::Dynamic(40));
    world.vars->set(rt::String("level"), rt::Dynamic(level));
    const rt::Ref<XmlPath> xml = XmlWorld::layout(twoHundredElements());
    world.window(xml);  // parses the attribute scripts once, as the game's first opening does
    for (auto _ : state) benchmark::DoNotOptimize(world.window(xml));
}
BENCHMARK(buildAWindowOf200Elements)->Unit(benchmark::kMillisecond);

// The same window rebuilt by update while it is open: every script was parsed by the first
// build and is kept on its element, so nothing is parsed again. Target: 5 ms.
void rebuildAWindowOf200Elements(benchmark::State& state) {
    XmlWorld world;
    auto level = rt::make<common::mutable_::Mutable>();
    level->set(rt::Dynamic(40));
    world.vars->set(rt::String("level"), rt::Dynamic(level));
    auto w = world.window(XmlWorld::layout(twoHundredElements()));
    world.app->root->addChild(w.get());
    for (auto _ : state) w->update();
    w->remove();
}
BENCHMARK(rebuildAWindowOf200Elements)->Unit(benchmark::kMillisecond);

// 1,000 settings rows, 200 of each value kind, placed by a list that does not scroll.
// Target: 40 ms.
void thousandOptionRows(benchmark::State& state) {
    XmlWorld world;
    auto setting = rt::make<common::mutable_::Mutable>();
    setting->set(rt::Dynamic(1));
    auto choices = rt::makeArray({rt::Dynamic("low"), rt::Dynamic("high")});
    std::vector<rt::Dynamic> values;
    for (int i = 0; i < 200; ++i) {
        const rt::String id("option" + std::to_string(i));
        values.emplace_back(rt::make<ui::MutableIntValue>(id, setting, 0, 3));
        values.emplace_back(rt::make<ui::MutableFloatValue>(id, setting));
        values.emplace_back(rt::make<ui::ArrayOptionValue>(id, setting, rt::Dynamic(choices)));
        values.emplace_back(rt::make<ui::MutableBoolValue>(id, setting));
        values.emplace_back(rt::make<ui::MutableStringValue>(id, setting));
    }
    auto renderer = rt::make<ui::OptionRenderer>(rt::Ref<ui::Container>(world.region), rt::String("options"), nullptr,
                                                 400, world.buttons, ui::PointFactory::getDefault(), 0, 4, 0.5,
                                                 rt::Dynamic());
    for (auto _ : state) {
        auto list = rt::make<ui::FakeList>(rt::Dynamic(renderer), 0, 1, rt::makeArray(), 0, 0);
        for (const rt::Dynamic& v : values) list->addItem(v);
        dropUntimed(state, list);
    }
}
BENCHMARK(thousandOptionRows)->Unit(benchmark::kMillisecond);

// A window whose list makes 200 rows from a template of five elements. Target: 20 ms.
void twoHundredTemplateRows(benchmark::State& state) {
    XmlWorld world;
    const rt::Ref<XmlPath> xml = XmlWorld::layout(
        "<w width='300' height='400'><list cols='1'><renderer width='300' height='20'>"
        "<rect width='300' height='20' color='ff202020'/><rect x='2' y='2' width='16' height='16'/>"
        "<text x='20' text='item'/><tile x='200' id='cell'/><rect x='280' width='20' height='20'/>"
        "</renderer><init>for (i in 0...200) addItem(i)</init></list></w>");
    world.window(xml);
    for (auto _ : state) {
        auto w = world.window(xml);
        dropUntimed(state, w);
    }
}
BENCHMARK(twoHundredTemplateRows)->Unit(benchmark::kMillisecond);

// A frame with ten open windows typing out two texts each, at a speed that keeps them
// typing for the whole run. Target: 0.2 ms.
void frameOfTenWindowsTypingTexts(benchmark::State& state) {
    XmlWorld world;
    common::Settings::settings->set(rt::String("text_speed"), rt::Dynamic(0.25));
    const std::string words(4000, 'a');
    const rt::Ref<XmlPath> xml = XmlWorld::layout("<w width='300' height='100'><revealText text='" + words +
                                                  "' width='280'/><revealText y='40' text='" + words +
                                                  "' width='280'/></w>");
    std::vector<rt::Ref<ui::XMLWindow>> open;
    for (int i = 0; i < 10; ++i) {
        open.push_back(world.window(xml));
        world.app->root->addChild(open.back().get());
    }
    for (auto _ : state) world.frame();
    for (auto& w : open) w->remove();
}
BENCHMARK(frameOfTenWindowsTypingTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace xmlbench
