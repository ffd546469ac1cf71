#include "quonda/controls/Controls.h"

#include <vector>

#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

const char* const Controls::ACTIONS[16] = {
    "up",      "down",      "left",      "right",      "select",    "cancel",    "alternate",   "jump",
    "look_up", "look_down", "look_left", "look_right", "prev_tool", "next_tool", "rotate_left", "rotate_right"};

Controls::Controls(rt::Ref<common::mutable_::Mutable> m)
    : mapping(m ? std::move(m) : rt::make<common::mutable_::Mutable>()) {}

int32_t Controls::codeOf(const rt::String& action) {
    for (int32_t i = 0; i < 16; ++i)
        if (action == rt::String(ACTIONS[i])) return 2 * i;
    return -1;
}

void Controls::send(const char* type, const rt::String& action) {
    auto e = rt::make<event::ObjectEvent>(rt::String(type), rt::Dynamic(action));
    dispatchEvent(e.get());
}

void Controls::pressAction(const rt::String& action) {
    const int32_t code = codeOf(action);
    if (code >= 0 && !held_.insert(code).second) return;
    send("press", action);
}

void Controls::releaseAction(const rt::String& action) {
    const int32_t code = codeOf(action);
    if (code >= 0 && held_.erase(code) == 0) return;
    send("release", action);
}

void Controls::releaseAll() {
    const std::vector<int32_t> codes(held_.begin(), held_.end());
    for (int32_t code : codes) releaseAction(rt::String(ACTIONS[code / 2]));
}

void Controls::reflect(rt::ClassBuilder<Controls>& c) {
    c.name("com.brellwick.quonda.controls.Controls")
        .parent<event::EventDispatcher>()
        .ctor<rt::Ref<common::mutable_::Mutable>>({rt::Dynamic()})
        .field("priority", &Controls::priority)
        .field("mapping", &Controls::mapping)
        .method("getControls", &Controls::getControls)
        .method("isPressed", &Controls::isPressed)
        .method("pressAction", &Controls::pressAction)
        .method("releaseAction", &Controls::releaseAction)
        .method("releaseAll", &Controls::releaseAll)
        .staticMethod("codeOf", &Controls::codeOf);
}

}  // namespace quonda::controls
