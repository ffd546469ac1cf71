/*
 * Reads child elements and attributes for the definition classes, from IXml views and from plain
 * Xml elements alike. Child lookups go through drain, which turns whatever the reader returned
 * into a vector, and are then filtered by type. Attribute reads keep a missing value as a null
 * string, which the comparing and parsing helpers rely on.
 */
#include "world/info/XmlRead.h"

#include <cstring>

#include "quonda/eventscript/EventHandler.h"
#include "runtime/ArrayBase.h"
#include "runtime/NativeIterator.h"
#include "runtime/Values.h"

namespace world {

bool XmlRead::hasElement(const rt::Ref<quonda::eventscript::IXml>& view, const char* name) {
    if (!view) return false;
    const rt::Dynamic it = view->elementsNamed(rt::String(name));
    // Asks only for a first element, so the selection isn't drained; a null iterator counts as no
    // element.
    return !it.isNull() && rt::NativeIterator::from(it).hasNext();
}

std::vector<rt::Dynamic> XmlRead::drain(const rt::Dynamic& iterator) {
    // Arrays come from the reader's own child selections.
    if (auto* a = iterator.as<rt::ArrayBase>()) {
        std::vector<rt::Dynamic> out;
        for (int32_t i = 0; i < a->length(); ++i) out.push_back(a->get(i));
        return out;
    }
    // Whatever is no array is run to its end as an iterator, so it is used up afterwards.
    return rt::NativeIterator::drain(iterator);
}

std::vector<rt::Ref<platform::Xml>> XmlRead::children(quonda::eventscript::IXml& view, const char* name) {
    std::vector<rt::Ref<platform::Xml>> out;
    for (const rt::Dynamic& v : drain(view.elementsNamed(rt::String(name))))
        if (auto* x = v.as<platform::Xml>()) out.emplace_back(x);
    return out;
}

std::vector<rt::Ref<platform::Xml>> XmlRead::children(const platform::Xml& element, const char* name) {
    std::vector<rt::Ref<platform::Xml>> out;
    for (const rt::Dynamic& v : drain(element.elementsNamed(rt::String(name))))
        if (auto* x = v.as<platform::Xml>()) out.emplace_back(x);
    return out;
}

// Selects by elementPathsNamed and returns IXml views, for callers that run scripts on a child and
// need more than its plain element.
std::vector<rt::Ref<quonda::eventscript::IXml>> XmlRead::childViews(quonda::eventscript::IXml& view, const char* name) {
    std::vector<rt::Ref<quonda::eventscript::IXml>> out;
    for (const rt::Dynamic& v : drain(view.elementPathsNamed(rt::String(name))))
        if (auto* x = v.as<quonda::eventscript::IXml>()) out.emplace_back(x);
    return out;
}

rt::String XmlRead::attr(const platform::Xml& element, const char* name) {
    const rt::Dynamic v = element.get(rt::String(name));
    // A value that is no string reads the same as a missing one: a null string.
    return v.isString() ? v.asString() : rt::String();
}

bool XmlRead::is(quonda::eventscript::IXml& view, const char* name, const char* text) {
    const rt::String v = view.get(rt::String(name));
    // The match is exact, and a missing attribute equals no text, not even an empty one. Callers
    // build defaults on this: !is(x, name, "false") holds when the attribute is absent.
    return !v.isNull() && v.view() == text;
}

bool XmlRead::is(const platform::Xml& element, const char* name, const char* text) {
    const rt::String v = attr(element, name);
    return !v.isNull() && v.view() == text;
}

int32_t XmlRead::intAttr(quonda::eventscript::IXml& view, const char* name) {
    // There is no fallback here: a missing attribute goes to parseInt as a null string.
    return quonda::eventscript::EventHandler::parseInt(view.get(rt::String(name)));
}

int32_t XmlRead::intAttr(const platform::Xml& element, const char* name) {
    return quonda::eventscript::EventHandler::parseInt(attr(element, name));
}

double XmlRead::floatAttr(quonda::eventscript::IXml& view, const char* name, double fallback) {
    const rt::String v = view.get(rt::String(name));
    // The fallback covers only a missing attribute; text that is present goes to parseFloat
    // whatever it says.
    return v.isNull() ? fallback : quonda::eventscript::EventHandler::parseFloat(v);
}

double XmlRead::floatAttr(const platform::Xml& element, const char* name, double fallback) {
    const rt::String v = attr(element, name);
    return v.isNull() ? fallback : quonda::eventscript::EventHandler::parseFloat(v);
}

}  // namespace world
