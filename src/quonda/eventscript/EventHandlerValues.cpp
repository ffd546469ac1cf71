// EventHandler: typed values read from attributes, as literals or as scripts.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/ByName.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/Builtin.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

namespace {

// The integer reading of a text, or nothing; "0x" in front reads hexadecimal.
bool readInt(const rt::String& text, int32_t& out) {
    // A null text is no number, and on every false return `out` keeps the value the caller gave
    // it.
    if (text.isNull()) return false;
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const unsigned long long v = std::strtoull(s + 2, &end, 16);
        if (end == s + 2) return false;
        // Eight digits fill the 32 bits, so "0xFFFFFFFF" wraps to -1 and "0x80000000" to the
        // lowest integer. A longer value that does not fit also gives -1, not its low bits.
        out = v > 0xFFFFFFFFull ? -1 : static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // Reading stops at the first character that is no digit, so "12px" gives 12, while "px"
    // consumes nothing and fails. The wide type lets the range checks below clamp: "3000000000"
    // becomes 2147483647.
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) return false;
    if (v > std::numeric_limits<int32_t>::max())
        out = std::numeric_limits<int32_t>::max();
    else if (v < std::numeric_limits<int32_t>::min())
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(v);
    return true;
}

// Text without a leading number gives NaN, not 0. The caller must rule out a null text first, as
// parseFloat does.
double readFloat(const rt::String& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return end == s ? std::numeric_limits<double>::quiet_NaN() : v;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One or more hexadecimal digits, optionally followed by one line feed (as "$" matches).
bool looksLikeColour(const rt::String& text) {
    if (text.isNull()) return false;
    std::string_view s = text.view();
    // The line feed can stay in the text itself, because the later hexadecimal reading stops in
    // front of it.
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!isHexDigit(c)) return false;
    return true;
}

// Digits are always taken as hexadecimal here: "100" gives 256 and "ff0000" gives 16711680. A text
// already starting with "0x" is refused, since 'x' is no hexadecimal digit, and evalColor then
// runs it as a script.
bool colourLiteral(const rt::String& text, int32_t& out) {
    return looksLikeColour(text) && readInt(rt::String("0x" + text.str()), out);
}

bool intResult(const rt::Dynamic& v, int32_t& out) {
    if (v.isInt()) {
        out = v.asInt();
        return true;
    }
    if (v.isFloat()) {
        const double f = v.asFloat();
        // The range is tested before the cast, because casting a double outside it is undefined;
        // NaN fails these comparisons too. Only whole numbers pass: 3.0 gives 3, 3.5 is refused.
        if (f >= -2147483648.0 && f <= 2147483647.0 && std::trunc(f) == f) {
            out = static_cast<int32_t>(f);
            return true;
        }
    }
    return false;
}

// A script result that is no whole number in range counts as 0, so 3.5 becomes 0 and is not
// truncated to 3.
int32_t toIntResult(const rt::Dynamic& v) {
    int32_t out = 0;
    return intResult(v, out) ? out : 0;
}

double toFloatResult(const rt::Dynamic& v) {
    return v.isNumber() ? v.asNumber() : 0.0;
}

// Numbers are used as they are, but a string result is read as hexadecimal: a script returning the
// string "10" gives 16, one returning the number 10 gives 10.
int32_t toColourResult(const rt::Dynamic& v) {
    int32_t out = 0;
    if (intResult(v, out)) return out;
    if (v.isString() && readInt(rt::String("0x" + std::string(v.stringView())), out)) return out;
    return 0;
}

// Only a string result replaces the source. A script "1 + 2" evaluates to a number, so the caller
// gets the text "1 + 2" back, not "3". A null result gives a null string when `keepNull` is set,
// and the source text otherwise.
rt::String toStringResult(const rt::Dynamic& v, const rt::String& source, bool keepNull) {
    if (v.isString()) return v.asString();
    if (v.isNull() && keepNull) return {};
    return source;
}

using AttrVars = rt::Ref<rt::StringMap>;
using AttrLocals = rt::Ref<script::Locals>;

}  // namespace

int32_t EventHandler::parseInt(const rt::String& text) {
    int32_t out = 0;
    return readInt(text, out) ? out : 0;
}

// Null gives 0.0, but text that holds no number gives NaN.
double EventHandler::parseFloat(const rt::String& text) {
    return text.isNull() ? 0.0 : readFloat(text);
}

// The presence of `vars` decides the reading: with it the attribute runs as a script, without it
// the text is read as a literal and `locals` is ignored.
int32_t EventHandler::evalInt(const rt::Ref<platform::Xml>& element, const rt::String& attribute, const AttrVars& vars,
                              const AttrLocals& locals) {
    if (vars) return toIntResult(executeOrReport(element, attribute, vars, locals));
    return parseInt(sourceText(element, attribute));
}

double EventHandler::evalFloat(const rt::Ref<platform::Xml>& element, const rt::String& attribute, const AttrVars& vars,
                               const AttrLocals& locals) {
    if (vars) return toFloatResult(executeOrReport(element, attribute, vars, locals));
    return parseFloat(sourceText(element, attribute));
}

