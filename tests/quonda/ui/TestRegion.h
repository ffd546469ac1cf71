#pragma once

// One player's controls that only dispatch what the caller sends and keep a priority
// counter, and the screen region that hands them out: what windows and widgets need of a
// player, without an input hub. Free of the test framework, so benchmarks share it.

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/ui/Container.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

// A player's controls that only dispatch what the test sends and keep a priority counter.
class TestControls : public controls::IControls {
public:
    using rt::RefObj::release;
    int32_t counter = 0;
    bool isPressed(int32_t) override { return false; }
    double getStrength(int32_t) override { return 0; }
    void releaseAll() override {}
    rt::Ref<common::mutable_::Mutable> getControls() override { return nullptr; }
    void vibrate(double) override {}
    int32_t currentPriority() override { return counter; }
    void incPriority(int32_t amount) override { counter += amount; }
    void press(const rt::String&, int32_t) override {}
    void release(const rt::String&, int32_t) override {}
    int32_t getKeyCode(const rt::String&) override { return -1; }

    // Sends one action event; true when a listener cancelled it.
    bool send(const char* type, const char* action) {
        auto e = rt::make<event::ObjectEvent>(rt::String(type), rt::Dynamic(action));
        dispatchEvent(e.get());
        return e->cancelled;
    }
};

class TestRegion : public rt::RefObj, public Container {
public:
    rt::Ref<TestControls> controls = rt::make<TestControls>();
    // Other controls to hand out instead (the input hub's schemes), when set.
    rt::Dynamic other;
    void getRootBounds(display::Rectangle2D*) override {}
    double getWidth() override { return 1280; }
    double getHeight() override { return 720; }
    void addDisplay(const rt::Dynamic&, int32_t, bool) override {}
    rt::Dynamic getControls() override { return other.isNull() ? rt::Dynamic(controls) : other; }
    void closeWindows(const rt::Dynamic&, bool) override {}
};

}  // namespace quonda::ui::test
