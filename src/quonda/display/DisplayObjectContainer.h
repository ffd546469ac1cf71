#pragma once

#include <vector>

#include "quonda/display/DisplayObject.h"

namespace quonda::display {

// A display node with children, drawn bottom to top in the order they were added.
class DisplayObjectContainer : public DisplayObject {
    RT_CLASS(DisplayObjectContainer)
public:
    explicit DisplayObjectContainer(rt::Dynamic displayable = rt::Dynamic());
    ~DisplayObjectContainer() override;

    // Appends the child as the topmost one; a child already present moves to the top,
    // a child of another container leaves that one first.
    void addChild(DisplayObject* child);
    void removeChild(DisplayObject* child);
    // Removes the children from index from to the end.
    void removeAll(int32_t from = 0);
    int32_t getNumChildren() const { return static_cast<int32_t>(children_.size()); }
    // Null outside 0 .. numChildren - 1.
    rt::Ref<DisplayObject> getChildAt(int32_t index) const;

    void render(platform::Framebuffer* frame, renderer::BlendMode* blendMode) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    std::vector<rt::Ref<DisplayObject>> children_;
    void detach(DisplayObject* child);
};

}  // namespace quonda::display
