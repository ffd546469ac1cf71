/*
 * Builds a tooltip and, if it has a key, adds that key's glyph centred on the left edge of the
 * box. The base constructor lays out the text first, because the glyph's place is taken from the
 * finished box.
 */
#include "ui/KeyTooltip.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/IControls.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/KeyRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace ui {

using quonda::common::mutable_::Mutable;

KeyTooltip::KeyTooltip(const rt::Ref<quonda::ui::Container>& container, const rt::String& key_, double x, double y,
                       const rt::Ref<Mutable>& text, int32_t align)
    : Tooltip(container, x, y, text, 0xFFFFFF, nullptr, true, false, align, false), key(key_) {
    // The shift below belongs to the glyph, so a tooltip without a key must leave before it.
    if (key.isNull()) return;
    // For a glyph 32 wide, align 1 moves the tooltip right by 16 and align 0 by 32; other
    // alignments stay where they are.
    const double half = quonda::ui::KeyRenderer::WIDTH * 0.5;
    // Room for the glyph, which sits centred on the box's left edge.
    if (align == 1)
        set_x(get_x() + half);
    else if (align == 0)
        set_x(get_x() + quonda::ui::KeyRenderer::WIDTH);
    // Used as it stands when there is no drawable or it has no bounds.
    double gx = -half, gy = 0;
    // The box is the tooltip's drawable, placed in the tooltip's own space.
    if (displayable) {
        if (rt::Ref<quonda::display::Rectangle2D> b = displayable->getBounds()) {
            gx = rt::toNumber(b->x) - half;
            gy = rt::toNumber(b->height) * 0.5;
        }
    }
    // Stays null without a container or when its controls are of another type; the glyph is made
    // all the same.
    rt::Ref<Mutable> bindings;
    if (container) {
        if (auto* controls = container->getControls().as<quonda::controls::IControls>())
            bindings = controls->getControls();
    }
    auto glyph = rt::make<quonda::ui::KeyRenderer>(key, bindings, false);
    glyph->set_x(gx);
    glyph->set_y(gy);
    addChild(glyph.get());
}

void KeyTooltip::reflect(rt::ClassBuilder<KeyTooltip>& c) {
    c.name("ui.KeyTooltip")
        .parent<quonda::ui::Tooltip>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::String, double, double, rt::Ref<Mutable>, int32_t>({rt::Dynamic(1)})
        .field("key", &KeyTooltip::key);
}

}  // namespace ui
