// EventHandler: the one way from script text and the scripts of XML elements into the
// shared parser and interpreter.

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Error.h"
#include "script/ErrorObj.h"
#include "script/Interp.h"
#include "script/ParserObj.h"

namespace quonda::eventscript {

namespace {

// The scripts of one element, parsed once: by attribute name, "__root" for the element's
// own text. A null entry records that there was nothing to parse, or that the parse failed.
class ParseCache final : public rt::RefObj {
public:
    std::unordered_map<rt::String, script::ExprPtr> entries;
};

// parseXml swaps this key in for a null attribute, which stands for the element's own text.
const rt::String kRootKey("__root");

// Works in place and moves on past each insertion, so inserted text is not matched again:
// replacing "&amp;" by "&" turns "&amp;amp;" into "&amp;" and stops there. The text to find must
// not be empty, or the loop would never end.
void replaceEvery(std::string& s, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
}

// The value of the element's first child, when that child is no element.
rt::String firstChildText(const platform::Xml& element) {
    // Only the first child counts. Text that follows a nested element is not looked for, and an
    // element without children gives null.
    rt::Ref<platform::Xml> first = element.firstChild();
    if (!first || first->get_nodeType() == platform::Xml::Element) return {};
    return first->get_nodeValue();
}

// Climbs to the topmost node, because the code that loads whole files stores the path there as
// user data. A tree without such data is named "script" in error messages.
rt::String sourceOf(const rt::Ref<platform::Xml>& element) {
    rt::Ref<platform::Xml> top = element;
    while (rt::Ref<platform::Xml> up = top->parent()) top = std::move(up);
    const rt::Dynamic data = top->get_userData();
    return data.isNull() ? rt::String("script") : rt::toText(data);
}

}  // namespace

// Must be called from within a catch block: the bare throw raises the current exception again to
// sort it by type, and with no exception in flight it would end the program.
rt::Dynamic EventHandler::caughtError() {
    try {
        throw;
    } catch (const rt::ScriptException& e) {
        return e.value();
    } catch (const script::Error& e) {
        return rt::Dynamic(script::ErrorObj::of(e));
    } catch (const std::exception& e) {
        return rt::Dynamic(e.what());
    } catch (...) {
    }
    // Reached through the empty catch-all, so that a thrown type unrelated to std::exception still
    // gives a message.
    return rt::Dynamic("unknown error");
}

namespace {

// Texts shown in error reports are cleaned as the localisation cleans texts read from XML.
rt::String cleanForReport(const rt::String& text) {
    return common::Lang::escape(text);
}

}  // namespace

// Turns entities back into characters; null stays null. The order matters: "&amp;" goes first, so
// "&amp;lt;" becomes "&lt;" and then "<". With "&amp;" last it would end as "&lt;".
rt::String EventHandler::escape(const rt::String& text) {
    if (text.isNull()) return {};
    std::string s(text.view());
    replaceEvery(s, "&amp;", "&");
    replaceEvery(s, "&lt;", "<");
    replaceEvery(s, "&gt;", ">");
    return rt::String(s);
}

// Takes the text still escaped and undoes the entities itself. Null text gives a null expression,
// which interpret takes as nothing to run.
script::ExprPtr EventHandler::parseString(const rt::String& text, const rt::String& origin, int32_t line) {
    if (text.isNull()) return nullptr;
    if (!parser) parser = rt::make<script::ParserObj>();
    rt::Ref<script::ParserObj> p = parser;  // a script may replace the field meanwhile
    // The parser is shared, so the line has to be set for each parse, or messages would count from
    // wherever an earlier script left it.
    p->line = line;
    const rt::String unescaped = escape(text);
    try {
        return p->parseString(unescaped.view(), origin.view());
    } catch (const script::Error& e) {
        // Parse errors leave as ScriptException, so callers meet them in the same form as values
        // thrown through rethrow.
        throw rt::ScriptException(rt::Dynamic(script::ErrorObj::of(e)));
    }
}

// Keeps the parsed scripts in the element's user data, so a node that runs many times, such as one
// in a loop, is parsed once per attribute.
script::ExprPtr EventHandler::parseXml(const rt::Ref<platform::Xml>& element, const rt::String& attribute) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    rt::Ref<ParseCache> cache = e.get_userData().asRef<ParseCache>();
    if (!cache) {
        cache = rt::make<ParseCache>();
        e.set_userData(rt::Dynamic(cache));
    }
    const rt::String key = attribute.isNull() ? kRootKey : attribute;
    auto found = cache->entries.find(key);
    // A hit may be null. A script with a syntax error therefore throws on its first run, while
    // later runs find the null entry and interpret returns null without a new error.
    if (found != cache->entries.end()) return found->second;
    cache->entries[key] = nullptr;  // stays null when there is nothing to parse or the parse fails
    const rt::String text = sourceText(element, attribute);
    if (text.isNull()) return nullptr;
    // Builds the name shown in parse errors, such as "ui/main.xml:set:value" for an attribute; the
    // element's own text gets only the first two parts.
    std::string origin(sourceOf(element).view());
    origin += ':';
    origin += e.get_nodeName().view();
    if (!attribute.isNull()) {
        origin += ':';
        origin += attribute.view();
    }
    script::ExprPtr parsed = parseString(text, rt::String(origin), e.get_lineNumber());
    cache->entries[key] = parsed;
    return parsed;
}

