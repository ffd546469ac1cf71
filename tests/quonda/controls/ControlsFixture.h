#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Register.h"
#include "quonda/AppFixture.h"
#include "quonda/common/Register.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/GamepadControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/PointerAdapter.h"
#include "quonda/controls/Register.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "runtime/Values.h"

namespace quonda::controls::test {

// The UI's pointer adapter as the controls see it through their seam: an event source for pointer buttons and
// the lock and cursor requests, which it logs.
class PointerStandIn : public event::EventDispatcher {
    RT_CLASS(PointerStandIn)
public:
    static rt::Ref<PointerStandIn>& instance() {
        static rt::Ref<PointerStandIn>& p = *new rt::Ref<PointerStandIn>();
        return p;
    }
    std::vector<std::string> calls;
    void lock() { calls.emplace_back("lock"); }
    void unlock() { calls.emplace_back("unlock"); }
    void showMouse() { calls.emplace_back("show"); }
    void hideMouse() { calls.emplace_back("hide"); }
};

inline void PointerStandIn::reflect(rt::ClassBuilder<PointerStandIn>& c) {
    c.name("test.PointerAdapter").parent<event::EventDispatcher>().noCtor();
}

// The seam the UI fills, filled with the stand-in.
inline void installPointerStandIn() {
    PointerAdapter::install({+[]() -> event::EventDispatcher* { return PointerStandIn::instance().get(); },
                             +[](bool locked) {
                                 if (PointerStandIn* p = PointerStandIn::instance().get())
                                     locked ? p->lock() : p->unlock();
                             },
                             +[](bool shown) {
                                 if (PointerStandIn* p = PointerStandIn::instance().get())
                                     shown ? p->showMouse() : p->hideMouse();
                             }});
}

// An application over the fake platform with the controls classes, a pointer stand-in and
// helpers to build tables and log the events of a controls object.
class ControlsFixture : public AppFixture {
protected:
    void SetUp() override {
        rt::registerRuntimeClasses();
        platform::registerClasses();
        event::registerClasses();
        common::mutable_::registerClasses();
        common::registerClasses();
        AppFixture::SetUp();
        registerClasses();
        rt::registerClass<PointerStandIn>();
        installPointerStandIn();
        PointerStandIn::instance() = rt::make<PointerStandIn>();
        makeApp();
        app::Application::hasFocus = true;
        common::Settings::settings = nullptr;
    }
    void TearDown() override {
        ControlsHandler::instance() = nullptr;
        PointerStandIn::instance() = nullptr;
        PointerAdapter::install({});
        KeyboardControls::layout = -1;
        GamepadControls::DEADZONE = 0.125;
        AdaptiveControls::ADAPTIVE_ONLY = true;
        app::Application::hasFocus = false;
        common::Settings::settings = nullptr;
        AppFixture::TearDown();
    }

    static rt::Ref<rt::ArrayObj> names(std::initializer_list<const char*> list) {
        std::vector<rt::Dynamic> items;
        for (const char* n : list) items.emplace_back(n);
        return rt::makeArray(std::move(items));
    }
    // A table of (binding name, key) pairs.
    static rt::Ref<ControlSettings> table(std::initializer_list<std::pair<const char*, rt::Dynamic>> bindings) {
        auto t = rt::make<ControlSettings>();
        for (const auto& [name, key] : bindings) t->setKey(rt::Dynamic(name), key);
        return t;
    }
    static rt::Ref<common::mutable_::Mutable> holding(const rt::Ref<ControlSettings>& t) {
        auto m = rt::make<common::mutable_::Mutable>();
        m->set(rt::Dynamic(t));
        return m;
    }
    static rt::Dynamic kb(int32_t code) { return rt::Dynamic(rt::make<KeyboardKey>(code)); }

    // Logs "type action" for each "tap", "press" and "release" of the source.
    void watch(event::EventDispatcher& source, std::vector<std::string>& out, int32_t priority = 0) {
        for (const char* type : {"tap", "press", "release"}) {
            source.addEventListener(rt::String(type),
                                    rt::makeFunction(
                                        [&out, type](rt::Args a) {
                                            out.push_back(std::string(type) + " " +
                                                          rt::toText(a[0].as<event::ObjectEvent>()->object).str());
                                            return rt::Dynamic();
                                        },
                                        1),
                                    priority);
        }
    }
    static void frames(Controls& c, int count, double amount = 1.0) {
        for (int i = 0; i < count; ++i)
            c.enter_frame(rt::Dynamic(rt::make<event::FloatEvent>(rt::String("enterFrame"), amount)));
    }
    static std::vector<std::string> take(std::vector<std::string>& log) {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    using Log = std::vector<std::string>;
};

}  // namespace quonda::controls::test
