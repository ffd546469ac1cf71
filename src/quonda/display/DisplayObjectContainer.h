#pragma once

#include <cstdint>
#include <vector>

#include "quonda/display/DisplayObject.h"

namespace quonda::display {

// A display node with an ordered list of children, drawn after its own drawable from
// index 0 (bottom) to the last (top). It keeps the child list and the parent links
// consistent, passes dirty bits down (stopping at a subtree already dirty) and passes the
// stage down when it changes.
class DisplayObjectContainer : public DisplayObject {
    RT_CLASS(DisplayObjectContainer)
public:
    // The most levels a tree may have, the root counting as the first.
    static constexpr int32_t kMaxDepth = 1000;

    std::vector<rt::Ref<DisplayObject>> children_;

    explicit DisplayObjectContainer(Displayable* displayable = nullptr);
    ~DisplayObjectContainer() override;

    int32_t numChildren() const { return static_cast<int32_t>(children_.size()); }
    int32_t getNumChildren() const { return numChildren(); }
    // Puts the child on top; a child already here moves there without events.
    void addChild(DisplayObject* child);
    // Inserts the child at index (0 to numChildren); a child already here moves.
    void addChildAt(DisplayObject* child, int32_t index);
    void removeChild(DisplayObject* child);
    rt::Ref<DisplayObject> removeChildAt(int32_t index);
    // Null outside 0 .. numChildren - 1.
    rt::Ref<DisplayObject> getChildAt(int32_t index) const;
    // The first index at or after from that holds child, or -1.
    int32_t getChildIndex(const DisplayObject* child, int32_t from = 0) const;
    void setChildIndex(DisplayObject* child, int32_t index);
    // Removes the children from index from to the end, each with the full detach.
    void removeAll(int32_t from = 0);
    // True for this container and every node below it.
    bool contains(const DisplayObject* node) const;

    void invalidate(bool transformChanged) override;
    void render(platform::Framebuffer* g, renderer::BlendMode* blend) override;
    void renderChildren(platform::Framebuffer* g, renderer::BlendMode* blend);
    void setStage(Stage* newStage) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    friend class ChildWalk;
    // Walks over child lists in progress (drawing, invalidation) and the children taken out
    // of a list meanwhile. A walk holds no reference per child, whose release would make
    // every drawn node a cycle candidate again each frame; instead a child taken out during
    // a walk is kept here until the outermost walk ends, so no node is freed inside a call.
    static int32_t walks_;
    static std::vector<rt::Ref<DisplayObject>> leftDuringWalk_;

    // A stage change walks the list in place: the first edit of the list while one runs
    // saves the list as it was, and the walk (and any walk it interrupted) goes on over
    // that copy. So a stage change copies nothing unless a listener changes the list.
    struct StageWalk;
    StageWalk* stageWalk_ = nullptr;
    void beforeChildEdit();

    // Rejects a child that would make the tree cyclic or too deep.
    void checkChild(DisplayObject* child) const;
    // Takes the child out of the list (when it is there); false when it was not.
    bool takeOut(const DisplayObject* child);
    // The children as a script array; a write replaces them through the operations above.
    rt::Dynamic childrenValue() const;
    void setChildrenValue(const rt::Dynamic& v);
};

}  // namespace quonda::display
