#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "runtime/ArrayObj.h"

namespace quonda::controls {

class AbstractKey;

// The common base of the device schemes: the action list, two held flags per action
// (primary code 2i, "_alt" code 2i+1), the repeat counters and the priority counter. A
// device feeds it keys through handleDown and handleUp; it looks their actions up in the
// binding table and sends "tap" and "press" when an action goes down, "tap" again after
// REPEAT_WAIT frame units and every REPEAT units while it is held, and "release".
class Controls : public IControls {
    RT_CLASS(Controls)
public:
    static constexpr const char* TAP = "tap";
    static constexpr const char* PRESS = "press";
    static constexpr const char* RELEASE = "release";
    static constexpr int32_t REPEAT = 6;
    static constexpr int32_t REPEAT_WAIT = 20;
    // Codes from this on are refused: a flag list that long serves no device.
    static constexpr int32_t MAX_CODE = 1 << 16;

    rt::Ref<common::mutable_::Mutable> controls;  // its value: the ControlSettings in use
    rt::Ref<rt::ArrayObj> keyNames;               // action names
    rt::Ref<rt::ArrayObj> tap_data;               // frame units to the next repeated tap
    rt::Ref<rt::ArrayObj> keys;                   // held flag per code
    int32_t priority = 0;

    // The reference count's release stays reachable beside the action's.
    using rt::RefObj::release;

    Controls(rt::Ref<common::mutable_::Mutable> controls, rt::Ref<rt::ArrayObj> keyNames);

    virtual void init();
    virtual void destroy();
    virtual void handleDown(const rt::Dynamic& key);
    virtual void handleUp(const rt::Dynamic& key);

    bool isPressed(int32_t code) override;
    double getStrength(int32_t code) override;
    void releaseAll() override;
    rt::Ref<common::mutable_::Mutable> getControls() override { return controls; }
    void vibrate(double) override {}
    int32_t currentPriority() override { return priority; }
    void incPriority(int32_t amount) override;
    void press(const rt::String& name, int32_t code) override;
    void release(const rt::String& name, int32_t code) override;
    int32_t getKeyCode(const rt::String& name) override;

    // The binding name of a key in the current table, or null.
    rt::Dynamic getValue(const rt::Dynamic& key);
    // The key bound to a binding name in the current table, or null.
    rt::Dynamic getKey(const rt::Dynamic& name);
    void setPressed(int32_t code, bool value);

    void enter_frame(const rt::Dynamic& e);
    void handleTap(double amount, int32_t index, const rt::String& name, bool pressed);

    // The number of actions.
    int32_t actionCount();

protected:
    bool flag(int32_t code);
    void send(const char* type, const rt::String& name);
    // The current binding table, or null.
    rt::Dynamic table();
};

// An inert controls object: no held actions, no strengths, no codes, no events, and the
// binding table value it was given.
class NoControls : public IControls {
    RT_CLASS(NoControls)
public:
    rt::Ref<common::mutable_::Mutable> controls;

    using rt::RefObj::release;

    explicit NoControls(rt::Ref<common::mutable_::Mutable> controls = nullptr) : controls(std::move(controls)) {}

    bool isPressed(int32_t) override { return false; }
    double getStrength(int32_t) override { return 0; }
    void releaseAll() override {}
    rt::Ref<common::mutable_::Mutable> getControls() override { return controls; }
    void vibrate(double) override {}
    int32_t currentPriority() override { return 0; }
    void incPriority(int32_t) override {}
    void press(const rt::String&, int32_t) override {}
    void release(const rt::String&, int32_t) override {}
    int32_t getKeyCode(const rt::String&) override { return -1; }
};

}  // namespace quonda::controls
