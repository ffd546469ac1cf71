#include "quonda/common/Font.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/Character.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

bool Font::SMOOTH = true;

namespace {

// The folder part of a path, its final separator included; "" for a bare name.
std::string folderOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The first direct child element of that name; a missing one is a null access.
rt::Ref<platform::Xml> required(const platform::Xml* parent, const char* name) {
    rt::Ref<platform::Xml> child = firstChild(parent, name);
    if (!child) rt::checkNotNull(static_cast<platform::Xml*>(nullptr));
    return child;
}

// Font descriptions come from mods: the glyph and kerning tables are bounded, and codes
// outside Unicode are not glyphs.
constexpr size_t kMaxElements = 65536;
constexpr int32_t kMaxCode = 0x10FFFF;
// What a byte that is not UTF-8 reads as.
constexpr int32_t kReplacement = 0xFFFD;

void warn(const std::string& what, int32_t line) {
    common::TraceOutput::trace(rt::Dynamic("WARNING: " + what),
                               common::TraceOutput::position("quonda/text/Font.cpp", line, Font::kClassName, "new"));
}

// Calls fn on the first kMaxElements children of that name, with one warning when there are more.
void forEachBounded(const platform::Xml* parent, const char* name,
                    const std::function<void(const rt::Ref<platform::Xml>&)>& fn) {
    size_t n = 0;
    forEachChild(parent, name, [&](const rt::Ref<platform::Xml>& e) {
        if (n++ < kMaxElements) fn(e);
    });
    if (n > kMaxElements)
        warn("font has " + std::to_string(n) + " " + name + " elements; only the first " +
                 std::to_string(kMaxElements) + " are read",
             __LINE__);
}

bool validCode(int32_t code, const char* what) {
    if (code >= 0 && code <= kMaxCode) return true;
    warn(std::string("font ") + what + " " + std::to_string(code) + " is not a character code; skipped", __LINE__);
    return false;
}

// Every metric is scaled by the size and the line height, and the baseline divides by the
// line height: a font without both is refused.
void requirePositive(double v, const char* what) {
    if (!(std::isfinite(v) && v > 0))
        rt::throwError(std::string("Font ") + what + " must be a number above 0, not " + rt::numberText(v));
}

std::string withoutDotDot(std::string s) {
    size_t at;
    while ((at = s.find("..")) != std::string::npos) s.erase(at, 2);
    return s;
}

}  // namespace

Font::Font(const rt::Ref<platform::Xml>& root, const rt::String& path) : smooth(SMOOTH) {
    rt::checkNotNull(root.get());
    internalScaleX = internalScaleY = 1.0;
    rt::Ref<platform::Xml> page = required(required(root.get(), "pages").get(), "page");
    const std::string pageFile = withoutDotDot(attrString(page.get(), "file"));
    if (root->exists("internalScale")) internalScaleX = internalScaleY = floatAttr(root.get(), "internalScale");
    if (root->exists("internalScaleX")) internalScaleX = floatAttr(root.get(), "internalScaleX");
    if (root->exists("internalScaleY")) internalScaleY = floatAttr(root.get(), "internalScaleY");
    file = rt::String(folderOf(path.view()) + pageFile);

    rt::Ref<platform::Xml> info = required(root.get(), "info");
    fontName = rt::String(attrString(info.get(), "face"));
    size = floatAttr(info.get(), "size") * internalScaleY;
    requirePositive(size, "size");
    if (info->exists("smooth")) {
        const std::string s = attrString(info.get(), "smooth");
        smooth = s == "true" || s == "1";
    } else {
        smooth = SMOOTH;
    }

    rt::Ref<platform::Xml> common = required(root.get(), "common");
    lineHeight = floatAttr(common.get(), "lineHeight") * internalScaleY;
    requirePositive(lineHeight, "lineHeight");
    baseline = floatAttr(common.get(), "base") * internalScaleY / lineHeight;

    characters = rt::make<rt::IntMap>();
    rt::Ref<platform::Xml> chars = required(root.get(), "chars");
    const double offX = floatAttr(common.get(), "xoffset") * internalScaleX;
    const double offY = floatAttr(common.get(), "yoffset") * internalScaleY;
    rt::Ref<Font> self(this);
    forEachBounded(chars.get(), "char", [&](const rt::Ref<platform::Xml>& e) {
        if (!validCode(intAttr(e.get(), "id"), "char id")) return;
        auto c = rt::make<Character>(e, self);
        c->xoffset += offX;
        c->yoffset += offY;
        characters->set(c->id, rt::Dynamic(c));
    });
    if (rt::Ref<platform::Xml> kernings = firstChild(root.get(), "kernings")) {
        forEachBounded(kernings.get(), "kerning", [&](const rt::Ref<platform::Xml>& e) {
            const int32_t first = intAttr(e.get(), "first");
            if (!validCode(first, "kerning first") || !validCode(intAttr(e.get(), "second"), "kerning second")) return;
            if (auto* c = characters->get(intAttr(e.get(), "second")).as<Character>())
                c->addKerning(first, floatAttr(e.get(), "amount"));
        });
    }
}

