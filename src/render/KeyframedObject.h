#pragma once

#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Color;
class Mat4base;
}  // namespace quonda::renderer

namespace render {

// What a model or tool keyframe animates of a world object (world::BaseObject, above this
// layer, implements it): its model and tool matrices, the matrices they are measured
// against, whether its tool follows the view, and its tint. A missing matrix or colour is
// null; the keyframe raises the script error.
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

    // The world object a value holds, or null.
    static KeyframedObject* of(const rt::Dynamic& value);
};

}  // namespace render
