#pragma once

#include <cstdint>

#include "quonda/ui/StretchDrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A nine-slice window skin whose drawables follow an observable alpha value.
class AlphaStretchDrawableFactory : public StretchDrawableFactory {
    RT_CLASS(AlphaStretchDrawableFactory)
public:
    rt::Dynamic alpha;

    AlphaStretchDrawableFactory(rt::Dynamic sheet, rt::Dynamic outer, rt::Dynamic inner, rt::Dynamic center,
                                rt::Dynamic alpha, int32_t repeat, int32_t include);
};

}  // namespace quonda::ui
