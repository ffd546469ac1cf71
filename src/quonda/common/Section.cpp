/*
 * Fills a section's tables from the children of an XML element. load runs one pass per kind; each
 * walks the matching children with forEachWithId, gets its table from tableFor and stores the
 * entry under the element's id, so a later one replaces an earlier one. Voices also go through
 * ResourcePath and may set a volume in SoundVolumes. Loading another element into the same object
 * adds to the tables already there.
 */
#include "quonda/common/Section.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Message.h"
#include "quonda/common/ResourcePath.h"
#include "quonda/common/SoundVolumes.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// The direct children of the element with that name that have an "id", in document order.
template <class F>
void forEachWithId(platform::Xml& element, const char* name, F f) {
    const rt::Dynamic children = element.elementsNamed(name);
    for (const rt::Dynamic& child : children.as<rt::ArrayObj>()->items) {
        rt::Ref<platform::Xml> node = child.asRef<platform::Xml>();
        const rt::Dynamic id = node->get("id");
        // An element without an id is passed over silently, with no trace line.
        if (id.isString()) f(node, id.asString());
    }
}

// The leading number of a text, as the data's float attributes read; NaN without one.
double leadingFloat(const rt::String& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod leaves end at begin when it finds no number, which tells "abc" from a real "0".
    // Trailing text is ignored, so "80%" reads as 80.
    return end == begin ? std::nan("") : v;
}

}  // namespace

Section::Section(const rt::String& sectionId) : id(sectionId) {}

// The header only forward-declares StringMap; the destructor sits here, where the type behind the
// table references is complete.
Section::~Section() = default;

void Section::load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>& language, const rt::String& folder) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    loadTexts(e);
    loadMessages(e, language);
    loadTemplates(e);
    loadVoices(e, folder);
}

// Must be called before the new entry is set, since the existence test would otherwise find that
// entry itself. It only logs a repeated id; the replacement is made by the caller's set. An id
// repeated within one element is logged as well.
rt::StringMap& Section::tableFor(rt::Ref<rt::StringMap>& table, const char* what, const rt::String& elementId) {
    if (!table) table = rt::make<rt::StringMap>();
    if (table->exists(elementId)) {
        const std::string line = std::string("Overwrite ") + what + ": " + id.str() + "." + elementId.str();
        TraceOutput::trace(rt::Dynamic(line), TraceOutput::position("Section.cpp", 0, "Section", "load"));
    }
    return *table;
}

void Section::loadTexts(platform::Xml& element) {
    forEachWithId(element, "text", [this](const rt::Ref<platform::Xml>& node, const rt::String& textId) {
        // Fetched before "equals" is looked up, so there is a table to search even for the first
        // text.
        rt::StringMap& table = tableFor(text, "Text", textId);
        const rt::Dynamic equals = node->get("equals");
        // A copy of a text known now, already filtered; null when there is none yet.
        rt::Dynamic value = equals.isString() ? table.get(equals.asString()) : rt::Dynamic(Lang::parseContent(node));
        // With "equals", the element's own content is ignored and the value is taken now. If b
        // equals a while a is "Hi", b keeps "Hi" even when a later file replaces a. A text may
        // only refer back: one that names a later id gets null.
        table.set(textId, value);
    });
}

void Section::loadMessages(platform::Xml& element, const rt::Ref<Lang>& language) {
    forEachWithId(element, "message", [&](const rt::Ref<platform::Xml>& node, const rt::String& messageId) {
        rt::StringMap& table = tableFor(messages, "Message", messageId);
        table.set(messageId, rt::Dynamic(Message::load(node, language)));
    });
}

void Section::loadTemplates(platform::Xml& element) {
    forEachWithId(element, "template", [this](const rt::Ref<platform::Xml>& node, const rt::String& templateId) {
        // The element itself is stored, with no parsing at this point.
        tableFor(templates, "Template", templateId).set(templateId, rt::Dynamic(node));
    });
}

void Section::loadVoices(platform::Xml& element, const rt::String& folder) {
    forEachWithId(element, "voice", [&](const rt::Ref<platform::Xml>& node, const rt::String& voiceId) {
        rt::StringMap& table = tableFor(voice, "Voice", voiceId);
        // Without a path, the voice's id serves as the name: under the default resolver, folder
        // "voices/" and id "hello" give "voices/hello".
        const rt::Dynamic p = node->get("path");
        // Resolved against the language file's folder, as every resource id found in data is.
        const rt::String resolved = ResourcePath::resolve(folder, p.isString() ? p.asString() : voiceId);
        // A resolver that gives null still leaves an entry for the id, holding a null string.
        table.set(voiceId, rt::Dynamic(resolved));
        const rt::Dynamic volume = node->get("volume");
        // A percentage, kept by the resolved path that playback asks with.
        if (volume.isString()) SoundVolumes::set(resolved, leadingFloat(volume.asString()) / 100.0);
    });
}

void Section::reflect(rt::ClassBuilder<Section>& c) {
    // Only load is offered to scripts; the separate passes stay private, which keeps their order
    // fixed.
    c.name("com.brellwick.quonda.common.Section")
        .ctor<rt::String>()
        .field("id", &Section::id)
        .field("text", &Section::text)
        .field("messages", &Section::messages)
        .field("templates", &Section::templates)
        .field("voice", &Section::voice)
        .method("load", &Section::load);
}

}  // namespace quonda::common
