#include "quonda/text/TileFormattedText.h"

#include <cmath>
#include <string>

#include "platform/Image.h"
#include "quonda/EventHandler.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/renderer/Color.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/CharacterPos.h"
#include "quonda/text/Font.h"
#include "quonda/text/FontAttributes.h"
#include "quonda/text/LinkCharacter.h"
#include "quonda/text/TextFormat.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::text {

rt::Ref<rt::StringMap>& TileFormattedText::MAPPING = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

namespace {

// Width of a drawn key glyph: the key renderer's WIDTH, 32 while there is none.
double keyWidth() {
    const rt::Dynamic w = staticByName("com.brellwick.quonda.ui.KeyRenderer", "WIDTH");
    return w.isNumber() ? w.asNumber() : 32;
}

// A float parameter: the leading number, not-a-number when there is none.
double floatParam(std::string_view v) {
    bool ok = false;
    const double d = leadingFloat(v, &ok);
    return ok ? d : std::nan("");
}

struct Params {
    int32_t fps = 10;
    bool hasHsv = false;
    std::vector<double> hsv;
    double height = 0;
    double scaleX = 1;
    double scaleY = 1;
    rt::String anim;
    double r = 1, g = 1, b = 1;
};

Params paramsOf(const std::vector<std::string>& pieces, double defaultHeight) {
    Params p;
    bool flip = false, ignoreHeight = false, heightGiven = false;
    double scale = 1, colorScale = 1;
    int32_t color = 0xFFFFFF;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece == "flip") {
            flip = true;
        } else if (piece == "ignoreHeight") {
            ignoreHeight = true;
        } else if (const size_t eq = piece.find('='); eq != std::string::npos) {
            const std::string key = piece.substr(0, eq);
            const std::string_view v = std::string_view(piece).substr(eq + 1);
            if (key == "anim") {
                p.anim = rt::String(v);
            } else if (key == "fps") {
                p.fps = leadingInt(v);
            } else if (key == "scale") {
                scale = floatParam(v);
            } else if (key == "height") {
                p.height = floatParam(v);
                heightGiven = true;
            } else if (key == "color") {
                color = leadingInt("0x" + std::string(v));
            } else if (key == "colorScale") {
                colorScale = floatParam(v);
            } else if (key == "hsv") {
                const auto parts = TileFormattedText::split(v, ',');
                if (parts.size() > 2) {
                    p.hasHsv = true;
                    p.hsv.clear();
                    for (const std::string& part : parts) p.hsv.push_back(floatParam(part));
                }
            }
        }
    }
    if (!heightGiven) p.height = scale * defaultHeight;
    if (ignoreHeight) p.height = -std::fabs(p.height);
    p.r = ((color >> 16) & 255) / 255.0 * colorScale;
    p.g = ((color >> 8) & 255) / 255.0 * colorScale;
    p.b = (color & 255) / 255.0 * colorScale;
    p.scaleX = flip ? -scale : scale;
    p.scaleY = scale;
    return p;
}

// Scale, colour and hue shift of an inline object. The hue shift is the XML windows' own,
// reached by name: while they are not registered an element keeps its plain colours.
void dress(display::DisplayObject* o, const Params& p) {
    o->set_scaleX(p.scaleX);
    o->set_scaleY(p.scaleY);
    display::ColorTransform* c = rt::checkNotNull(o->colorTransform.get());
    if (c->red != p.r) c->set_red(p.r);
    if (c->green != p.g) c->set_green(p.g);
    if (c->blue != p.b) c->set_blue(p.b);
    if (!p.hasHsv) return;
    const rt::Dynamic setHSV = staticByName("com.brellwick.quonda.ui.XMLWindow", "setHSV");
    if (setHSV.isNull()) return;
    std::vector<rt::Dynamic> values(p.hsv.begin(), p.hsv.end());
    rt::call(setHSV, {rt::Dynamic(rt::Ref<display::DisplayObject>(o)), rt::Dynamic(rt::makeArray(std::move(values)))});
}

