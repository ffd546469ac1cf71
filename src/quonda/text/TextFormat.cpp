/*
 * Parses bracket markup into runs of placed glyphs, grouped by font, colour and shake. setText
 * brackets the parse with the placer's reset and finish; parseFormattedText sends plain pieces
 * through addText and lets tags change the current style, insert more text to parse, or go to the
 * handler. The placer carries the pen from piece to piece, so pieces must be added in reading
 * order. The variables are kept between parses of one format, while the seed for choices is shared
 * by all formats.
 */
#include "quonda/text/TextFormat.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "quonda/common/Character.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Lang.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/FormattedTextHandler.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/ScriptTextHandler.h"
#include "quonda/text/Text.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/FreshSeed.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::text {

using common::mutable_::Mutable;

int32_t TextFormat::SIZE = START_SIZE;
int32_t TextFormat::COLOR = 0;
// The reference is bound to a heap object that is not freed, so no destructor runs on the list at
// exit.
rt::Ref<rt::ArrayObj>& TextFormat::RAINBOW = *new rt::Ref<rt::ArrayObj>(
    rt::makeArray({rt::Dynamic(0xFF0000), rt::Dynamic(0xFF9900), rt::Dynamic(0xFFFF00), rt::Dynamic(0x00FF00),
                   rt::Dynamic(0x00FFFF), rt::Dynamic(0x0000FF), rt::Dynamic(0xFF00FF)}));
int32_t TextFormat::chooseRandomSeed = static_cast<int32_t>(rt::freshSeed() % 1024u);

namespace {

// The text still to parse: the unread part of buf from pos on. Inserted text goes in front of
// it; the buffer keeps a gap before pos so that insertions cost their own length.
struct ParseState {
    std::string buf;
    size_t pos = 0;
    bool active = true;
    int32_t insertions = 0;
    size_t insertedBytes = 0;
    bool warned = false;

    // Puts s directly in front of the unread text. With buf "[text=a]bc" and pos 8, inserting
    // "xyz" moves pos to 5 and leaves "xyzbc" to read. s must not point into buf, since the copy
    // could overlap or the buffer be replaced.
    void insert(std::string_view s) {
        if (!active) return;
        // The limits end a parse whose inserted text keeps inserting more. An insertion over the
        // limit is dropped whole, not cut, and the warning appears once per parse.
        if (insertions >= TextFormat::MAX_INSERTIONS || insertedBytes + s.size() > TextFormat::MAX_INSERTED_BYTES) {
            if (!warned)
                common::TraceOutput::trace(
                    rt::Dynamic("Warning: text tags inserted too much text; the rest is left out"),
                    common::TraceOutput::position("quonda/text/TextFormat.cpp", __LINE__, TextFormat::kClassName,
                                                  "parseFormattedText"));
            warned = true;
            return;
        }
        ++insertions;
        insertedBytes += s.size();
        if (s.size() <= pos) {
            pos -= s.size();
            std::memcpy(buf.data() + pos, s.data(), s.size());
            return;
        }
        // The gap before pos is too small, so the buffer is rebuilt with a new one as long as all
        // unread text: 10 bytes before a rest of 20 give a gap of 30 and a buffer of 60. Later
        // short insertions then fit without moving the rest. The zero bytes lie before pos and are
        // not read.
        const size_t rest = buf.size() - pos;
        const size_t gap = s.size() + rest;
        std::string next;
        next.reserve(gap + s.size() + rest);
        next.append(gap, '\0');
        next.append(s);
        next.append(buf, pos, rest);
        buf = std::move(next);
        pos = gap;
    }
};

rt::Ref<Font> fontOf(const rt::Ref<Mutable>& m) {
    return m ? m->get().asRef<Font>() : nullptr;
}

// Returns the map stored under key, creating and storing an empty one on first use.
rt::Ref<rt::MapObj> formatChildMap(rt::MapObj* parent, const rt::Dynamic& key) {
    rt::Ref<rt::MapObj> m = parent->mapGet(key).asRef<rt::MapObj>();
    if (!m) {
        m = rt::make<rt::IntMap>();
        parent->mapSet(key, rt::Dynamic(m));
    }
    return m;
}

}  // namespace

// The adapter gets the address of the handler field, so it follows a handler assigned later.
// setStyle already calls the handler here, which must therefore be able to create a placer by this
// time.
TextFormat::TextFormat(const rt::Dynamic& handlerObject, double width, bool multiline, int32_t alignment, bool wordWrap,
                       double linePadding)
    : default_size(SIZE),
      default_color(COLOR),
      handler(handlerObject),
      scriptHandler_(std::make_unique<ScriptTextHandler>(&handler)) {
    setStyle(width, multiline, alignment, wordWrap, linePadding);
    // Set before the loop, as it stands in for a bold or italic entry that is missing or holds no
    // Font.
    default_font = FontManager::defaultFont;
    for (auto [name, slot] : {std::pair{"bold", &bold}, std::pair{"italic", &italic}}) {
        rt::Ref<Mutable> m = FontManager::get(rt::String(name));
        *slot = m && m->get().as<Font>() ? m : default_font;
    }
}

