#pragma once

#include "quonda/Application.h"

namespace quonda::adv {

// The game application base. What it offers so far: the value-access filter that the
// interpreter's hook is set to, and frame listeners that remove themselves.
class AdvApp : public Application {
    RT_CLASS(AdvApp)
public:
    AdvApp();

    // Registers fn for "enterFrame" (or "update" when enterFrame is false). At every
    // dispatch fn gets the event's frame amount; a result of null, false or 0 removes it.
    void addFrameListener(const rt::Dynamic& fn, bool enterFrame = true);

    // Filters values that scripts read out of objects. Windows, which it will hide when
    // they are not accessible, do not exist yet: every value passes unchanged.
    rt::Dynamic accessVar(const rt::Dynamic& value);
};

}  // namespace quonda::adv
