// The display elements of window layouts and the readers they share: rectangles, colours,
// blend modes, the format attributes and the container filler.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/GradientDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/Transform.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/render/MutableTile.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/ui/Check.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/MutableProgressBar.h"
#include "quonda/ui/PointsDisplay.h"
#include "quonda/ui/XMLRead.h"
#include "quonda/ui/XMLScope.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayBase.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::ui {

using common::mutable_::Mutable;
using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

using namespace xmlread;

namespace {

// Converts a script value to the attribute reader. The null check sits here so that callers use
// the pointer without testing it.
IXml* xmlView(const rt::Dynamic& xml) {
    return rt::checkNotNull(xml.as<IXml>());
}

// A null id yields no tile without a lookup. Callers get a null reference and decide for
// themselves whether the element can still be built.
rt::Ref<tile::Tile> xmlTileOf(const rt::String& id) {
    if (id.isNull()) return nullptr;
    return tile::Tile::get(id);
}

// A missing tile becomes a null value instead of stopping the build, so a check or points element
// can be made with one of its two pictures absent.
rt::Dynamic xmlTileDisplay(const rt::Ref<tile::Tile>& t) {
    return t ? t->createDisplay(0, 0) : rt::Dynamic();
}

// Null when the value is of another type. The check element refuses such a null, while
// mutableTile, points and progressBar pass it on to the object they build.
rt::Ref<Mutable> xmlMutableOf(const rt::Dynamic& v) {
    return rt::Ref<Mutable>(v.as<Mutable>());
}

// Writes x and y in every case but touches scale only when an attribute is present. The uniform
// scale goes first so that a single axis can override it: scale="2" with scaleX="3" ends as 3 by
// 2. With scaleAxes false, as for sprite, scaleX and scaleY are ignored.
void xmlPosition(IXml* v, display::DisplayObject* o, const Vars& vars, const Locs& locals, bool scaleAxes) {
    o->set_x(num(v, "x", vars, locals));
    o->set_y(num(v, "y", vars, locals));
    if (has(v, "scale")) {
        const double s = num(v, "scale", vars, locals);
        o->set_scaleX(s);
        o->set_scaleY(s);
    }
    if (!scaleAxes) return;
    if (has(v, "scaleX")) o->set_scaleX(num(v, "scaleX", vars, locals));
    if (has(v, "scaleY")) o->set_scaleY(num(v, "scaleY", vars, locals));
}

// Applies the same precedence as xmlPosition but leaves x and y alone, because the container
// element sets those itself before its children are built.
void xmlScaleOnly(IXml* v, display::DisplayObject* o, const Vars& vars, const Locs& locals) {
    if (has(v, "scale")) {
        const double s = num(v, "scale", vars, locals);
        o->set_scaleX(s);
        o->set_scaleY(s);
    }
    if (has(v, "scaleX")) o->set_scaleX(num(v, "scaleX", vars, locals));
    if (has(v, "scaleY")) o->set_scaleY(num(v, "scaleY", vars, locals));
}

// Publishes the measures of a text for the layout's later attributes.
void xmlPublishBounds(const Vars& vars, const rt::Ref<display::Rectangle2D>& bounds) {
    // Without a variable map there is nowhere to publish to, so the call does nothing.
    if (!vars) return;
    vars->set(S("lastTextBounds"), rt::Dynamic(bounds));
    // The published height is the bottom edge of the bounds, not their plain height: y 2 with
    // height 14 gives 16. Null bounds give 0, so a later expression does not pick up the height of
    // an earlier text.
    double h = 0;
    if (bounds) h = rt::toNumber(bounds->y) + rt::toNumber(bounds->height);
    vars->set(S("lastTextHeight"), rt::Dynamic(h));
}

// Builds a tile element in two steps: find the tile, then obtain a maker function that turns a
// tile and two offsets into a displayable. An eval attribute takes precedence over id, and no tile
// means a null result that applyFormat passes through.
rt::Dynamic xmlMakeTile(IXml* v, const rt::Dynamic& xml, const Vars& vars, const Locs& locals) {
    rt::Ref<tile::Tile> t;
    if (has(v, "eval"))
        t = rt::Ref<tile::Tile>(object(v, "eval", vars, locals).as<tile::Tile>());
    else
        t = xmlTileOf(str(v, "id", vars, locals));
    if (!t) return {};
    // createTileDisplay is a replaceable hook. It does not draw anything itself: it receives the
    // element, vars and locals and must return a function that accepts (tile, offX, offY), as
    // default_createTileDisplay does.
    const rt::Dynamic maker =
        XMLWindow::createTileDisplay.isNull()
            ? XMLWindow::default_createTileDisplay(xml, rt::Dynamic(vars), rt::Dynamic(locals))
            : rt::call(XMLWindow::createTileDisplay, {xml, rt::Dynamic(vars), rt::Dynamic(locals)});
    rt::Ref<display::DisplayObject> o;
    // A still tile calls the maker once, here, with offX and offY. An animated one hands the maker
    // to StaticPlayAnimation instead, and the two offset attributes are not read.
    if (!has(v, "animation")) {
        const int32_t offX = integer(v, "offX", vars, locals);
        const int32_t offY = integer(v, "offY", vars, locals);
        const rt::Dynamic d = rt::call(maker, {rt::Dynamic(t), rt::Dynamic(offX), rt::Dynamic(offY)});
        o = rt::make<display::DisplayObject>(d.as<display::Displayable>());
    } else {
        const rt::String animation = str(v, "animation", vars, locals);
        // The frame rate is parsed as a plain number from the attribute text, so unlike x or scale
        // it cannot use variables. It is 10 when absent.
        const double fps = has(v, "fps") ? EventHandler::parseFloat(v->get(S("fps"))) : 10.0;
        o = rt::make<tile::render::StaticPlayAnimation>(t, animation, fps, rt::Dynamic(), 0, 0, maker);
    }
    xmlPosition(v, o.get(), vars, locals, true);
    return rt::Dynamic(o);
}

// Picks the container class by the first condition that holds: known animation data, then a width
// and height pair, then lerpable="true", then a plain container. Whatever is chosen is filled by
// updateContainer through the same createElement.
rt::Dynamic xmlMakeContainer(IXml* v, const rt::Dynamic& xml, const Vars& vars, const Locs& locals,
                             const rt::Dynamic& createElement) {
    rt::Ref<display::DisplayObjectContainer> o;
    rt::String lerpId;
    if (has(v, "lerp")) {
        // A script result that is no string counts as no animation.
        try {
            // The attribute is first run as a script, which lets a layout compute the id of the
            // animation.
            const rt::Dynamic r = EventHandler::executeViewOrThrow(v, S("lerp"), vars, locals);
            if (r.isString()) lerpId = r.asString();
        } catch (...) {
            // Text that fails to run as a script is taken literally as the id, so a bare name
            // works as well as an expression.
            lerpId = v->get(S("lerp"));
        }
    }
    rt::Dynamic entry;
    // An id without data leaves entry null, and the choice falls through to the other container
    // classes instead of failing.
    if (!lerpId.isNull()) entry = ModHandler::getData(S("lerp"), lerpId);
    if (!entry.isNull()) {
        auto animated = rt::make<lerp::AnimatedObject>();
        animated->tracks = rt::make<lerp::AnimationTracks>();
        animated->tracks->load(entry);
        o = animated;
    } else if (has(v, "width") && has(v, "height")) {
        const double w = num(v, "width", vars, locals);
        const double h = num(v, "height", vars, locals);
        o = rt::make<display::ScissorSprite>(w, h, nullptr, 0, 0);
    } else if (v->get(S("lerpable")) == S("true")) {
        o = rt::make<lerp::LerpSprite>();
    } else {
        o = rt::make<display::DisplayObjectContainer>();
    }
    // Position is set before the children are built, and scale after them, so scripts run during
    // the fill see the container placed but not yet scaled by these attributes.
    o->set_x(num(v, "x", vars, locals));
    o->set_y(num(v, "y", vars, locals));
    XMLWindow::updateContainer(rt::Dynamic(o), xml, vars, locals, createElement);
    xmlScaleOnly(v, o.get(), vars, locals);
    return rt::Dynamic(o);
}

// Reads the rectangle, the value and its bounds, then the look. The bar is made with the size of
// the rectangle and moved to its corner afterwards, so x and y do not enter the constructor.
rt::Dynamic xmlMakeProgressBar(IXml* v, const Vars& vars, const Locs& locals) {
    const rt::Ref<platform::Xml> element = v->getXmlForAttr(S("x"));
    const rt::Dynamic rect = XMLWindow::makeRect(element, 1, vars, locals);
    auto* r = rect.as<display::Rectangle2D>();
    // makeRect gives null when an eval attribute yields something other than a rectangle. No bar
    // is built then.
    if (!r) return {};
    const rt::Ref<Mutable> value = xmlMutableOf(object(v, "value", vars, locals));
    // Lets max and min be either a live value or a constant. An integer such as 100 is wrapped in
    // a Static so that the bar deals with a Mutable in both cases; a value that is neither becomes
    // null.
    auto bound = [&](const char* name) -> rt::Ref<Mutable> {
        const rt::Dynamic m = object(v, name, vars, locals);
        if (m.isInt()) return rt::make<common::mutable_::Static>(m);
        return xmlMutableOf(m);
    };
    const rt::Ref<Mutable> max = bound("max");
    const rt::Ref<Mutable> min = bound("min");
    const rt::Dynamic skin = skinOf(ModHandler::progress_ui, v->get(S("ui")), ModHandler::unknown_progress);
    // Without a color attribute the bar uses all bits set, which is white in the red, green and
    // blue bytes. The cast keeps that bit pattern in a signed integer.
    const int32_t color = has(v, "color") ? XMLWindow::parseColor(rt::Dynamic(v), S("color"), vars, locals)
                                          : static_cast<int32_t>(0xFFFFFFFFu);
    // The two flags have opposite defaults: text appears only on an exact "true", while the
    // background disappears only on an exact "false".
    const bool showText = v->get(S("showText")) == S("true");
    const bool background = v->get(S("background")) != S("false");
    // Folds two attributes into one code: 0 for hideZero, 1 for hideFull, -1 for neither. When
    // both are "true", hideZero wins.
    const int32_t hide = v->get(S("hideZero")) == S("true") ? 0 : v->get(S("hideFull")) == S("true") ? 1 : -1;
    const bool vertical = v->get(S("vertical")) == S("true");
    auto bar = rt::make<MutableProgressBar>(rt::toNumber(r->width), rt::toNumber(r->height), skin, color, value, max,
                                            showText, background, hide, min, vertical);
    bar->set_x(rt::toNumber(r->x));
    bar->set_y(rt::toNumber(r->y));
    return rt::Dynamic(bar);
}

// Layouts come from mods: containers nested past this depth are left empty, so a deep
// layout neither runs the stack out nor builds without end.
constexpr int32_t kMaxContainerDepth = 64;

// Counts the containers being filled, one level for each fill that is running.
class ContainerDepth {
public:
    // The level rises even for a fill that is then refused. The destructor lowers it on each way
    // out, including an exception, so the count stays balanced.
    ContainerDepth() { ++level_; }
    ~ContainerDepth() { --level_; }
    // Copying is forbidden because a copy would lower the level when destroyed without ever having
    // raised it.
    ContainerDepth(const ContainerDepth&) = delete;
    ContainerDepth& operator=(const ContainerDepth&) = delete;

