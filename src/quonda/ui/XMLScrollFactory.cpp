/*
 * Builds a scroll bar's track and knob from a skin element and supplies a brightness factor for
 * each knob state. The constructor sets defaults, reads the brightness values, and stacks the
 * looks that getFactories finds in the element and its children. Unlike the other skins here it
 * reads no size attributes, so width and knob_height come from the looks or the defaults.
 * createKnob and setKnobHeight share one drawing path, which makes a new drawable for each height.
 */
#include "quonda/ui/XMLScrollFactory.h"

#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Displayable.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/SkinTiles.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "quonda/ui/XMLButtonFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

// The returned pointer does not own the drawable; keep does. Callers must declare keep so that it
// lives until a display object has been given the pointer. The result is null without a factory,
// and also when the created value is not a Displayable.
display::Displayable* scrollDrawable(const rt::Dynamic& factory, double w, double h, rt::Dynamic& keep) {
    if (factory.isNull()) return nullptr;
    keep = DrawableFactory::createFrom(factory, w, h);
    return keep.as<display::Displayable>();
}

}  // namespace

XMLScrollFactory::XMLScrollFactory(const rt::Ref<platform::Xml>& xml) {
    using B = XMLButtonFactory;
    const platform::Xml* x = rt::checkNotNull(xml.get());
    width = 10;
    knob_height = 10;
    // Brightness by state: 0 normal, 1 hover, 2 pressed. The array has to exist before the
    // attributes below, which replace single entries and leave the others at their defaults.
    darkness = rt::makeArray({rt::Dynamic(1.0), rt::Dynamic(0.7), rt::Dynamic(0.5)});
    const rt::Dynamic vis = B::attr(x, "visible");
    // Only the exact text "true" counts; an absent attribute or "True" gives false.
    visible = vis.isString() && vis.stringView() == "true";
    if (const rt::Dynamic v = B::attr(x, "brightness"); !v.isNull()) darkness->items[0] = rt::Dynamic(B::number(v));
    if (const rt::Dynamic v = B::attr(x, "hover_brightness"); !v.isNull())
        darkness->items[1] = rt::Dynamic(B::number(v));
    if (const rt::Dynamic v = B::attr(x, "press_brightness"); !v.isNull())
        darkness->items[2] = rt::Dynamic(B::number(v));
    std::vector<rt::Dynamic> bars, knobs;
    // Each pass replaces bar and knob, so they are collected before the next layer is read. Sizes
    // are not collected: what the last layer to set them leaves behind is used.
    for (const rt::Ref<platform::Xml>& layer : B::layers(xml)) {
        getFactories(layer);
        if (!bar.isNull()) bars.push_back(bar);
        if (!knob.isNull()) knobs.push_back(knob);
    }
    bar = B::make(rt::makeArray(std::move(bars)));
    knob = B::make(rt::makeArray(std::move(knobs)));
}

