#pragma once

#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Color;
class Mat4base;
}  // namespace quonda::renderer

namespace render {

// What a model or tool keyframe animates of a world object (world::BaseObject, above this
// layer, implements it): its model and tool matrices, the matrices they are measured
// against, whether its tool follows the view, and its tint, and the updates that make its
// render transforms and models follow them. A missing matrix or colour is null; the keyframe
// raises the script error.
class KeyframedObject {
public:
    virtual ~KeyframedObject() = default;

    virtual quonda::renderer::Mat4base* keyframedModelTransform() = 0;
    virtual quonda::renderer::Mat4base* keyframedToolTransform() = 0;
    // The definition's model transform.
    virtual quonda::renderer::Mat4base* keyframedModelBase() = 0;
    // The tool's model reference's own transform, else the definition's model transform;
    // "Null Object Reference" without a tool.
    virtual quonda::renderer::Mat4base* keyframedToolBase() = 0;
    // Whether the tool is linked to the view; "Null Object Reference" without a tool.
    virtual bool keyframedToolLinked() = 0;
    virtual quonda::renderer::Color* keyframedTint() = 0;
    // Makes the object's render transforms again once a keyframe changed its matrices: the
    // ordinary ones, and the view's (which a tool linked to the view follows).
    virtual void keyframedUpdateTransform() = 0;
    virtual void keyframedUpdateViewTransform() = 0;
    // Passes a changed tint on to the object's models.
    virtual void keyframedUpdateTint() = 0;

    // The world object a value holds, or null.
    static KeyframedObject* of(const rt::Dynamic& value);
};

}  // namespace render
