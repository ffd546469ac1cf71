/*
 * Merges two attribute views into one, entry before fallback. Attribute reads try the entry and
 * turn to the fallback when it lacks the name, while the child methods ask both sides in the order
 * given by leading and trailing. The sides are plain script values, so each use goes through side,
 * which checks and casts them anew.
 */
#include "quonda/eventscript/XmlDual.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/DoubleIterator.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

XmlDual::XmlDual(rt::Dynamic first_, rt::Dynamic second_) : first(std::move(first_)), second(std::move(second_)) {}

IXml& XmlDual::side(const rt::Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    IXml* x = v.as<IXml>();
    if (!x) rt::invalidCast();
    return *x;
}

template <class Ask>
rt::Dynamic XmlDual::chain(Ask ask) const {
    // Both sides are asked at once, before anything is iterated, so an unusable trailing side
    // fails here even if the caller would stop at the first child.
    rt::Dynamic a = ask(leading());
    rt::Dynamic b = ask(trailing());
    return rt::Dynamic(rt::make<common::DoubleIterator>(std::move(a), std::move(b)));
}

bool XmlDual::exists(const rt::String& name) {
    IXml& entry = side(first);
    // The value is read before exists is asked, because an attribute written empty still exists in
    // the entry. With "" in the entry and "A" in the fallback, this answers false and get answers
    // null.
    const rt::String v = entry.get(name);
    if (!v.isNull() && v.empty()) return false;  // blanked by the entry
    return entry.exists(name) || side(second).exists(name);
}

rt::String XmlDual::get(const rt::String& name) {
    IXml& entry = side(first);
    if (!entry.exists(name)) return side(second).get(name);
    rt::String v = entry.get(name);
    return v.empty() ? rt::String() : v;
}

void XmlDual::set(const rt::String& name, const rt::String& value) {
    side(first).set(name, value);
}

rt::String XmlDual::getPathForAttr(const rt::String& name) {
    IXml& entry = side(first);
    // Only presence in the entry decides here, not the value.
    return entry.exists(name) ? entry.getPathForAttr(name) : side(second).getPathForAttr(name);
}

rt::Ref<platform::Xml> XmlDual::getXmlForAttr(const rt::String& name) {
    IXml& entry = side(first);
    return entry.exists(name) ? entry.getXmlForAttr(name) : side(second).getXmlForAttr(name);
}

rt::Ref<IXml> XmlDual::firstElement() {
    if (rt::Ref<IXml> e = leading().firstElement()) return e;
    // Unlike in chain, the trailing side is touched only when the leading one has no child.
    return trailing().firstElement();
}

rt::Dynamic XmlDual::elementsNamed(const rt::String& name) {
    return chain([&](IXml& s) { return s.elementsNamed(name); });
}

rt::Dynamic XmlDual::elementPathsNamed(const rt::String& name) {
    return chain([&](IXml& s) { return s.elementPathsNamed(name); });
}

rt::Dynamic XmlDual::elements() {
    return chain([](IXml& s) { return s.elements(); });
}

rt::String XmlDual::nodeName() {
    return side(first).nodeName();
}

rt::Dynamic XmlDual::attributes() {
    std::unordered_set<rt::String> seen;
    std::vector<rt::Dynamic> names;
    for (const rt::Dynamic* s : {&first, &second}) {
        // Held in a variable for the whole walk, since the reference below is taken from it.
        const rt::Dynamic it = side(*s).attributes();
        rt::NativeIterator& attributes = rt::NativeIterator::from(it);
        while (attributes.hasNext()) {
            rt::Dynamic n = attributes.nextValue();
            // Only the first sighting of a name is kept, in order: id, w in the entry and w, h in
            // the fallback give id, w, h.
            if (seen.insert(rt::toText(n)).second) names.push_back(std::move(n));
        }
    }
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(std::move(names)), false));
}

void XmlDual::reflect(rt::ClassBuilder<XmlDual>& c) {
    c.name("com.brellwick.quonda.XmlDual")
        .parent<IXml>()
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("first", &XmlDual::first)
        .field("second", &XmlDual::second);
}

}  // namespace quonda::eventscript
