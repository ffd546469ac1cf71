// The game's inventory window over the fake platform: opening a window with two 9 x 4
// inventories whose slots lie on a three-element template, and what a count change of one
// stack redraws.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchGameRoot.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Settings.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/ui/Container.h"
#include "runtime/AnonObj.h"
#include "runtime/Collector.h"
#include "runtime/StringMap.h"
#include "ui/ItemButton.h"
#include "ui/ItemDisplay.h"
#include "ui/MyXMLWindow.h"
#include "world/info/BaseInfo.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace {

// Stands in for the screen area a window is opened in. It reports a fixed 1280 x 720, leaves the
// rectangle passed to getRootBounds as it was, and drops whatever is given to addDisplay or
// closeWindows. A window is therefore not put on the stage by its container here;
// InventoryWorld::open does that itself.
class Region : public rt::RefObj, public quonda::ui::Container {
public:
    // One empty object, made with the region and handed out by each getControls call, so callers
    // share the same instance.
    rt::Dynamic controls = rt::Dynamic(rt::make<rt::AnonObj>());
    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 1280; }
    double getHeight() override { return 720; }
    void addDisplay(const rt::Dynamic&, int32_t, bool) override {}
    rt::Dynamic getControls() override { return controls; }
    void closeWindows(const rt::Dynamic&, bool) override {}
};

class App : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    int32_t getUILayer() override { return 4; }
    int32_t getTransitionLayer() override { return 5; }
    // Null: the windows here get their container as a constructor argument instead.
    rt::Dynamic getRootContainer() override { return rt::Dynamic(); }
    void reload(const rt::Dynamic&) override {}
};

// The inventory attributes must match the keys InventoryWorld puts in vars. The sizes fit nine by
// four slots of 64 plus 4 padding: 9 * 68 = 612, with 12 on either side, gives 636; four rows take
// 272, so the first grid ends at 284, above the second at 300.
constexpr const char* kLayout = R"(<window width="636" height="580">
  <inventory inventory="chest" x="12" y="12" padding="4">
    <renderer>
      <rect width="64" height="64" color="ff6e5a3c"/>
      <rect x="2" y="2" width="60" height="60" color="ff201a12"/>
      <rect x="2" y="2" width="60" height="2" color="40ffffff"/>
    </renderer>
  </inventory>
  <inventory inventory="bag" x="12" y="300" padding="4">
    <renderer>
      <rect width="64" height="64" color="ff5a6878"/>
      <rect x="2" y="2" width="60" height="60" color="ff18202a"/>
      <rect x="2" y="2" width="60" height="2" color="40ffffff"/>
    </renderer>
  </inventory>
</window>)";

// Holds what an open window needs. The constructor starts the platform before anything else is
// made, and parses the layout once, so a timed open() does not include parsing the XML.
struct InventoryWorld {
    InventoryWorld() {
        benchsupport::startFakePlatform();
        app = rt::make<App>();
        world::BaseInfo::reset();
        auto ore = world::BaseInfo::create<world::ItemInfo>(rt::make<quonda::XmlPath>(
            platform::Xml::parse(R"(<item id="ore"/>)")->firstElement(), rt::String("data/core/")));
        world::BaseInfo::loadInfo(ore);
        region = rt::make<Region>();
        vars = rt::make<rt::StringMap>();
        for (const char* name : {"chest", "bag"}) {
            auto inv = rt::make<world::Inventory>(9, 4);
            // Fills every second slot, 18 of 36, each with a different odd count. For example i =
            // 10 is column 1, row 1, with a count of 11; slot (0, 0) gets 1. The new item is only
            // a source: its contents are copied into the item the slot already has.
            for (int i = 0; i < 36; i += 2) inv->getItem(i % 9, i / 9)->copy(rt::make<world::Item>(ore, 1 + i).get());
            vars->set(rt::String(name), rt::Dynamic(inv));
        }
        layout = rt::Dynamic(
            rt::make<quonda::XmlPath>(platform::Xml::parse(rt::String(kLayout))->firstElement(), rt::String("data/")));
    }
    // Members are destroyed only after this body, so these references are dropped by hand to be
    // gone before the final collect. The root is emptied and the app cleared while app still
    // points at it.
    ~InventoryWorld() {
        app->root->removeAll(0);
        vars = nullptr;
        region = nullptr;
        world::BaseInfo::reset();
        app->clear();
        app = nullptr;
        quonda::Application::setInstance(nullptr);
        platform::System::shutdown();
        rt::Collector::collect();
    }
    // Needs vars filled and the app running. The caller takes the window off the stage again with
    // remove().
    rt::Ref<ui::MyXMLWindow> open() {
        // As the game's event handler makes it: by type.
        auto w = rt::make<ui::MyXMLWindow>(rt::Ref<quonda::ui::Container>(region.get()), rt::Dynamic(),
                                           layout.asRef<quonda::IXml>(), rt::Dynamic(), false, vars, nullptr, true);
        app->root->addChild(w.get());
        return w;
    }

