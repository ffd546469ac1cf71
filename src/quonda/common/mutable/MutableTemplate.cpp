/*
 * Computes a text by reading the source and substituting the map's keys one after another. fill is
 * static and public so that MutableTemplateStatic can share it, with readValues telling the two
 * kinds of map entry apart.
 */
#include "quonda/common/mutable/MutableTemplate.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

MutableTemplate::MutableTemplate(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> map)
    : mutable_(std::move(source)), templates(std::move(map)) {}

void MutableTemplate::replaceAll(std::string& text, std::string_view key, std::string_view replacement) {
    // An empty key would be found at from without moving it on, so the loop below would never end.
    if (key.empty()) return;
    size_t at = text.find(key);
    if (at == std::string::npos) return;
    // Built in a second string, so inserted text is not searched again: replacing "a" by "aa" in
    // "aba" gives "aabaa".
    std::string out;
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(key, from)) {
        out.append(text, from, at - from);
        out.append(replacement);
        from = at + key.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

namespace {

std::string replacementText(const rt::Dynamic& v) {
    return v.isNull() ? std::string() : rt::toText(v).str();
}

}  // namespace

rt::Dynamic MutableTemplate::fill(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> map, bool readValues) {
    // The arguments are held copies: reading a value may run code that replaces the
    // template's fields by name.
    std::string text = rt::toText(rt::checkNotNull(source.get())->get()).str();
    rt::checkNotNull(map.get());
    // Each key works on the text left by the keys before it. If {a} stands for "{b}" and {b},
    // coming later, for "x", then "{a}" ends as "x".
    for (const rt::String& key : map->keys()) {
        rt::Dynamic entry = map->get(key);
        if (readValues) entry = rt::checkNotNull(entry.as<Mutable>())->get();
        replaceAll(text, key.view(), replacementText(entry));
    }
    return rt::Dynamic(text);
}

rt::Dynamic MutableTemplate::getValue() {
    return fill(mutable_, templates, true);
}

void MutableTemplate::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(mutable_.get()));
}

void MutableTemplate::reflect(rt::ClassBuilder<MutableTemplate>& c) {
    c.name("com.brellwick.quonda.common.mutable.MutableTemplate")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::Ref<rt::StringMap>>()
        .field("mutable", &MutableTemplate::mutable_)
        .field("templates", &MutableTemplate::templates)
        .method("handleEvent", &MutableTemplate::handleEvent);
}

}  // namespace quonda::common::mutable_