    // False past the limit, with one warning for the level that reached it.
    bool allowed() const {
        // The running fill has already counted itself, so fills at levels 1 to 64 proceed and the
        // one at level 65 is refused.
        if (level_ <= kMaxContainerDepth) return true;
        common::TraceOutput::trace(rt::Dynamic("WARNING: container elements nested deeper than " +
                                               std::to_string(kMaxContainerDepth) + " levels are left empty"),
                                   rt::Dynamic());
        return false;
    }

private:
    // One counter serves all fills, whichever container they work on. Nesting is therefore
    // measured across recursive calls, and it is back at 0 once the outermost fill has ended.
    static inline int32_t level_ = 0;
};

}  // namespace

// Builds one display object by node name and then lets applyFormat add the shared attributes. A
// branch that cannot build its element leaves built null, which comes back as a null result and
// not as an error.
rt::Dynamic XMLWindow::getElement(const rt::Dynamic& xml, const Vars& vars, const Locs& locals,
                                  const rt::Dynamic& createElement_) {
    // The factory matters only to the container branch, which passes it down for its children. A
    // null one is replaced by the default.
    const rt::Dynamic createElement = createElement_.isNull() ? elementFactory() : createElement_;
    IXml* v = xmlView(xml);
    const rt::String name = v->nodeName();  // raises the node-kind error for a non-element
    rt::Dynamic built;
    // Tells applyFormat whether color and colorAdd should act as a tint. It is switched off where
    // the attribute has another use: rect and progressBar take color as their own paint, and
    // tinting on top would apply it twice.
    bool colorFlag = true;
    if (name == S("tile")) {
        built = xmlMakeTile(v, xml, vars, locals);
    } else if (name == S("image")) {
        auto* image = object(v, "image", vars, locals).as<platform::Image>();
        if (image) {
            auto o = rt::make<display::Bitmap>(image, 1);
            xmlPosition(v, o.get(), vars, locals, true);
            built = rt::Dynamic(o);
        }
    } else if (name == S("check")) {
        const rt::Ref<Mutable> m = xmlMutableOf(object(v, "mutable", vars, locals));
        // The type is tested on the current value at build time, so a Mutable that holds a string,
        // for instance, yields no element at all.
        if (m && m->get().isBool()) {
            const rt::Dynamic on = xmlTileDisplay(xmlTileOf(str(v, "on", vars, locals)));
            const rt::Dynamic off = xmlTileDisplay(xmlTileOf(str(v, "off", vars, locals)));
            // Check takes the off picture before the on picture, the reverse of the order in which
            // they are read above.
            auto o = rt::make<Check>(m, off, on);
            xmlPosition(v, o.get(), vars, locals, true);
            built = rt::Dynamic(o);
        }
    } else if (name == S("mutableTile")) {
        const rt::Ref<Mutable> m = xmlMutableOf(object(v, "value", vars, locals));
        const int32_t offX = integer(v, "offX", vars, locals);
        const int32_t offY = integer(v, "offY", vars, locals);
        auto o = rt::make<tile::render::MutableTile>(m, offX, offY);
        xmlPosition(v, o.get(), vars, locals, true);
        built = rt::Dynamic(o);
    } else if (name == S("sprite")) {
        auto* o = object(v, "value", vars, locals).as<display::DisplayObject>();
        if (o) {
            // The object supplied by the script is itself moved, scaled and returned. It is not
            // wrapped, so anyone else holding it sees the change.
            xmlPosition(v, o, vars, locals, false);
            built = rt::Dynamic(o);
        }
    } else if (name == S("points")) {
        const double x = num(v, "x", vars, locals);
        const double y = num(v, "y", vars, locals);
        const rt::Ref<tile::Tile> off = xmlTileOf(str(v, "off", vars, locals));
        const rt::Ref<tile::Tile> on = xmlTileOf(str(v, "on", vars, locals));
        const rt::Ref<Mutable> value = xmlMutableOf(object(v, "value", vars, locals));
        const int32_t max = integer(v, "max", vars, locals);
        const double spacing = num(v, "spacing", vars, locals);
        const rt::Dynamic offD = xmlTileDisplay(off);
        const rt::Dynamic onD = xmlTileDisplay(on);
        const int32_t additional = integer(v, "additional", vars, locals);
        auto o = rt::make<PointsDisplay>(offD, onD, value, max, spacing, additional, nullptr);
        o->set_x(x);
        o->set_y(y);
        built = rt::Dynamic(o);
    } else if (name == S("text")) {
        colorFlag = false;
        const rt::Dynamic d = makeTextDisplayable(xml, vars, locals);
        auto* drawable = d.as<text::MutableTextDisplayable>();
        auto o = rt::make<display::DisplayObject>(drawable);
        // Bounds are published before x and y are evaluated, so a text can place itself by its own
        // lastTextHeight. Swapping the steps would make those expressions see the measures of the
        // previous text.
        xmlPublishBounds(vars, drawable->getBounds());
        o->set_x(num(v, "x", vars, locals));
        o->set_y(num(v, "y", vars, locals));
        built = rt::Dynamic(o);
    } else if (name == S("formattedText")) {
        colorFlag = false;
        const rt::Dynamic d = makeFormattedText(xml, vars, locals);
        auto* o = d.as<text::TileFormattedText>();
        // A formatted text without a displayable publishes null bounds and a height of 0.
        xmlPublishBounds(vars, o->displayable ? o->displayable->getBounds() : nullptr);
        o->set_x(num(v, "x", vars, locals));
        o->set_y(num(v, "y", vars, locals));
        built = d;
    } else if (name == S("rect")) {
        colorFlag = false;
        const rt::Dynamic rect = makeRect(v->getXmlForAttr(S("x")), 1, vars, locals);
        auto* r = rect.as<display::Rectangle2D>();
        const int32_t color =
            has(v, "color") ? parseColor(xml, S("color"), vars, locals) : static_cast<int32_t>(0xFFFFFFFFu);
        // The rectangle goes whole into the displayable, x and y included, so the display object
        // itself is not moved. Setting its position as well would count the offset twice.
        rt::Ref<display::DisplayObject> o;
        if (has(v, "gradient")) {
            const int32_t to = parseColor(xml, S("gradient"), vars, locals);
            o = rt::make<display::DisplayObject>(rt::make<display::GradientDisplayable>(color, to, r).get());
        } else {
            o = rt::make<display::DisplayObject>(rt::make<display::RectangleDisplayable>(color, r).get());
        }
        built = rt::Dynamic(o);
    } else if (name == S("border")) {
        const rt::Dynamic rect = makeRect(v->getXmlForAttr(S("x")), 1, vars, locals);
        if (auto* r = rect.as<display::Rectangle2D>()) {
            const rt::Dynamic skin = skinOf(ModHandler::window_ui, v->get(S("ui")), EmptyDrawableFactory::none);
            // The drawable is created from width and height alone, so here, unlike rect, the
            // corner has to be set on the display object.
            const rt::Dynamic d = DrawableFactory::createFrom(skin, rt::toNumber(r->width), rt::toNumber(r->height));
            auto o = rt::make<display::DisplayObject>(d.as<display::Displayable>());
            o->set_x(rt::toNumber(r->x));
            o->set_y(rt::toNumber(r->y));
            built = rt::Dynamic(o);
        }
    } else if (name == S("progressBar")) {
        colorFlag = false;
        built = xmlMakeProgressBar(v, vars, locals);
    } else if (name == S("container")) {
        built = xmlMakeContainer(v, xml, vars, locals, createElement);
    } else {
        // An unknown node name returns null before any formatting. The fill callback adds only
        // display objects, so such an element is skipped.
        return {};
    }
    return applyFormat(xml, built, vars, locals, colorFlag);
}

