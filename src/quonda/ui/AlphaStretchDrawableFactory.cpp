#include "quonda/ui/AlphaStretchDrawableFactory.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

AlphaStretchDrawableFactory::AlphaStretchDrawableFactory(rt::Dynamic sheet_, rt::Dynamic outer_, rt::Dynamic inner_,
                                                         rt::Dynamic center_, rt::Dynamic alpha_, int32_t repeat_,
                                                         int32_t include_)
    : StretchDrawableFactory(std::move(sheet_), std::move(outer_), std::move(inner_), std::move(center_), repeat_,
                             include_),
      alpha(std::move(alpha_)) {}

void AlphaStretchDrawableFactory::reflect(rt::ClassBuilder<AlphaStretchDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.AlphaStretchDrawableFactory")
        .parent<StretchDrawableFactory>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, int32_t, int32_t>()
        .field("alpha", &AlphaStretchDrawableFactory::alpha);
}

}  // namespace quonda::ui