// The view decides which element answers for the attribute, and the parse is cached on that
// element, not on the view.
script::ExprPtr EventHandler::parseIXml(IXml* view, const rt::String& attribute) {
    return parseXml(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute);
}

// One interpreter serves all scripts, so the variables are swapped in for this run and put back
// afterwards. A script that causes another script to run thus finds its own names again when the
// inner one returns.
rt::Dynamic EventHandler::interpret(const script::ExprPtr& e, const rt::Ref<rt::StringMap>& vars,
                                    const rt::Ref<script::Locals>& locals) {
    if (!e) return {};
    if (!interp) interp = rt::make<script::Interp>(createVariables());
    // The local reference makes sure that the interpreter restored below is the one changed here,
    // even if the interp field is replaced during the run.
    rt::Ref<script::Interp> in = interp;
    // The interpreter needs a map to look names up in; without one, names are unknown.
    rt::Ref<rt::StringMap> saved = std::exchange(in->variables, vars ? vars : rt::make<rt::StringMap>());
    try {
        rt::Dynamic result = in->execute(e, locals);
        in->variables = std::move(saved);
        return result;
    } catch (...) {
        // Without this a failed script would leave its variables in place for the outer script
        // still running.
        in->variables = std::move(saved);
        throw;
    }
}

// Does what interpret does for an expression tree that arrives as a plain script value.
rt::Dynamic EventHandler::interpretValue(const rt::Dynamic& tree, const rt::Ref<rt::StringMap>& vars,
                                         const rt::Dynamic& locals) {
    if (tree.isNull()) return {};
    if (!interp) interp = rt::make<script::Interp>(createVariables());
    rt::Ref<script::Interp> in = interp;
    rt::Ref<rt::StringMap> saved = std::exchange(in->variables, vars ? vars : rt::make<rt::StringMap>());
    try {
        // Locals of any other type are replaced by null instead of being handed to the
        // interpreter.
        rt::Dynamic result = in->executeValue(tree, locals.as<script::Locals>() ? locals : rt::Dynamic());
        in->variables = std::move(saved);
        return result;
    } catch (...) {
        in->variables = std::move(saved);
        throw;
    }
}

rt::Dynamic EventHandler::evalOrThrow(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                      const rt::Ref<script::Locals>& locals) {
    if (text.isNull()) return {};
    return interpret(parseString(text, rt::String("script"), 1), vars, locals);
}

// Returns null after a reported failure, so the caller cannot tell it from a script whose result
// is null.
rt::Dynamic EventHandler::evalOrReport(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                       const rt::Ref<script::Locals>& locals) {
    try {
        return evalOrThrow(text, vars, locals);
    } catch (...) {
        reportScriptError(text);
    }
    return {};
}

rt::Dynamic EventHandler::executeOrThrow(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                         const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    return interpret(parseXml(element, attribute), vars, locals);
}

rt::Dynamic EventHandler::executeOrReport(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                          const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    try {
        return executeOrThrow(element, attribute, vars, locals);
    } catch (...) {
        reportScriptError(sourceText(element, attribute));
    }
    return {};
}

rt::Dynamic EventHandler::executeViewOrThrow(IXml* view, const rt::String& attribute,
                                             const rt::Ref<rt::StringMap>& vars,
                                             const rt::Ref<script::Locals>& locals) {
    return executeOrThrow(rt::checkNotNull(view)->getXmlForAttr(attribute), attribute, vars, locals);
}

rt::Dynamic EventHandler::executeViewOrReport(IXml* view, const rt::String& attribute,
                                              const rt::Ref<rt::StringMap>& vars,
                                              const rt::Ref<script::Locals>& locals) {
    // Resolved before executeOrReport enters its try block: a null view or a failing lookup
    // reaches the caller and is not reported as a script error.
    rt::Ref<platform::Xml> element = rt::checkNotNull(view)->getXmlForAttr(attribute);
    return executeOrReport(element, attribute, vars, locals);
}

void EventHandler::rethrow(const rt::Dynamic& value) {
    throw rt::ScriptException(value);
}

// An attribute whose value is not a string counts as missing, which parseXml takes as nothing to
// parse.
rt::String EventHandler::sourceText(const rt::Ref<platform::Xml>& element, const rt::String& attribute) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    if (attribute.isNull()) return firstChildText(e);
    const rt::Dynamic v = e.get(attribute);
    return v.isString() ? v.asString() : rt::String();
}

// Only for use inside a catch block, since caughtError reads the exception being handled.
void EventHandler::reportScriptError(const rt::String& source) {
    reportScriptError(rt::toText(caughtError()), source);
}

void EventHandler::reportScriptError(const rt::String& message, const rt::String& source) {
    std::string text = "Script Error: ";
    text += message.view();
    text += '\n';
    text += cleanForReport(source).view();
    common::Utils::printExceptionTrace(rt::Dynamic(rt::String(text)));
}

}  // namespace quonda::eventscript