void XMLScrollFactory::getFactories(const rt::Ref<platform::Xml>& xml) {
    using B = XMLButtonFactory;
    const platform::Xml* x = rt::checkNotNull(xml.get());
    bar = knob = rt::Dynamic();
    const rt::Dynamic type = B::attr(x, "type");
    if (type.isString() && type.stringView() == "solid") {
        const rt::Ref<renderer::Point> pad = B::getPadding(xml);
        bar = B::getSolid(B::attr(x, "bar"), pad);
        knob = B::getSolid(B::attr(x, "knob"), pad);
    } else if (type.isString() && type.stringView() == "tile") {
        bar = B::getTile(B::attr(x, "bar"));
        knob = B::getTile(B::attr(x, "knob"));
        // The track tile sets the width and the knob tile the knob's height, each independently.
        // Without a matching tile the earlier value stays.
        if (auto* t = bar.as<TileDrawableFactory>()) width = SkinTiles::tileWidth(rt::Dynamic(t->tile));
        if (auto* t = knob.as<TileDrawableFactory>()) knob_height = SkinTiles::tileHeight(rt::Dynamic(t->tile));
    } else {
        bar = B::get(B::attr(x, "bar"));
        knob = B::get(B::attr(x, "knob"));
        // Both skins stay referenced by these locals while raw pointers to them are in use.
        const rt::Dynamic heldBar = bar, heldKnob = knob;
        auto* barSkin = heldBar.as<StretchDrawableFactory>();
        // -1 marks a width not yet found. This branch decides the width anew for its layer, so it
        // also replaces a width that an earlier layer had set.
        width = barSkin ? barSkin->getMinWidth() : -1;
        if (auto* s = heldKnob.as<StretchDrawableFactory>()) {
            knob_height = s->getFullHeight();
            // The knob's width is used only when the track gave none: with no track skin and a
            // knob 14 wide, width becomes 14.
            if (width < 0) width = s->getMinWidth();
        }
        if (auto* k = heldKnob.as<KnobDrawableFactory>()) {
            knob_height = k->getFullHeight();
            if (width < 0) width = k->getWidth();
        }
        // Neither skin gave a width, so the marker must be replaced before width is used for
        // drawing.
        if (width < 0) width = 10;
    }
}

rt::Ref<display::DisplayObject> XMLScrollFactory::createScrollbar(double height) {
    // Declared outside the call so that the drawable is still referenced when the display object
    // receives it.
    rt::Dynamic keep;
    display::Displayable* d = scrollDrawable(bar, width, height, keep);
    return rt::make<display::DisplayObject>(d);
}

rt::Ref<display::DisplayObject> XMLScrollFactory::createKnob() {
    auto o = rt::make<display::DisplayObject>();
    // Goes through setKnobHeight so that a new knob is drawn in the same way as one resized later.
    setKnobHeight(rt::Dynamic(o), knob_height);
    return o;
}

void XMLScrollFactory::setKnobHeight(const rt::Dynamic& target, double height) {
    // Null and a value of the wrong type are reported as two different script errors, both before
    // anything is changed.
    if (target.isNull()) rt::nullObjectReference();
    auto* o = target.as<display::DisplayObject>();
    if (!o) rt::invalidCast();
    const rt::Dynamic held = target;
    rt::Dynamic keep;
    // The old drawable is replaced rather than scaled. If the skin has no knob look, the object is
    // given a null displayable.
    o->set_displayable(scrollDrawable(knob, width, height, keep));
}

double XMLScrollFactory::getDarkness(int32_t state) {
    // Scripts can replace or shorten the array through its field, so the index is checked against
    // its present length. By default state 1 gives 0.7, while state 3 is out of range and gives 0.
    if (!darkness || state < 0 || state >= static_cast<int32_t>(darkness->items.size())) return 0;
    return rt::argToNumber(darkness->items[static_cast<size_t>(state)]);
}

void XMLScrollFactory::reflect(rt::ClassBuilder<XMLScrollFactory>& c) {
    using X = XMLScrollFactory;
    // Registered under the parent ScrollUI, and by the names that scripts use for these members.
    c.name("com.brellwick.quonda.ui.XMLScrollFactory")
        .parent<scroll::ScrollUI>()
        .ctor<rt::Ref<platform::Xml>>()
        .field("bar", &X::bar)
        .field("knob", &X::knob)
        .field("darkness", &X::darkness)
        .field("width", &X::width)
        .field("knob_height", &X::knob_height)
        .field("visible", &X::visible)
        .method("getFactories", &X::getFactories)
        .method("isAlwaysVisible", &X::isAlwaysVisible)
        .method("getWidth", &X::getWidth)
        .method("getMinKnobHeight", &X::getMinKnobHeight)
        .method("createScrollbar", &X::createScrollbar)
        .method("createKnob", &X::createKnob)
        .method("setKnobHeight", &X::setKnobHeight)
        .method("getDarkness", &X::getDarkness);
}

}  // namespace quonda::ui
