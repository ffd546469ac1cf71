#pragma once

// The UI benchmarks' world: an application over the fake platform (1280 x 720), the tests'
// player region (controls that keep a priority counter), the pointer adapter, and plain
// skins. Frames and pointer events are dispatched by hand, so what is measured is the UI's
// own work.

#include <cstdint>

#include "platform/System.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/Register.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/Register.h"
#include "quonda/ui/RegisterWidgets.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/TestRegion.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/Collector.h"
#include "runtime/Register.h"

namespace uibench {

using namespace quonda;

class UiWorld {
public:
    UiWorld() {
        rt::registerRuntimeClasses();
        event::registerClasses();
        common::mutable_::registerClasses();
        common::registerClasses();
        registerClasses();
        display::registerClasses();
        platform::System::shutdown();
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        lerp::registerClasses();
        controls::registerClasses();
        ui::registerClasses();
        ui::registerWidgets();
        quonda::app::Application::setInstance(nullptr);
        app = rt::make<quonda::app::Application>(rt::Dynamic());
        quonda::app::Application::hasFocus = true;
        touch = rt::make<ui::TouchAdapter>();
        region = rt::make<ui::test::TestRegion>();
        const rt::Dynamic solid(rt::make<ui::SolidDrawableFactory>(0xff404850));
        buttons = rt::Dynamic(rt::make<ui::DefaultButtonFactory>(solid, solid, 16));
        frameEvent = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
    }
    ~UiWorld() {
        app->root->removeAll(0);
        touch = nullptr;
        ui::TouchAdapter::instance() = nullptr;
        region = nullptr;
        frameEvent = nullptr;
        buttons = rt::Dynamic();
        app = nullptr;
        quonda::app::Application::setInstance(nullptr);
        platform::System::shutdown();
        rt::Collector::collect();
    }

    // One display frame, with a reused event.
    void frame() {
        frameEvent->cancelled = false;
        app->dispatchEvent(frameEvent.get());
    }
    // Sends a reused pointer event of the adapter.
    void pointer(event::TEvent& e, double x, double y) {
        e.stageX = x;
        e.stageY = y;
        e.cancelled = false;
        touch->dispatchEvent(&e);
    }
    static rt::Ref<event::TEvent> pointerEvent(const char* type, int32_t id = 0) {
        return rt::make<event::TEvent>(rt::String(type), id, 0, 0, 0);
    }

    rt::Ref<quonda::app::Application> app;
    rt::Ref<ui::TouchAdapter> touch;
    rt::Ref<ui::test::TestRegion> region;
    rt::Dynamic buttons;
    rt::Ref<event::FloatEvent> frameEvent;
};

}  // namespace uibench
