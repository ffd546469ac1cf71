/*
 * Fills the source text from a map of plain texts by calling MutableTemplate::fill with readValues
 * off, so the entries are turned into text directly.
 */
#include "quonda/common/mutable/MutableTemplateStatic.h"

#include "quonda/common/mutable/MutableTemplate.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

MutableTemplateStatic::MutableTemplateStatic(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> map)
    : mutable_(std::move(source)), templates(std::move(map)) {}

rt::Dynamic MutableTemplateStatic::getValue() {
    return MutableTemplate::fill(mutable_, templates, false);
}

rt::String MutableTemplateStatic::toString() {
    // While string_ is null the base class gives the text form. Once it is set it is returned
    // without filling the template, so this and get can give different texts.
    if (!string_.isNull()) return string_;
    return Mutable::toString();
}

void MutableTemplateStatic::sources(std::vector<Mutable*>& out) {
    // The map's entries are texts with nothing to listen to, so the source stands alone here.
    out.push_back(rt::checkNotNull(mutable_.get()));
}

void MutableTemplateStatic::reflect(rt::ClassBuilder<MutableTemplateStatic>& c) {
    c.name("com.brellwick.quonda.common.mutable.MutableTemplateStatic")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::Ref<rt::StringMap>>()
        .field("mutable", &MutableTemplateStatic::mutable_)
        .field("templates", &MutableTemplateStatic::templates)
        .field("__string", &MutableTemplateStatic::string_)
        .method("handleEvent", &MutableTemplateStatic::handleEvent)
        .method("toString", &MutableTemplateStatic::toString);
}

}  // namespace quonda::common::mutable_
