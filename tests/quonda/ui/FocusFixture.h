#pragma once

// Focusable elements on an application over the fake platform (a 1280 x 720 window, so that
// stage and root coordinates are related as in the game), one player's controls that send
// the actions the test asks for, a region that hands them out, and an owner that logs what
// its focus handler tells it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../AppFixture.h"
#include "TestRegion.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/controls/Register.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/Register.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Listener.h"
#include "quonda/ui/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Register.h"

namespace quonda::ui::test {

// An element that logs the handler's calls as "name op args".
class Probe : public Clickable {
public:
    std::vector<std::string>* log;
    std::string name;
    bool takesMove = false;
    Probe(std::vector<std::string>* log_, std::string name_, double w, double h)
        : Clickable(nullptr, w, h), log(log_), name(std::move(name_)) {}
    void onHover(bool hover, bool fromPointer) override {
        log->push_back(name + " hover " + (hover ? "1" : "0") + (fromPointer ? " p" : ""));
    }
    bool onClick() override {
        log->push_back(name + " click" + (ClickableHandler::ALTERNATE ? " alt" : ""));
        return true;
    }
    void onPress(bool fromPointer) override { log->push_back(name + " press" + (fromPointer ? " p" : "")); }
    void onRelease(bool fromPointer) override { log->push_back(name + " release" + (fromPointer ? " p" : "")); }
    bool onMove(int32_t dx, int32_t dy) override {
        if (takesMove) log->push_back(name + " move " + std::to_string(dx) + " " + std::to_string(dy));
        return takesMove;
    }
};

class Owner : public rt::RefObj, public Listener {
public:
    std::vector<std::string>* log;
    bool allow = true;
    explicit Owner(std::vector<std::string>* log_) : log(log_) {}
    void onEmptySelect() override { log->push_back("empty"); }
    void onCancel() override { log->push_back("cancel"); }
    bool canSelect(Clickable*) override { return allow; }
};

class FocusFixture : public AppFixture {
protected:
    void SetUp() override {
        rt::registerRuntimeClasses();
        event::registerClasses();
        common::mutable_::registerClasses();
        common::registerClasses();
        AppFixture::SetUp();
        lerp::registerClasses();
        controls::registerClasses();
        ui::registerClasses();
        makeApp();
        app::Application::hasFocus = true;
        region = rt::make<TestRegion>();
        ClickableHandler::ALT_SELECT = rt::Dynamic();
        ClickableHandler::active() = rt::makeArray();
        for (auto* hook :
             {&ClickableHandler::globalOnSelect, &ClickableHandler::globalOnMove, &ClickableHandler::globalOnCancel}) {
            *hook = rt::Dynamic();
        }
    }
    void TearDown() override {
        ClickableHandler::ALT_SELECT = rt::Dynamic();
        ClickableHandler::globalOnSelect = ClickableHandler::globalOnMove = ClickableHandler::globalOnCancel =
            rt::Dynamic();
        ClickableHandler::active() = rt::makeArray();
        region = nullptr;
        controls::ControlsHandler::instance() = nullptr;
        app = nullptr;
        AppFixture::TearDown();
        rt::Collector::collect();
    }

    // An element placed on the stage at (x, y) in window pixels.
    rt::Ref<Probe> element(const std::string& name, double x, double y, double w, double h) {
        auto p = rt::make<Probe>(&calls, name, w, h);
        p->set_x(x);
        p->set_y(y);
        app->root->addChild(p.get());
        return p;
    }

    // Logs the hooks as "hook select", "hook move", "hook cancel".
    void logHooks() {
        auto hook = [this](const char* name) {
            return rt::makeFunction(
                [this, name](rt::Args) {
                    calls.push_back(std::string("hook ") + name);
                    return rt::Dynamic();
                },
                0);
        };
        ClickableHandler::globalOnSelect = hook("select");
        ClickableHandler::globalOnMove = hook("move");
        ClickableHandler::globalOnCancel = hook("cancel");
    }

    static rt::Ref<event::TEvent> pointer(const char* type, double x, double y, int32_t id = 0) {
        return rt::make<event::TEvent>(rt::String(type), id, x, y, 0);
    }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    rt::Ref<TestRegion> region;
    // What the elements, the owner and the hooks were told, in order.
    std::vector<std::string> calls;
};

}  // namespace quonda::ui::test
