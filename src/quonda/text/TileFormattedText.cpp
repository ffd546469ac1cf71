/*
 * Gives formatted text its registered text tags and its inline element glyphs. The parser's custom
 * tags arrive at startCustomTag, which hands them to the static tileCustomTag; that either inserts
 * the text of a function found in MAPPING or builds a glyph, places it through the format's placer
 * and files it in the glyph map. MAPPING is shared by all texts, so a registration or a reset
 * affects every later parse.
 */
#include "quonda/text/TileFormattedText.h"

#include <string>

#include "quonda/common/ByName.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/ControlsHub.h"
#include "quonda/text/ElementParams.h"
#include "quonda/text/FormattedTextHandler.h"
#include "quonda/text/ImageCharacter.h"
#include "quonda/text/KeyCharacter.h"
#include "quonda/text/LinkCharacter.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileCharacter.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;

namespace {

// The binding table a key glyph shows: that of the text's controls, else that of the scheme
// the player used last.
rt::Dynamic keyBindings(FormattedTextHandler& handler) {
    const rt::Dynamic controls = handler.getControls();
    if (controls.isNull()) return rt::Dynamic(ControlsHub::currentMapping());
    // By name: the text's controls are what a script handed it (the controls argument of a
    // script-made text, or a script's own text handler), any object with getControls.
    return common::memberByName(controls, "getControls", true);
}

}  // namespace

rt::Ref<rt::StringMap>& TileFormattedText::MAPPING = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

// The base receives a null text because virtual calls made while it is being constructed would not
// reach startCustomTag here. A null text leaves the object without a parse.
TileFormattedText::TileFormattedText(const rt::Dynamic& controls, double width, bool wrap, const rt::String& text,
                                     int32_t alignment, bool wordWrap)
    : FormattedText(controls, width, wrap, rt::String(), alignment, wordWrap) {
    // The base constructor cannot reach this class's tags, so the text is set here.
    if (!text.isNull()) setText(text);
}

// Separators that follow each other give empty pieces: "a", two spaces and "b" split into "a", ""
// and "b". The result has at least one piece, since the rest after the last separator is added
// even when it is empty.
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

// Static so that TileRevealText, which does not derive from this class, can share it. The result
// tells only whether a glyph was placed: a tag that inserted text also returns false. A tag
// without a parameter is left alone, even when it is registered.
bool TileFormattedText::tileCustomTag(const rt::Ref<TextFormat>& format, const rt::String& tag,
                                      const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                                      const rt::Dynamic& insert) {
    if (parameter.isNull()) return false;
    TextFormat* fmt = rt::checkNotNull(format.get());
    // Registered names are tried before the built-in ones, so registering "tile" hides the tile
    // glyph. The branch returns in any case, also when the function gives null and nothing is
    // inserted.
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
    // Element glyphs belong to the default font, not to the font in force at the tag. Without a
    // default font no glyph can be filed, so the tag counts as not handled.
    rt::Ref<Font> f = fmt->default_font ? fmt->default_font->get().asRef<Font>() : nullptr;
    if (!f) return false;
    rt::Ref<Character> glyph;
    double scale = 1;
    if (name == "image") {
        glyph = rt::make<ImageCharacter>(parameter, f);
    } else if (name == "tile") {
        glyph = rt::make<TileCharacter>(parameter, f);
    } else if (name == "key") {
        // The bindings are looked up during the parse, and only for this tag, so the other
        // elements never ask the handler for controls.
        glyph = rt::make<KeyCharacter>(parameter, f, keyBindings(*fmt->getHandler()));
        scale = 0.5;
    } else {
        glyph = rt::make<LinkCharacter>(parameter, f, fmt->default_size);
    }
    // The glyph joins the run of default font, default colour and shake 0, whatever style
    // surrounds it. A null position adds nothing to the map, but the tag still counts as handled.
    if (rt::Ref<CharacterPos> p = rt::checkNotNull(fmt->placer.get())->place(glyph, -1, scale, -1))
        fmt->getArray(map, f, fmt->default_color, 0)->items.emplace_back(p);
    return true;
}

// Lets scripts read element parameters the way the glyphs do. A value that is not an array counts
// as an empty list, so every field then comes from the defaults of ElementParams::read.
rt::Dynamic TileFormattedText::getParams(const rt::Dynamic& pieces, double defaultHeight) {
    std::vector<std::string> list;
    if (auto* a = pieces.as<rt::ArrayObj>())
        for (const rt::Dynamic& v : a->items) list.push_back(rt::toText(v).str());
    const ElementParams p = ElementParams::read(list, defaultHeight);
    return rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
        {"fps", rt::Dynamic(p.fps)},
        {"hsv", p.hsv},
        {"height", rt::Dynamic(p.height)},
        {"scaleX", rt::Dynamic(p.scaleX)},
        {"scaleY", rt::Dynamic(p.scaleY)},
        {"anim", p.anim.isNull() ? rt::Dynamic() : rt::Dynamic(p.anim)},
        {"color", p.color}}));
}

// Puts a new map in place instead of emptying the old one: whoever still holds the old map can go
// on changing it, but tags no longer look there.
void TileFormattedText::reset() {
    MAPPING = rt::make<rt::StringMap>();
}

// The two defaults stand for the last two constructor parameters, alignment and wordWrap, and must
// agree with those in the header.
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
