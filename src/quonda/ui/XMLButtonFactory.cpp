/*
 * Turns a skin element into drawable factories for a button's four states and the style of its
 * label. The constructor visits the element and its direct children, lets getFactories leave each
 * one's looks in the bg, hover, pressed and disabled fields, collects them, and folds each list
 * back into the same field through make. Attributes of the outer element are read after that, so
 * an explicit size replaces one taken from a look. The create methods later draw from the folded
 * fields at the size they are given.
 */
#include "quonda/ui/XMLButtonFactory.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/Xml.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Point.h"
#include "quonda/text/TextFormat.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/CompoundDrawableFactory.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/SkinTiles.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using data::ModHandler;
using eventscript::EventHandler;

namespace {

// Shared by the four create methods. A state without a factory gives null here, with no fallback
// to the normal look, so callers have to handle a missing state themselves.
rt::Dynamic lookOf(const rt::Dynamic& factory, double w, double h) {
    if (factory.isNull()) return {};
    return DrawableFactory::createFrom(factory, w, h);
}

// Null looks stay out of the lists because make decides by their length: a layer without a hover
// look must not turn a single hover look into a compound.
void addLook(std::vector<rt::Dynamic>& list, const rt::Dynamic& look) {
    if (!look.isNull()) list.push_back(look);
}

}  // namespace

rt::Dynamic XMLButtonFactory::attr(const platform::Xml* xml, const char* name) {
    rt::checkNotNull(xml);
    return xml->get(rt::String(name));
}

int32_t XMLButtonFactory::hexColor(const rt::Dynamic& text) {
    if (text.isNull()) return 0;
    // Skin elements write the digits without a prefix: ff8000 is parsed as 0xff8000, which is
    // 16744448.
    return EventHandler::parseInt(rt::String("0x" + rt::argToString(text).str()));
}

double XMLButtonFactory::number(const rt::Dynamic& text) {
    return EventHandler::parseFloat(rt::argToString(text));
}

int32_t XMLButtonFactory::integer(const rt::Dynamic& text) {
    return EventHandler::parseInt(rt::argToString(text));
}

int32_t XMLButtonFactory::alignOf(const rt::Dynamic& text) {
    // An absent attribute is null rather than a string, so it takes this exit too. The comparisons
    // below are case-sensitive: "Left" gives 1.
    if (!text.isString()) return 1;
    const std::string_view t = text.stringView();
    if (t == "left") return 0;
    if (t == "right") return 2;
    return 1;
}

std::vector<rt::Ref<platform::Xml>> XMLButtonFactory::layers(const rt::Ref<platform::Xml>& xml) {
    rt::checkNotNull(xml.get());
    // The element goes in ahead of its children, which puts its looks first in every list built
    // from the layers. Children of children are not visited.
    std::vector<rt::Ref<platform::Xml>> out{xml};
    const rt::Dynamic children = xml->elementsNamed(rt::String("child"));
    if (auto* list = children.as<rt::ArrayObj>())
        for (const rt::Dynamic& c : list->items)
            if (auto child = c.asRef<platform::Xml>()) out.push_back(std::move(child));
    return out;
}

XMLButtonFactory::XMLButtonFactory(const rt::Ref<platform::Xml>& xml) {
    rt::checkNotNull(xml.get());
    width = 20;
    // A script may assign TextFormat.SIZE: the static read here is the one it writes.
    height = text::TextFormat::SIZE;
    // getFactories overwrites the same four fields on each pass, so every layer's looks have to be
    // copied into these lists before the next layer is read.
    std::vector<rt::Dynamic> bgs, hovers, presseds, disableds;
    for (const rt::Ref<platform::Xml>& layer : layers(xml)) {
        getFactories(layer);
        addLook(bgs, bg);
        addLook(hovers, hover);
        addLook(presseds, pressed);
        addLook(disableds, disabled);
    }
    // The fields change meaning here: during the loop they held the looks of one layer, from now
    // on they hold the whole stack.
    bg = make(rt::makeArray(std::move(bgs)));
    hover = make(rt::makeArray(std::move(hovers)));
    pressed = make(rt::makeArray(std::move(presseds)));
    disabled = make(rt::makeArray(std::move(disableds)));
    const platform::Xml* x = xml.get();
    // From here on only the outer element counts; a color or size on a "child" element has no
    // effect. An absent attribute leaves the field at its initial value, such as -1 for color.
    if (const rt::Dynamic v = attr(x, "color"); !v.isNull()) color = hexColor(v);
    if (const rt::Dynamic v = attr(x, "size"); !v.isNull()) size = integer(v);
    align = alignOf(attr(x, "align"));
    if (const rt::Dynamic v = attr(x, "dropShadow"); !v.isNull()) dropShadow = number(v);
    if (const rt::Dynamic v = attr(x, "dropShadowColor"); !v.isNull()) dropShadowColor = hexColor(v);
    if (const rt::Dynamic v = attr(x, "blend"); !v.isNull()) blendMode = renderer::BlendMode::parse(rt::argToString(v));
    // Read after the loop because getFactories also writes width and height, the last layer with a
    // measurable normal look winning. With a 32 wide tile and width="50" the result is 50; without
    // the attribute it stays 32.
    if (const rt::Dynamic v = attr(x, "width"); !v.isNull()) width = number(v);
    if (const rt::Dynamic v = attr(x, "height"); !v.isNull()) height = number(v);
    if (const rt::Dynamic v = attr(x, "pressY"); !v.isNull()) pressY = number(v);
}

