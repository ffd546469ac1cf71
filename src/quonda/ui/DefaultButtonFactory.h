#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The built-in button skin: a background and a hover drawable factory and a height.
class DefaultButtonFactory : public rt::RefObj {
    RT_CLASS(DefaultButtonFactory)
public:
    rt::Dynamic background;
    rt::Dynamic hover;
    int32_t height = 0;

    DefaultButtonFactory(rt::Dynamic background, rt::Dynamic hover, int32_t height);
};

}  // namespace quonda::ui
