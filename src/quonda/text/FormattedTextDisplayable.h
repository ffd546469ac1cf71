#pragma once

#include <functional>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ManagedDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/Dynamic.h"

namespace rt {
class ObjectMap;
}

namespace quonda::common {
class CharacterPos;
}

namespace quonda::text {

// The drawable of formatted text: one glyph-quad batch per font, colour and shake level,
// kept and refilled across layouts, and the box of everything laid out.
class FormattedTextDisplayable : public display::ManagedDisplayable {
    RT_CLASS(FormattedTextDisplayable)
public:
    using Filter = std::function<bool(display::Rectangle2D*, common::CharacterPos*)>;

    // Font -> colour -> shake level -> Text.
    rt::Ref<rt::ObjectMap> text;
    rt::Ref<display::Rectangle2D> bounds;

    FormattedTextDisplayable();

    // Starts a layout into map: the bounds empty, every existing batch keyed in the map.
    void prepare(const rt::Ref<rt::ObjectMap>& map);
    // Turns the laid-out map into batches; the filter keeps a glyph for drawing when true.
    void finish(const rt::Ref<rt::ObjectMap>& map, const Filter& filter);
    // The same with a function value (Rectangle2D, CharacterPos) -> Bool, or null.
    void finishBy(const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& filter);

    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override { return bounds; }
    void destroy() override;

    // x and y 100000, width and height -200000: anything merged replaces it.
    static void setEmpty(display::Rectangle2D* r);
    // Grows r to contain the box.
    static void merge(display::Rectangle2D* r, double x, double y, double w, double h);
};

}  // namespace quonda::text
