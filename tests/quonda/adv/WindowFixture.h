#pragma once

// Game-level XML windows on the application base: a player region whose windows go onto the
// stage, controls that send the actions a test asks for, the input hub (static buttons hear
// its adaptive front) and a variable map with a logging function "note".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvFixture.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/controls/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/Register.h"
#include "quonda/text/Register.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ArrayObj.h"
#include "script/Locals.h"

namespace advtest {

// One player's controls that dispatch only what the test sends and keep a priority counter.
class TestControls : public quonda::controls::IControls {
public:
    using rt::RefObj::release;
    int32_t counter = 0;
    std::vector<std::string> pressed;
    bool isPressed(int32_t) override { return false; }
    double getStrength(int32_t) override { return 0; }
    void releaseAll() override {}
    rt::Ref<quonda::common::mutable_::Mutable> getControls() override { return nullptr; }
    void vibrate(double) override {}
    int32_t currentPriority() override { return counter; }
    void incPriority(int32_t amount) override { counter += amount; }
    void press(const rt::String& name, int32_t code) override {
        pressed.push_back("press " + name.str() + " " + std::to_string(code));
    }
    void release(const rt::String& name, int32_t code) override {
        pressed.push_back("release " + name.str() + " " + std::to_string(code));
    }
    int32_t getKeyCode(const rt::String& name) override { return name.view() == "jump" ? 14 : -1; }

    // Sends one action event; true when a listener cancelled it.
    bool send(const char* type, const char* action) {
        auto e = rt::make<quonda::event::ObjectEvent>(rt::String(type), rt::Dynamic(action));
        dispatchEvent(e.get());
        return e->cancelled;
    }
};

// A region whose windows are children of the running application's root.
class StageRegion : public rt::RefObj, public quonda::ui::Container {
public:
    rt::Ref<TestControls> controls = rt::make<TestControls>();
    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 1280; }
    double getHeight() override { return 720; }
    void addDisplay(const rt::Dynamic& display, int32_t, bool) override {
        rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
        if (auto* d = display.as<quonda::display::DisplayObject>(); d && app && app->root) app->root->addChild(d);
    }
    rt::Dynamic getControls() override { return rt::Dynamic(controls); }
    void closeWindows(const rt::Dynamic&, bool) override {}
};

class WindowFixture : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        // The collector walks objects by their registered fields: every kind a window
        // holds is registered, or its cycles would never be reclaimed.
        quonda::common::registerClasses();
        quonda::common::mutable_::registerClasses();
        quonda::lerp::registerClasses();
        quonda::lerp::keyframe::registerClasses();
        quonda::controls::registerClasses();
        quonda::text::registerClasses();
        makeApp();
        hub = rt::make<quonda::controls::ControlsHandler>();
        region = rt::make<StageRegion>();
        vars = quonda::eventscript::EventHandler::createVariables();
        vars->set("note", rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
        quonda::ui::ClickableHandler::active() = rt::makeArray();
    }
    void TearDown() override {
        if (app && app->root) app->root->removeAll();
        region = nullptr;
        hub = nullptr;
        vars = nullptr;
        quonda::controls::ControlsHandler::instance() = nullptr;
        quonda::ui::TouchAdapter::instance() = nullptr;
        quonda::ui::ClickableHandler::active() = rt::makeArray();
        quonda::data::ModHandler::button_ui = rt::make<rt::StringMap>();
        AdvFixture::TearDown();
    }

    static rt::Ref<quonda::eventscript::XmlPath> element(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                      rt::String("data/"));
    }
    rt::Ref<quonda::adv::AdvXMLWindow> window(const std::string& text, bool animate = true, bool modal = true) {
        return rt::make<quonda::adv::AdvXMLWindow>(region, quonda::adv::AdvApp::no_ui, element(text), rt::Dynamic(),
                                                   animate, vars, nullptr, modal);
    }
    // Puts a window on the stage and lets its slide end.
    void open(const rt::Ref<quonda::adv::AdvXMLWindow>& w) {
        region->addDisplay(rt::Dynamic(w), 2, false);
        for (int i = 0; i < 12; ++i) frame(1);
    }
    void frame(double amount) { dispatch("enterFrame", amount); }

    rt::Ref<quonda::controls::ControlsHandler> hub;
    rt::Ref<StageRegion> region;
    rt::Ref<rt::StringMap> vars;
};

}  // namespace advtest