TextFormat::~TextFormat() = default;

// A native handler is used directly; a script object goes through the adapter, which this format
// owns. The check is repeated on each call because the handler field can be reassigned, and an
// object lacking the interface's members raises an invalid cast.
FormattedTextHandler* TextFormat::getHandler() const {
    if (auto* native = dynamic_cast<FormattedTextHandler*>(rt::checkNotNull(handler.asObject()))) return native;
    if (!ScriptTextHandler::implementedBy(handler)) rt::invalidCast();
    return scriptHandler_.get();
}

void TextFormat::setStyle(double width, bool multiline, int32_t alignment, bool wordWrap, double linePadding) {
    placer = getHandler()->createPlacer(width, multiline, alignment, wordWrap, linePadding);
}

// The map is not cleared: glyphs are appended to runs it already holds, so pass an empty one for a
// fresh layout.
void TextFormat::setText(const rt::String& text, const rt::Ref<rt::ObjectMap>& map) {
    rt::checkNotNull(placer.get())->reset();
    parseFormattedText(text, map);
    placer->finish();
}

rt::Ref<Mutable> TextFormat::getFont(const rt::String& name) {
    rt::Ref<Mutable> m = FontManager::get(name);
    return m && m->get().as<Font>() ? m : default_font;
}

// Finds or creates the run at map[font][color][shake]. The key is the Font itself, not the
// observable holding it, so text parsed after a font change goes to another run.
rt::Ref<rt::ArrayObj> TextFormat::getArray(const rt::Ref<rt::ObjectMap>& map, const rt::Ref<Font>& font, int32_t color,
                                           int32_t shake) {
    rt::checkNotNull(map.get());
    rt::Ref<rt::MapObj> colors = formatChildMap(map.get(), rt::Dynamic(font));
    rt::Ref<rt::MapObj> shakes = formatChildMap(colors.get(), rt::Dynamic(color));
    rt::Ref<rt::ArrayObj> run = shakes->mapGet(rt::Dynamic(shake)).asRef<rt::ArrayObj>();
    if (!run) {
        run = rt::makeArray();
        shakes->mapSet(rt::Dynamic(shake), rt::Dynamic(run));
    }
    return run;
}

void TextFormat::addText(const rt::String& text, const rt::Ref<Mutable>& font, const rt::Ref<rt::ObjectMap>& map,
                         int32_t size, int32_t color, int32_t shake) {
    rt::Ref<Font> f = fontOf(font);
    if (!f || text.empty()) return;
    // A font of size 0 gives scale 0 instead of a division by zero.
    const double scale = f->size != 0 ? size / f->size : 0;
    // Colour -1 stands for rainbow. Such text is first placed as one piece into a temporary list,
    // so the layout is the same as for a single colour.
    rt::Ref<rt::ArrayObj> target = color == -1 ? rt::makeArray() : getArray(map, f, color, shake);
    Text::placeCharacters(target, f, text, placer, scale);
    if (color != -1) return;
    const auto& colors = rt::checkNotNull(RAINBOW.get())->items;
    if (colors.empty()) return;
    // Glyphs take the colours in turn: with seven colours, the eighth glyph gets the first one
    // again. The count restarts with each piece of text, and characters without a displayable
    // glyph use up no colour.
    size_t j = 0;
    for (const rt::Dynamic& pos : target->items)
        getArray(map, f, rt::toInt(colors[j++ % colors.size()]), shake)->items.push_back(pos);
}

// Returns the previous seed so that a caller can restore it; the same seed repeats the same
// choices for the same texts.
int32_t TextFormat::setChooseRandom(int32_t seed) {
    const int32_t old = chooseRandomSeed;
    chooseRandomSeed = seed;
    return old;
}

