/*
 * Helpers that read attributes and children of an XML element, compare state values, and build
 * callbacks whose kept values the garbage collector can trace. A callback made by held stores its
 * values in the function object and hands a copy of them to its body at each call, so the body
 * needs no object captures of its own.
 */
#include "quonda/adv/EventNodeSupport.h"

#include <vector>

#include "platform/Xml.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::adv::nodes {

rt::Dynamic HeldFunction::call(rt::Args args) {
    // The call may drop the last other reference to this function.
    const std::vector<rt::Dynamic> keep = held_;
    // clearReferences empties held_ but leaves size_, so a cleared function returns null before
    // its body can index values that are gone. One made with no values compares 0 with 0 and still
    // runs.
    if (keep.size() != size_) return rt::Dynamic();
    return body_(args, keep);
}

void HeldFunction::traverse(rt::Tracer& t) {
    for (rt::Dynamic& v : held_) rt::traceValue(t, v);
}

rt::Dynamic held(std::initializer_list<rt::Dynamic> values, HeldFunction::Body body, int arity) {
    return rt::Dynamic(rt::make<HeldFunction>(std::vector<rt::Dynamic>(values), std::move(body), arity));
}

rt::String text(const platform::Xml& element, const char* name) {
    const rt::Dynamic v = element.get(rt::String(name));
    return v.isString() ? v.asString() : rt::String();
}

bool has(const platform::Xml& element, const char* name) {
    return element.exists(rt::String(name));
}

rt::Dynamic call(const rt::Dynamic& object, std::string_view method, std::initializer_list<rt::Dynamic> args) {
    std::vector<rt::Dynamic> list(args);
    // By name: the object may be a script's own; each caller says where it comes from.
    return rt::callMethod(object, method, rt::Args(list.data(), list.size()));
}

bool textIs(const platform::Xml& element, const char* name, std::string_view value) {
    const rt::Dynamic v = element.get(rt::String(name));
    // A value that is not a string never matches, even when value is empty.
    return v.isString() && v.asString().view() == value;
}

rt::Dynamic attributeRecord(const platform::Xml& element) {
    auto record = rt::make<rt::AnonObj>();
    const rt::Dynamic names = element.attributeNames();
    // Without an array of names the record stays empty.
    if (auto* list = names.as<rt::ArrayObj>())
        for (const rt::Dynamic& n : list->items) record->set(n.asString().view(), element.get(n.asString()));
    return rt::Dynamic(record);
}

rt::Ref<platform::Xml> firstChild(const platform::Xml& element, const char* name) {
    const rt::Dynamic all = element.elementsNamed(rt::String(name));
    auto* found = all.as<rt::ArrayObj>();
    return found && !found->items.empty() ? found->items.front().asRef<platform::Xml>() : nullptr;
}

bool sameState(const rt::Dynamic& a, const rt::Dynamic& b) {
    // Null equals only null: null against 0 is false here and never reaches dynamicEquals.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    // Objects compare by identity, so two records with equal fields are different states.
    if (a.isObject() && b.isObject()) return a.asObject() == b.asObject();
    return rt::dynamicEquals(a, b);
}

}  // namespace quonda::adv::nodes