// Works on the fields rather than returning a result, so calling it on a finished skin replaces
// the stacked looks with those of this one element. The label style is left alone.
void XMLButtonFactory::getFactories(const rt::Ref<platform::Xml>& xml) {
    const platform::Xml* x = rt::checkNotNull(xml.get());
    // Cleared first, so that a look of the previous layer cannot remain and be collected a second
    // time.
    bg = hover = pressed = disabled = rt::Dynamic();
    const rt::Dynamic type = attr(x, "type");
    // The view does not own its characters; type has to outlive kind.
    const std::string_view kind = type.isString() ? type.stringView() : std::string_view();
    if (type.isString() && kind == "solid") {
        const rt::Ref<renderer::Point> pad = getPadding(xml);
        // getSolid gives a look even for an absent attribute, with colour 0. A solid layer
        // therefore adds an entry to all four state lists, while the other two kinds skip the
        // states they don't name.
        bg = getSolid(attr(x, "default"), pad);
        hover = getSolid(attr(x, "hover"), pad);
        pressed = getSolid(attr(x, "pressed"), pad);
        disabled = getSolid(attr(x, "disabled"), pad);
    } else if (type.isString() && kind == "tile") {
        bg = getTile(attr(x, "default"));
        // Only the normal look decides the size. When no tile was found the cast fails and the
        // size of an earlier layer, or the default, stays.
        if (auto* t = bg.as<TileDrawableFactory>()) {
            const rt::Dynamic tile = t->tile;
            width = SkinTiles::tileWidth(tile);
            height = SkinTiles::tileHeight(tile);
        }
        hover = getTile(attr(x, "hover"));
        pressed = getTile(attr(x, "pressed"));
        disabled = getTile(attr(x, "disabled"));
    } else {
        bg = get(attr(x, "default"));
        if (auto* s = bg.as<StretchDrawableFactory>()) {
            // A second reference to the skin, so that the raw pointer s does not depend on the bg
            // field alone during the two calls.
            const rt::Dynamic held = bg;
            width = s->getMinWidth();
            height = s->getMinHeight();
        }
        hover = get(attr(x, "hover"));
        pressed = get(attr(x, "pressed"));
        disabled = get(attr(x, "disabled"));
    }
}

rt::Dynamic XMLButtonFactory::createBG(double w, double h) {
    return lookOf(bg, w, h);
}

rt::Dynamic XMLButtonFactory::createHover(double w, double h) {
    return lookOf(hover, w, h);
}

rt::Dynamic XMLButtonFactory::createPressed(double w, double h) {
    return lookOf(pressed, w, h);
}

rt::Dynamic XMLButtonFactory::createDisabled(double w, double h) {
    return lookOf(disabled, w, h);
}

rt::Ref<renderer::BlendMode> XMLButtonFactory::getBlendMode() {
    return blendMode;
}

rt::Dynamic XMLButtonFactory::make(const rt::Ref<rt::ArrayObj>& factories) {
    const rt::ArrayObj* list = rt::checkNotNull(factories.get());
    if (list->items.empty()) return {};
    // A single look is returned unwrapped, so it keeps its own type and can still be recognised by
    // a cast; a stack of two or more cannot.
    if (list->items.size() == 1) return list->items.front();
    return rt::Dynamic(rt::make<CompoundDrawableFactory>(factories));
}

rt::Dynamic XMLButtonFactory::get(const rt::Dynamic& id) {
    if (id.isNull()) return {};
    return ModHandler::getWindowUI(rt::argToString(id));
}