// Hashes the seed to a fraction from 0 up to but excluding 1 and scales it to an index: 0.7 with n
// 3 gives 2. The result depends on nothing but the arguments, and the last line keeps it in range.
// n must be at least 1.
int32_t TextFormat::chooseIndex(int32_t seed, int32_t n) {
    const double h = std::sin((seed + 0.5) * 0.0009765625 * 9106.966345) * 49824.21294;
    const double frac = h - std::floor(h);
    const int32_t i = static_cast<int32_t>(std::floor(frac * n));
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Doubles each '[', which the parser reads back as one literal bracket: "a[b]" becomes "a[[b]". A
// ']' needs no escape, since outside a tag it is plain text.
rt::String TextFormat::escapeMarkup(const rt::String& text) {
    const std::string_view in = text.view();
    if (in.find('[') == std::string_view::npos) return text;
    std::string out;
    out.reserve(in.size() + 8);
    for (const char c : in) {
        out += c;
        if (c == '[') out += '[';
    }
    return rt::String(std::move(out));
}

void TextFormat::parseFormattedText(const rt::String& text, const rt::Ref<rt::ObjectMap>& map) {
    // Shared with the insert function below, which a handler may keep after this call has
    // returned.
    auto st = std::make_shared<ParseState>();
    st->buf = text.str();
    rt::Ref<Mutable> font = default_font;
    int32_t size = default_size;
    int32_t color = default_color;
    // Colours enclosing the current one. Only colour nests this way; closing a font, size or shake
    // tag goes back to the default.
    std::vector<int32_t> colors;
    int32_t shake = 0;
    if (!vars) vars = EventHandler::createVariables();
    const rt::Dynamic insert = rt::makeFunction(
        [st](rt::Args a) {
            const rt::Dynamic v = a.empty() ? rt::Dynamic() : a[0];
            const rt::String s = MutableTextDisplayable::stringOf(v);
            if (!s.isNull()) st->insert(s.view());
            return rt::Dynamic();
        },
        1);
    const auto add = [&](std::string_view piece) { addText(rt::String(piece), font, map, size, color, shake); };
    // A failing script is reported and yields null, so the rest of the text is still parsed. The
    // failed flag lets a caller tell an error from a script that returned null.
    const auto run = [&](const rt::String& script, bool* failed) -> rt::Dynamic {
        try {
            return EventHandler::evalOrThrow(script, vars, nullptr);
        } catch (...) {
            EventHandler::reportScriptError(script);
            if (failed) *failed = true;
            return rt::Dynamic();
        }
    };
    std::string& buf = st->buf;
    while (st->pos < buf.size()) {
        const size_t open = buf.find('[', st->pos);
        if (open == std::string::npos) {
            add(std::string_view(buf).substr(st->pos));
            break;
        }
        // The text before the tag is added first, so it still gets the style in force before it.
        if (open > st->pos) add(std::string_view(buf).substr(st->pos, open - st->pos));
        st->pos = open + 1;
        if (open + 1 < buf.size() && buf[open + 1] == '[') {
            add("[");
            st->pos = open + 2;
            continue;
        }
        // Finds the closing bracket, skipping a ']' that has a '[' between it and the previous
        // stop. In "[eval=a[0]]" the first ']' closes the index, so the second one ends the tag.
        size_t start = st->pos;
        size_t close = buf.find(']', start);
        while (close != std::string::npos && std::memchr(buf.data() + start, '[', close - start) != nullptr) {
            start = close + 1;
            close = buf.find(']', start);
        }
        // An unclosed bracket makes the rest of the text plain, the bracket included.
        if (close == std::string::npos) {
            add(std::string_view(buf).substr(open));
            break;
        }
        // A copy, because handling the tag may insert text and so overwrite or replace the buffer.
        const std::string tag = buf.substr(st->pos, close - st->pos);
        // Moved past the tag before it is handled, so that inserted text is read next, ahead of
        // what follows the tag.
        st->pos = close + 1;
        if (!tag.empty() && tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (name == "b" || name == "i" || name == "font") {
                font = default_font;
            } else if (name == "color") {
                // A closing tag without an open colour falls back to the default.
                if (colors.empty()) {
                    color = default_color;
                } else {
                    color = colors.back();
                    colors.pop_back();
                }
            } else if (name == "size") {
                size = default_size;
            } else if (name == "shake") {
                shake = 0;
            } else {
                getHandler()->endCustomTag(rt::String(name));
            }
            continue;
        }
        // Split at the first '=', so "[if=a==b|x]" has the parameter "a==b|x". Without '=' the
        // parameter is null and the built-in tags that need one do nothing.
        const size_t eq = tag.find('=');
        const std::string name = tag.substr(0, eq);
        const bool hasParam = eq != std::string::npos;
        const rt::String param = hasParam ? rt::String(std::string_view(tag).substr(eq + 1)) : rt::String();
        if (name == "b") {
            font = bold;
        } else if (name == "i") {
            font = italic;
        } else if (name == "font") {
            if (hasParam) font = getFont(param);
        } else if (name == "color") {
            if (hasParam) {
                colors.push_back(color);
                color = param.view() == "rainbow" ? -1 : EventHandler::evalColorString(param, vars, nullptr);
            }
        } else if (name == "size") {
            if (hasParam) size = EventHandler::evalIntString(param, vars, nullptr);
        } else if (name == "shake") {
            if (hasParam) shake = EventHandler::evalIntString(param, vars, nullptr);
        } else if (name == "nbsp") {
            rt::Ref<Font> f = fontOf(font);
            rt::Ref<Character> space = f ? f->getCharacter(32) : nullptr;
            // Moves the pen by the width of a space without calling place, so the placer gets no
            // space character. The -1 again means no preceding character.
            if (space && f->size != 0) placer->tx += size / f->size * (space->getXAdvance(-1) + placer->spacing);
        } else if (name == "eval") {
            if (hasParam) {
                const rt::Dynamic r = run(param, nullptr);
                // The result is parsed as markup, so a '[' in it starts a tag unless it is
                // doubled. Null inserts nothing.
                if (!r.isNull()) st->insert(rt::toText(r).view());
            }
        } else if (name == "text") {
            if (hasParam) {
                const rt::Dynamic t = common::Lang::getTextFromTitle(param, rt::Dynamic());
                if (auto* m = t.as<Mutable>()) {
                    // The value is read once, during this parse; a later change of the observable
                    // needs a new setText to show.
                    const rt::String s = MutableTextDisplayable::stringOf(m->get());
                    if (!s.isNull()) st->insert(s.view());
                }
            }
        } else if (name == "choose") {
            if (hasParam) {
                std::vector<std::string_view> options;
                std::string_view rest = param.view();
                for (size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest = rest.substr(bar + 1))
                    options.push_back(rest.substr(0, bar));
                // The part after the last bar is added even if empty, so there is at least one
                // option, as chooseIndex requires.
                options.push_back(rest);
                const std::string chosen(options[chooseIndex(chooseRandomSeed, static_cast<int32_t>(options.size()))]);
                // Advancing the seed lets the next choice differ. The unsigned sum wraps at the
                // largest value instead of overflowing.
                chooseRandomSeed = static_cast<int32_t>(static_cast<uint32_t>(chooseRandomSeed) + 1u);
                st->insert(chosen);
            }
        } else if (name == "if") {
            const std::string_view p = param.view();
            // The last '|' ends the script, so the script may use "||": "[if=a||b|yes;no]" runs
            // "a||b" and inserts "yes" or "no". The two texts therefore cannot contain a '|'
            // themselves.
            const size_t bar = hasParam ? p.rfind('|') : std::string_view::npos;
            if (bar != std::string_view::npos) {
                const std::string_view after = p.substr(bar + 1);
                const size_t semi = after.find(';');
                bool failed = false;
                const rt::Dynamic r = run(rt::String(p.substr(0, bar)), &failed);
                // Only the boolean true selects the first text. A number, null or a failed script
                // selects the one after ';', or nothing if there is none.
                if (!failed && r.isBool() && r.asBool())
                    st->insert(after.substr(0, semi));
                else if (semi != std::string_view::npos)
                    st->insert(after.substr(semi + 1));
            }
        } else {
            // The result is ignored, so a tag the handler does not know vanishes from the text.
            // The handler can call insert to have text parsed right after its tag.
            getHandler()->startCustomTag(rt::String(name), param, map, insert);
        }
    }
    // From here on, an insert function kept by a handler does nothing.
    st->active = false;
}

// The default values belong to the trailing parameters: alignment, wordWrap and linePadding.
void TextFormat::reflect(rt::ClassBuilder<TextFormat>& c) {
    using T = TextFormat;
    c.name(kClassName)
        .ctor<rt::Dynamic, double, bool, int32_t, bool, double>({rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0)})
        .field("vars", &T::vars)
        .field("placer", &T::placer)
        .field("default_font", &T::default_font)
        .field("default_size", &T::default_size)
        .field("default_color", &T::default_color)
        .field("bold", &T::bold)
        .field("italic", &T::italic)
        .field("handler", &T::handler)
        .method("setStyle", &T::setStyle, {rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0)})
        .method("getArray", &T::getArray)
        .method("addText", &T::addText)
        .method("getFont", &T::getFont)
        .method("parseFormattedText", &T::parseFormattedText)
        .method("setText", &T::setText)
        .staticField("SIZE", &T::SIZE)
        .staticField("COLOR", &T::COLOR)
        .staticField("RAINBOW", &T::RAINBOW)
        .staticField("chooseRandomSeed", &T::chooseRandomSeed)
        .staticMethod("setChooseRandom", &T::setChooseRandom)
        .staticMethod("getChooseRandom", &T::getChooseRandom);
}

}  // namespace quonda::text