// Fixes the factory argument to null, which makes getElement use the default factory for nested
// containers.
rt::Dynamic XMLWindow::getElement_(const rt::Dynamic& xml, const Vars& vars, const Locs& locals) {
    return getElement(xml, vars, locals, rt::Dynamic());
}

// Wraps getElement_ as a script function of three arguments: element, vars and locals. This is the
// signature a custom createElement must accept too, since updateContainer calls both in the same
// way.
rt::Dynamic XMLWindow::elementFactory() {
    return rt::makeFunction(
        [](rt::Args a) {
            return getElement_(rt::argOr(a, 0), rt::argOr(a, 1).asRef<rt::StringMap>(),
                                rt::argOr(a, 2).asRef<script::Locals>());
        },
        3);
}

// Gives either the result of eval or a rectangle put together from four optional attributes. A
// null element is not accepted.
rt::Dynamic XMLWindow::makeRect(const rt::Ref<platform::Xml>& element, int32_t scale, const Vars& vars,
                                const Locs& locals) {
    rt::checkNotNull(element.get());
    if (element->exists(S("eval"))) {
        // An evaluated rectangle is returned as it is, without the scale. Any other result turns
        // into null, which the callers that can do without a rectangle test for.
        const rt::Dynamic r = EventHandler::executeOrReport(element, S("eval"), vars, locals);
        return r.as<display::Rectangle2D>() ? r : rt::Dynamic();
    }
    // Scale multiplies only attributes that are present. With scale 2, width="50" gives 100, while
    // an absent width stays at 9999 and an absent x at 0.
    auto part = [&](const char* name, double absent) {
        if (!element->exists(S(name))) return absent;
        return EventHandler::evalFloat(element, S(name), vars, locals) * scale;
    };
    const double x = part("x", 0), y = part("y", 0), w = part("width", 9999), h = part("height", 9999);
    return rt::Dynamic(rt::make<display::Rectangle2D>(x, y, w, h));
}