rt::Dynamic XMLButtonFactory::getTile(const rt::Dynamic& text) {
    if (text.isNull()) return {};
    const std::string s = rt::argToString(text).str();
    std::string name = s;
    double x = 0, y = 0;
    // Splits at the last colon, so the name may contain colons itself: "a:b:3,4" gives the name
    // "a:b" with x 3 and y 4. A colon in first place does not split, and the whole text is the
    // name.
    const size_t colon = s.rfind(':');
    if (colon != std::string::npos && colon != 0) {
        name = s.substr(0, colon);
        const std::string offsets = s.substr(colon + 1);
        const size_t comma = offsets.find(',');
        // The name is already cut at this point. If the part after the colon has no comma, or
        // starts with one, it is dropped and both offsets stay 0.
        if (comma != std::string::npos && comma != 0) {
            x = EventHandler::parseFloat(rt::String(offsets.substr(0, comma)));
            y = EventHandler::parseFloat(rt::String(offsets.substr(comma + 1)));
        }
    }
    const rt::Ref<tile::Tile> picture = tile::Tile::get(rt::String(name));
    if (!picture) return {};
    return rt::Dynamic(rt::make<TileDrawableFactory>(rt::Dynamic(picture), x, y));
}

rt::Ref<renderer::Point> XMLButtonFactory::getPadding(const rt::Ref<platform::Xml>& xml) {
    const platform::Xml* x = rt::checkNotNull(xml.get());
    auto pad = rt::make<renderer::Point>(0, 0, 0, 0);
    // The common value goes in first and each side may then replace its own: padding="4" with
    // padLeft="10" gives x 10 and y, z and w 4. x is left, y top, z right and w bottom.
    if (const rt::Dynamic v = attr(x, "padding"); !v.isNull()) pad->x = pad->y = pad->z = pad->w = number(v);
    if (const rt::Dynamic v = attr(x, "padLeft"); !v.isNull()) pad->x = number(v);
    if (const rt::Dynamic v = attr(x, "padRight"); !v.isNull()) pad->z = number(v);
    if (const rt::Dynamic v = attr(x, "padTop"); !v.isNull()) pad->y = number(v);
    if (const rt::Dynamic v = attr(x, "padBottom"); !v.isNull()) pad->w = number(v);
    if (pad->x == 0 && pad->y == 0 && pad->z == 0 && pad->w == 0) return nullptr;
    return pad;
}

rt::Dynamic XMLButtonFactory::getSolid(const rt::Dynamic& color, const rt::Ref<renderer::Point>& pad) {
    return rt::Dynamic(rt::make<SolidDrawableFactory>(hexColor(color), true, pad));
}

void XMLButtonFactory::reflect(rt::ClassBuilder<XMLButtonFactory>& c) {
    using X = XMLButtonFactory;
    // These strings are the names scripts use, so renaming a member in C++ must not change them.
    // The fields are exposed directly: a script that sets width changes what defaultWidth returns.
    c.name("com.brellwick.quonda.ui.XMLButtonFactory")
        .ctor<rt::Ref<platform::Xml>>()
        .field("bg", &X::bg)
        .field("hover", &X::hover)
        .field("pressed", &X::pressed)
        .field("disabled", &X::disabled)
        .field("color", &X::color)
        .field("size", &X::size)
        .field("align", &X::align)
        .field("blendMode", &X::blendMode)
        .field("dropShadow", &X::dropShadow)
        .field("dropShadowColor", &X::dropShadowColor)
        .field("width", &X::width)
        .field("height", &X::height)
        .field("pressY", &X::pressY)
        .method("getFactories", &X::getFactories)
        .method("defaultWidth", &X::defaultWidth)
        .method("defaultHeight", &X::defaultHeight)
        .method("createBG", &X::createBG)
        .method("createHover", &X::createHover)
        .method("createPressed", &X::createPressed)
        .method("createDisabled", &X::createDisabled)
        .method("getTextColor", &X::getTextColor)
        .method("getTextSize", &X::getTextSize)
        .method("getTextAlign", &X::getTextAlign)
        .method("getFont", &X::getFont)
        .method("getDropShadow", &X::getDropShadow)
        .method("getDropShadowColor", &X::getDropShadowColor)
        .method("getBlendMode", &X::getBlendMode)
        .method("getPressY", &X::getPressY)
        .staticMethod("make", &X::make)
        .staticMethod("get", &X::get)
        .staticMethod("getTile", &X::getTile)
        .staticMethod("getPadding", &X::getPadding)
        .staticMethod("getSolid", &X::getSolid);
}

}  // namespace quonda::ui
