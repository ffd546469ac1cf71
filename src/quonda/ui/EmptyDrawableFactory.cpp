/*
 * Answers each request for a skin with a new invisible drawable whose bounds start at 0, 0 and
 * span the requested size.
 */
#include "quonda/ui/EmptyDrawableFactory.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/ui/EmptyDisplayable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

// Filled during static initialisation, so initialisers in other source files cannot rely on it
// being set.
rt::Dynamic EmptyDrawableFactory::none = rt::Dynamic(rt::make<EmptyDrawableFactory>());

rt::Dynamic EmptyDrawableFactory::create(double width, double height) {
    return rt::Dynamic(rt::make<EmptyDisplayable>(rt::make<display::Rectangle2D>(0, 0, width, height)));
}

void EmptyDrawableFactory::reflect(rt::ClassBuilder<EmptyDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.EmptyDrawableFactory").ctor<>().method("create", &EmptyDrawableFactory::create);
}

}  // namespace quonda::ui
