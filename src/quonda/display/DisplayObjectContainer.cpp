#include "quonda/display/DisplayObjectContainer.h"

#include <algorithm>
#include <vector>

#include "platform/Framebuffer.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Stage.h"
#include "quonda/renderer/BlendMode.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::display {

int32_t DisplayObjectContainer::walks_ = 0;
std::vector<rt::Ref<DisplayObject>> DisplayObjectContainer::leftDuringWalk_;

// One walk over a child list, for as long as it lives.
class ChildWalk {
public:
    ChildWalk() { ++DisplayObjectContainer::walks_; }
    ~ChildWalk() {
        if (--DisplayObjectContainer::walks_ == 0) DisplayObjectContainer::leftDuringWalk_.clear();
    }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;
};

struct DisplayObjectContainer::StageWalk {
    StageWalk* outer;  // the walk over this list that this one interrupted
    std::vector<rt::Ref<DisplayObject>> saved;
    bool isSaved = false;
};

DisplayObjectContainer::DisplayObjectContainer(Displayable* d) : DisplayObject(d) {}

void DisplayObjectContainer::beforeChildEdit() {
    // A walk that saved had every walk it interrupted save before it.
    for (StageWalk* w = stageWalk_; w && !w->isSaved; w = w->outer) {
        w->saved = children_;
        w->isSaved = true;
    }
}

namespace {

// Drops every reference a node holds, as the collector does with garbage.
class Dismantler final : public rt::Tracer {
public:
    Dismantler() : rt::Tracer(true) {}
    void dismantle(rt::RefObj* node) {
        rt::Collector::traceReferences(node, *this);
        node->clearReferences();
    }

protected:
    void visit(rt::RefObj*) override {}
};

void gatherSubtree(const rt::Ref<DisplayObject>& node, std::vector<rt::Ref<DisplayObject>>& out) {
    out.push_back(node);
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(node.get()))
        for (const auto& child : c->children_)
            if (child) gatherSubtree(child, out);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children still naming this container as their parent keep it alive, so only a
    // container whose constructor failed part way goes while it has any. Those children
    // were made for it and may hold callbacks bound to it, and a sprite's listeners on
    // itself keep it alive after this memory is gone: each subtree is taken apart as the
    // collector takes garbage apart, so nothing is left pointing back here.
    std::vector<rt::Ref<DisplayObject>> parts;
    for (const auto& child : children_)
        if (child && child->parent.get() == this) gatherSubtree(child, parts);
    if (parts.empty()) return;
    Dismantler d;
    for (const auto& part : parts) d.dismantle(part.get());
}

namespace {

// Levels below node: 0 for a leaf. Bounded, since every tree keeps within the depth limit.
int32_t levelsBelow(const DisplayObject* node) {
    // Asked of every node of a subtree each time it is added (a long list's grid): the
    // class record answers, where the language's cast would compare type names.
    const auto* c = rt::objectCast<DisplayObjectContainer>(const_cast<DisplayObject*>(node));
    if (!c) return 0;
    int32_t levels = 0;
    for (const auto& child : c->children_) levels = std::max(levels, 1 + levelsBelow(child.get()));
    return levels;
}

}  // namespace

void DisplayObjectContainer::checkChild(DisplayObject* child) const {
    // The container itself or one of its ancestors would make every walk of the tree
    // endless; refused before anything changes.
    int32_t depth = 0;
    for (const DisplayObject* up = this; up; up = up->parent.get()) {
        if (up == child) rt::throwValue(rt::Dynamic("Invalid child"));
        ++depth;
    }
    // Drawing, invalidation and staging recurse once per level: a tree deeper than the
    // limit, which a script can build in a loop, would exhaust the stack.
    if (child->parent.get() != this && depth + 1 + levelsBelow(child) > kMaxDepth)
        rt::throwValue(rt::Dynamic("Display tree too deep"));
}

bool DisplayObjectContainer::takeOut(const DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return false;
    beforeChildEdit();
    if (walks_ > 0) leftDuringWalk_.push_back(std::move(*it));
    children_.erase(it);
    return true;
}

void DisplayObjectContainer::addChild(DisplayObject* child) {
    if (!child) return;
    checkChild(child);
    rt::Ref<DisplayObject> keep(child);
    if (child->parent.get() == this && takeOut(child)) {
        children_.push_back(keep);
        return;
    }
    beforeChildEdit();
    children_.push_back(keep);
    child->addedToParent(this);
}

void DisplayObjectContainer::addChildAt(DisplayObject* child, int32_t index) {
    if (!child) return;
    if (index < 0 || index > numChildren()) {
        rt::throwValue(rt::Dynamic(rt::String("Invalid index position " + std::to_string(index))));
    }
    checkChild(child);
    rt::Ref<DisplayObject> keep(child);
    const bool moving = child->parent.get() == this && takeOut(child);
    const auto at = std::min<size_t>(static_cast<size_t>(index), children_.size());
    beforeChildEdit();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), keep);
    if (!moving) child->addedToParent(this);
}

