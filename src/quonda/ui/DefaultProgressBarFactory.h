#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The built-in progress-bar skin: a background and a fill drawable factory.
class DefaultProgressBarFactory : public rt::RefObj {
    RT_CLASS(DefaultProgressBarFactory)
public:
    rt::Dynamic background;
    rt::Dynamic fill;

    DefaultProgressBarFactory(rt::Dynamic background, rt::Dynamic fill);
};

}  // namespace quonda::ui