int32_t XMLWindow::parseColor(const rt::Dynamic& xml, const rt::String& name, const Vars& vars, const Locs& locals) {
    return EventHandler::evalColorI(xmlView(xml), name, vars, locals);
}

rt::Dynamic XMLWindow::getBlendMode(const rt::String& name) {
    if (name.isNull()) return {};
    return rt::Dynamic(renderer::BlendMode::parse(name));
}

// Anything but an array leaves the target unchanged. The array is read by position as hue,
// saturation, brightness and contrast.
void XMLWindow::setHSV(const rt::Dynamic& target, const rt::Dynamic& hsv) {
    auto* array = hsv.as<rt::ArrayBase>();
    if (!array) return;
    auto* t = rt::checkNotNull(target.as<display::Animatable>());
    display::ColorTransform& c = *rt::checkNotNull(t->colorTransform.get());
    // Short arrays are padded with 0: [30, 10] sets hue 30 and saturation 10, and resets
    // brightness and contrast to 0.
    auto at = [&](int32_t i) { return i < array->length() ? rt::toNumber(array->get(i)) : 0.0; };
    c.set_hue(at(0));
    c.set_saturation(at(1));
    c.set_brightness(at(2));
    c.set_contrast(at(3));
}

rt::Dynamic XMLWindow::applyFormat(const rt::Dynamic& xml, const rt::Dynamic& target, const Vars& vars,
                                   const Locs& locals, bool colorFlag) {
    if (target.isNull()) return {};
    IXml* v = xmlView(xml);
    // The element is stored under the literal text of its name attribute before the remaining
    // attributes are evaluated, so those expressions, and later elements sharing vars, can refer
    // to it.
    if (has(v, "name") && vars) vars->set(v->get(S("name")), target);
    if (has(v, "blend")) {
        // Blending needs a full DisplayObject, whereas applyFormatBasic is content with an
        // Animatable.
        auto* o = rt::checkNotNull(target.as<display::DisplayObject>());
        o->blendMode = renderer::BlendMode::parse(v->get(S("blend")));
    }
    applyFormatBasic(xml, target, vars, locals, colorFlag);
    return target;
}

