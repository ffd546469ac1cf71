#include "quonda/ui/DefaultProgressBarFactory.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

DefaultProgressBarFactory::DefaultProgressBarFactory(rt::Dynamic background_, rt::Dynamic fill_)
    : background(std::move(background_)), fill(std::move(fill_)) {}

void DefaultProgressBarFactory::reflect(rt::ClassBuilder<DefaultProgressBarFactory>& c) {
    c.name("com.brellwick.quonda.ui.DefaultProgressBarFactory")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("background", &DefaultProgressBarFactory::background)
        .field("fill", &DefaultProgressBarFactory::fill);
}

}  // namespace quonda::ui
