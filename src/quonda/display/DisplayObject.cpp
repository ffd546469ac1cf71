#include "quonda/display/DisplayObject.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::display {

DisplayObject::DisplayObject(rt::Dynamic d) : displayable(std::move(d)) {}

rt::Ref<DisplayObjectContainer> DisplayObject::getParent() const {
    return rt::Ref<DisplayObjectContainer>(parent_);
}

rt::Dynamic DisplayObject::getStage() const {
    for (const DisplayObject* node = this; node; node = node->parent_) {
        if (node->stageOwner_) return rt::Dynamic(node->stageOwner_);
    }
    return rt::Dynamic();
}

void DisplayObject::remove() {
    if (parent_) parent_->removeChild(this);
}

void DisplayObject::render(platform::Framebuffer*, renderer::BlendMode*) {}

void DisplayObject::reflect(rt::ClassBuilder<DisplayObject>& c) {
    c.name("com.brellwick.quonda.display.DisplayObject")
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .field("x", &DisplayObject::x)
        .field("y", &DisplayObject::y)
        .field("scaleX", &DisplayObject::scaleX)
        .field("scaleY", &DisplayObject::scaleY)
        .field("displayable", &DisplayObject::displayable)
        .property("stage", &DisplayObject::getStage)
        .method("get_x", &DisplayObject::get_x)
        .method("set_x", &DisplayObject::set_x)
        .method("get_y", &DisplayObject::get_y)
        .method("set_y", &DisplayObject::set_y)
        .property("parent", &DisplayObject::getParent)
        .method("remove", &DisplayObject::remove);
}

}  // namespace quonda::display