void DisplayObjectContainer::removeChild(DisplayObject* child) {
    if (!child || child->parent.get() != this) return;
    rt::Ref<DisplayObject> keep(child);
    // Still listed while its "removed" and "removedFromStage" listeners run.
    try {
        child->removedFromParent();
    } catch (...) {
        // A listener's error still takes the child out: a child left listed under a parent
        // it no longer names would outlive whatever holds it through the list.
        child->parent = nullptr;
        takeOut(child);
        throw;
    }
    takeOut(child);
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
    rt::Ref<DisplayObject> child = getChildAt(index);
    if (child) removeChild(child.get());
    return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child, int32_t from) const {
    for (int32_t i = std::max(from, 0); i < numChildren(); ++i) {
        if (children_[static_cast<size_t>(i)].get() == child) return i;
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int32_t index) {
    if (!child || index < 0 || index > numChildren() || child->parent.get() != this) return;
    rt::Ref<DisplayObject> keep(child);
    if (!takeOut(child)) return;
    const auto at = std::min<size_t>(static_cast<size_t>(index), children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), keep);
}

void DisplayObjectContainer::removeAll(int32_t from) {
    // Below 0 nothing would ever sit at the index to remove.
    from = std::max(from, 0);
    while (numChildren() > from) {
        const int32_t before = numChildren();
        removeChildAt(from);
        // A listener that puts the child back must not keep the loop going for ever.
        if (numChildren() >= before) break;
    }
}

bool DisplayObjectContainer::contains(const DisplayObject* node) const {
    rt::checkNotNull(node);
    for (const DisplayObject* up = node; up; up = up->parent.get()) {
        if (up == this) return true;
    }
    return false;
}

void DisplayObjectContainer::invalidate(bool transformChanged) {
    const int32_t bit = transformChanged ? TRANSFORM : COLOR;
    // Set here means set on the whole subtree already.
    if (invalid & bit) return;
    DisplayObject::invalidate(transformChanged);
    ChildWalk walk;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->invalidate(transformChanged);
}

void DisplayObjectContainer::render(platform::Framebuffer* g, renderer::BlendMode* blend) {
    if (!visible || !(colour().alpha > 0)) return;
    if (canDisplay()) doRender(g, blend);
    renderChildren(g, blend);
}

void DisplayObjectContainer::renderChildren(platform::Framebuffer* g, renderer::BlendMode* blend) {
    renderer::BlendMode* mode = blendMode ? blendMode.get() : blend;
    // Read afresh at every step: a child's drawing may change the list. A child that takes
    // itself out stays alive until the walk ends.
    ChildWalk walk;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->render(g, mode);
}

void DisplayObjectContainer::setStage(Stage* newStage) {
    rt::Ref<DisplayObject> keep(this);
    DisplayObject::setStage(newStage);
    // Over the list as it was when the walk began (see beforeChildEdit). A child taken out
    // meanwhile is skipped: it left with its own stage change, and staging it now would
    // give a detached node a stage and a drawable reference nothing releases.
    StageWalk walk{stageWalk_, {}, false};
    stageWalk_ = &walk;
    struct EndWalk {
        DisplayObjectContainer* self;
        StageWalk* walk;
        ~EndWalk() { self->stageWalk_ = walk->outer; }
    } end{this, &walk};
    for (size_t i = 0;; ++i) {
        const std::vector<rt::Ref<DisplayObject>>& children = walk.isSaved ? walk.saved : children_;
        if (i >= children.size()) break;
        const rt::Ref<DisplayObject> child = children[i];
        if (child->parent.get() == this) child->setStage(newStage);
    }
}

rt::Dynamic DisplayObjectContainer::childrenValue() const {
    std::vector<rt::Dynamic> items(children_.begin(), children_.end());
    return rt::Dynamic(rt::makeArray(std::move(items)));
}

void DisplayObjectContainer::setChildrenValue(const rt::Dynamic& v) {
    auto* list = v.as<rt::ArrayObj>();
    if (!list) rt::invalidCast();
    const std::vector<rt::Dynamic> wanted = list->items;
    removeAll(0);
    for (const auto& item : wanted) addChild(item.as<DisplayObject>());
}

void DisplayObjectContainer::traverse(rt::Tracer& t) {
    for (auto& child : children_) t(child);
    DisplayObject::traverse(t);
}

void DisplayObjectContainer::clearReferences() {
    beforeChildEdit();
    children_.clear();
    DisplayObject::clearReferences();
}

void DisplayObjectContainer::reflect(rt::ClassBuilder<DisplayObjectContainer>& c) {
    using C = DisplayObjectContainer;
    c.name("com.brellwick.quonda.display.DisplayObjectContainer")
        .parent<DisplayObject>()
        .ctor<Displayable*>({rt::Dynamic()})
        .computedField("__children", &C::childrenValue, &C::setChildrenValue)
        .method("invalidate", &C::invalidate)
        .method("renderChildren", &C::renderChildren)
        .method("render", &C::render)
        .method("numChildren", &C::numChildren)
        .method("addChild", &C::addChild)
        .method("addChildAt", &C::addChildAt)
        .method("removeChild", &C::removeChild)
        .method("removeChildAt", &C::removeChildAt)
        .method("getChildAt", &C::getChildAt)
        .method("contains", &C::contains)
        .method("getChildIndex", &C::getChildIndex, {rt::Dynamic(0)})
        .method("setChildIndex", &C::setChildIndex)
        .method("removeAll", &C::removeAll, {rt::Dynamic(0)})
        .method("__setStage", &C::setStage);
}

}  // namespace quonda::display
