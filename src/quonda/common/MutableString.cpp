#include "quonda/common/MutableString.h"

#include "quonda/common/Lang.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableString::MutableString(const rt::String& s, const rt::String& i) : section(s), id(i) {}

rt::Dynamic MutableString::getValue() {
    // Before any language is chosen there is nothing to show yet.
    if (!Lang::lang) return rt::Dynamic("");
    const rt::String own = Lang::lang->text(section, id);
    if (!own.empty()) return rt::Dynamic(own);
    // An empty text counts as missing and shows the fallback language's.
    rt::Ref<Lang> first = Lang::firstLang();
    return rt::Dynamic(first ? first->text(section, id) : own);
}

rt::String MutableString::toString() {
    return rt::String(section.str() + ">" + id.str());
}

void MutableString::reflect(rt::ClassBuilder<MutableString>& c) {
    c.name("com.brellwick.quonda.common.MutableString")
        .parent<mutable_::Mutable>()
        .ctor<rt::String, rt::String>()
        .field("section", &MutableString::section)
        .field("id", &MutableString::id)
        .method("getValue", &MutableString::getValue)
        .method("toString", &MutableString::toString);
}

}  // namespace quonda::common
