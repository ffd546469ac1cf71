// The presentation nodes at the sizes a busy scene meets, over the fake platform and the
// tests' player region. Targets: a repeat of 10,000 show (tile, x, y) and hide pairs within
// 0.25 s; one frame of 10 open dialogue boxes typing their lines, each with an onFrame
// script, within 0.3 ms; a menu of 50 options made over `values` within 3 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/Registration.h"
#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/DialogueBox.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/UiBenchWorld.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/StringMap.h"

namespace {

using namespace quonda;

// A font of the letters and the space, every glyph 8 x 10 on one page.
rt::Ref<common::Font> letters() {
    std::string chars;
    auto glyph = [&chars](int id, int advance, int width) {
        chars += "<char id='" + std::to_string(id) + "' x='0' y='0' width='" + std::to_string(width) +
                 "' height='10' xoffset='0' yoffset='0' xadvance='" + std::to_string(advance) + "'/>";
    };
    for (int c = 'A'; c <= 'Z'; ++c) glyph(c, 10, 8);
    for (int c = 'a'; c <= 'z'; ++c) glyph(c, 10, 8);
    glyph(' ', 5, 0);
    const std::string xml =
        "<font><info face='Bench' size='16'/><common lineHeight='20' base='15'/>"
        "<pages><page id='0' file='page.png'/></pages><chars>" +
        chars + "</chars></font>";
    auto font =
        rt::make<common::Font>(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String("fonts/b.xml"));
    font->userData = rt::Dynamic(platform::Image::create(64, 32));
    return font;
}

rt::Ref<quonda::eventscript::XmlPath> element(const std::string& text) {
    return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                  rt::String("data/"));
}

// Every class registered before the world starts: the nodes reach the game's by name.
bool registered() {
    game::registerAllClasses();
    return true;
}

// The UI benchmarks' world (the application over the fake platform, a player region) with a
// 32-pixel tile "t" whose sheet has arrived and a default font.
class Scene {
public:
    Scene() {
        const rt::String sheet("data/core/s.png");
        common::Assets::makeImageData(sheet, false);
        tile::Tile::loadTilesheet(sheet, element("<tilesheet width='32' height='32'/>"));
        common::Assets::makeImageData(sheet, false)->imageLoaded(rt::Dynamic(platform::Image::create(128, 32)));
        tile::Tile::setTile(rt::String("t"), rt::String("data/core/"),
                            platform::Xml::parse(rt::String("<tile sheet='s.png'/>"))->firstElement());
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        common::FontManager::set("default", rt::Dynamic(letters()));
    }
    ~Scene() {
        common::FontManager::reset();
        tile::Tile::reset();
        tile::AutoTileBitmap::reset();
        common::Assets::imageCache = rt::Dynamic();
    }
    void frame() { world.frame(); }
    quonda::app::Application& app() { return *world.app; }
    // A handler over the children of the root element of the text, placing into the region.
    rt::Ref<adv::AdvEventHandler> handler(const std::string& text, const rt::Ref<rt::StringMap>& vars) {
        return rt::make<adv::AdvEventHandler>(rt::Dynamic(world.region), element(text)->elements(), rt::Dynamic(),
                                              rt::Dynamic(), vars);
    }

    const bool ready = registered();
    uibench::UiWorld world;
};

void showAndHideTenThousandTiles(benchmark::State& state) {
    Scene scene;
    const rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    auto box = rt::make<display::DisplayObjectContainer>();
    scene.app().root->addChild(box.get());
    vars->set("box", rt::Dynamic(box));
    const std::string text =
        "<e><repeat count='10000'><show tile='t' x='12' y='34' id='s' into='box'/><hide id='s'/></repeat></e>";
    for (auto _ : state) {
        scene.handler(text, vars)->start();
        state.PauseTiming();
        rt::Collector::collect();
        state.ResumeTiming();
    }
    state.counters["left"] = double(box->getNumChildren());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(showAndHideTenThousandTiles)->Unit(benchmark::kMillisecond);

void frameOfTenDialogueBoxes(benchmark::State& state) {
    Scene scene;
    const rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("n", rt::Dynamic(0));
    const rt::Ref<quonda::eventscript::XmlPath> layout =
        element("<w width='600' height='80'><dialogue width='580'/><onFrame>n = n + frames</onFrame></w>");
    const rt::Dynamic skin(rt::make<ui::EmptyDrawableFactory>());
    auto line = rt::make<common::mutable_::Mutable>();
    std::string words;
    while (words.size() < 400) words += "The quarry road winds past the old mill and on to the yard ";
    line->set(rt::Dynamic(rt::String(words)));
    std::vector<rt::Ref<adv::DialogueBox>> boxes;
    // Ten boxes on the stage, past their opening slide and typing.
    auto open = [&] {
        for (const auto& b : boxes) b->remove();
        boxes.clear();
        for (int i = 0; i < 10; ++i) {
            boxes.push_back(rt::make<adv::DialogueBox>(rt::Ref<ui::Container>(scene.world.region), skin, layout, line,
                                                       rt::Dynamic(), vars, nullptr, rt::Dynamic(), false));
            scene.app().root->addChild(boxes.back().get());
        }
        scene.frame();
    };
    open();
    int64_t reopened = 0;
    for (auto _ : state) {
        if (boxes.front()->isTextComplete()) {
            state.PauseTiming();
            open();
            ++reopened;
            state.ResumeTiming();
        }
        scene.frame();
    }
    state.counters["reopened"] = double(reopened);
    state.counters["onFrame"] = rt::toNumber(vars->get(rt::String("n")));
    for (const auto& b : boxes) b->remove();
}
BENCHMARK(frameOfTenDialogueBoxes)->Unit(benchmark::kMicrosecond);

void menuOfFiftyOptionsOverValues(benchmark::State& state) {
    Scene scene;
    const rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    auto values = rt::makeArray();
    for (int i = 0; i < 50; ++i) values->items.emplace_back(i);
    vars->set("options", rt::Dynamic(values));
    const std::string text =
        "<e><menu><choice id='\"option \" + value' values='options.iterator()'><set picked='value'/></choice>"
        "</menu></e>";
    int64_t made = 0;
    for (auto _ : state) {
        scene.handler(text, vars)->start();
        ++made;
        state.PauseTiming();
        rt::Collector::collect();
        state.ResumeTiming();
    }
    state.counters["menus"] = double(made);
}
BENCHMARK(menuOfFiftyOptionsOverValues)->Unit(benchmark::kMillisecond);

}  // namespace
