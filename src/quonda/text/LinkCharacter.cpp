/*
 * Turns a link tag, text and script divided by a bar, into a glyph as wide as its visible text.
 * The script is parsed once in the constructor and its tree is kept in the closure in userData,
 * which makes the link's object through makeIcon. The default maker asks the widgets for a button
 * and falls back to plain text.
 */
#include "quonda/text/LinkCharacter.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/text/InlineWidgets.h"
#include "quonda/text/TextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Parser.h"
#include "script/TreeValues.h"

namespace quonda::text {

using common::Character;
using common::Font;
using common::roundInt;

rt::Dynamic& LinkCharacter::makeIcon = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        // Missing arguments read as null, and a width that is not a number becomes 0.
        const auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Dynamic(); };
        return default_makeIcon(arg(0).asRef<Font>(), rt::toText(arg(1)), arg(2), rt::toInt(arg(3)),
                                  arg(4).isNumber() ? arg(4).asNumber() : 0);
    },
    5));

namespace {

// The search resumes after each match in the source, so inserted text is not scanned again within
// one call. The pattern must not be empty, or the position would never advance.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    for (size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(s, at, hit - at);
        out.append(to);
    }
    out.append(s, at, std::string::npos);
    return out;
}

}  // namespace

// Drops bracketed tags so that they add nothing to the measured width: "a[b]c" gives "ac". A
// bracket without a closing partner is kept as text, so "a[b" stays whole. Each tag ends at the
// first closing bracket, without nesting.
rt::String LinkCharacter::visibleText(const rt::String& text) {
    const std::string_view s = text.view();
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '[') {
            const size_t close = s.find(']', i + 1);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return rt::String(out);
}

LinkCharacter::LinkCharacter(const rt::String& parameter, const rt::Ref<Font>& font, int32_t size)
    : Character(nullptr, font) {
    const std::string_view p = parameter.view();
    const size_t bar = p.find('|');
    // Without a bar, the whole parameter is the text and the script stays null. "Shop|open()|x"
    // gives the text "Shop" and the script "open()"; whatever follows the second bar is ignored.
    const rt::String text(p.substr(0, bar));
    rt::Dynamic script;
    if (bar != std::string_view::npos) {
        std::string_view src = p.substr(bar + 1);
        src = src.substr(0, src.find('|'));
        std::string code = replaceAll(std::string(src), "&amp;", "&");
        code = replaceAll(code, "&lt;", "<");
        code = replaceAll(code, "&gt;", ">");
        // One parser serves all links, so its line counter is set back before each parse;
        // otherwise positions would carry on from the previous link.
        static script::Parser* parser = new script::Parser();
        try {
            parser->line = 0;
            script::ExprPtr e = parser->parseString(code, "link:" + text.str());
            script = e ? script::TreeValues::expr(e.get()) : rt::Dynamic();
        } catch (const rt::ScriptException& err) {
            // A script that fails to parse is reported and left null, and the glyph is still built
            // with its text and width.
            common::Utils::printExceptionTrace(rt::Dynamic("Link Script Error: " + rt::toText(err.value()).str()));
        } catch (const std::exception& err) {
            common::Utils::printExceptionTrace(rt::Dynamic(std::string("Link Script Error: ") + err.what()));
        }
    }
    const rt::Ref<Font> f = rt::Ref<Font>(rt::checkNotNull(font.get()));
    // Scales the width measured at the font's own size to the requested one: 100 wide at size 32
    // becomes 50 at size 16. A font of size 0 gives no width instead of a division by zero.
    xadvance = f->size != 0 ? size * f->stringWidth(visibleText(text)) / f->size : 0;
    xoffset = 0;
    id = -1;
    x = y = 0;
    const double width = xadvance;
    // The maker is captured now, so replacing makeIcon later affects only glyphs built afterwards.
    const rt::Dynamic maker = makeIcon;
    userData = rt::makeFunction(
        [f, text, script, size, width, maker](rt::Args) {
            return rt::call(maker, {rt::Dynamic(f), rt::Dynamic(text), script, rt::Dynamic(size), rt::Dynamic(width)});
        },
        0);
    // Has to follow the setting of xadvance, from which updateFont takes the glyph's width.
    updateFont(font, size);
}

// Recomputes the height and vertical offset for a font and size, but leaves xadvance as it is; a
// new size alone does not measure the text again.
void LinkCharacter::updateFont(const rt::Ref<Font>& f, int32_t size) {
    Font* fp = rt::checkNotNull(f.get());
    font = f;
    yoffset = 0;
    width = roundInt(xadvance);
    height = roundInt(fp->size != 0 ? fp->lineHeight * size / fp->size : 0);
    // Puts the bottom of the box on the baseline. With baseline 0.8, line height 40, font size 32
    // and size 16, the height is 20 and the offset 32 - 20 = 12.
    yoffset = roundInt(fp->baseline * fp->lineHeight - height);
}

rt::Dynamic LinkCharacter::default_makeIcon(const rt::Ref<Font>& font, const rt::String& text,
                                              const rt::Dynamic& script, int32_t size, double width) {
    // The clickable link of the widgets when it is there; until then the link's text.
    if (rt::Dynamic button = InlineWidgets::linkButton(font, text, script, size, width); !button.isNull())
        return button;
    auto shown = rt::make<TextDisplayable>(width, false, rt::String());
    shown->size = size;
    // With a null font the displayable keeps whatever font it started with.
    if (font) {
        shown->font = rt::make<common::mutable_::Mutable>();
        shown->font->set(rt::Dynamic(font));
    }
    shown->setText(text);
    return rt::Dynamic(rt::make<display::DisplayObject>(shown.get()));
}

void LinkCharacter::reflect(rt::ClassBuilder<LinkCharacter>& c) {
    c.name("com.brellwick.quonda.text.LinkCharacter")
        .parent<Character>()
        .ctor<rt::String, rt::Ref<Font>, int32_t>()
        .method("updateFont", &LinkCharacter::updateFont)
        .method("isDisplayable", &LinkCharacter::isDisplayable)
        .staticField("makeIcon", &LinkCharacter::makeIcon)
        .staticMethod("__default_makeIcon", &LinkCharacter::default_makeIcon);
}

}  // namespace quonda::text
