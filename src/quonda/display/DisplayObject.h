#pragma once

#include <cstdint>

#include "quonda/display/Animatable.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/InterfaceRef.h"
#include "runtime/Class.h"

namespace platform {
class Framebuffer;
}

namespace quonda::renderer {
class BlendMode;
class ColorMatrix;
class Matrix2D;
class Point2D;
}  // namespace quonda::renderer

namespace quonda::display {

class DisplayObjectContainer;
class Stage;

// A node of the retained 2D scene: a local placement and colour adjustment, at most one
// drawable, its container and its stage (the running application). It caches its world
// matrix, the inverse and its world colour matrix under the dirty bits of `invalid`, so an
// unchanged node draws without matrix arithmetic or allocation.
class DisplayObject : public Animatable {
    RT_CLASS(DisplayObject)
public:
    // Bits of `invalid`: the cached value is stale.
    static constexpr int32_t TRANSFORM = 1;
    static constexpr int32_t INVERSE = 2;
    static constexpr int32_t COLOR = 4;

    InterfaceRef<Displayable> displayable;
    rt::Ref<DisplayObjectContainer> parent;
    rt::Ref<Stage> stage;
    // Own blend mode; null inherits the one handed down while drawing.
    rt::Ref<renderer::BlendMode> blendMode;
    rt::Ref<renderer::Matrix2D> transformMatrix;
    rt::Ref<renderer::Matrix2D> inverseTransform;
    rt::Ref<renderer::ColorMatrix> colorMatrix;
    int32_t invalid = TRANSFORM | INVERSE | COLOR;

    explicit DisplayObject(Displayable* displayable = nullptr);
    ~DisplayObject() override;

    // Marks the world matrix and its inverse (true) or the colour matrix (false) stale.
    virtual void invalidate(bool transformChanged);
    // Draws the drawable when the node is visible, opaque and has something to draw.
    virtual void render(platform::Framebuffer* g, renderer::BlendMode* blend);
    // Enters or leaves a stage: counts the drawable and tells the node's listeners.
    virtual void setStage(Stage* newStage);
    // Replaces the drawable, moving the stage's reference over to the new one.
    virtual Displayable* set_displayable(Displayable* value);

    // Draws the drawable without the visibility, opacity and readiness tests.
    void doRender(platform::Framebuffer* g, renderer::BlendMode* blend);
    bool canDisplay();

    renderer::Matrix2D* getWorldTransform();
    renderer::Matrix2D* getInverseWorldTransform();
    renderer::ColorMatrix* getWorldColor();
    void genTransform();
    void genInverse();
    void genColor();

    // Global space to the node's coordinates and back; clone false overwrites p.
    rt::Ref<renderer::Point2D> globalToLocal(renderer::Point2D* p, bool clone = true);
    rt::Ref<renderer::Point2D> localToGlobal(renderer::Point2D* p, bool clone = true);

    // Leaves the parent, if there is one.
    void remove();
    // The attachment protocol, run by the container operations.
    void addedToParent(DisplayObjectContainer* newParent);
    void removedFromParent();

    double get_x() const;
    double set_x(double value);
    double get_y() const;
    double set_y(double value);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // Sends a plain event of the type when anyone listens for it. Called on every stage
    // change of every node: the type is one of the event's shared names.
    void announce(const rt::String& type);

private:
    // The transforms' change callbacks.
    void transformChanged();
    void colorChanged();
    // The drawable as reached by name: an object of another kind counts as null.
    rt::Dynamic displayableValue() const;
    void setDisplayableValue(const rt::Dynamic& v);
    rt::Dynamic setDisplayableByName(const rt::Dynamic& v);
    void addedToParentByName(DisplayObjectContainer* newParent);
    void removedFromParentByName();
};

}  // namespace quonda::display
