#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Framebuffer;
}

namespace quonda::renderer {
class BlendMode;
}

namespace quonda::display {

class DisplayObjectContainer;

// A node of the display tree: a position and scale inside its parent, and an optional
// drawable. For now the tree only carries the root container the application draws.
class DisplayObject : public rt::RefObj {
    RT_CLASS(DisplayObject)
public:
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    // The drawable, or null for a node that only groups others.
    rt::Dynamic displayable;

    explicit DisplayObject(rt::Dynamic displayable = rt::Dynamic());

    double get_x() const { return x; }
    void set_x(double v) { x = v; }
    double get_y() const { return y; }
    void set_y(double v) { y = v; }

    rt::Ref<DisplayObjectContainer> getParent() const;
    // The application the node belongs to while it hangs below the application's root;
    // null otherwise.
    rt::Dynamic getStage() const;
    // Called by the application on its root: a plain link, which the application clears
    // when it goes, so the root does not keep its application alive.
    void setStageOwner(rt::RefObj* owner) { stageOwner_ = owner; }

    // Takes the node out of its parent; nothing happens without one.
    void remove();

    // Draws the node into the frame buffer. Nothing yet draws drawables: the tree's own
    // renderer comes with the display classes.
    virtual void render(platform::Framebuffer* frame, renderer::BlendMode* blendMode);

private:
    friend class DisplayObjectContainer;
    // A raw back-link: the parent holds the child, and clears this when it lets go.
    DisplayObjectContainer* parent_ = nullptr;
    rt::RefObj* stageOwner_ = nullptr;
};

}  // namespace quonda::display
