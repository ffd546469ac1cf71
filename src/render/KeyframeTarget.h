#pragma once

#include <string_view>

#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Mat4base;
class Color;
}  // namespace quonda::renderer

namespace render {

// The world object a model or tool keyframe animates, reached through its members by name:
// the renderer's package sits below the world's, so it knows world objects only by their
// registered class.
class KeyframeTarget {
public:
    // The object, which must be a world object: none raises "Null Object Reference", any
    // other object "Invalid Cast".
    static const rt::Dynamic& worldObject(const rt::Dynamic& object);
    // A matrix member of the object; "Null Object Reference" when it holds none.
    static quonda::renderer::Mat4base& matrix(const rt::Dynamic& object, std::string_view name);
    // The object's tint colour; "Null Object Reference" when it has none.
    static quonda::renderer::Color& tint(const rt::Dynamic& object);
    // The matrix the tool is measured against: its model reference's own transform, else
    // the definition's model transform. A transform member that is not a matrix, and an
    // object without a tool, raise "Null Object Reference".
    static quonda::renderer::Mat4base& toolBase(const rt::Dynamic& object);
    // Recomputes the tool's render transforms: the view ones for a tool linked to the view,
    // the ordinary ones otherwise. An object without a tool raises "Null Object Reference".
    static void updateTool(const rt::Dynamic& object);
    // The element at i, 0 past the end of the list.
    static double element(const quonda::renderer::Mat4base& m, int i);
    // Element i of m over element i of base: how far m scales that axis against base. A base
    // element of 0 gives no meaningful factor, so it reads as 1 (the size kept).
    static double scaleFactor(const quonda::renderer::Mat4base& m, const quonda::renderer::Mat4base& base, int i);
    static void call(const rt::Dynamic& object, std::string_view method);
};

}  // namespace render