rt::Dynamic makeNull() {
    return rt::Dynamic(rt::make<display::DisplayObject>());
}

rt::Dynamic readOrNull(const rt::Dynamic& o, std::string_view name) {
    return memberByName(o, name, false);
}

rt::Dynamic callOrNull(const rt::Dynamic& o, std::string_view name, rt::Args args = rt::Args()) {
    return memberByName(o, name, true, args);
}

rt::Dynamic controlsHub() {
    return staticByName("com.brellwick.quonda.controls.ControlsHandler", "instance");
}

// Base of the placeholder glyphs of inline elements.
class DisplayCharacter : public Character {
public:
    explicit DisplayCharacter(const rt::Ref<Font>& font) : Character(nullptr, font) {
        id = -1;
        x = y = 0;
    }
    bool isDisplayable() override { return true; }
    void updateFont(const rt::Ref<Font>& f, double h) {
        Font* fp = rt::checkNotNull(f.get());
        font = f;
        yoffset = h < 0 ? roundInt((h + fp->lineHeight) * 0.5) : roundInt(fp->baseline * fp->lineHeight - h);
        width = fp->internalScaleX != 0 ? roundInt(xadvance / fp->internalScaleX) : 0;
        height = fp->internalScaleY != 0 ? roundInt(std::max(h, 0.0) / fp->internalScaleY) : 0;
    }
};

class ImageCharacter : public DisplayCharacter {
public:
    ImageCharacter(const rt::String& parameter, const rt::Ref<Font>& font) : DisplayCharacter(font) {
        const auto pieces = TileFormattedText::split(parameter.view(), ' ');
        rt::Ref<platform::Image> image;
        const rt::String source(pieces.empty() ? std::string() : pieces[0]);
        try {
            image = EventHandler::_eval(source, EventHandler::createVariables(), nullptr).asRef<platform::Image>();
        } catch (...) {
            EventHandler::reportScriptError(source);
        }
        if (!image) {
            userData = rt::makeFunction([](rt::Args) { return makeNull(); }, 0);
            xadvance = 0;
            updateFont(font, 0);
            return;
        }
        const Params p = paramsOf(pieces, image->get_height());
        xadvance = std::fabs(p.scaleX) * image->get_width();
        userData = rt::makeFunction(
            [image, p](rt::Args) {
                auto bitmap = rt::make<display::Bitmap>(image.get());
                dress(bitmap.get(), p);
                return rt::Dynamic(bitmap);
            },
            0);
        updateFont(font, p.height);
    }
};

class TileCharacter : public DisplayCharacter {
public:
    TileCharacter(const rt::String& parameter, const rt::Ref<Font>& font) : DisplayCharacter(font) {
        const auto pieces = TileFormattedText::split(parameter.view(), ' ');
        xoffset = 0;
        rt::Dynamic tile;
        if (!pieces.empty())
            if (const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.tile.Tile");
                c && c->findStatic("get"))
                tile = rt::callMethod(c->classValue(), "get", rt::Args({rt::Dynamic(rt::String(pieces[0]))}));
        if (tile.isNull()) {
            userData = rt::makeFunction([](rt::Args) { return makeNull(); }, 0);
            xadvance = 0;
            updateFont(font, 0);
            return;
        }
        const double w = rt::toNumber(callOrNull(tile, "getWidth"));
        const double h = rt::toNumber(callOrNull(tile, "getHeight"));
        const Params p = paramsOf(pieces, h);
        xadvance = std::fabs(p.scaleX) * w;
        userData = rt::makeFunction(
            [tile, p](rt::Args) {
                if (!p.anim.isNull()) {
                    // A tile animation player; anchored on its right edge when mirrored.
                    const rt::ClassInfo* c =
                        rt::ClassRegistry::find("com.brellwick.quonda.tile.render.StaticPlayAnimation");
                    if (c && c->canConstruct()) {
                        const rt::Dynamic made = rt::createInstance(
                            c, rt::Args({tile, rt::Dynamic(p.anim), rt::Dynamic(static_cast<double>(p.fps)),
                                         rt::Dynamic(), rt::Dynamic(p.scaleX < 0 ? -1.0 : 0.0), rt::Dynamic(0.0)}));
                        if (auto* player = made.as<display::DisplayObject>()) dress(player, p);
                        return made;
                    }
                }
                auto obj = rt::make<display::DisplayObject>();
                rt::writeMember(rt::Dynamic(obj), "displayable",
                                callOrNull(tile, "createDisplay", rt::Args({rt::Dynamic(0), rt::Dynamic(0)})), true);
                dress(obj.get(), p);
                return rt::Dynamic(obj);
            },
            0);
        updateFont(font, p.height);
    }
};