rt::Dynamic XMLWindow::applyFormatBasic(const rt::Dynamic& xml, const rt::Dynamic& target, const Vars& vars,
                                        const Locs& locals, bool colorFlag) {
    if (target.isNull()) return {};
    IXml* v = xmlView(xml);
    auto* t = rt::checkNotNull(target.as<display::Animatable>());
    if (has(v, "alpha")) t->set_alpha(num(v, "alpha", vars, locals));
    if (has(v, "rotation")) t->set_rotation(num(v, "rotation", vars, locals));
    if (has(v, "center_x")) rt::checkNotNull(t->transform.get())->set_center_x(num(v, "center_x", vars, locals));
    if (has(v, "center_y")) rt::checkNotNull(t->transform.get())->set_center_y(num(v, "center_y", vars, locals));
    if (has(v, "hsv")) {
        const rt::Dynamic value = object(v, "hsv", vars, locals);
        // A result that is no array is replaced by null, which setHSV ignores.
        setHSV(target, value.as<rt::ArrayBase>() ? value : rt::Dynamic());
    }
    // One attribute is enough to enter, and then both halves of the transform are written: the
    // multipliers and the additions. A missing colorTransform skips the step.
    if (colorFlag && (has(v, "color") || has(v, "colorAdd")) && t->colorTransform) {
        display::ColorTransform& c = *t->colorTransform;
        if (has(v, "color")) {
            // white names the channel level that counts as full strength. With white="204" the
            // factor is 255 / 204 = 1.25, so a red byte of 204 becomes 0.8 * 1.25 = 1.0.
            const double w = has(v, "white") ? 255 / num(v, "white", vars, locals) : 1.0;
            const auto col = static_cast<uint32_t>(parseColor(xml, S("color"), vars, locals));
            c.set_red(((col >> 16) & 255) / 255.0 * w);
            c.set_green(((col >> 8) & 255) / 255.0 * w);
            c.set_blue((col & 255) / 255.0 * w);
        } else {
            // With only colorAdd given, the multipliers go back to 1, so no earlier tint is left
            // on the target.
            c.set_blue(1);
            c.set_green(1);
            c.set_red(1);
        }
        if (has(v, "colorAdd")) {
            const auto col = static_cast<uint32_t>(parseColor(xml, S("colorAdd"), vars, locals));
            c.set_redAdd(((col >> 16) & 255) / 255.0);
            c.set_greenAdd(((col >> 8) & 255) / 255.0);
            c.set_blueAdd((col & 255) / 255.0);
        } else {
            // With only color given, the additions are cleared for the same reason.
            c.set_blueAdd(0);
            c.set_greenAdd(0);
            c.set_redAdd(0);
        }
    }
    return target;
}

