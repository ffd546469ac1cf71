/*
 * Lays a message out as a text child of the given panel and returns the y below it, so that a
 * caller can stack entries by passing each result in as the next y.
 */
#include "quonda/ui/StringTooltip.h"

#include <cmath>
#include <utility>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

StringTooltip::StringTooltip(rt::String message_) : message(std::move(message_)) {}

int32_t StringTooltip::addInfo(const rt::Dynamic&, const rt::Dynamic& panel, int32_t width, int32_t x, int32_t y) {
    if (panel.isNull()) rt::nullObjectReference();
    auto* into = panel.as<display::DisplayObjectContainer>();
    if (!into) rt::invalidCast();
    auto t = rt::make<text::TileFormattedText>(rt::Dynamic(), width, true, message, 1);
    t->set_x(x);
    t->set_y(y);
    into->addChild(t.get());
    display::Displayable* d = t->displayable.get();
    const rt::Ref<display::Rectangle2D> b = d ? d->getBounds() : nullptr;
    const double h = b ? rt::toNumber(b->height) : 0;
    // Adding 0.5 before floor rounds height plus gap to the nearest integer: y 10 and height 12.4
    // give floor(13.9) = 13, so 23. Without bounds h is 0 and the result is y + 1.
    return rt::wrapAdd(y, rt::doubleToInt(std::floor(h + 1 + 0.5)));
}

void StringTooltip::reflect(rt::ClassBuilder<StringTooltip>& c) {
    c.name("com.brellwick.quonda.ui.StringTooltip")
        .ctor<rt::String>()
        .field("message", &StringTooltip::message)
        .method("addInfo", &StringTooltip::addInfo);
}

}  // namespace quonda::ui