class KeyCharacter : public DisplayCharacter {
public:
    KeyCharacter(const rt::String& parameter, const rt::Ref<Font>& font, rt::Dynamic controls)
        : DisplayCharacter(font) {
        const double keyW = keyWidth();
        xadvance = keyW * 1.75;
        xoffset = keyW * 0.875;
        const auto pieces = TileFormattedText::split(parameter.view(), ' ');
        double scale = 1.0, height = keyW;
        bool heightGiven = false, noArrow = false;
        for (size_t i = 1; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            if (piece == "no_arrow") {
                noArrow = true;
            } else if (piece == "ignoreHeight") {
                height = -std::fabs(height);
            }
            if (const size_t eq = piece.find('='); eq != std::string::npos) {
                const std::string key = piece.substr(0, eq);
                const std::string_view v = std::string_view(piece).substr(eq + 1);
                if (key == "height") {
                    height = floatParam(v);
                    heightGiven = true;
                } else if (key == "scale") {
                    scale = floatParam(v);
                } else if (key == "type" && v == "gamepad") {
                    controls = readOrNull(controlsHub(), "gamepadMapping");
                } else if (key == "type" && v == "keyboard") {
                    controls = readOrNull(controlsHub(), "keyboardMapping");
                }
            }
        }
        if (!heightGiven) height = scale * height;
        xadvance *= scale;
        xoffset *= scale;
        yoffset = 0;
        // Key caps are drawn by the widgets' key renderer; while it is not registered the glyph
        // keeps its room in the line with an empty object.
        const rt::String action(pieces.empty() ? std::string() : pieces[0]);
        userData = rt::makeFunction(
            [action, controls, noArrow, scale](rt::Args) {
                const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.ui.KeyRenderer");
                if (!c || !c->canConstruct()) return makeNull();
                const rt::Dynamic made =
                    rt::createInstance(c, rt::Args({rt::Dynamic(action), controls, rt::Dynamic(noArrow)}));
                if (auto* o = made.as<display::DisplayObject>()) {
                    o->set_scaleX(o->get_scaleX() * scale);
                    o->set_scaleY(o->get_scaleY() * scale);
                }
                return made;
            },
            0);
        updateFont(font, height * 0.75);
    }
};

}  // namespace

TileFormattedText::TileFormattedText(const rt::Dynamic& controls, double width, bool wrap, const rt::String& text,
                                     int32_t alignment, bool wordWrap)
    : FormattedText(controls, width, wrap, rt::String(), alignment, wordWrap) {
    // The base constructor cannot reach this class's tags, so the text is set here.
    if (!text.isNull()) setText(text);
}

std::vector<std::string> TileFormattedText::split(std::string_view s, char by) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t hit; (hit = s.find(by, at)) != std::string_view::npos; at = hit + 1)
        out.emplace_back(s.substr(at, hit - at));
    out.emplace_back(s.substr(at));
    return out;
}

