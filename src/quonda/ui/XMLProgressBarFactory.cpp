/*
 * Builds a progress bar's background and fill from a skin element, and works out how long the fill
 * is for a given progress. The constructor gathers the looks of the element and its children
 * through getFactories, stacks them with the button skin's static helpers, and then reads the
 * sizes and text settings of the outer element. The create methods make the drawables; colour is
 * applied separately through setProgress and setBG.
 */
#include "quonda/ui/XMLProgressBarFactory.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/SkinTiles.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "quonda/ui/XMLButtonFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

namespace {

// A missing look gives null instead of an empty drawable.
rt::Dynamic progressLook(const rt::Dynamic& factory, double w, double h) {
    if (factory.isNull()) return {};
    return DrawableFactory::createFrom(factory, w, h);
}

}  // namespace

XMLProgressBarFactory::XMLProgressBarFactory(const rt::Ref<platform::Xml>& xml) {
    using B = XMLButtonFactory;
    const platform::Xml* x = rt::checkNotNull(xml.get());
    width = 128;
    height = 16;
    if (const rt::Dynamic v = B::attr(x, "white"); !v.isNull()) white = B::number(v);
    if (const rt::Dynamic v = B::attr(x, "min"); !v.isNull()) min = B::number(v);
    std::vector<rt::Dynamic> bgs, fills;
    // bg and progress serve as the output of getFactories on each pass and are copied out before
    // the next pass clears them. They receive the stacked looks after the loop.
    for (const rt::Ref<platform::Xml>& layer : B::layers(xml)) {
        getFactories(layer);
        if (!bg.isNull()) bgs.push_back(bg);
        if (!progress.isNull()) fills.push_back(progress);
    }
    bg = B::make(rt::makeArray(std::move(bgs)));
    progress = B::make(rt::makeArray(std::move(fills)));
    if (const rt::Dynamic v = B::attr(x, "width"); !v.isNull()) width = B::number(v);
    // max is written as a fill length in pixels but stored relative to the bar's end, so width has
    // to be final before this line. With width 128, max="120" is stored as -8.
    if (const rt::Dynamic v = B::attr(x, "max"); !v.isNull()) max = B::number(v) - width;
    if (const rt::Dynamic v = B::attr(x, "height"); !v.isNull()) height = B::number(v);
    if (const rt::Dynamic v = B::attr(x, "bg_white"); !v.isNull()) bg_white = B::number(v);
    if (const rt::Dynamic v = B::attr(x, "text_multiplier"); !v.isNull()) text_multiplier = B::number(v);
    if (const rt::Dynamic v = B::attr(x, "text_size"); !v.isNull()) text_size = B::number(v);
    if (const rt::Dynamic v = B::attr(x, "text_offset"); !v.isNull()) text_offset = B::integer(v);
    if (const rt::Dynamic v = B::attr(x, "font"); !v.isNull()) font = v;
}

void XMLProgressBarFactory::getFactories(const rt::Ref<platform::Xml>& xml) {
    using B = XMLButtonFactory;
    const platform::Xml* x = rt::checkNotNull(xml.get());
    // Without this reset, a layer that names no fill would hand on the fill of the layer before
    // it.
    bg = progress = rt::Dynamic();
    const rt::Dynamic type = B::attr(x, "type");
    if (type.isString() && type.stringView() == "solid") {
        const rt::Ref<renderer::Point> pad = B::getPadding(xml);
        // In a solid layer both looks exist even when their attribute is absent, because getSolid
        // reads an absent colour as 0.
        bg = B::getSolid(B::attr(x, "bg"), pad);
        progress = B::getSolid(B::attr(x, "progress"), pad);
    } else if (type.isString() && type.stringView() == "tile") {
        bg = B::getTile(B::attr(x, "bg"));
        progress = B::getTile(B::attr(x, "progress"));
        // The background alone sets the size; a fill tile of another size changes neither width
        // nor height. Later layers replace the size set by earlier ones.
        if (auto* t = bg.as<TileDrawableFactory>()) {
            const rt::Dynamic tile = t->tile;
            width = SkinTiles::tileWidth(tile);
            height = SkinTiles::tileHeight(tile);
        }
    } else {
        bg = B::get(B::attr(x, "bg"));
        progress = B::get(B::attr(x, "progress"));
        if (auto* s = bg.as<StretchDrawableFactory>()) {
            // Keeps the skin referenced while it is used through the raw pointer s.
            const rt::Dynamic held = bg;
            width = s->getMinWidth();
            height = s->getMinHeight();
        }
    }
}