// The literal reading comes first, even when `vars` is given. A name made only of hexadecimal
// digits, such as "add", is therefore a colour (2781) and never reaches the script. Any other text
// runs as a script, with or without `vars`.
int32_t EventHandler::evalColor(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                const AttrVars& vars, const AttrLocals& locals) {
    int32_t out = 0;
    if (colourLiteral(sourceText(element, attribute), out)) return out;
    return toColourResult(executeOrReport(element, attribute, vars, locals));
}

rt::String EventHandler::evalString(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                    const AttrVars& vars, const AttrLocals& locals, bool keepNull) {
    const rt::String text = sourceText(element, attribute);
    // A missing attribute stays null and is never executed.
    if (text.isNull()) return {};
    rt::Dynamic v;
    try {
        // The throwing variant is needed here: the failure itself is the sign that the text is
        // plain, so it is neither reported nor passed on.
        v = executeOrThrow(element, attribute, vars, locals);
    } catch (...) {
        return text;  // a plain text is no script: it stands for itself
    }
    return toStringResult(v, text, keepNull);
}

// The view may draw on several elements, so the element that supplies this attribute is looked up
// first and the script is run against that one. The other view variants do the same.
int32_t EventHandler::evalIntI(IXml* view, const rt::String& attribute, const AttrVars& vars,
                               const AttrLocals& locals) {
    return evalInt(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute, vars, locals);
}

double EventHandler::evalFloatI(IXml* view, const rt::String& attribute, const AttrVars& vars,
                                const AttrLocals& locals) {
    return evalFloat(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute, vars, locals);
}

int32_t EventHandler::evalColorI(IXml* view, const rt::String& attribute, const AttrVars& vars,
                                 const AttrLocals& locals) {
    return evalColor(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute, vars, locals);
}

rt::String EventHandler::evalStringI(IXml* view, const rt::String& attribute, const AttrVars& vars,
                                     const AttrLocals& locals, bool keepNull) {
    return evalString(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute, vars, locals, keepNull);
}

// Same choice as evalInt, for a text that belongs to no element.
int32_t EventHandler::evalIntString(const rt::String& text, const AttrVars& vars, const AttrLocals& locals) {
    if (vars) return toIntResult(evalOrReport(text, vars, locals));
    return parseInt(text);
}

double EventHandler::evalFloatString(const rt::String& text, const AttrVars& vars, const AttrLocals& locals) {
    if (vars) return toFloatResult(evalOrReport(text, vars, locals));
    return parseFloat(text);
}

// As in evalColor, a text of hexadecimal digits wins over a script.
int32_t EventHandler::evalColorString(const rt::String& text, const AttrVars& vars, const AttrLocals& locals) {
    int32_t out = 0;
    if (colourLiteral(text, out)) return out;
    return toColourResult(evalOrReport(text, vars, locals));
}

// Falls back to the text itself when evaluation throws, as evalString does for attributes.
rt::String EventHandler::evalStringString(const rt::String& text, const AttrVars& vars, const AttrLocals& locals,
                                          bool keepNull) {
    if (text.isNull()) return {};
    rt::Dynamic v;
    try {
        v = evalOrThrow(text, vars, locals);
    } catch (...) {
        return text;
    }
    return toStringResult(v, text, keepNull);
}

// Durations are counted at 60 frames a second: minutes="2" gives 7200 and seconds="1.5" gives 90.
// The first attribute present wins and the units are not added up, so "minutes" hides "seconds"
// and "frames". With none of them the result is 0.
double EventHandler::evalFrames(const rt::Ref<platform::Xml>& element, const AttrVars& vars, const AttrLocals& locals) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    if (e.exists("minutes")) return evalFloat(element, "minutes", vars, locals) * 60.0 * 60.0;
    if (e.exists("seconds")) return evalFloat(element, "seconds", vars, locals) * 60.0;
    if (e.exists("frames")) return evalFloat(element, "frames", vars, locals);
    return 0.0;
}

// Keeps the order and factors of evalFrames, but asks the view, so the attribute may come from any
// element the view answers from.
double EventHandler::evalFramesI(IXml* view, const AttrVars& vars, const AttrLocals& locals) {
    IXml& v = *rt::checkNotNull(view);
    if (v.exists("minutes")) return evalFloatI(view, "minutes", vars, locals) * 60.0 * 60.0;
    if (v.exists("seconds")) return evalFloatI(view, "seconds", vars, locals) * 60.0;
    if (v.exists("frames")) return evalFloatI(view, "frames", vars, locals);
    return 0.0;
}

double EventHandler::getFPS(const rt::Dynamic& source) {
    // By name: the source of the setting is a script's map or its own object with exists and get.
    const rt::Dynamic has = common::callByName(source, "exists", {rt::Dynamic("fps")});
    // Anything but a boolean true from "exists" counts as absent.
    if (!(has.isBool() && has.asBool())) return DEFAULT_FPS;
    const rt::Dynamic v = common::callByName(source, "get", {rt::Dynamic("fps")});
    // A setting that exists but is null gives 0.0, not the default, and one whose text holds no
    // number gives NaN.
    return v.isNull() ? 0.0 : readFloat(rt::toText(v));
}

}  // namespace quonda::eventscript
