#pragma once

#include "quonda/controls/IControls.h"

namespace quonda::controls {

class Controls;
class ControlsHandler;

// The controls of a player who may take up the keyboard or any pad at will: the scheme that
// sent the latest "press" becomes current, its "tap", "press" and "release" are sent again
// here, the queries go to it, and `controls` mirrors its binding table, so key hints follow
// the device last used.
class AdaptiveControls : public IControls {
    RT_CLASS(AdaptiveControls)
public:
    // While set, the pointer shows while the keyboard is in use and hides for pads.
    static bool ADAPTIVE_ONLY;

    rt::Ref<ControlsHandler> handler;
    rt::Ref<IControls> current;
    rt::Ref<common::mutable_::Mutable> controls;
    int32_t priority = 0;

    // The reference count's release stays reachable beside the action's.
    using rt::RefObj::release;

    explicit AdaptiveControls(const rt::Ref<ControlsHandler>& handler);

    // False when c already was current.
    bool setCurrent(const rt::Ref<IControls>& c);

    bool isPressed(int32_t code) override;
    double getStrength(int32_t code) override;
    void releaseAll() override;
    rt::Ref<common::mutable_::Mutable> getControls() override { return controls; }
    void vibrate(double amount) override;
    int32_t currentPriority() override { return priority; }
    void incPriority(int32_t amount) override;
    void press(const rt::String& name, int32_t code) override;
    void release(const rt::String& name, int32_t code) override;
    int32_t getKeyCode(const rt::String& name) override;

    void onConnect(const rt::Ref<Controls>& c);
    void connect(const rt::Dynamic& e);
    void disconnect(const rt::Dynamic& e);
    void onInput(const rt::Dynamic& e);
    void forwardEvent(const rt::Dynamic& e);
    void updateControls(const rt::Dynamic& e);

private:
    IControls& now();
};

}  // namespace quonda::controls