// The colour argument is unused here and in createProgress: the look is made uncoloured, and setBG
// or setProgress tints it.
rt::Dynamic XMLProgressBarFactory::createBG(double w, double h, int32_t) {
    return progressLook(bg, w, h);
}

rt::Dynamic XMLProgressBarFactory::createProgress(double w, double h, int32_t) {
    return progressLook(progress, w, h);
}

void XMLProgressBarFactory::setProgress(const rt::Dynamic& displayObject, int32_t color) {
    tint(displayObject, color, white);
}

void XMLProgressBarFactory::setBG(const rt::Dynamic& displayObject, int32_t color) {
    // bg_white starts at 0, so a background keeps its own colours unless the skin asks for
    // tinting. The fill has no such condition and is tinted in every case.
    if (bg_white > 0) tint(displayObject, color, bg_white);
}

double XMLProgressBarFactory::getPercent(double p, double length) {
    // Blends linearly between the fill's share of the bar at p 0 and at p 1. With min 4, max -8
    // and length 128 these are 0.03125 and 0.9375, or 4 and 120 pixels; p 0.5 gives 0.484375, or
    // 62 pixels. On a bar of length 256 the full fill ends at 248, so the gap of 8 pixels stays.
    // length must not be 0, and p is not clamped.
    return min / length * (1 - p) + (max / length + 1) * p;
}

int32_t XMLProgressBarFactory::getTextSize(double barHeight) {
    // A bar height of 17 with text_size 0.5 gives 8.5 and so a size of 8.
    return rt::truncateToInt32(std::floor(barHeight * text_size));
}

rt::Dynamic XMLProgressBarFactory::getFont() {
    // The skin stores just the name and looks it up on each call, so the result is the font held
    // under that name at that moment. An unknown name gives null, like an absent one.
    if (font.isNull()) return {};
    // The registry keeps each name's font in an observable value; the skin hands out the font.
    const rt::Ref<common::mutable_::Mutable> observed = common::FontManager::get(rt::argToString(font));
    return observed ? observed->get() : rt::Dynamic();
}

void XMLProgressBarFactory::reflect(rt::ClassBuilder<XMLProgressBarFactory>& c) {
    using X = XMLProgressBarFactory;
    // Scripts reach the members by these strings. Fields such as min and max are open to writing,
    // and getPercent uses the new values on its next call; max then has to be given in its stored
    // form, relative to the bar's end.
    c.name("com.brellwick.quonda.ui.XMLProgressBarFactory")
        .parent<ProgressBarFactory>()
        .ctor<rt::Ref<platform::Xml>>()
        .field("bg", &X::bg)
        .field("progress", &X::progress)
        .field("white", &X::white)
        .field("min", &X::min)
        .field("max", &X::max)
        .field("width", &X::width)
        .field("height", &X::height)
        .field("bg_white", &X::bg_white)
        .field("text_multiplier", &X::text_multiplier)
        .field("text_size", &X::text_size)
        .field("text_offset", &X::text_offset)
        .field("font", &X::font)
        .method("getFactories", &X::getFactories)
        .method("createBG", &X::createBG)
        .method("createProgress", &X::createProgress)
        .method("setProgress", &X::setProgress)
        .method("setBG", &X::setBG)
        .method("getPercent", &X::getPercent)
        .method("defaultWidth", &X::defaultWidth)
        .method("defaultHeight", &X::defaultHeight)
        .method("textMultiplier", &X::textMultiplier)
        .method("getTextSize", &X::getTextSize)
        .method("getTextOffsetY", &X::getTextOffsetY)
        .method("getFont", &X::getFont);
}

}  // namespace quonda::ui