void Font::traceMissing(int32_t code) {
    if (missingTraced_.size() > MOST_MISSING_TRACED || !missingTraced_.insert(code).second) return;
    const std::string line = missingTraced_.size() > MOST_MISSING_TRACED
                                 ? "Characters not found in " + fontName.str() + ": no more are reported"
                                 : "Character not found: " + std::to_string(code);
    common::TraceOutput::trace(
        rt::Dynamic(line), common::TraceOutput::position("quonda/text/Font.cpp", __LINE__, kClassName, "getCharacter"));
}

rt::Ref<Character> Font::getCharacter(int32_t code) {
    rt::Ref<Character> c = characters ? characters->get(code).asRef<Character>() : nullptr;
    if (!c && code >= 33) traceMissing(code);
    return c;
}

bool Font::canDisplay(int32_t code) {
    rt::Ref<Character> c = getCharacter(code);
    return c && c->isDisplayable();
}

double Font::stringWidth(const rt::String& text) {
    const std::string_view s = text.view();
    double w = 0;
    int32_t prev = -1;
    for (size_t i = 0; i < s.size();) {
        const int32_t code = nextCodePoint(s, i);
        if (rt::Ref<Character> c = getCharacter(code)) w += c->getXAdvance(prev);
        prev = code;
    }
    return w;
}

double Font::getLineHeight(double s) {
    return lineHeight * s / size;
}

rt::Dynamic Font::iterator() {
    return rt::Dynamic(rt::makeArray(characters ? characters->mapValues() : std::vector<rt::Dynamic>()));
}

int32_t Font::nextCodePoint(std::string_view s, size_t& i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    size_t n = 0;
    int32_t cp = 0;
    if ((b & 0xE0) == 0xC0)
        n = 1, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        n = 2, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        n = 3, cp = b & 0x07;
    // A byte that starts no sequence, or a sequence cut short, is one replacement character,
    // and reading goes on with the next byte.
    if (n == 0 || i + n >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    i += n + 1;
    // Only the shortest form of a code counts: C0 BC would otherwise read as "<" past
    // whatever looked at the bytes. An overlong form, a code past U+10FFFF and a low
    // surrogate on its own are each one replacement character for the whole sequence.
    static constexpr int32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xDC00 && cp <= 0xDFFF)) return kReplacement;
    if (cp < 0xD800 || cp > 0xDBFF) return cp;
    // A high surrogate combines with a low one that follows, as a UTF-16 pair does (the
    // script's \u escapes write a pair so); without one it is a replacement character of
    // its own, and what follows is read for itself.
    if (i + 2 < s.size() && at(i) == 0xED && (at(i + 1) & 0xF0) == 0xB0 && (at(i + 2) & 0xC0) == 0x80) {
        const int32_t low = 0xDC00 | ((at(i + 1) & 0x0F) << 6) | (at(i + 2) & 0x3F);
        i += 3;
        return ((cp - 0xD800) * 1024) + (low - 0xDC00) + 0x10000;
    }
    return kReplacement;
}

int32_t Font::codePointCount(std::string_view s) {
    int32_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) nextCodePoint(s, i);
    return n;
}

size_t Font::byteOffset(std::string_view s, int32_t n) {
    size_t i = 0;
    for (int32_t k = 0; k < n && i < s.size(); ++k) nextCodePoint(s, i);
    return i;
}

void Font::reflect(rt::ClassBuilder<Font>& c) {
    c.name(kClassName)
        .ctor<rt::Ref<platform::Xml>, rt::String>()
        .field("fontName", &Font::fontName)
        .field("size", &Font::size)
        .field("lineHeight", &Font::lineHeight)
        .field("baseline", &Font::baseline)
        .field("characters", &Font::characters)
        .field("file", &Font::file)
        .field("userData", &Font::userData)
        .field("internalScaleX", &Font::internalScaleX)
        .field("internalScaleY", &Font::internalScaleY)
        .field("smooth", &Font::smooth)
        .method("getCharacter", &Font::getCharacter)
        .method("canDisplay", &Font::canDisplay)
        .method("stringWidth", &Font::stringWidth)
        .method("getLineHeight", &Font::getLineHeight)
        .method("iterator", &Font::iterator)
        .staticField("SMOOTH", &Font::SMOOTH);
}

}  // namespace quonda::common
