#include "quonda/ui/DefaultButtonFactory.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

DefaultButtonFactory::DefaultButtonFactory(rt::Dynamic background_, rt::Dynamic hover_, int32_t height_)
    : background(std::move(background_)), hover(std::move(hover_)), height(height_) {}

void DefaultButtonFactory::reflect(rt::ClassBuilder<DefaultButtonFactory>& c) {
    c.name("com.brellwick.quonda.ui.DefaultButtonFactory")
        .ctor<rt::Dynamic, rt::Dynamic, int32_t>()
        .field("background", &DefaultButtonFactory::background)
        .field("hover", &DefaultButtonFactory::hover)
        .field("height", &DefaultButtonFactory::height);
}

}  // namespace quonda::ui
