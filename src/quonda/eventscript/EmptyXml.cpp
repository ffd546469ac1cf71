/*
 * Stands in for an XML view where there is no element, so a caller can ask any question of it
 * without testing for null first. Questions about one thing get false, null or an empty name, and
 * those that give several get an iterator.
 */
#include "quonda/eventscript/EmptyXml.h"

#include "platform/Xml.h"
#include "quonda/common/NullIterator.h"
#include "runtime/ClassBuilder.h"

namespace quonda::eventscript {

namespace {

// Makes a new iterator object for each call, so two callers never share one and a loop over the
// result needs no null test.
rt::Dynamic nothing() {
    return rt::Dynamic(rt::make<common::NullIterator>());
}

}  // namespace

bool EmptyXml::exists(const rt::String&) {
    return false;
}

rt::String EmptyXml::get(const rt::String&) {
    return {};
}

void EmptyXml::set(const rt::String&, const rt::String&) {}

rt::String EmptyXml::getPathForAttr(const rt::String&) {
    return {};
}

rt::Ref<platform::Xml> EmptyXml::getXmlForAttr(const rt::String&) {
    return nullptr;
}

rt::Ref<IXml> EmptyXml::firstElement() {
    return nullptr;
}

rt::Dynamic EmptyXml::elementsNamed(const rt::String&) {
    return nothing();
}

rt::Dynamic EmptyXml::elementPathsNamed(const rt::String&) {
    return nothing();
}

rt::Dynamic EmptyXml::elements() {
    return nothing();
}

rt::String EmptyXml::nodeName() {
    return rt::String("");
}

rt::Dynamic EmptyXml::attributes() {
    return nothing();
}

void EmptyXml::reflect(rt::ClassBuilder<EmptyXml>& c) {
    c.name("com.brellwick.quonda.EmptyXml").parent<IXml>();
}

}  // namespace quonda::eventscript
