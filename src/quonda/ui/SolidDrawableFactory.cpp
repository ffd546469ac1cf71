#include "quonda/ui/SolidDrawableFactory.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

SolidDrawableFactory::SolidDrawableFactory(int32_t color_, bool incAlpha_, rt::Dynamic map_)
    : color(incAlpha_ ? color_ : static_cast<int32_t>(static_cast<uint32_t>(color_) | 0xFF000000u)),
      map(std::move(map_)) {}

void SolidDrawableFactory::reflect(rt::ClassBuilder<SolidDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.SolidDrawableFactory")
        .ctor<int32_t, bool, rt::Dynamic>({rt::Dynamic(false), rt::Dynamic()})
        .field("color", &SolidDrawableFactory::color)
        .field("map", &SolidDrawableFactory::map);
}

}  // namespace quonda::ui