bool TileFormattedText::startCustomTag(const rt::String& tag, const rt::String& parameter,
                                       const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& insert) {
    return tileCustomTag(format, tag, parameter, map, insert);
}

bool TileFormattedText::tileCustomTag(const rt::Ref<TextFormat>& format, const rt::String& tag,
                                      const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                                      const rt::Dynamic& insert) {
    if (parameter.isNull()) return false;
    TextFormat* fmt = rt::checkNotNull(format.get());
    if (MAPPING && MAPPING->exists(tag)) {
        const rt::Dynamic r = rt::call(MAPPING->get(tag), {rt::Dynamic(parameter)});
        if (!r.isNull()) {
            const rt::String s = rt::toText(r);
            if (!s.isNull()) rt::call(insert, {rt::Dynamic(s)});
        }
        return false;
    }
    const std::string_view name = tag.view();
    if (name != "image" && name != "tile" && name != "key" && name != "link") return false;
    rt::Ref<Font> f = fmt->default_font ? fmt->default_font->get().asRef<Font>() : nullptr;
    if (!f) return false;
    rt::Ref<Character> glyph;
    double scale = 1;
    if (name == "image") {
        glyph = rt::make<ImageCharacter>(parameter, f);
    } else if (name == "tile") {
        glyph = rt::make<TileCharacter>(parameter, f);
    } else if (name == "key") {
        rt::Dynamic ctl = fmt->getHandler()->getControls();
        if (ctl.isNull()) ctl = readOrNull(callOrNull(controlsHub(), "get_adaptive"), "current");
        glyph = rt::make<KeyCharacter>(parameter, f, callOrNull(ctl, "getControls"));
        scale = 0.5;
    } else {
        glyph = rt::make<LinkCharacter>(parameter, f, fmt->default_size);
    }
    if (rt::Ref<CharacterPos> p = rt::checkNotNull(fmt->placer.get())->place(glyph, -1, scale, -1))
        fmt->getArray(map, f, fmt->default_color, 0)->items.emplace_back(p);
    return true;
}

rt::Dynamic TileFormattedText::getParams(const rt::Dynamic& pieces, double defaultHeight) {
    std::vector<std::string> list;
    if (auto* a = pieces.as<rt::ArrayObj>())
        for (const rt::Dynamic& v : a->items) list.push_back(rt::toText(v).str());
    const Params p = paramsOf(list, defaultHeight);
    rt::Dynamic hsv;
    if (p.hasHsv) {
        std::vector<rt::Dynamic> values;
        for (double v : p.hsv) values.emplace_back(v);
        hsv = rt::Dynamic(rt::makeArray(std::move(values)));
    }
    return rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
        {"fps", rt::Dynamic(p.fps)},
        {"hsv", hsv},
        {"height", rt::Dynamic(p.height)},
        {"scaleX", rt::Dynamic(p.scaleX)},
        {"scaleY", rt::Dynamic(p.scaleY)},
        {"anim", p.anim.isNull() ? rt::Dynamic() : rt::Dynamic(p.anim)},
        {"color", rt::Dynamic(rt::make<renderer::Color>(p.r, p.g, p.b, 1))}}));
}

void TileFormattedText::reset() {
    MAPPING = rt::make<rt::StringMap>();
}

void TileFormattedText::reflect(rt::ClassBuilder<TileFormattedText>& c) {
    c.name("com.brellwick.quonda.text.TileFormattedText")
        .parent<FormattedText>()
        .ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool>({rt::Dynamic(0), rt::Dynamic(true)})
        .method("startCustomTag", &TileFormattedText::startCustomTag)
        .staticField("MAPPING", &TileFormattedText::MAPPING)
        .staticMethod("tileCustomTag", &TileFormattedText::tileCustomTag)
        .staticMethod("getParams", &TileFormattedText::getParams)
        .staticMethod("reset", &TileFormattedText::reset);
}

}  // namespace quonda::text
