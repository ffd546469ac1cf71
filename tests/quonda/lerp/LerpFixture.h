#pragma once

// The tween classes registered, an application to be the stage (no platform running), a
// counter of a target's change callbacks, and an animated drawable that logs its advances.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/AnimatedDisplayable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Register.h"
#include "quonda/display/Transform.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Register.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::lerp::test {

// A drawable with frames of its own that records what it was advanced by.
class ProbeAnimation final : public rt::RefObj, public display::AnimatedDisplayable {
public:
    std::vector<double> steps;
    bool canRender() override { return false; }
    void render(platform::Framebuffer*, renderer::Matrix2D*, renderer::ColorMatrix*, renderer::BlendMode*) override {}
    rt::Ref<display::Rectangle2D> getBounds() override { return rt::make<display::Rectangle2D>(0, 0, 0, 0); }
    void incRef(int32_t = 1) override {}
    void decRef(int32_t = 1) override {}
    void incFrame(double dt) override { steps.push_back(dt); }
    void setFrame(int32_t) override {}
    void setAnimation(const rt::String&) override {}
    void setOnComplete(const rt::Dynamic&) override {}
};

// The text of the error a call raises, or "" when it raises none.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const rt::ScriptException& e) {
        return rt::toText(e.value()).str();
    }
    return "";
}

class LerpFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        rt::registerRuntimeClasses();
        event::registerClasses();
        quonda::registerClasses();
        display::registerClasses();
        lerp::registerClasses();
    }
    void SetUp() override {
        app::Application::setInstance(nullptr);
        app = rt::make<app::Application>();
    }
    void TearDown() override {
        app = nullptr;
        app::Application::setInstance(nullptr);
        rt::Collector::collect();
    }

    // A display object whose two transforms count their change callbacks.
    rt::Ref<display::Animatable> counted() {
        auto a = rt::make<display::Animatable>();
        a->transform->invalidate = rt::makeFunction(
            [this](rt::Args) {
                ++placementChanges;
                return rt::Dynamic();
            },
            0);
        a->colorTransform->invalidate = rt::makeFunction(
            [this](rt::Args) {
                ++colourChanges;
                return rt::Dynamic();
            },
            0);
        return a;
    }

    // Sends one frame event of the amount on the application.
    void frame(const char* type, double amount) {
        auto e = rt::make<event::FloatEvent>(rt::String(type), amount);
        app->dispatchEvent(e.get());
    }
    void enterFrames(int n, double amount = 1) {
        for (int i = 0; i < n; ++i) frame(event::Event::ENTER_FRAME, amount);
    }

    template <class K>
    static rt::Dynamic classOf() {
        return rt::registerClass<K>()->classValue();
    }
    static rt::Dynamic value(const rt::Ref<rt::RefObj>& o) { return rt::Dynamic(o); }

    // A function value of no arguments that appends text to the log.
    rt::Dynamic logger(std::string text) {
        return rt::makeFunction(
            [this, text](rt::Args) {
                log.push_back(text);
                return rt::Dynamic();
            },
            0);
    }

    rt::Ref<app::Application> app;
    int placementChanges = 0;
    int colourChanges = 0;
    std::vector<std::string> log;
};

}  // namespace quonda::lerp::test
