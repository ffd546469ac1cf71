#include "quonda/ui/StretchDrawableFactory.h"

#include <string_view>
#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

StretchDrawableFactory::StretchDrawableFactory(rt::Dynamic sheet_, rt::Dynamic outer_, rt::Dynamic inner_,
                                               rt::Dynamic center_, int32_t repeat_, int32_t include_)
    : sheet(std::move(sheet_)),
      outer(std::move(outer_)),
      inner(std::move(inner_)),
      center(std::move(center_)),
      repeat(repeat_),
      include(include_) {}

int32_t StretchDrawableFactory::parseRepeat(const rt::String& text) {
    if (text.isNull()) return 0;
    const std::string_view t = text.view();
    if (t == "all") return 7;
    if (t == "center") return 1;
    if (t == "horizontal") return 3;
    if (t == "vertical") return 5;
    return 0;
}

void StretchDrawableFactory::reflect(rt::ClassBuilder<StretchDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.StretchDrawableFactory")
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, int32_t, int32_t>()
        .field("sheet", &StretchDrawableFactory::sheet)
        .field("outer", &StretchDrawableFactory::outer)
        .field("inner", &StretchDrawableFactory::inner)
        .field("center", &StretchDrawableFactory::center)
        .field("repeat", &StretchDrawableFactory::repeat)
        .field("include", &StretchDrawableFactory::include)
        .staticMethod("parseRepeat", &StretchDrawableFactory::parseRepeat);
}

}  // namespace quonda::ui