rt::Dynamic XMLWindow::controlsFromVars(const Vars& vars, const Locs& locals) {
    rt::Dynamic candidate;
    bool found = false;
    // Locals take precedence over vars. Once a local with a value is found, vars is not consulted,
    // even if the entry has no cell and the candidate stays null.
    if (locals) {
        if (script::Locals::Entry* e = locals->find(script::Names::intern("container")); e && !e->value.isNull()) {
            candidate = e->cell ? e->cell->r : rt::Dynamic();
            found = true;
        }
    }
    if (!found && vars) candidate = vars->get(S("container"));
    // The candidate must be a Container. Any other value, or none, gives null.
    if (auto* c = candidate.as<Container>()) return c->getControls();
    return {};
}

// Builds each child element with the factory and adds the results to the container. For nested
// container elements this recurses through getElement and xmlMakeContainer, which is why the depth
// is counted here.
void XMLWindow::updateContainer(const rt::Dynamic& container, const rt::Dynamic& xml, const Vars& vars,
                                  const Locs& locals, const rt::Dynamic& createElement) {
    auto* target = rt::checkNotNull(container.as<display::DisplayObjectContainer>());
    IXml* view = xmlView(xml);
    // The guard must stay a named local that lives to the end of the function, so that fills
    // started from handleElements count on top of this one.
    ContainerDepth depth;
    if (!depth.allowed()) return;
    // Child scripts find the container being filled under this name.
    ScopedVar scope(vars, "container", container);
    const rt::Dynamic make = createElement.isNull() ? elementFactory() : createElement;
    const rt::Dynamic holder(target);
    const rt::Dynamic callback = rt::CapturingFunction::make(
        {holder, make, rt::Dynamic(vars), rt::Dynamic(locals)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!element) return rt::Dynamic(false);
            // The callback receives a raw element and its path text. They are joined into an
            // XmlPath because the factory reads its element through IXml.
            auto path = rt::make<XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            const rt::Dynamic d = rt::call(held[1], {rt::Dynamic(path), held[2], held[3]});
            // A null result or a value of another type is dropped here without an error.
            if (auto* o = d.as<display::DisplayObject>()) held[0].as<display::DisplayObjectContainer>()->addChild(o);
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(view->elements(), callback, rt::Dynamic(), vars, locals);
}

// The default hook ignores element, vars and locals and returns the same kind of function in all
// cases: it draws the tile it is given at the two integer offsets.
rt::Dynamic XMLWindow::default_createTileDisplay(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {
    return rt::makeFunction(
        [](rt::Args a) {
            auto* t = rt::checkNotNull(rt::argOr(a, 0).as<tile::Tile>());
            return t->createDisplay(rt::toInt(rt::argOr(a, 1)), rt::toInt(rt::argOr(a, 2)));
        },
        3);
}

}  // namespace quonda::ui
