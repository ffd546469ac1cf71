#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The built-in scroll-bar skin, with its own colours.
class DefaultScrollUI : public rt::RefObj {
    RT_CLASS(DefaultScrollUI)
public:
    DefaultScrollUI() = default;
};

}  // namespace quonda::ui
