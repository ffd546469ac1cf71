/*
 * Sets up a fake platform, an application and three item definitions for each test, and undoes the
 * process-wide state again afterwards. Item definitions, tiles, the alternate-click flag and the
 * trace output are static, so both SetUp and TearDown reset them to keep tests independent.
 * Definitions pass from text through element() and view() to item(), which registers them. A test
 * then builds widgets on region and app and moves time with frame(), while trace messages collect
 * in traces.
 */
#pragma once

// Item stacks, item definitions and tiles for the inventory windows' widgets, on an
// application over the fake platform whose frames the test sends itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Registration.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Container.h"
#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/GameRootLife.h"
#include "world/info/BaseInfo.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace ui::test {

// A player's screen region whose controls report Shift as the gamepad's rotate button does.
class ShiftRegion : public rt::RefObj, public quonda::ui::Container {
public:
    // Read anew on each isPressed call, so a test can switch it between clicks.
    bool shift = false;
    rt::Dynamic controls;
    ShiftRegion() {
        auto c = rt::make<rt::AnonObj>();
        // Answers with shift whichever control is asked for. The function holds a plain pointer to
        // the region, so it must not be called after the region is gone.
        c->set("isPressed", rt::makeFunction([this](rt::Args) { return rt::Dynamic(shift); }, 1));
        controls = rt::Dynamic(c);
    }
    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 1280; }
    double getHeight() override { return 720; }
    // Keeps the display in a list and draws nothing, so a test can look at what was put up.
    void addDisplay(const rt::Dynamic& d, int32_t, bool) override { shown.push_back(d); }
    rt::Dynamic getControls() override { return controls; }
    void closeWindows(const rt::Dynamic&, bool) override {}
    std::vector<rt::Dynamic> shown;
};

// The game application's base, with no game behind it.
class InventoryApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    int32_t getUILayer() override { return 4; }
    int32_t getTransitionLayer() override { return 5; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(); }
    void reload(const rt::Dynamic&) override {}
};

class InventoryTest : public ::testing::Test {
protected:
    // The platform starts before the application is made. The definitions come last, because
    // item() registers them in the same registry that BaseInfo::reset() clears.
    void SetUp() override {
        testsupport::startFakePlatform();
        app = rt::make<InventoryApp>();
        // Trace output ends up in traces as text, where tests count the reports of failing
        // scripts.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        world::BaseInfo::reset();
        world::Item::defaultItemInfo = nullptr;
        quonda::tile::Tile::reset();
        quonda::tile::AutoTileBitmap::reset();
        quonda::ui::ClickableHandler::ALTERNATE = false;
        region = rt::make<ShiftRegion>();
        ore = item(R"(<item id="ore"/>)");
        gem = item(R"(<item id="gem"/>)");
        // The one definition of the three that does not stack.
        pick = item(R"(<item id="pick" stackable="false"/>)");
    }
    // Works from the outside in: displays leave the root, the references go, the static registries
    // are cleared, and then the application and the platform end. The collector runs last, when
    // the fixture no longer holds the objects it is to free.
    void TearDown() override {
        quonda::ui::ClickableHandler::ALTERNATE = false;
        if (app) app->root->removeAll(0);
        ore = gem = pick = nullptr;
        if (region) region->shown.clear();  // the collector does not see into the test's list
        region = nullptr;
        world::BaseInfo::reset();
        world::Item::defaultItemInfo = nullptr;
        quonda::tile::Tile::reset();
        quonda::tile::AutoTileBitmap::reset();
        // The trace function captures the fixture, so it must be unset before the fixture is
        // destroyed.
        quonda::common::TraceOutput::set(rt::Dynamic());
        if (app) app->clear();
        app = nullptr;
        quonda::app::Application::setInstance(nullptr);
        platform::System::shutdown();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        rt::Collector::collect();
    }

    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(text)->firstElement();
    }
    static rt::Ref<quonda::eventscript::XmlPath> view(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(element(text), rt::String("data/core/"));
    }
    // A registered item definition.
    static rt::Ref<world::ItemInfo> item(const std::string& xml) {
        // Creating a definition does not register it. loadInfo does that, and lookups by id depend
        // on it.
        rt::Ref<world::ItemInfo> info = world::BaseInfo::create<world::ItemInfo>(view(xml));
        world::BaseInfo::loadInfo(info);
        return info;
    }
    static rt::Ref<world::Item> stack(const rt::Ref<world::ItemInfo>& info, int32_t count) {
        // Without a definition the count is forced to 0, so stack(nullptr, 5) is an empty stack.
        return rt::make<world::Item>(info, info ? count : 0);
    }
    // A tile of w x h pixels under the id.
    static void tile(const char* id, int32_t w, int32_t h) {
        // The image is exactly as large as one tile, so the tile at 0, 0 is the whole sheet.
        // Calling imageLoaded by hand stands in for loading a file.
        auto sheet = rt::make<quonda::tile::AutoTileBitmap>(rt::String(std::string(id) + ".png"), rt::Dynamic(), w, h);
        sheet->imageLoaded(rt::Dynamic(platform::Image::create(w, h)));
        quonda::tile::Tile::setFromSheet(rt::String(id), sheet, 0, 0);
    }
    // One display frame of the given step.
    void frame(double step = 1) {
        // The event goes straight to the application, so widgets see time pass only through this
        // call. The step is the event's value.
        auto e = rt::make<quonda::event::FloatEvent>(rt::String("enterFrame"), step);
        app->dispatchEvent(e.get());
    }
    void frames(int n, double step = 1) {
        for (int i = 0; i < n; ++i) frame(step);
    }
    int countTraces(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match only at the start of the text, so this tests for a
        // prefix, and the result adds 0 or 1.
        for (const std::string& t : traces) n += t.rfind(prefix, 0) == 0;
        return n;
    }

    rt::Ref<InventoryApp> app;
    rt::Ref<ShiftRegion> region;
    rt::Ref<world::ItemInfo> ore, gem, pick;
    std::vector<std::string> traces;
};

}  // namespace ui::test
