#include "quonda/display/DisplayObjectContainer.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::display {

DisplayObjectContainer::DisplayObjectContainer(rt::Dynamic d) : DisplayObject(std::move(d)) {}

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) detach(child.get());
}

void DisplayObjectContainer::detach(DisplayObject* child) {
    child->parent_ = nullptr;
}

void DisplayObjectContainer::addChild(DisplayObject* child) {
    rt::checkNotNull(child);
    // A container placed inside itself (or its own descendant) would draw forever.
    for (const DisplayObject* up = this; up; up = up->parent_) {
        if (up == child) rt::throwValue(rt::Dynamic("A container cannot hold itself"));
    }
    rt::Ref<DisplayObject> keep(child);
    if (child->parent_) child->parent_->removeChild(child);
    children_.push_back(keep);
    child->parent_ = this;
}

void DisplayObjectContainer::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    rt::Ref<DisplayObject> keep = *it;
    children_.erase(it);
    detach(child);
}

void DisplayObjectContainer::removeAll(int32_t from) {
    if (from < 0) from = 0;
    while (static_cast<int32_t>(children_.size()) > from) {
        rt::Ref<DisplayObject> last = children_.back();
        children_.pop_back();
        detach(last.get());
    }
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
    if (index < 0 || index >= getNumChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

void DisplayObjectContainer::render(platform::Framebuffer* frame, renderer::BlendMode* blendMode) {
    DisplayObject::render(frame, blendMode);
    // A copy: a child's drawing may change the list.
    std::vector<rt::Ref<DisplayObject>> children = children_;
    for (auto& child : children) child->render(frame, blendMode);
}

void DisplayObjectContainer::traverse(rt::Tracer& t) {
    for (auto& child : children_) t(child);
}

void DisplayObjectContainer::clearReferences() {
    removeAll(0);
}

void DisplayObjectContainer::reflect(rt::ClassBuilder<DisplayObjectContainer>& c) {
    c.name("com.brellwick.quonda.display.DisplayObjectContainer")
        .parent<DisplayObject>()
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .method("addChild", &DisplayObjectContainer::addChild)
        .method("removeChild", &DisplayObjectContainer::removeChild)
        .method("removeAll", &DisplayObjectContainer::removeAll, {rt::Dynamic(0)})
        .property("numChildren", &DisplayObjectContainer::getNumChildren)
        .method("getChildAt", &DisplayObjectContainer::getChildAt);
}

}  // namespace quonda::display
