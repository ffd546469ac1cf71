#pragma once


#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Mat4base;
class Color;
}  // namespace quonda::renderer

namespace render {

class KeyframedObject;

// The world object a model or tool keyframe animates, through what it shows of itself to
// the renderer (KeyframedObject: the world sits above this layer).
class KeyframeTarget {
public:
    // The object, which must be a world object: none raises "Null Object Reference", any
    // other object "Invalid Cast".
    static KeyframedObject& worldObject(const rt::Dynamic& object);
    // Its model and tool matrices, and the definition's model transform; "Null Object
    // Reference" when it holds none.
    static quonda::renderer::Mat4base& modelMatrix(KeyframedObject& object);
    static quonda::renderer::Mat4base& toolMatrix(KeyframedObject& object);
    static quonda::renderer::Mat4base& modelBase(KeyframedObject& object);
    // The object's tint colour; "Null Object Reference" when it has none.
    static quonda::renderer::Color& tint(KeyframedObject& object);
    // The matrix the tool is measured against: its model reference's own transform, else
    // the definition's model transform. A transform member that is not a matrix, and an
    // object without a tool, raise "Null Object Reference".
    static quonda::renderer::Mat4base& toolBase(KeyframedObject& object);
    // Recomputes the tool's render transforms: the view ones for a tool linked to the view,
    // the ordinary ones otherwise. An object without a tool raises "Null Object Reference".
    static void updateTool(const rt::Dynamic& object);
    // The element at i, 0 past the end of the list.
    static double element(const quonda::renderer::Mat4base& m, int i);
    // Element i of m over element i of base: how far m scales that axis against base. A base
    // element of 0 gives no meaningful factor, so it reads as 1 (the size kept).
    static double scaleFactor(const quonda::renderer::Mat4base& m, const quonda::renderer::Mat4base& base, int i);

    // The two matrices a move or scale keyframe animates (MatrixMoveKeyframe,
    // MatrixScaleKeyframe): the drawn model's, measured against the definition's model
    // transform, whose change makes the object's transforms again; and the held tool's,
    // measured against its model reference's own transform, whose change makes the tool's
    // again. With the registered names and the tags of the keyframes' text.
    struct Model {
        static quonda::renderer::Mat4base& matrix(KeyframedObject& o) { return modelMatrix(o); }
        static quonda::renderer::Mat4base& base(KeyframedObject& o) { return modelBase(o); }
        static void update(const rt::Dynamic& object);
        static constexpr const char* moveName = "render.ModelMoveKeyframe";
        static constexpr const char* moveTag = "MODEL_MOVE";
        static constexpr const char* scaleName = "render.ModelScaleKeyframe";
        static constexpr const char* scaleTag = "SCALE";
    };
    struct Tool {
        static quonda::renderer::Mat4base& matrix(KeyframedObject& o) { return toolMatrix(o); }
        static quonda::renderer::Mat4base& base(KeyframedObject& o) { return toolBase(o); }
        static void update(const rt::Dynamic& object) { updateTool(object); }
        static constexpr const char* moveName = "render.ToolMoveKeyframe";
        static constexpr const char* moveTag = "TOOL_MOVE";
        static constexpr const char* scaleName = "render.ToolScaleKeyframe";
        static constexpr const char* scaleTag = "TOOL_SCALE";
    };
};

}  // namespace render
