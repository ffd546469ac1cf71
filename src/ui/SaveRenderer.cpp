/*
 * Builds the slot buttons of a save list and remembers how tall each one came out. create makes a
 * button and records its height, and getHeight answers from that record, so a slot has its
 * measured height only after create has run for it. The record is a private map, and small slot
 * numbers are copied into an array that scripts can read.
 */
#include "ui/SaveRenderer.h"

#include "quonda/common/Bounds2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"
#include "ui/SaveButton.h"

namespace ui {

namespace {

// Slot numbers below this are mirrored in the script-visible height array.
constexpr int32_t MIRRORED_SLOTS = 256;

}  // namespace

SaveRenderer::SaveRenderer(quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler_, double width_)
    : handler(std::move(handler_)), width(width_), heights(rt::makeArray()) {}

rt::Dynamic SaveRenderer::create(const rt::Dynamic& item, double x, double y) {
    const int32_t slot = rt::toInt(item);
    auto button = rt::make<SaveButton>(handler, slot, x, y);
    if (button->bounds) {
        const double h = button->bounds->max_y - button->bounds->min_y;
        recorded[slot] = h;
        // A first button for slot 3 grows an empty array to four entries and leaves 0 to 2 null.
        // Negative slots and those from 256 up stay in the map alone.
        if (slot >= 0 && slot < MIRRORED_SLOTS) {
            if (!heights) heights = rt::makeArray();
            if (heights->items.size() <= static_cast<size_t>(slot)) heights->items.resize(slot + 1);
            heights->items[slot] = rt::Dynamic(h);
        }
    }
    return rt::Dynamic(button);
}

// Reads the map and not the script array, so a script that writes to heights changes nothing here.
double SaveRenderer::getHeight(const rt::Dynamic& slot) {
    if (slot.isNull()) return DEFAULT_HEIGHT;
    const auto it = recorded.find(rt::toInt(slot));
    return it == recorded.end() ? DEFAULT_HEIGHT : it->second;
}

void SaveRenderer::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    RefObj::traverse(t);
}

void SaveRenderer::clearReferences() {
    handler = nullptr;
    RefObj::clearReferences();
}

void SaveRenderer::reflect(rt::ClassBuilder<SaveRenderer>& c) {
    using R = SaveRenderer;
    c.name("ui.SaveRenderer")
        .ctor<quonda::display::InterfaceRef<quonda::ui::ItemHandler>, double>({rt::Dynamic(WIDTH)})
        .field("handler", &R::handler)
        .field("width", &R::width)
        .field("heights", &R::heights)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight)
        .staticFieldReadOnly("WIDTH", &SaveRenderer::WIDTH);
}

}  // namespace ui
