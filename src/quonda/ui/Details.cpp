#include "quonda/ui/Details.h"

#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

Details::Details(rt::Ref<Container> container_, int32_t width_) : container(std::move(container_)), width(width_) {}

void Details::setInfo(const rt::Dynamic& info_, const rt::Dynamic& extra_) {
    info = info_;
    extra = extra_;
    visible = !info.isNull();
    if (!visible) height = 0;
}

void Details::reflect(rt::ClassBuilder<Details>& c) {
    c.name("com.brellwick.quonda.ui.Details")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>, int32_t>()
        .field("container", &Details::container)
        .field("width", &Details::width)
        .field("height", &Details::height)
        .field("visible", &Details::visible)
        .field("info", &Details::info)
        .field("extra", &Details::extra)
        .method("setInfo", &Details::setInfo, {rt::Dynamic()});
}

}  // namespace quonda::ui
