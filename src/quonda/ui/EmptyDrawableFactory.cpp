#include "quonda/ui/EmptyDrawableFactory.h"

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void EmptyDrawableFactory::reflect(rt::ClassBuilder<EmptyDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.EmptyDrawableFactory").ctor<>();
}

}  // namespace quonda::ui