    rt::Ref<App> app;
    rt::Ref<Region> region;
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic layout;
};

// Opening the window: both grids, 72 slots on their templates, added to the stage.
// Target: 50 ms.
void openTwoInventories(benchmark::State& state) {
    InventoryWorld world;
    for (auto _ : state) {
        rt::Ref<ui::MyXMLWindow> w = world.open();
        // Closing is not timed. The window leaves the stage, loses its last local reference and is
        // collected, so windows do not pile up from pass to pass.
        state.PauseTiming();
        w->remove();
        w = nullptr;
        rt::Collector::collect();
        state.ResumeTiming();
    }
}
BENCHMARK(openTwoInventories)->Unit(benchmark::kMillisecond);

// The item displays of a window, with what each shows now: its children and its count.
struct Shown {
    ui::ItemDisplay* display;
    // Kept for comparing addresses: a rebuilt display shows up as different pointers or a
    // different order.
    std::vector<quonda::display::DisplayObject*> children;
    std::string label;
};

// Walks depth first in child order, so two walks of an unchanged tree list the displays in the
// same order and can be compared by index.
void collectDisplays(quonda::display::DisplayObjectContainer& node, std::vector<Shown>& out) {
    for (int32_t i = 0; i < node.numChildren(); ++i) {
        quonda::display::DisplayObject* child = node.getChildAt(i).get();
        if (auto* d = dynamic_cast<ui::ItemDisplay*>(child)) {
            Shown s{d, {}, {}};
            for (int32_t k = 0; k < d->numChildren(); ++k) s.children.push_back(d->getChildAt(k).get());
            // Without a count, or with one that is not text, the label stays empty, so a count
            // that appears or vanishes also registers as a label change.
            if (d->count_)
                if (auto* t = dynamic_cast<quonda::text::TextDisplayable*>(d->count_->displayable.get()))
                    s.label = t->getText().str();
            out.push_back(std::move(s));
        }
        if (auto* c = dynamic_cast<quonda::display::DisplayObjectContainer*>(child)) collectDisplays(*c, out);
    }
}

// One stack's count changes in an open window. Target: only that stack's label changes,
// no display is rebuilt (both counted over the whole window after each change).
void countChangeOfOneStack(benchmark::State& state) {
    InventoryWorld world;
    rt::Ref<ui::MyXMLWindow> w = world.open();
    auto* bag = world.vars->get(rt::String("bag")).as<world::Inventory>();
    rt::Ref<world::Item> stack = bag->getItem(0, 0);
    int rebuilt = 0, relabelled = 0, changes = 0;
    // The slot starts at 1 and the first pass sets 3, then 2, 3 and so on, so no pass sets the
    // count it already has.
    int32_t count = 2;
    for (auto _ : state) {
        // Both walks over the window are kept out of the time; only set_count and the toggle
        // before it are measured.
        state.PauseTiming();
        std::vector<Shown> before;
        collectDisplays(*w, before);
        state.ResumeTiming();
        count = count == 2 ? 3 : 2;
        stack->set_count(count);
        state.PauseTiming();
        std::vector<Shown> after;
        collectDisplays(*w, after);
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            // Each comparison adds 0 or 1, so a display counts once however many of its children
            // differ.
            rebuilt += before[i].children != after[i].children;
            relabelled += before[i].label != after[i].label;
        }
        ++changes;
        state.ResumeTiming();
    }
    // Averages per change: 500 changes that each alter one label give 1 for labels and 0 here.
    state.counters["rebuilt/change"] = static_cast<double>(rebuilt) / changes;
    state.counters["labels/change"] = static_cast<double>(relabelled) / changes;
    w->remove();
}
BENCHMARK(countChangeOfOneStack)->Unit(benchmark::kMicrosecond);

}  // namespace
