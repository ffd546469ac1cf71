#pragma once

#include <cstdint>
#include <set>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace quonda::controls {

// A player's controls: the actions held, and "tap", "press" and "release" events carrying
// the action's name. An action's code is twice its position in ACTIONS. Modal windows raise
// priority while they are open, so the world ignores the controls meanwhile.
class Controls : public event::EventDispatcher {
    RT_CLASS(Controls)
public:
    // The game's actions, in code order.
    static const char* const ACTIONS[16];

    int32_t priority = 0;
    // The observable binding table of the device in use.
    rt::Ref<common::mutable_::Mutable> mapping;

    explicit Controls(rt::Ref<common::mutable_::Mutable> mapping = nullptr);

    rt::Ref<common::mutable_::Mutable> getControls() { return mapping; }
    bool isPressed(int32_t code) const { return held_.count(code) > 0; }
    // An action goes down or up: the held set changes and the event goes out.
    void pressAction(const rt::String& action);
    void releaseAction(const rt::String& action);
    void releaseAll();
    // The code of an action name, or -1.
    static int32_t codeOf(const rt::String& action);

private:
    void send(const char* type, const rt::String& action);

    std::set<int32_t> held_;
};

}  // namespace quonda::controls
