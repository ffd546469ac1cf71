/*
 * These helpers turn the text and values of the tile data into plain numbers, strings, lists and
 * elements for the tile classes. Number parsing and resource lookup go through the event script
 * handler, so they follow its rules, and tracing goes through the shared trace output. The readers
 * keep no state of their own; a null input gives 0, an empty list or a null result.
 */
#include "quonda/tile/TileRead.h"

#include <cmath>

#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ArrayBase.h"
#include "runtime/Function.h"
#include "runtime/IteratorWalk.h"
#include "runtime/Values.h"

namespace quonda::tile::read {

using eventscript::EventHandler;
using eventscript::XmlPath;

int32_t intText(const rt::String& text) {
    return EventHandler::parseInt(text);
}

// A parse that yields NaN becomes 0, so callers can do arithmetic on the result without a check of
// their own.
double numberText(const rt::String& text) {
    if (text.isNull()) return 0;
    const double v = EventHandler::parseFloat(text);
    return std::isnan(v) ? 0 : v;
}

rt::String attr(const platform::Xml& element, const char* name) {
    const rt::Dynamic v = element.get(rt::String(name));
    return v.isNull() ? rt::String() : rt::toText(v);
}

std::vector<rt::Dynamic> drain(const rt::Dynamic& iterator) {
    std::vector<rt::Dynamic> out;
    if (iterator.isNull()) return out;
    // A list is read by index, with its length asked again at each step; other values are walked
    // as iterators.
    if (auto* a = iterator.as<rt::ArrayBase>()) {
        for (int32_t i = 0; i < a->length(); ++i) out.push_back(a->get(i));
        return out;
    }
    // AutoTileBitmap.loadImages hands in what a script gives: perhaps its own iterator.
    rt::IteratorWalk walk(iterator);
    while (rt::toBool(walk.hasNextAnswer())) out.push_back(walk.next());
    return out;
}

// Gives null for an item that is neither kind, so callers must check the result.
rt::Ref<platform::Xml> element(const rt::Dynamic& item) {
    if (auto* e = item.as<platform::Xml>()) return rt::Ref<platform::Xml>(e);
    if (auto* v = item.as<XmlPath>()) return v->xml;
    return nullptr;
}

bool isExactly(const rt::String& text, std::string_view word) {
    return !text.isNull() && text.view() == word;
}

void trace(const std::string& text, const char* className, const char* method) {
    common::TraceOutput::trace(rt::Dynamic(rt::String(text)),
                               common::TraceOutput::position(std::string(className) + ".cpp", 0, className, method));
}

rt::String resource(const rt::String& folder, const rt::String& name) {
    // Must run before getResource is read on the next line; a null resolver there selects the
    // default one.
    EventHandler::ensureStatics();
    if (EventHandler::getResource.isNull()) return EventHandler::defaultGetResource(folder, name);
    return rt::toText(rt::call(EventHandler::getResource, {rt::Dynamic(folder), rt::Dynamic(name)}));
}

}  // namespace quonda::tile::read
